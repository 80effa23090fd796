// The panel window and its 32 controls: ids, the build, and the handles other modules use directly.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qv {

enum ControlId : std::uint16_t {
    ID_CALL_PLAYER = 196,
    ID_CALL_SAVER = 195,
    ID_OPTIONS = 182,
    ID_HELP = 183,
    ID_CLOSE = 181,
    ID_FRAME_TOP_OUTER = 300,
    ID_FRAME_TOP_INNER = 301,
    ID_FRAME_LOWER_OUTER = 302,
    ID_FRAME_LOWER_INNER = 303,
    ID_TEST = 184,
    ID_SELECT_VIDEO = 111,
    ID_MEDIA_FILE = 112,
    ID_PASSWORD = 104,
    ID_PLAY_LOCATION = 115,
    ID_SYSTEM_MON = 113,
    ID_START_AFTER = 205,
    ID_MINUTES_BOX = 102,
    ID_MINUTES_LABEL = 206,
    ID_MINUTES_SPIN = 101,
    ID_SOUND_LABEL = 208,
    ID_SOUND_ROCKER = 114,
    ID_SAVER_LABEL = 209,
    ID_SAVER_ROCKER = 186,
    ID_FRAME_SOUND = 310,
    ID_FRAME_SAVER = 311,
    ID_FRAME_MEDIA = 312,
    ID_FRAME_MINUTES = 313,
    ID_FRAME_STREAM = 314,
    ID_PLAY = 190,
    ID_STREAM_LABEL = 122,
    ID_TEST_STREAM = 121,
    ID_STREAM_PREFS = 123,
};

struct PanelHandles {
    plat::Window panel{};          // the program's window number 2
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
