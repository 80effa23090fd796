// Picture buttons: loading and releasing the images, each button's pictures, drawing rule, rockers.
#include "panel/buttons.h"

#include "panel/controls.h"

namespace qv {

namespace {

// Connects the bitmaps in the panel state with the buttons that show them. Buttons are handed
// references, an image's index plus 1, which Reference makes and ChoosePicture turns back into a
// bitmap at drawing time. Loading has to come before a button is given its pictures, because an
// image absent at that moment is handed over as 0 and draws as none.
const char* const kImageNames[ButtonImageCount] = {
    "POWR_OUT", "POWR_IN", "PASS_OUT", "PASS_IN", "ROCK_OUT", "ROCK_IN", "SELE_OUT", "SELE_IN", "SYSM_OUT", "SYSM_IN",
    "LOCA_OUT", "LOCA_IN", "OPTN_OUT", "OPTN_IN", "TEST_OUT", "TEST_IN", "HELP_OUT", "HELP_IN", "PLAY_OUT", "PLAY_IN",
    "SAVE_OUT", "SAVE_IN", "VIDO_OUT", "VIDO_IN", "OSTR_OUT", "OSTR_IN", "TSTR_OUT", "TSTR_IN",
};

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

// PASS_OUT, index 2, becomes reference 3, for which ChoosePicture reads pictures[2].
int Reference(const PanelState& panel, ButtonImage image) {
    return panel.pictures[image] ? image + 1 : 0;
}

}  // namespace

void LoadButtonImages(PanelState& panel) {
    // The names must stand in ButtonImage order, since i picks both the name and the slot.
    for (int i = 0; i < ButtonImageCount; ++i) panel.pictures[i] = plat::LoadBitmap(kImageNames[i]);
}

void FreeButtonImages(PanelState& panel) {
    for (plat::Bitmap& b : panel.pictures) {
        if (b) plat::DeleteBitmap(b);
        // Emptied so that a second call deletes nothing and Reference yields 0 from then on.
        b = {};
    }
}

void ShowButtonImages(const PanelState& panel, plat::Window button, ButtonImage first, ButtonImage second) {
    if (button) plat::SetButtonPictures(button, Reference(panel, first), Reference(panel, second));
}

void SetButtonImages(const PanelState& panel, std::uint16_t controlId, ButtonImage first, ButtonImage second) {
    ShowButtonImages(panel, PanelControl(panel, controlId), first, second);
}

bool BuildImages(std::uint16_t controlId, ButtonImage& released) {
    for (const auto& pair : kButtonPairs)
        if (pair.id == controlId) {
            // Written only on a match, so a caller must test the result before reading `released`.
            released = pair.released;
            return true;
        }
    return false;
}

void ShowRocker(const PanelState& panel, plat::Window rocker, const char* name, bool on) {
    if (!rocker) return;
    // One pair serves both states: off is the same two pictures swapped, so a press shows the
    // opposite look.
    if (on)
        ShowButtonImages(panel, rocker, ROCK_OUT, ROCK_IN);
    else
        ShowButtonImages(panel, rocker, ROCK_IN, ROCK_OUT);
    plat::AccessibleInfo info;
    info.role = plat::AccessibleRole::CheckButton;
    info.name = name;
    info.value = on ? "On" : "Off";
    info.checked = on;
    plat::SetAccessibleInfo(rocker, info);
}

// The caller has to store the returned state, which is not kept here and is returned even when the
// control is missing.
RockerState SetRocker(const PanelState& panel, std::uint16_t controlId, RockerState state) {
    const bool on = state != RockerState::On;
    ShowRocker(panel, PanelControl(panel, controlId), controlId == ID_SOUND_ROCKER ? "Sound Once" : "Screen Saver", on);
    return on ? RockerState::On : RockerState::Off;
}

plat::Bitmap ChoosePicture(const PanelState& panel, int released, int pressed, bool isPressed,
                           plat::DrawAction action) {
    if (action == plat::DrawAction::Focus) return {};
    const int reference = isPressed ? pressed : released;
    // References 1 to 28 map to slots 0 to 27; 29 would read past the array.
    if (reference < 1 || reference > ButtonImageCount) return {};
    return panel.pictures[reference - 1];
}

}  // namespace qv
