// Play location and system monitor choices: a four-button box preselecting the stored value.
#include "dialogs/play_choices.h"

#include "dialogs/choice.h"
#include "settings/settings.h"

namespace qv {

namespace {

constexpr const char* kPlayLocationText =
    "Video playback location:| - Always Centered| - Move Randomly| - Cycle Through Nine Tiled Positions|"
    "- or Full Screen (MPEG/AVI Only)";
constexpr const char* kPlayLocationButtons = "Center|Random|Tiled|Full";

constexpr const char* kSystemMonitorText =
    "Digital Video can slow system processes.  The System|"
    "Monitor checks for printer and/or comm port activity while|"
    "the screen saver is active and halts video playback if|"
    "needed. It is strongly advised that you click on 'Both'.";
constexpr const char* kSystemMonitorButtons = "Printer|Comm Ports|Both|None";

}  // namespace

void ChoosePlayLocation() {
    const Text stored = UpperCase(Settings.MoveVideoWindow);
    int preselected = 1;
    if (Contains(stored, "RAND"))
        preselected = 2;
    else if (Contains(stored, "TILE"))
        preselected = 3;
    else if (Contains(stored, "FULL"))
        preselected = 4;

    switch (AskChoice(ChoiceIcon::Question, kPlayLocationText, preselected, kPlayLocationButtons)) {
    case 1: Settings.MoveVideoWindow = ValueOff; break;   // "Center" is stored as Off
    case 3: Settings.MoveVideoWindow = "Tiled"; break;
    case 4: Settings.MoveVideoWindow = "Full"; break;
    default: Settings.MoveVideoWindow = "Random"; break;
    }
}

void ChooseSystemMonitor() {
    const Text stored = UpperCase(Settings.CheckIoPorts);
    int preselected = 4;
    if (Contains(stored, "/"))
        preselected = 3;
    else if (Contains(stored, "COM"))
        preselected = 2;
    else if (Contains(stored, "PRN"))
        preselected = 1;

    switch (AskChoice(ChoiceIcon::Question, kSystemMonitorText, preselected, kSystemMonitorButtons)) {
    case 1: Settings.CheckIoPorts = ValuePrn; break;
    case 2: Settings.CheckIoPorts = ValueCom; break;
    case 4: Settings.CheckIoPorts = ValueOff; break;
    default: Settings.CheckIoPorts = ValuePrnCom; break;
    }
}

}  // namespace qv
