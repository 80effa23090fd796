// Switching the panel between its layouts (the rows of panel/layout_table), and stepping out of sight and back.
#include "panel/modes.h"

#include <utility>

#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/geometry.h"
#include "panel/layout_table.h"
#include "platform/platform.h"

namespace qv {

namespace {

void ResizePanel(const PanelState& panel, int height) {
    plat::Rect r = plat::GetWindowRect(panel.window);
    plat::MoveWindow(panel.window, r.left, r.top, panel.metrics.PanelWidth, height);
}

void MoveControl(const PanelState& panel, std::uint16_t id, int x, int y) {
    plat::Window c = PanelControl(panel, id);
    if (!c) return;
    plat::Rect r = plat::GetWindowRect(c);
    plat::MoveWindow(c, x, y, r.Width(), r.Height());
}

void PlaceLowerFrames(const PanelState& panel, int sectionHeight) {
    if (plat::Window outer = PanelControl(panel, ID_FRAME_LOWER_OUTER))
        plat::MoveWindow(outer, 0, 55, panel.metrics.PanelWidth - 2, sectionHeight - 11);
    if (plat::Window inner = PanelControl(panel, ID_FRAME_LOWER_INNER))
        plat::MoveWindow(inner, 1, 56, panel.metrics.PanelWidth - 4, sectionHeight - 13);
}

void ApplyPlaces(const PanelState& panel, const LayoutRow& row) {
    for (const ControlPlace& p : row.places)
        MoveControl(panel, p.id, p.x == kMinutesBoxX ? panel.metrics.minutesBoxX : p.x,
                    p.y == kHidden ? kHiddenTop : panel.metrics.rowBase + p.y);
}

// Leaves the shown layout: its button released, the panel back at its base height.
void Leave(PanelState& panel, const LayoutRow& shown) {
    SetButtonImages(panel, shown.callButton, shown.released, shown.pressed);
    ShowCallButtonPressed(panel, shown.callButton, false);
    ResizePanel(panel, panel.metrics.PanelBaseHeight);
    panel.layout = PanelLayout::Master;
}

// Shows `asked` below the top row, after leaving the shown layout; when the shown layout has the same
// button (the same layout, or the other player layout), or Master Control is asked for, goes back to
// Master Control instead.
void ToggleLayout(PanelState& panel, PanelLayout asked) {
    const LayoutRow& shown = LayoutRowOf(panel.layout);
    const LayoutRow& row = LayoutRowOf(asked);
    if (panel.layout != PanelLayout::Master) {
        if (asked == PanelLayout::Master || shown.callButton == row.callButton) {
            plat::SetWindowText(panel.window, PanelTitle(panel, PanelLayout::Master));
            Leave(panel, shown);
            return;
        }
        Leave(panel, shown);
    }
    if (asked == PanelLayout::Master) return;
    plat::SetWindowText(panel.window, PanelTitle(panel, asked));
    SetButtonImages(panel, row.callButton, row.pressed, row.released);
    ShowCallButtonPressed(panel, row.callButton, true);
    PlaceLowerFrames(panel, row.sectionHeight);
    ApplyPlaces(panel, row);
    ResizePanel(panel, panel.metrics.PanelBaseHeight + row.sectionHeight);
    panel.layout = asked;
}

}  // namespace

bool PanelWindowExists(const PanelState& panel) {
    // Each title once: layouts that share a suffix share their title.
    const std::span<const LayoutRow> rows = LayoutRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) seen = seen || Text(rows[j].titleSuffix) == rows[i].titleSuffix;
        if (!seen && plat::FindWindowByTitle(PanelTitle(panel, rows[i].layout))) return true;
    }
    return false;
}

void ShowPanel(PanelState& panel, const SettingsRecord& settings, std::optional<PanelLayout> layout) {
    // Our own panel needs no search through every program's windows.
    const bool ours = panel.window && plat::IsWindow(panel.window);
    const bool noOther = std::exchange(panel.noOtherPanel, false);
    if (!ours && (noOther || !PanelWindowExists(panel))) {
        RefreshControlHandles(panel);
        BuildPanel(panel, settings);
        RefreshControlHandles(panel);
        plat::SetWindowText(panel.window, PanelTitle(panel, PanelLayout::Master));
    }
    RefreshControlHandles(panel);
    LayoutPanel(panel, layout);
    RefreshControlHandles(panel);
}

void LayoutPanel(PanelState& panel, std::optional<PanelLayout> layout) {
    if (panel.window && layout) ToggleLayout(panel, *layout);
}

Text PanelTitleNow(const PanelState& panel) {
    return panel.window ? plat::GetWindowText(panel.window) : PanelTitle(panel, PanelLayout::Master);
}

void HidePanel(PanelState& panel) {
    if (!panel.window) return;
    panel.hiddenFrom = plat::GetWindowRect(panel.window);
    plat::MoveWindow(panel.window, -800, 10, 100, 100);
}

void RestorePanel(const PanelState& panel) {
    if (!panel.window || !panel.hiddenFrom) return;
    const plat::Rect& r = *panel.hiddenFrom;
    plat::MoveWindow(panel.window, r.left, r.top, r.Width(), r.Height());
}

}  // namespace qv
