// The settings record kept for TARVOLT.INI, its defaults and the paths derived at start-up.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace qv {

// The states of a rocker switch: the sound rocker's here, the Saver rocker's in panel/buttons.h.
enum class RockerState : std::uint8_t { On, Off };

struct SettingsRecord {
    // Paths derived by InitSettings.
    Text WindowsDirectory;
    Text SettingsFilePath;      // WindowsDirectory + "\TARVOLT.INI"
    Text TestSettingsFilePath;  // WindowsDirectory + "\QV_TEST.INI"
    Text SaverProgramName;      // "QVSAVER.EXE"

    Text SaverPath;      // the product's program directory; expected to end with a backslash
    Text AnimationFile;  // the video the screen saver plays
    Text AudioFile;
    Text StartWarningSound;
    Text EndWarningSound;
    std::int16_t minutesToWait = 0;
    std::int16_t minutesMax = 0;
    Text UsePassword;   // "YES" or "NO"
    Text Password;      // kept in the clear: the screen saver reads it from the file
    Text CheckIoPorts;  // "PRN", "COM", "PRN/COM" or "Off"
    Text Looping;
    Text VideoWindowSize;
    Text MoveVideoWindow;  // "Off", "Random", "Tiled" or "Full"
    Text VideoMoveRate;
    Text VideoPlayMode;
    Text Governor;
    RockerState soundRockerState = RockerState::On;  // RockerState::On: soundtrack on; otherwise off
    std::int16_t PanelLeft = 0;
    std::int16_t PanelTop = 0;
    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// Value texts stored by the program.
inline constexpr const char* ValueOff = "Off";
inline constexpr const char* ValuePrn = "PRN";
inline constexpr const char* ValueCom = "COM";
inline constexpr const char* ValuePrnCom = "PRN/COM";

// Gives the defaults and derived paths; every other field keeps its state (start-up has already set
// the panel position).
void InitSettings(SettingsRecord& s);
// Minutes as the minutes box shows them: two digits.
Text MinutesDisplay(int value);

}  // namespace qv
