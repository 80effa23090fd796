// The panel window and its 32 controls (ids in resources/resources.h): the build, and the handles
// other modules use directly.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "resources/resources.h"

namespace qv {

struct PanelHandles {
    plat::Window panel{};  // the program's window number 2
    plat::Window closeButton{};
    plat::Window minutesSpin{};
    plat::Window minutesBox{};
    plat::Window saverRocker{};
};

extern PanelHandles Panel;

// The text of the media-file label for a video path.
plat::Text MediaFileLabel(const plat::Text& videoPath);

// Creates the panel off screen with all its controls, images, grey look and media-file text.
void BuildPanel();
// Looks up the kept control handles, letting up to 100 pending messages through between the lookups
// (the user's input and commands stay queued for the event loop).
void RefreshControlHandles();
// The panel's control with that id (null while there is no panel).
plat::Window PanelControl(std::uint16_t id);

}  // namespace qv
