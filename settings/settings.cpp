// Settings defaults and derived paths.
#include "settings/settings.h"

#include "platform/platform.h"
#include "protocol/messages.h"

namespace qv {

void InitSettings(SettingsRecord& s) {
    s.WindowsDirectory = plat::GetWindowsDirectory();
    // Only a starting value: a SAVER PATH line in the file replaces it.
    s.SaverPath = s.WindowsDirectory;
    s.SaverProgramName = SaverProgram;
    s.SettingsFilePath = s.WindowsDirectory + "\\TARVOLT.INI";
    s.TestSettingsFilePath = s.WindowsDirectory + "\\QV_TEST.INI";
    s.minutesToWait = 1;
    s.minutesMax = 99;
}

// A value below ten gets a zero in front: 5 becomes "05", while 12 stays "12".
Text MinutesDisplay(int value) {
    Text text = value < 10 ? "0" : "";
    return text += WriteNumber(value);
}

}  // namespace qv
