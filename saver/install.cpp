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

struct LaterCloseState {
    bool useRockerCheck = false;  // set by a close that saved: the rocker's check state counts
    bool rockerCheck = false;
};
LaterCloseState g_laterClose;
plat::Process g_startedSaver;  // the saver that SwitchOn started, until AwaitStartedSaver

// Writes one setting of the Windows configuration; a write that fails is told, naming the file and the
// setting, and the other settings are still written.
void WriteWindowsSetting(const Text& file, const Text& section, const Text& key, const Text& value) {
    if (plat::WriteProfileString(file, section, key, value)) return;
    AskChoice(ChoiceIcon::Stop,
              "A setting of the Windows configuration could not be saved.|" +
                  LiteralChoiceText(Settings.WindowsDirectory + "\\" + file) + "|" +
                  LiteralChoiceText("[" + section + "] " + key),
              1, "_OK");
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

void SwitchOn(const Text& path) {
    const SaverEntryForms forms = SaverForms(path);
    if (std::optional<Text> run = ReadRunValue())
        if (std::optional<Text> edited = RunWithSaverEntry(*run, forms.entry, forms.paths))
            WriteWindowsSetting("WIN.INI", "Windows", "Run", *edited);
    WriteWindowsSetting("SYSTEM.INI", "boot", "SCRNSAVE.EXE", "none");
    WriteWindowsSetting("WIN.INI", "Windows", "ScreenSaveActive", "0");
    const SiblingStart saver = ResidentSaverStart(path);
    plat::CloseProcess(g_startedSaver);
    g_startedSaver = StartSiblingProgram(saver.program, saver.argument);
    AwaitStartedSaver(kSaverWindowBeforeCloseMs);
}

void SwitchOff(const Text& path) {
    CloseRunningSavers(kSaverCloseBudgetMs);
    const SaverEntryForms forms = SaverForms(path);
    if (std::optional<Text> run = ReadRunValue())
        if (std::optional<Text> edited = RunWithoutSaverEntries(*run, forms.paths))
            WriteWindowsSetting("WIN.INI", "Windows", "Run", *edited);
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

void ApplySaverSwitch(int saved) {
    g_laterClose.useRockerCheck = saved == CloseSave::Saved;
    g_laterClose.rockerCheck =
        saved == CloseSave::Saved && plat::SendMessage(Panel.saverRocker, plat::BM_GETCHECK, 0, 0) != 0;
    const Text path = SaverCommandPath();
    if (Rockers.saverRockerState == RockerState::On)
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
    return g_laterClose.useRockerCheck ? g_laterClose.rockerCheck : Program.SaverWasRunning;
}

void ResetSaverSwitchState() {
    g_laterClose = LaterCloseState{};
    g_startedSaver = {};
}

}  // namespace qv
