// Settings defaults and derived paths.
#include "settings/settings.h"

#include "platform/platform.h"
#include "protocol/messages.h"

namespace qv {

SettingsRecord Settings;

void InitSettings() {
    Settings.WindowsDirectory = plat::GetWindowsDirectory();
    Settings.SaverPath = Settings.WindowsDirectory;
    Settings.SaverProgramName = SaverProgram;
    Settings.SettingsFilePath = Settings.WindowsDirectory + "\\TARVOLT.INI";
    Settings.TestSettingsFilePath = Settings.WindowsDirectory + "\\QV_TEST.INI";
    Settings.minutesToWait = 1;
    Settings.minutesMax = 99;
}

Text SoundYesNo() {
    return Settings.soundRockerState == RockerState::On ? "YES" : "NO";
}

Text MinutesDisplay(int value) {
    Text text = value < 10 ? "0" : "";
    return text += WriteNumber(value);
}

}  // namespace qv
