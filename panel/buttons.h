// Picture buttons and rocker switches: the 28 images, which two pictures each button shows, the
// drawing rule and the rocker states.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

// Images in loading order; a button refers to them by index + 1 (0: not loaded).
enum ButtonImage : int {
    POWR_OUT,
    POWR_IN,
    PASS_OUT,
    PASS_IN,
    ROCK_OUT,
    ROCK_IN,
    SELE_OUT,
    SELE_IN,
    SYSM_OUT,
    SYSM_IN,
    LOCA_OUT,
    LOCA_IN,
    OPTN_OUT,
    OPTN_IN,
    TEST_OUT,
    TEST_IN,
    HELP_OUT,
    HELP_IN,
    PLAY_OUT,
    PLAY_IN,
    SAVE_OUT,
    SAVE_IN,
    VIDO_OUT,
    VIDO_IN,
    OSTR_OUT,
    OSTR_IN,
    TSTR_OUT,
    TSTR_IN,
    ButtonImageCount
};

struct RockerStates {
    RockerState saverRockerState = RockerState::On;  // On: the screen saver is switched on
};
extern RockerStates Rockers;  // the sound rocker's state lives in the settings record

void LoadButtonImages();
void FreeButtonImages();
// Gives the control its two pictures, released and pressed; the button redraws at once.
void ShowButtonImages(plat::Window button, ButtonImage first, ButtonImage second);
void SetButtonImages(std::uint16_t controlId, ButtonImage first, ButtonImage second);
// The pair that one of the 15 picture buttons is built with, in normal order; false for any other control.
bool BuildImages(std::uint16_t controlId, ButtonImage& released);
// A rocker's look and what assistive technology hears of it: `name` is what it switches.
void ShowRocker(plat::Window rocker, const char* name, bool on);
// Flips a rocker: state On shows the off look and returns Off; any other state shows the on look and
// returns On.
RockerState SetRocker(std::uint16_t controlId, RockerState state);
// The drawing rule: which loaded picture a button with these two picture references (from 1 in
// loading order, 0: none) shows.
plat::Bitmap ChoosePicture(int released, int pressed, bool isPressed, plat::DrawAction action);

}  // namespace qv
