// The panel window and its 32 controls (ids in resources/resources.h): the build, and the handles
// other modules use directly (kept in the PanelState).
#pragma once

#include <cstdint>

#include "panel/panel_state.h"
#include "platform/platform.h"
#include "resources/resources.h"

namespace qv {

// The text of the media-file label for a video path.
plat::Text MediaFileLabel(const plat::Text& videoPath);

// Creates the panel off screen with all its controls, images, grey look and the media-file text of
// the settings.
void BuildPanel(PanelState& panel, const SettingsRecord& settings);
// Looks up the kept control handles, letting up to 100 pending messages through between the lookups
// (the user's input and commands stay queued for the event loop).
void RefreshControlHandles(PanelState& panel);
// Forgets the panel's window and controls, once the window has gone.
void ForgetPanelWindows(PanelState& panel);
// What a screen reader hears of a Call button (Call Player, Call Saver): pressed while its layout is
// shown, as it looks.
void ShowCallButtonPressed(const PanelState& panel, std::uint16_t id, bool pressed);
// The panel's control with that id (null while there is no panel).
plat::Window PanelControl(const PanelState& panel, std::uint16_t id);

}  // namespace qv
