// The panel's four layouts, and stepping out of sight and back.
#pragma once

#include <optional>

#include "base/layout.h"

namespace qv {

extern PanelLayout Layout;  // the layout shown

// Whether a window has one of the panel's three titles (this copy's panel or another's).
bool PanelWindowExists();
// Makes sure the panel exists, then asks for `layout` (none: the shown layout stays).
void ShowPanel(std::optional<PanelLayout> layout);
void LayoutPanel(std::optional<PanelLayout> layout);
// Remembers the panel's rectangle and moves it off every screen.
void HidePanel();
// Moves the panel back to the remembered rectangle.
void RestorePanel();

}  // namespace qv
