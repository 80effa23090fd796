// Screen-saver installation: the WIN.INI "Run" entry, the built-in saver's switches, and starting or
// closing the product's saver when the panel closes.
#include "saver/install.h"

#include "dialogs/choice.h"
#include "panel/buttons.h"
#include "platform/platform.h"
#include "protocol/command_lines.h"
#include "protocol/messages.h"
#include "protocol/start_program.h"
#include "pump/message_pump.h"
#include "saver/run_entries.h"
#include "settings/file_guard.h"
#include "settings/settings.h"

namespace qv {

namespace {

constexpr int kSaverCloseBudgetMs = 5000;
// How long the panel stays while the saver it switched on makes its window; a copy taking over waits
// longer than this for the panel's window to go.
constexpr int kSaverWindowBeforeCloseMs = 2000;
// "Run" is read with a buffer that doubles from 100 characters until the value fits; a value that
// does not fit even the largest is left alone rather than written back cut short.
constexpr int kFirstRunBuffer = 100;
constexpr int kLastRunBuffer = 100 << 10;
// The built-in saver's two settings are short.
constexpr int kValueBuffer = 100;

// What a close works with.
struct Closing {
    SaverSwitchState& sw;
    const PanelState& panel;
    const SettingsRecord& settings;
};

void TellUnsaved(const Closing& c, const Text& file, const Text& section, const Text& key, const Text& why = {}) {
    AskChoice(c.panel, plat::Icon::Stop,
              "A setting of the Windows configuration could not be saved.|" +
                  LiteralChoiceText(c.settings.WindowsDirectory + "\\" + file) + "|" +
                  LiteralChoiceText("[" + section + "] " + key) + (why.empty() ? "" : "|" + why),
              1, "_OK");
}

// Writes one setting of the Windows configuration; a write that fails is told, naming the file and the
// setting, and the other settings are still written.
void WriteWindowsSetting(const Closing& c, const Text& file, const Text& section, const Text& key, const Text& value) {
    if (!plat::WriteProfileString(file, section, key, value)) TellUnsaved(c, file, section, key);
}

std::optional<Text> ReadRunValue() {
    for (int size = kFirstRunBuffer; size <= kLastRunBuffer; size *= 2) {
        Text value = plat::GetProfileString("WIN.INI", "Windows", "Run", " ", size);
        if (static_cast<int>(value.size()) < size - 1) return value;
    }
    return std::nullopt;
}

// The forms in which "Run" can name the saver: its path and, for a path with blanks, the short form.
struct SaverEntryForms {
    Text entry;               // what switching on writes
    std::vector<Text> paths;  // what names the saver
};

SaverEntryForms SaverForms(const Text& path) {
    SaverEntryForms forms{RunEntryFor(path), {path}};
    // "Run" separates entries at blanks, and Windows reads WIN.INI in its code page: an entry that it
    // can start is then the short form.
    const bool held = plat::AnsiFromText(path).has_value();
    if (forms.entry == path && held) return forms;
    if (std::optional<Text> shortPath = plat::GetShortPathName(path)) {
        forms.paths.push_back(*shortPath);
        if (RunEntryFor(*shortPath) == *shortPath && plat::AnsiFromText(*shortPath)) forms.entry = *shortPath;
    }
    return forms;
}

// "Run" as it is, or, when it is too long to be read whole and so to be changed, nothing, and that is told.
std::optional<Text> ReadRunValueToChange(const Closing& c) {
    std::optional<Text> run = ReadRunValue();
    if (!run) TellUnsaved(c, "WIN.INI", "Windows", "Run", "It is too long to be changed.");
    return run;
}

void StartSaver(SaverSwitchState& sw, const Text& path) {
    const SiblingStart saver = ResidentSaverStart(path);
    plat::CloseProcess(sw.startedSaver);
    sw.startedSaver = StartSiblingProgram(saver.program, saver.argument);
    AwaitStartedSaver(sw, kSaverWindowBeforeCloseMs);
}

// Whether the saver runs: its window is up, or its program is still making it.
bool SaverRuns(const SettingsRecord& settings) {
    return plat::FindWindowByTitle(ScreenSaverWindowTitle) || plat::ProgramStarting(settings.SaverProgramName);
}

// Writes the setting only when it does not read `value` already (in any letter case).
void WriteWindowsSettingUnlessSo(const Closing& c, const Text& file, const Text& section, const Text& key,
                                 const Text& value) {
    if (UpperCase(plat::GetProfileString(file, section, key, "", kValueBuffer)) != UpperCase(value))
        WriteWindowsSetting(c, file, section, key, value);
}

// Switched on: "Run" starts this saver, once; the built-in saver is off; the saver runs.
void SwitchOn(const Closing& c, const Text& path) {
    const SaverEntryForms forms = SaverForms(path);
    if (std::optional<Text> run = ReadRunValueToChange(c))
        if (std::optional<Text> edited = RunWithOnlySaverEntry(*run, forms.entry, forms.paths))
            WriteWindowsSetting(c, "WIN.INI", "Windows", "Run", *edited);
    WriteWindowsSettingUnlessSo(c, "SYSTEM.INI", "boot", "SCRNSAVE.EXE", "none");
    WriteWindowsSettingUnlessSo(c, "WIN.INI", "Windows", "ScreenSaveActive", "0");
    if (!SaverRuns(c.settings)) StartSaver(c.sw, path);
}

// Switched off: no saver runs and "Run" starts none. A "Run" too long to be read is told only when the
// person switched the saver off: otherwise it is the reason the panel could not see the saver there.
void SwitchOff(const Closing& c, const Text& path, bool flipped) {
    CloseRunningSavers(kSaverCloseBudgetMs);
    const SaverEntryForms forms = SaverForms(path);
    const std::optional<Text> run = flipped ? ReadRunValueToChange(c) : ReadRunValue();
    if (run)
        if (std::optional<Text> edited = RunWithoutSaverEntries(*run, forms.paths))
            WriteWindowsSetting(c, "WIN.INI", "Windows", "Run", *edited);
}

// With settings that could not be read the saver's directory is not known: the Windows configuration
// stays byte for byte. A saver that start-up closed runs again; one switched off is not running.
void KeepSwitch(SaverSwitchState& sw, bool on, const Text& path) {
    if (!on) {
        CloseRunningSavers(kSaverCloseBudgetMs);
        return;
    }
    if (sw.saverWasRunning && !plat::FindWindowByTitle(ScreenSaverWindowTitle)) StartSaver(sw, path);
}

}  // namespace

bool CloseRunningSavers(int budgetMs) {
    bool found = false;
    const auto deadline = plat::NowMs() + budgetMs;
    plat::EventRecord scratch;
    for (;;) {
        plat::Window saver = plat::FindWindowByTitle(ScreenSaverWindowTitle);
        if (!saver) break;
        found = true;
        plat::SendMessage(saver, plat::WM_CLOSE, 0, 0);
        plat::PollMessage(scratch, 0);
        if (plat::NowMs() >= deadline) break;
        if (plat::FindWindowByTitle(ScreenSaverWindowTitle)) plat::PollMessage(scratch, 10);
    }
    return found;
}

Text SaverCommandPath(const Text& programDirectory, const Text& saverFileName) {
    // Only the join is looked at: a double backslash elsewhere (the start of a network path) is the
    // directory's own.
    return ProgramFilePath(programDirectory, saverFileName);
}

Text SaverCommandPath(const SettingsRecord& settings) {
    return SaverCommandPath(settings.SaverPath, settings.SaverProgramName);
}

std::optional<Text> RunWithSaver(const Text& run, const Text& saverPath) {
    return RunWithOnlySaverEntry(run, RunEntryFor(saverPath), {saverPath});
}

std::optional<Text> RunWithoutSaver(const Text& run, const Text& saverPath) {
    return RunWithoutSaverEntries(run, {saverPath});
}

bool FindSaverSwitchState(SaverSwitchState& sw, const SettingsRecord& settings, bool saverFound) {
    bool on = saverFound;
    if (!on)
        if (std::optional<Text> run = ReadRunValue())
            on = RunNamesSaver(*run, SaverForms(SaverCommandPath(settings)).paths);
    // A saver that has not made its window yet was not found, but runs.
    if (!on) on = plat::ProgramStarting(settings.SaverProgramName);
    sw.startOn = on;
    return on;
}

void ApplySaverSwitch(SaverSwitchState& sw, const PanelState& panel, const SettingsRecord& settings,
                      const SettingsFileRead& atStart, CloseSave saved) {
    const bool before = SaverStateForLaterClose(sw);
    sw.useRockerCheck = saved == CloseSave::Saved;
    sw.rockerCheck = saved == CloseSave::Saved && plat::SendMessage(panel.saverRocker, plat::BM_GETCHECK, 0, 0) != 0;
    const Text path = SaverCommandPath(settings);
    const bool on = panel.saverRockerState == RockerState::On;
    // Every close makes the Windows configuration and the running programs agree with the rocker,
    // writing only what differs; without the settings read the saver's directory is not known.
    const Closing c{sw, panel, settings};
    if (SettingsFileReadFailed(atStart))
        KeepSwitch(sw, before, path);
    else if (on)
        SwitchOn(c, path);
    else
        SwitchOff(c, path, on != before);
}

bool AwaitStartedSaver(SaverSwitchState& sw, int budgetMs) {
    if (!sw.startedSaver) return true;
    bool up = false;
    PumpUntil(budgetMs, [&] {
        return up = plat::ProcessHasEnded(sw.startedSaver) || plat::FindWindowByTitle(ScreenSaverWindowTitle);
    });
    if (!up) return false;
    plat::CloseProcess(sw.startedSaver);
    sw.startedSaver = {};
    return true;
}

bool SaverStateForLaterClose(const SaverSwitchState& sw) {
    return sw.useRockerCheck ? sw.rockerCheck : sw.startOn;
}

}  // namespace qv
