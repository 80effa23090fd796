// Play location and system monitor choices: a four-button box preselecting the stored value.
#include "dialogs/play_choices.h"

#include <algorithm>

#include "dialogs/choice.h"
#include "settings/settings.h"

namespace qv {

namespace {

constexpr const char* kPlayLocationText =
    "Video playback location:| - Always Centered| - Move Randomly| - Cycle Through Nine Tiled Positions|"
    "- or Full Screen (MPEG/AVI Only)";
// Each button answers its first letter as well.
constexpr const char* kPlayLocationButtons = "_Center|_Random|_Tiled|_Full";

constexpr const char* kSystemMonitorText =
    "Digital Video can slow system processes.  The System|"
    "Monitor checks for printer and/or comm port activity while|"
    "the screen saver is active and halts video playback if|"
    "needed. It is strongly advised that you click on 'Both'.";
constexpr const char* kSystemMonitorButtons = "_Printer|_Comm Ports|_Both|_None";

// A four-button choice of a stored word-valued setting. The stored value preselects the first button,
// in `testOrder`, whose word it contains (upper case), otherwise `unmatched`; the pressed button's value
// is stored.
struct FourChoice {
    const char* text;
    const char* buttons;
    const char* words[4];  // per button; nullptr: none
    int testOrder[3];
    int unmatched;
    const char* values[4];  // per button
};

// "Center" is stored as Off.
const FourChoice kPlayLocation = {kPlayLocationText,
                                  kPlayLocationButtons,
                                  {nullptr, "RAND", "TILE", "FULL"},
                                  {2, 3, 4},
                                  1,
                                  {ValueOff, "Random", "Tiled", "Full"}};
// "/" is looked for first: "PRN/COM" holds the other two words as well.
const FourChoice kSystemMonitor = {kSystemMonitorText,
                                   kSystemMonitorButtons,
                                   {"PRN", "COM", "/", nullptr},
                                   {3, 2, 1},
                                   4,
                                   {ValuePrn, ValueCom, ValuePrnCom, ValueOff}};

void Choose(const PanelState& panel, const FourChoice& choice, Text& setting) {
    const Text stored = UpperCase(setting);
    int preselected = choice.unmatched;
    for (int button : choice.testOrder) {
        if (Contains(stored, choice.words[button - 1])) {
            preselected = button;
            break;
        }
    }
    const int answer = AskButton(panel, plat::Icon::Question, choice.text, preselected, choice.buttons);
    // Left without a button: the stored text stays as it was. A pressed button, the preselected one
    // too, stores its value.
    if (answer == kNoButton) return;
    setting = choice.values[std::clamp(answer, 1, 4) - 1];
}

}  // namespace

void ChoosePlayLocation(const PanelState& panel, SettingsRecord& settings) {
    Choose(panel, kPlayLocation, settings.MoveVideoWindow);
}

void ChooseSystemMonitor(const PanelState& panel, SettingsRecord& settings) {
    Choose(panel, kSystemMonitor, settings.CheckIoPorts);
}

}  // namespace qv
