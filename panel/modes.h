// The panel's four layouts, and stepping out of sight and back.
#pragma once

#include <optional>

#include "base/layout.h"
#include "panel/panel_state.h"
#include "settings/settings.h"

namespace qv {

// Whether a window has one of the panel's three titles (this copy's panel or another's).
bool PanelWindowExists(const PanelState& panel);
// Makes sure the panel exists (built with the settings), then asks for `layout` (none: the shown
// layout stays).
void ShowPanel(PanelState& panel, const SettingsRecord& settings, std::optional<PanelLayout> layout);
void LayoutPanel(PanelState& panel, std::optional<PanelLayout> layout);
// The panel's title as it stands: its window text, or the Master Control title while it has no window.
Text PanelTitleNow(const PanelState& panel);
// Remembers the panel's rectangle and moves it off every screen.
void HidePanel(PanelState& panel);
// Moves the panel back to the remembered rectangle.
void RestorePanel(const PanelState& panel);

}  // namespace qv
