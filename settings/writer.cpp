// The settings file writer.
#include "settings/writer.h"

#include "base/state.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

namespace {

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

// A new temporary file beside `target`, created only where nothing has the name, so that no write goes
// through a link: ".NEW", after removing a plain file that an earlier save left there. A link in its
// place is left alone (under Wine, deleting a link deletes the file it leads to) and the next free name
// of ".NE1" to ".NE9" is taken instead.
plat::FileHandle CreateTemporaryBeside(const Text& target, Text& temporary) {
    for (int n = 0; n <= 9; ++n) {
        temporary = target + (n == 0 ? ".NEW" : ".NE" + WriteNumber(n));
        bool taken = false;
        if (plat::FileHandle f = plat::CreateNewFileForWriting(temporary, &taken)) return f;
        if (!taken) return {};  // the name is free but the file cannot be created
        const bool plainFile =
            plat::FileExists(temporary) && UpperCase(plat::ResolveFileLinks(temporary)) == UpperCase(temporary);
        if (plainFile && plat::DeleteFile(temporary)) {
            if (plat::FileHandle f = plat::CreateNewFileForWriting(temporary, &taken)) return f;
            if (!taken) return {};
        }
    }
    return {};
}

}  // namespace

std::string SettingsFileBytes(const Text& minutesText) {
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
        "MINUTES TO WAIT = " + minutesText,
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
    // A settings file that is a link stays one: the file it points to is replaced, beside itself.
    const Text target = plat::ResolveFileLinks(path);
    Text temporary;
    plat::FileHandle f = CreateTemporaryBeside(target, temporary);
    if (!f) return false;
    bool ok = plat::WriteFileBytes(f, bytes);
    ok = ok && plat::FlushFile(f);
    ok = plat::CloseFile(f) && ok;
    if (ok) ok = ReplaceWhenFree(temporary, target);
    if (!ok) plat::DeleteFile(temporary);
    return ok;
}

bool WriteSettingsFile(int target, const Text& minutesText) {
    const Text& path =
        target == WriteTarget::TestSettingsFile ? Settings.TestSettingsFilePath : Settings.SettingsFilePath;
    if (!ReplaceFileContent(path, SettingsFileBytes(minutesText))) return false;
    if (target != WriteTarget::TestSettingsFile) Program.SettingsChanged = false;
    return true;
}

}  // namespace qv
