// Picture buttons: loading and releasing the images, image texts, drawing rule, rockers.
#include "panel/buttons.h"

#include "base/text.h"
#include "panel/controls.h"

namespace qv {

RockerStates Rockers;

namespace {

const char* const kImageNames[ButtonImageCount] = {
    "POWR_OUT", "POWR_IN", "PASS_OUT", "PASS_IN", "ROCK_OUT", "ROCK_IN", "SELE_OUT", "SELE_IN", "SYSM_OUT", "SYSM_IN",
    "LOCA_OUT", "LOCA_IN", "OPTN_OUT", "OPTN_IN", "TEST_OUT", "TEST_IN", "HELP_OUT", "HELP_IN", "PLAY_OUT", "PLAY_IN",
    "SAVE_OUT", "SAVE_IN", "VIDO_OUT", "VIDO_IN", "OSTR_OUT", "OSTR_IN", "TSTR_OUT", "TSTR_IN",
};

plat::Bitmap g_images[ButtonImageCount];

// Button id and its released image; the pressed image follows it.
const struct {
    std::uint16_t id;
    ButtonImage released;
} kButtonPairs[] = {
    {ID_CLOSE, POWR_OUT},        {ID_PASSWORD, PASS_OUT},     {ID_SOUND_ROCKER, ROCK_OUT},  {ID_SAVER_ROCKER, ROCK_OUT},
    {ID_SELECT_VIDEO, SELE_OUT}, {ID_SYSTEM_MON, SYSM_OUT},   {ID_PLAY_LOCATION, LOCA_OUT}, {ID_OPTIONS, OPTN_OUT},
    {ID_TEST, TEST_OUT},         {ID_HELP, HELP_OUT},         {ID_PLAY, PLAY_OUT},          {ID_CALL_SAVER, SAVE_OUT},
    {ID_CALL_PLAYER, VIDO_OUT},  {ID_STREAM_PREFS, OSTR_OUT}, {ID_TEST_STREAM, TSTR_OUT},
};

int Reference(ButtonImage image) {
    return g_images[image] ? image + 1 : 0;
}

}  // namespace

void LoadButtonImages() {
    for (int i = 0; i < ButtonImageCount; ++i) g_images[i] = plat::LoadBitmap(kImageNames[i]);
}

void FreeButtonImages() {
    for (plat::Bitmap& b : g_images) {
        if (b) plat::DeleteBitmap(b);
        b = {};
    }
}

plat::Text ImageText(ButtonImage first, ButtonImage second) {
    return WriteNumber(Reference(first)) + "," + WriteNumber(Reference(second)) + " &+";
}

void SetButtonImages(std::uint16_t controlId, ButtonImage first, ButtonImage second) {
    plat::Window button = PanelControl(controlId);
    if (button) plat::SetWindowText(button, ImageText(first, second));
}

plat::Text BuildImageText(std::uint16_t controlId) {
    for (const auto& pair : kButtonPairs)
        if (pair.id == controlId) return ImageText(pair.released, static_cast<ButtonImage>(pair.released + 1));
    return {};
}

std::uint8_t SetRocker(std::uint16_t controlId, std::uint8_t state) {
    if (state == RockerState::On) {
        SetButtonImages(controlId, ROCK_IN, ROCK_OUT);
        return RockerState::Off;
    }
    SetButtonImages(controlId, ROCK_OUT, ROCK_IN);
    return RockerState::On;
}

plat::Bitmap ChoosePicture(const plat::Text& buttonText, bool pressed, plat::DrawAction action) {
    size_t i = 0;
    while (i < buttonText.size() && buttonText[i] == ' ') ++i;
    if (i >= buttonText.size() || buttonText[i] < '0' || buttonText[i] > '9') return {};
    if (action == plat::DrawAction::Focus) return {};
    int reference = ReadNumber(buttonText);
    if (pressed) {
        size_t comma = buttonText.find(',');
        reference = comma == plat::Text::npos ? 0 : ReadNumber(buttonText.substr(comma + 1));
    }
    if (reference < 1 || reference > ButtonImageCount) return {};
    return g_images[reference - 1];
}

}  // namespace qv
