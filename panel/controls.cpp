// Builds the panel window and its controls in one pass.
#include "panel/controls.h"

#include "panel/buttons.h"
#include "panel/geometry.h"
#include "pump/message_pump.h"
#include "settings/settings.h"

namespace qv {

namespace {

using plat::WindowClass;

// The minutes box is heard by its label and its unit.
constexpr const char* kMinutesName = "Start After, minutes";
constexpr const char* kCallPlayerCaption = "&Call Player";
constexpr const char* kCallSaverCaption = "&Call Saver";

struct ControlRow {
    std::uint16_t id;
    WindowClass kind;
    const char* caption;
    std::uint32_t style;
    int x;
    int y;  // below the top row: offset from rowBase (rowBaseRelative)
    bool rowBaseRelative;
    int width;
    int height;
};

// Controls 10 to 32; the media label and the minutes box depend on the metrics and are patched at build.
const ControlRow kLowerRows[] = {
    {ID_TEST, WindowClass::Button, "&Test", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 10, 10, true, 95, 35},
    {ID_SELECT_VIDEO, WindowClass::Button, "Select &Video", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 115, 10, true, 95,
     35},
    // One line: a file name too long for the label ends in an ellipsis.
    {ID_MEDIA_FILE, WindowClass::Static, "Media File is ", plat::SS_NOPREFIX | plat::SS_CENTER | plat::SS_ENDELLIPSIS,
     221, 20, true, 206, 20},
    {ID_PASSWORD, WindowClass::Button, "P&assword", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 10, 99, true, 95, 35},
    {ID_PLAY_LOCATION, WindowClass::Button, "Play &Location", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 115, 55, true, 95,
     35},
    {ID_SYSTEM_MON, WindowClass::Button, "&System Mon", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 10, 55, true, 95, 35},
    {ID_START_AFTER, WindowClass::Static, "Start After", plat::SS_RIGHT, 221, 65, true, 85, 25},
    {ID_MINUTES_BOX, WindowClass::Edit, "01", plat::ES_LEFT | plat::ES_AUTOHSCROLL | plat::ES_NUMBER | plat::WS_TABSTOP,
     311, 65, true, 17, 17},
    {ID_MINUTES_LABEL, WindowClass::Static, "Minute(s)", plat::SS_LEFT, 330, 65, true, 75, 20},
    {ID_MINUTES_SPIN, WindowClass::ScrollBar, "Text", plat::SBS_VERT, 410, 55, true, 20, 35},
    {ID_SOUND_LABEL, WindowClass::Static, "Sound Once", plat::SS_CENTER, 118, 109, true, 95, 20},
    {ID_SOUND_ROCKER, WindowClass::Button, "Sound", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 216, 103, true, 45, 25},
    {ID_SAVER_LABEL, WindowClass::Static, "Screen Saver", plat::SS_CENTER, 273, 109, true, 108, 20},
    {ID_SAVER_ROCKER, WindowClass::Button, "Saver", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 380, 103, true, 45, 25},
    {ID_FRAME_SOUND, WindowClass::Static, "", plat::SS_BLACKFRAME, 115, 99, true, 151, 35},
    {ID_FRAME_SAVER, WindowClass::Static, "", plat::SS_BLACKFRAME, 272, 99, true, 158, 35},
    {ID_FRAME_MEDIA, WindowClass::Static, "", plat::SS_BLACKFRAME, 220, 11, true, 210, 33},
    {ID_FRAME_MINUTES, WindowClass::Static, "", plat::SS_BLACKFRAME, 220, 55, true, 185, 35},
    {ID_FRAME_STREAM, WindowClass::Static, "", plat::SS_BLACKFRAME, 220, 56, true, 210, 33},
    {ID_PLAY, WindowClass::Button, "&Play", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 10, 0, false, 95,
     35},  // y = 4 * rowBase + 5
    {ID_STREAM_LABEL, WindowClass::Static, "<- Streaming Controls", plat::SS_NOPREFIX | plat::SS_CENTER, 221, 65, true,
     208, 20},
    {ID_TEST_STREAM, WindowClass::Button, "Test Stream", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 10, 55, true, 95, 35},
    {ID_STREAM_PREFS, WindowClass::Button, "Stream Prefs", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 115, 55, true, 95,
     35},
};

// A caption as it reads, without its access mark ("&Call Player": "Call Player"; "&&" is one "&").
plat::Text WithoutAccessMark(const char* caption) {
    plat::Text text;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&' && p[1]) ++p;
        text += *p;
    }
    return text;
}

plat::AccessibleInfo PictureButtonInfo(const char* caption, bool pressed) {
    plat::AccessibleInfo info;
    info.role = plat::AccessibleRole::PushButton;
    info.name = WithoutAccessMark(caption);
    info.pressed = pressed;
    return info;
}

// What assistive technology hears of a control beyond what the window system says of it: picture
// buttons are push buttons named by their captions, the rockers' names are their labels (which are
// then not heard on their own), the minutes box and its spinner carry the unit, and the frames only
// decorate.
void DescribeControl(const PanelState& panel, plat::Window control, const ControlRow& row, bool pictureButton) {
    plat::AccessibleInfo info;
    if (row.id == ID_SOUND_ROCKER || row.id == ID_SAVER_ROCKER) {
        ShowRocker(panel, control, row.id == ID_SOUND_ROCKER ? "Sound Once" : "Screen Saver", true);
        return;
    }
    if (pictureButton) {
        info = PictureButtonInfo(row.caption, false);
    } else if (row.id == ID_SOUND_LABEL || row.id == ID_SAVER_LABEL) {
        info.namesAnother = true;
    } else if (row.kind == WindowClass::Static && (row.style & 0x1F) == plat::SS_BLACKFRAME) {
        info.role = plat::AccessibleRole::Decoration;
    } else if (row.id == ID_MINUTES_BOX) {
        info.name = kMinutesName;
    } else if (row.id == ID_MINUTES_SPIN) {
        info.role = plat::AccessibleRole::SpinButton;
        info.name = plat::Text(kMinutesName) + " up/down";
    } else {
        return;
    }
    plat::SetAccessibleInfo(control, info);
}

void CreateControl(const PanelState& panel, const SettingsRecord& settings, const ControlRow& row, int y) {
    const bool pictureButton = (row.style & plat::BS_TYPEMASK) == plat::BS_OWNERDRAW && row.kind == WindowClass::Button;
    plat::WindowSpec params;
    params.kind = row.kind;
    // The media label is made with its file name, so that it is not set again on the new window:
    // each new text is a round trip to the window system.
    params.text = row.id == ID_MEDIA_FILE ? MediaFileLabel(settings.AnimationFile) : plat::Text(row.caption);
    params.style = plat::WS_CHILD | plat::WS_VISIBLE | row.style;
    params.x = row.x;
    params.y = y;
    params.width = row.width;
    params.height = row.height;
    params.parent = panel.window;
    params.id = row.id;
    plat::Window control = plat::CreateWindow(params);
    const bool rocker = row.id == ID_SOUND_ROCKER || row.id == ID_SAVER_ROCKER;  // given its look by DescribeControl
    ButtonImage released;
    if (pictureButton && !rocker && BuildImages(row.id, released))
        ShowButtonImages(panel, control, released, static_cast<ButtonImage>(released + 1));
    DescribeControl(panel, control, row, pictureButton);
}

}  // namespace

plat::Text MediaFileLabel(const plat::Text& videoPath) {
    // In small letters as the system makes them, in every script ("Я" too).
    return "Media File is " + plat::LowerCaseText(FileNamePart(videoPath));
}

void ShowCallButtonPressed(const PanelState& panel, std::uint16_t id, bool pressed) {
    if (id != ID_CALL_PLAYER && id != ID_CALL_SAVER) return;
    const plat::Window button = PanelControl(panel, id);
    if (button)
        plat::SetAccessibleInfo(
            button, PictureButtonInfo(id == ID_CALL_PLAYER ? kCallPlayerCaption : kCallSaverCaption, pressed));
}

plat::Window PanelControl(const PanelState& panel, std::uint16_t id) {
    return panel.window ? plat::GetDlgItem(panel.window, id) : plat::Window{};
}

void BuildPanel(PanelState& state, const SettingsRecord& settings) {
    LoadButtonImages(state);
    PanelMetrics& metrics = state.metrics;

    plat::WindowSpec panel;
    panel.kind = WindowClass::Panel;
    panel.text = "NET ZEMO - Master Control - Version 2.0";
    // Built hidden (it is shown once placed): creating the controls on a visible window costs twice
    // the time under Wine.
    panel.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
    panel.x = -600;
    panel.y = settings.PanelTop;
    panel.width = metrics.PanelWidth;
    panel.height = metrics.PanelBaseHeight;
    state.window = plat::CreateWindow(panel);

    const int w = metrics.PanelWidth;
    const ControlRow topRows[] = {
        {ID_CALL_PLAYER, WindowClass::Button, kCallPlayerCaption, plat::BS_OWNERDRAW | plat::WS_TABSTOP, 5, 5, false,
         95, 35},
        {ID_CALL_SAVER, WindowClass::Button, kCallSaverCaption, plat::BS_OWNERDRAW | plat::WS_TABSTOP, 115, 5, false,
         95, 35},
        {ID_OPTIONS, WindowClass::Button, "&Options", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 225, 5, false, 40, 35},
        {ID_HELP, WindowClass::Button, "Help&?", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 280, 5, false, 40, 35},
        {ID_CLOSE, WindowClass::Button, "&Close", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 335, 5, false, 95, 35},
        {ID_FRAME_TOP_OUTER, WindowClass::Static, "", plat::SS_BLACKFRAME, 0, 0, false, w - 2, 45},
        {ID_FRAME_TOP_INNER, WindowClass::Static, "", plat::SS_BLACKFRAME, 1, 1, false, w - 4, 43},
        {ID_FRAME_LOWER_OUTER, WindowClass::Static, "", plat::SS_BLACKFRAME, 0, 55, false, w - 2, 45},
        {ID_FRAME_LOWER_INNER, WindowClass::Static, "", plat::SS_BLACKFRAME, 0, 55, false, w - 2, 45},
    };
    for (const ControlRow& row : topRows) CreateControl(state, settings, row, row.y);

    metrics.rowBase = 50;
    metrics.minutesBoxX = LargeMetrics(metrics) ? 309 : 311;
    for (ControlRow row : kLowerRows) {
        if (row.id == ID_MEDIA_FILE && LargeMetrics(metrics))
            row.style = plat::SS_NOPREFIX | plat::SS_LEFTNOWORDWRAP | plat::SS_ENDELLIPSIS;
        if (row.id == ID_MINUTES_BOX) {
            row.x = metrics.minutesBoxX;
            row.width = row.height = LargeMetrics(metrics) ? 20 : 17;
        }
        int y = row.rowBaseRelative ? metrics.rowBase + row.y : 4 * metrics.rowBase + 5;
        CreateControl(state, settings, row, y);
    }

    // Two typed digits, however narrow the box is in the panel's font.
    plat::SendMessage(PanelControl(state, ID_MINUTES_BOX), plat::EM_LIMITTEXT, 2, 0);

    plat::SetBackgroundColor(state.window, plat::PanelGrey);
    plat::Ctl3dSubclassDlg(state.window, plat::CTL3D_ALL);
}

void RefreshControlHandles(PanelState& panel) {
    panel.closeButton = PanelControl(panel, ID_CLOSE);
    panel.minutesSpin = PanelControl(panel, ID_MINUTES_SPIN);
    panel.minutesBox = PanelControl(panel, ID_MINUTES_BOX);
    // Painting and the like go through; the user's clicks and keys stay for the event loop.
    LetWaitingMessagesThrough(100);
    panel.saverRocker = PanelControl(panel, ID_SAVER_ROCKER);
}

void ForgetPanelWindows(PanelState& panel) {
    panel.window = panel.closeButton = panel.minutesSpin = panel.minutesBox = panel.saverRocker = {};
}

}  // namespace qv
