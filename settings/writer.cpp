// The settings file writer.
#include "settings/writer.h"

#include "app/state.h"
#include "panel/controls.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

namespace {

Text MinutesBoxText() {
    plat::Window box = PanelControl(ID_MINUTES_BOX);
    if (box) return plat::GetWindowText(box);
    return (Settings.minutesToWait < 10 ? "0" : "") + WriteNumber(Settings.minutesToWait);
}

// Another program reading the target (the screen saver, a virus scanner) can hold it for a moment:
// try again for a short while before giving up.
bool ReplaceWhenFree(const Text& from, const Text& to) {
    constexpr int kRetryMs = 20, kRetryBudgetMs = 300;
    for (int waited = 0;; waited += kRetryMs) {
        plat::ReplaceResult r = plat::ReplaceFileWith(from, to);
        if (r == plat::ReplaceResult::Replaced) return true;
        if (r == plat::ReplaceResult::Failed || waited >= kRetryBudgetMs) return false;
        plat::SleepMs(kRetryMs);
    }
}

}  // namespace

std::string SettingsFileBytes() {
    const Text lines[] = {
        "// ****  Screen Saver TARVOLT.INI file  **** //",
        " ",
        "[** File and Path info **]",
        "SAVER PATH = " + Settings.SaverPath,
        "ANIMATION FILE = " + Settings.AnimationFile,
        "PLAY STARTING VIDEO = ",
        "AUDIO FILENAME = " + Settings.AudioFile,
        "PLAY STARTING WARNING SOUND = " + Settings.StartWarningSound,
        "PLAY ENDING WARNING SOUND = " + Settings.EndWarningSound,
        "",
        "[** System Info **]",
        "VERSION=" + Program.VersionText,
        "MINUTES TO WAIT = " + MinutesBoxText(),
        "BLACK OUT SCREEN BEFORE PLAY = Yes",
        "USE PASSWORD = " + Settings.UsePassword,
        "PASSWORD = " + Settings.Password,
        "CHECK I/O PORTS = " + Settings.CheckIoPorts,
        "LOOPING = " + Settings.Looping,
        " ",
        "[** Video Info **]",
        "VIDEO WINDOW SIZE = " + Settings.VideoWindowSize,
        "MOVE VIDEO WINDOW DURRING PLAY = " + Settings.MoveVideoWindow,
        "VIDEO WINDOW MOVE RATE = " + Settings.VideoMoveRate,
        "VIDEO PLAY MODE = " + Settings.VideoPlayMode,
        "PLAY SOUNDTRACK = " + SoundYesNo(),
        "GOVERNOR = " + Settings.Governor,
        "MCP Start PosX = " + WriteNumber(Settings.PanelLeft),
        "MCP Start PosY = " + WriteNumber(Settings.PanelTop),
        " ",
    };
    std::string out;
    for (const Text& line : lines) out += line + "\r\n";
    return out;
}

bool ReplaceFileContent(const Text& path, const std::string& bytes) {
    const Text temporary = path + ".NEW";
    plat::FileHandle f = plat::CreateFileForWriting(temporary);
    if (!f) return false;
    bool ok = plat::WriteFileBytes(f, bytes);
    ok = ok && plat::FlushFile(f);
    ok = plat::CloseFile(f) && ok;
    if (ok) ok = ReplaceWhenFree(temporary, path);
    if (!ok) plat::DeleteFile(temporary);
    return ok;
}

bool WriteSettingsFile(int target) {
    const Text& path = target == 1 ? Settings.TestSettingsFilePath : Settings.SettingsFilePath;
    if (!ReplaceFileContent(path, SettingsFileBytes())) return false;
    if (target != 1) Program.SettingsChanged = false;
    return true;
}

}  // namespace qv
