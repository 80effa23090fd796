// Panel layouts and placement: which controls each layout shows, the window height and title.
#include "panel/modes.h"

#include <utility>

#include "base/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/geometry.h"
#include "platform/platform.h"

namespace qv {

LayoutState Layout;

namespace {

plat::Rect g_hiddenFrom;
bool g_hidden = false;

constexpr int kHidden = 600;  // a y below every panel height

struct Place {
    std::uint16_t id;
    int x;
    int y;
};

enum class Kind { Saver, Extended, Video };

void ResizePanel(int height) {
    plat::Rect r = plat::GetWindowRect(Panel.panel);
    plat::MoveWindow(Panel.panel, r.left, r.top, Metrics.PanelWidth, height);
}

void MoveControl(std::uint16_t id, int x, int y) {
    plat::Window c = PanelControl(id);
    if (!c) return;
    plat::Rect r = plat::GetWindowRect(c);
    plat::MoveWindow(c, x, y, r.Width(), r.Height());
}

void PlaceLowerFrames(int sectionHeight) {
    if (plat::Window outer = PanelControl(ID_FRAME_LOWER_OUTER))
        plat::MoveWindow(outer, 0, 55, Metrics.PanelWidth - 2, sectionHeight - 11);
    if (plat::Window inner = PanelControl(ID_FRAME_LOWER_INNER))
        plat::MoveWindow(inner, 1, 56, Metrics.PanelWidth - 4, sectionHeight - 13);
}

void ApplyPlaces(Kind kind) {
    const int b = Metrics.rowBase, mx = Metrics.minutesBoxX;
    const Place saver[] = {
        {ID_PLAY, 10, kHidden},          {ID_TEST, 10, b + 10},           {ID_SYSTEM_MON, 10, b + 55},
        {ID_PLAY_LOCATION, 115, b + 55}, {ID_MINUTES_SPIN, 410, b + 55},  {ID_MINUTES_BOX, mx, b + 65},
        {ID_START_AFTER, 221, b + 65},   {ID_MINUTES_LABEL, 330, b + 65}, {ID_FRAME_MINUTES, 220, b + 55},
        {ID_FRAME_STREAM, 220, kHidden}, {ID_STREAM_LABEL, 221, kHidden}, {ID_TEST_STREAM, 10, kHidden},
        {ID_STREAM_PREFS, 115, kHidden},
    };
    const Place extended[] = {
        {ID_TEST, 10, kHidden},           {ID_PLAY, 10, b + 10},
        {ID_SYSTEM_MON, 10, kHidden},     {ID_PLAY_LOCATION, 115, kHidden},
        {ID_MINUTES_SPIN, 410, kHidden},  {ID_MINUTES_BOX, mx, kHidden},
        {ID_START_AFTER, 221, kHidden},   {ID_MINUTES_LABEL, 330, kHidden},
        {ID_FRAME_MINUTES, 220, kHidden}, {ID_FRAME_STREAM, 220, b + 56},
        {ID_STREAM_LABEL, 221, b + 65},   {ID_TEST_STREAM, 10, b + 55},
        {ID_STREAM_PREFS, 115, b + 55},
    };
    const Place video[] = {{ID_TEST, 10, kHidden}, {ID_PLAY, 10, b + 10}};
    switch (kind) {
        case Kind::Saver:
            for (const Place& p : saver) MoveControl(p.id, p.x, p.y);
            break;
        case Kind::Extended:
            for (const Place& p : extended) MoveControl(p.id, p.x, p.y);
            break;
        case Kind::Video:
            for (const Place& p : video) MoveControl(p.id, p.x, p.y);
            break;
    }
}

// A lower layout's button on the top row, its two images, and the flag that says it is shown.
struct LowerLayout {
    std::uint16_t button;
    ButtonImage released;
    ButtonImage pressed;
    bool LayoutState::*active;
};
const LowerLayout kSaverLayout{ID_CALL_SAVER, SAVE_OUT, SAVE_IN, &LayoutState::saverLayoutActive};
const LowerLayout kPlayerLayout{ID_CALL_PLAYER, VIDO_OUT, VIDO_IN, &LayoutState::playerLayoutActive};

// Leaves a lower layout: its button released, the panel back at its base height.
void Leave(const LowerLayout& layout) {
    SetButtonImages(layout.button, layout.released, layout.pressed);
    ResizePanel(Metrics.PanelBaseHeight);
    Layout.*layout.active = false;
}

// Shows `layout` below the top row, after leaving `other`; when `layout` is shown already, goes back
// to Master Control instead.
void ToggleLayout(const LowerLayout& layout, const LowerLayout& other, const Text& title, int section, Kind places) {
    if (Layout.*other.active) Leave(other);
    if (Layout.*layout.active) {
        plat::SetWindowText(Panel.panel, Program.MasterControlTitle);
        Leave(layout);
        return;
    }
    plat::SetWindowText(Panel.panel, title);
    SetButtonImages(layout.button, layout.pressed, layout.released);
    PlaceLowerFrames(section);
    ApplyPlaces(places);
    ResizePanel(Metrics.PanelBaseHeight + section);
    Layout.*layout.active = true;
}

void LayoutSaver() {
    ToggleLayout(kSaverLayout, kPlayerLayout, Program.ScreenSaverTitle, Metrics.SaverSectionHeight, Kind::Saver);
}

void LayoutPlayer(bool extended) {
    const int section = Metrics.PlayerSectionHeight + (extended ? Metrics.StreamRowHeight : 0);
    ToggleLayout(kPlayerLayout, kSaverLayout, Program.MediaPlayerTitle, section,
                 extended ? Kind::Extended : Kind::Video);
}

}  // namespace

bool PanelWindowExists() {
    return plat::FindWindowByTitle(Program.MasterControlTitle) || plat::FindWindowByTitle(Program.ScreenSaverTitle) ||
           plat::FindWindowByTitle(Program.MediaPlayerTitle);
}

void ShowPanel(const Text& mode) {
    // Our own panel needs no search through every program's windows.
    const bool ours = Panel.panel && plat::IsWindow(Panel.panel);
    const bool noOther = std::exchange(Program.NoOtherPanel, false);
    if (!ours && (noOther || !PanelWindowExists())) {
        RefreshControlHandles();
        BuildPanel();
        RefreshControlHandles();
        plat::SetWindowText(Panel.panel, Program.MasterControlTitle);
    }
    RefreshControlHandles();
    LayoutPanel(mode);
    RefreshControlHandles();
}

void LayoutPanel(const Text& mode) {
    if (!Panel.panel) return;
    const Text m = UpperCase(mode);
    if (Contains(m, "SCREEN") || Contains(m, "SAVER"))
        LayoutSaver();
    else if (Contains(m, "EXTENDED"))
        LayoutPlayer(true);
    else if (Contains(m, "VIDEO") || Contains(m, "PLAYER"))
        LayoutPlayer(false);
}

void HidePanel() {
    if (!Panel.panel) return;
    g_hiddenFrom = plat::GetWindowRect(Panel.panel);
    g_hidden = true;
    plat::MoveWindow(Panel.panel, -800, 10, 100, 100);
}

void RestorePanel() {
    if (!Panel.panel || !g_hidden) return;
    plat::MoveWindow(Panel.panel, g_hiddenFrom.left, g_hiddenFrom.top, g_hiddenFrom.Width(), g_hiddenFrom.Height());
}

}  // namespace qv
