// Picture buttons and rocker switches: the 28 images, the image text that names a button's two
// pictures, the drawing rule and the rocker states.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

// Images in loading order; a button's image text refers to them by index + 1 (0: not loaded).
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
    std::uint8_t saverRockerState = RockerState::On;  // On: the screen saver is switched on
};
extern RockerStates Rockers;  // the sound rocker's state lives in the settings record

void LoadButtonImages();
void FreeButtonImages();
// The image text of two pictures: "first,second &+".
plat::Text ImageText(ButtonImage first, ButtonImage second);
// Sets the control's image text; the button redraws at once.
void SetButtonImages(std::uint16_t controlId, ButtonImage first, ButtonImage second);
// The image text that one of the 15 picture buttons is built with: its pair in normal order. Empty
// for any other control.
plat::Text BuildImageText(std::uint16_t controlId);
// Flips a rocker: state On shows the off look and returns Off; any other state shows the on look and
// returns On.
std::uint8_t SetRocker(std::uint16_t controlId, std::uint8_t state);
// The drawing rule: which loaded picture a button with this text shows.
plat::Bitmap ChoosePicture(const plat::Text& buttonText, bool pressed, plat::DrawAction action);

}  // namespace qv
