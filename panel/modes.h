// The panel's four layouts, and stepping out of sight and back.
#pragma once

#include "base/text.h"

namespace qv {

struct LayoutState {
    bool saverLayoutActive = false;
    bool playerLayoutActive = false;
};
extern LayoutState Layout;

// Whether a window has one of the panel's three titles (this copy's panel or another's).
bool PanelWindowExists();
// Makes sure the panel exists, then lays it out for the mode text.
void ShowPanel(const Text& mode);
void LayoutPanel(const Text& mode);
// Remembers the panel's rectangle and moves it off every screen.
void HidePanel();
// Moves the panel back to the remembered rectangle.
void RestorePanel();

}  // namespace qv
