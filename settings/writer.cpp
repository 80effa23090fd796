// The settings file writer.
#include "settings/writer.h"

#include "base/state.h"
#include "platform/platform.h"
#include "settings/profile_form.h"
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

std::vector<Text> SettingsFileLines(const Text& minutesText) {
    return {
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
}

std::string SettingsFileBytes(const Text& minutesText) {
    std::string out;
    for (const Text& line : SettingsFileLines(minutesText)) out += line + "\r\n";
    return out;
}

WriteResult ReplaceFileContent(const Text& path, const std::string& bytes) {
    // A settings file that is a link stays one: the file it points to is replaced, beside itself. A link
    // to a file that is not there yet gets that file first.
    Text target = plat::ResolveFileLinks(path);
    const bool madeTarget = target == path && !plat::FileExists(path) && plat::CreateMissingLinkTarget(path);
    if (madeTarget) target = plat::ResolveFileLinks(path);
    // Under Wine running as root the mark stops no replace: the panel keeps to it itself.
    if (plat::IsReadOnlyFile(target)) return {WriteFault::ReadOnly, {}};
    Text temporary;
    plat::FileHandle f = CreateTemporaryBeside(target, temporary);
    bool ok = static_cast<bool>(f);
    if (ok) {
        ok = plat::WriteFileBytes(f, bytes);
        ok = ok && plat::FlushFile(f);
        ok = plat::CloseFile(f) && ok;
        if (ok) ok = ReplaceWhenFree(temporary, target);
    }
    if (ok) return {};
    const plat::FileError error = plat::LastFileError();
    if (f) plat::DeleteFile(temporary);
    if (madeTarget) plat::DeleteFile(target);  // the link is left leading nowhere, as it was
    switch (error) {
        case plat::FileError::Missing: return {WriteFault::Missing, {}};
        case plat::FileError::InUse: return {WriteFault::InUse, {}};
        case plat::FileError::ReadOnly: return {WriteFault::ReadOnly, {}};
        case plat::FileError::NoAccess: return {WriteFault::NoAccess, {}};
        case plat::FileError::DiskFull: return {WriteFault::DiskFull, {}};
        default: return {WriteFault::Other, {}};
    }
}

WriteResult WriteSettingsFile(int target, const Text& minutesText) {
    const Text& path =
        target == WriteTarget::TestSettingsFile ? Settings.TestSettingsFilePath : Settings.SettingsFilePath;
    // A line break inside a value (a password set by another program, say) would end its line early and
    // make what follows a line of its own: such a file is never written.
    for (const Text& line : SettingsFileLines(minutesText))
        if (HoldsLineBreak(line)) {
            Text key = line.substr(0, line.find('='));
            while (!key.empty() && key.back() == ' ') key.pop_back();
            return {WriteFault::LineBreak, key};
        }
    if (WriteResult r = ReplaceFileContent(path, SettingsFileBytes(minutesText)); !r) return r;
    if (target != WriteTarget::TestSettingsFile) Program.SettingsChanged = false;
    return {};
}

}  // namespace qv
