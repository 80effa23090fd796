// Picture buttons and rocker switches: the 28 images, which two pictures each button shows, the
// drawing rule and the rocker states.
#pragma once

#include <cstdint>

#include "panel/button_images.h"
#include "panel/panel_state.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

// The pictures live in the panel's state from the build to the end of the run.
void LoadButtonImages(PanelState& panel);
void FreeButtonImages(PanelState& panel);
// Gives the control its two pictures, released and pressed; the button redraws at once.
void ShowButtonImages(const PanelState& panel, plat::Window button, ButtonImage first, ButtonImage second);
void SetButtonImages(const PanelState& panel, std::uint16_t controlId, ButtonImage first, ButtonImage second);
// The pair that one of the 15 picture buttons is built with, in normal order; false for any other control.
bool BuildImages(std::uint16_t controlId, ButtonImage& released);
// A rocker's look and what assistive technology hears of it: `name` is what it switches.
void ShowRocker(const PanelState& panel, plat::Window rocker, const char* name, bool on);
// Flips a rocker: state On shows the off look and returns Off; any other state shows the on look and
// returns On.
RockerState SetRocker(const PanelState& panel, std::uint16_t controlId, RockerState state);
// The drawing rule: which loaded picture a button with these two picture references (from 1 in
// loading order, 0: none) shows.
plat::Bitmap ChoosePicture(const PanelState& panel, int released, int pressed, bool isPressed, plat::DrawAction action);

}  // namespace qv
