// Switching the panel between its layouts (the rows of panel/layout_table), and stepping out of sight and back.
#include "panel/modes.h"

#include <utility>

#include "base/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/geometry.h"
#include "panel/layout_table.h"
#include "platform/platform.h"

namespace qv {

PanelLayout Layout = PanelLayout::Master;

namespace {

plat::Rect g_hiddenFrom;
bool g_hidden = false;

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

void ApplyPlaces(const LayoutRow& row) {
    for (const ControlPlace& p : row.places)
        MoveControl(p.id, p.x == kMinutesBoxX ? Metrics.minutesBoxX : p.x,
                    p.y == kHidden ? kHiddenTop : Metrics.rowBase + p.y);
}

// Leaves the shown layout: its button released, the panel back at its base height.
void Leave(const LayoutRow& shown) {
    SetButtonImages(shown.callButton, shown.released, shown.pressed);
    ResizePanel(Metrics.PanelBaseHeight);
    Layout = PanelLayout::Master;
}

// Shows `asked` below the top row, after leaving the shown layout; when the shown layout has the same
// button (the same layout, or the other player layout), or Master Control is asked for, goes back to
// Master Control instead.
void ToggleLayout(PanelLayout asked) {
    const LayoutRow& shown = LayoutRowOf(Layout);
    const LayoutRow& row = LayoutRowOf(asked);
    if (Layout != PanelLayout::Master) {
        if (asked == PanelLayout::Master || shown.callButton == row.callButton) {
            plat::SetWindowText(Panel.panel, PanelTitle(PanelLayout::Master));
            Leave(shown);
            return;
        }
        Leave(shown);
    }
    if (asked == PanelLayout::Master) return;
    plat::SetWindowText(Panel.panel, PanelTitle(asked));
    SetButtonImages(row.callButton, row.pressed, row.released);
    PlaceLowerFrames(row.sectionHeight);
    ApplyPlaces(row);
    ResizePanel(Metrics.PanelBaseHeight + row.sectionHeight);
    Layout = asked;
}

}  // namespace

bool PanelWindowExists() {
    // Each title once: layouts that share a suffix share their title.
    const std::span<const LayoutRow> rows = LayoutRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) seen = seen || Text(rows[j].titleSuffix) == rows[i].titleSuffix;
        if (!seen && plat::FindWindowByTitle(PanelTitle(rows[i].layout))) return true;
    }
    return false;
}

void ShowPanel(std::optional<PanelLayout> layout) {
    // Our own panel needs no search through every program's windows.
    const bool ours = Panel.panel && plat::IsWindow(Panel.panel);
    const bool noOther = std::exchange(Program.NoOtherPanel, false);
    if (!ours && (noOther || !PanelWindowExists())) {
        RefreshControlHandles();
        BuildPanel();
        RefreshControlHandles();
        plat::SetWindowText(Panel.panel, PanelTitle(PanelLayout::Master));
    }
    RefreshControlHandles();
    LayoutPanel(layout);
    RefreshControlHandles();
}

void LayoutPanel(std::optional<PanelLayout> layout) {
    if (Panel.panel && layout) ToggleLayout(*layout);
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
