// Panel layouts and placement.
#include "panel/modes.h"

#include "app/state.h"
#include "panel/controls.h"
#include "platform/platform.h"

namespace qv {

LayoutState Layout;

namespace {
plat::Rect g_hiddenFrom;
bool g_hidden = false;
}  // namespace

void ShowPanel(const Text& mode) {
    bool exists = plat::FindWindowByTitle(Program.MasterControlTitle) ||
                  plat::FindWindowByTitle(Program.ScreenSaverTitle) ||
                  plat::FindWindowByTitle(Program.MediaPlayerTitle);
    if (!exists) {
        RefreshControlHandles();
        BuildPanel();
        RefreshControlHandles();
        plat::SetWindowText(Panel.panel, Program.MasterControlTitle);
    }
    RefreshControlHandles();
    LayoutPanel(mode);
    RefreshControlHandles();
}

void LayoutPanel(const Text&) {}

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
