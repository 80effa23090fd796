/* Control and resource ids shared by the program, qvbox.rc and the end-to-end tests. The button
   bitmaps are loaded by name ("POWR_OUT", "POWR_IN", ...), so only the icon needs a number. The
   resource compiler reads only the #define lines; the rest is for C++. */
#ifndef QVBOX_RESOURCES_H
#define QVBOX_RESOURCES_H

#define IDI_QVBOX 1

#ifndef RC_INVOKED

#include <cstdint>

namespace qv {

// The panel's controls.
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

// The password box's controls; its buttons are IDOK and IDCANCEL.
enum PasswordControlId : std::uint16_t {
    ID_PASSWORD_HEADING = 400,
    ID_CURRENT_PASSWORD = 401,
    ID_NEW_PASSWORD = 402,
    ID_RETYPE_PASSWORD = 403,
    ID_USE_PASSWORD_ROCKER = 404,
    ID_CURRENT_LABEL = 410,
    ID_NEW_LABEL = 411,
    ID_RETYPE_LABEL = 412,
    ID_USE_PASSWORD_LABEL = 413,
};

// The window classes of the panel and of the program's boxes (the choice box, the password box).
inline constexpr const char* PanelWindowClass = "QVBOXPANEL";
inline constexpr const char* DialogWindowClass = "QVBOXDIALOG";

// The choice box's buttons are numbered from this id, left to right.
inline constexpr std::uint16_t ID_CHOICE_FIRST_BUTTON = 101;

}  // namespace qv

#endif /* RC_INVOKED */

#endif /* QVBOX_RESOURCES_H */
