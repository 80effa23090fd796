// Screen-saver installation: the WIN.INI "Run" entry, the built-in saver's switches, and starting or
// closing the product's saver when the panel closes.
#include "saver/install.h"

#include "base/state.h"
#include "dialogs/choice.h"
#include "panel/buttons.h"
#include "panel/controls.h"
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

struct SwitchState {
    bool startOn = false;         // what start-up found: the state that a close leaves as it is
    bool useRockerCheck = false;  // set by a close that saved: the rocker's check state counts
    bool rockerCheck = false;
};
SwitchState g_switch;
plat::Process g_startedSaver;  // the saver that SwitchOn started, until AwaitStartedSaver

void TellUnsaved(const Text& file, const Text& section, const Text& key, const Text& why = {}) {
    AskChoice(plat::Icon::Stop,
              "A setting of the Windows configuration could not be saved.|" +
                  LiteralChoiceText(Settings.WindowsDirectory + "\\" + file) + "|" +
                  LiteralChoiceText("[" + section + "] " + key) + (why.empty() ? "" : "|" + why),
              1, "_OK");
}

// Writes one setting of the Windows configuration; a write that fails is told, naming the file and the
// setting, and the other settings are still written.
void WriteWindowsSetting(const Text& file, const Text& section, const Text& key, const Text& value) {
    if (!plat::WriteProfileString(file, section, key, value)) TellUnsaved(file, section, key);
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
    if (forms.entry == path) return forms;
    // "Run" separates entries at blanks: an entry that Windows can start is the short form.
    if (std::optional<Text> shortPath = plat::GetShortPathName(path)) {
        forms.paths.push_back(*shortPath);
        if (RunEntryFor(*shortPath) == *shortPath) forms.entry = *shortPath;
    }
    return forms;
}

// "Run" as it is, or, when it is too long to be read whole and so to be changed, nothing, and that is told.
std::optional<Text> ReadRunValueToChange() {
    std::optional<Text> run = ReadRunValue();
    if (!run) TellUnsaved("WIN.INI", "Windows", "Run", "It is too long to be changed.");
    return run;
}

void StartSaver(const Text& path) {
    const SiblingStart saver = ResidentSaverStart(path);
    plat::CloseProcess(g_startedSaver);
    g_startedSaver = StartSiblingProgram(saver.program, saver.argument);
    AwaitStartedSaver(kSaverWindowBeforeCloseMs);
}

void SwitchOn(const Text& path) {
    const SaverEntryForms forms = SaverForms(path);
    if (std::optional<Text> run = ReadRunValueToChange())
        if (std::optional<Text> edited = RunWithSaverEntry(*run, forms.entry, forms.paths))
            WriteWindowsSetting("WIN.INI", "Windows", "Run", *edited);
    WriteWindowsSetting("SYSTEM.INI", "boot", "SCRNSAVE.EXE", "none");
    WriteWindowsSetting("WIN.INI", "Windows", "ScreenSaveActive", "0");
    StartSaver(path);
}

void SwitchOff(const Text& path) {
    CloseRunningSavers(kSaverCloseBudgetMs);
    const SaverEntryForms forms = SaverForms(path);
    if (std::optional<Text> run = ReadRunValueToChange())
        if (std::optional<Text> edited = RunWithoutSaverEntries(*run, forms.paths))
            WriteWindowsSetting("WIN.INI", "Windows", "Run", *edited);
}

// The switch as it stood: the Windows configuration is left byte for byte. A saver that start-up
// closed runs again; one switched off is not running.
void KeepSwitch(bool on, const Text& path) {
    if (!on) {
        CloseRunningSavers(kSaverCloseBudgetMs);
        return;
    }
    if (Program.SaverWasRunning && !plat::FindWindowByTitle(ScreenSaverWindowTitle)) StartSaver(path);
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

Text SaverCommandPath() {
    return SaverCommandPath(Settings.SaverPath, Settings.SaverProgramName);
}

std::optional<Text> RunWithSaver(const Text& run, const Text& saverPath) {
    return RunWithSaverEntry(run, RunEntryFor(saverPath), {saverPath});
}

std::optional<Text> RunWithoutSaver(const Text& run, const Text& saverPath) {
    return RunWithoutSaverEntries(run, {saverPath});
}

bool FindSaverSwitchState(bool saverFound) {
    bool on = saverFound;
    if (!on)
        if (std::optional<Text> run = ReadRunValue()) on = RunNamesSaver(*run, SaverForms(SaverCommandPath()).paths);
    // A saver that has not made its window yet was not found, but runs.
    if (!on) on = plat::ProgramStarting(Settings.SaverProgramName);
    RememberSaverStartState(on);
    return on;
}

void RememberSaverStartState(bool on) {
    g_switch.startOn = on;
}

void ApplySaverSwitch(CloseSave saved) {
    const bool before = SaverStateForLaterClose();
    g_switch.useRockerCheck = saved == CloseSave::Saved;
    g_switch.rockerCheck =
        saved == CloseSave::Saved && plat::SendMessage(Panel.saverRocker, plat::BM_GETCHECK, 0, 0) != 0;
    const Text path = SaverCommandPath();
    const bool on = Rockers.saverRockerState == RockerState::On;
    // Only a flip of the rocker changes the Windows configuration, and only with the settings read:
    // without them the saver's directory is not known.
    if (on == before || SettingsFileReadFailed())
        KeepSwitch(before, path);
    else if (on)
        SwitchOn(path);
    else
        SwitchOff(path);
}

bool AwaitStartedSaver(int budgetMs) {
    if (!g_startedSaver) return true;
    bool up = false;
    PumpUntil(budgetMs, [&up] {
        return up = plat::ProcessHasEnded(g_startedSaver) || plat::FindWindowByTitle(ScreenSaverWindowTitle);
    });
    if (!up) return false;
    plat::CloseProcess(g_startedSaver);
    g_startedSaver = {};
    return true;
}

bool SaverStateForLaterClose() {
    return g_switch.useRockerCheck ? g_switch.rockerCheck : g_switch.startOn;
}

void ResetSaverSwitchState() {
    g_switch = SwitchState{};
    g_startedSaver = {};
}

}  // namespace qv
