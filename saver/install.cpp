// Screen-saver installation: the WIN.INI "Run" entry, the built-in saver's switches, and starting or
// closing the product's saver when the panel closes.
#include "saver/install.h"

#include "app/event_loop.h"
#include "app/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "platform/platform.h"
#include "protocol/command_lines.h"
#include "protocol/messages.h"
#include "saver/start_program.h"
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
    bool useRockerCheck = false;   // set by a close that saved: the rocker's check state counts
    bool rockerCheck = false;
};
LaterCloseState g_laterClose;
plat::Process g_startedSaver;   // the saver that SwitchOn started, until AwaitStartedSaver

// "Run" lists its programs separated by commas or blanks.
bool IsRunSeparator(char c) { return c == ',' || c == ' '; }

std::optional<Text> ReadRunValue() {
    for (int size = kFirstRunBuffer; size <= kLastRunBuffer; size *= 2) {
        Text value = plat::GetProfileString("WIN.INI", "Windows", "Run", " ", size);
        if (static_cast<int>(value.size()) < size - 1) return value;
    }
    return std::nullopt;
}

void SwitchOn(const Text& path) {
    if (std::optional<Text> run = ReadRunValue())
        if (std::optional<Text> edited = RunWithSaver(*run, path))
            plat::WriteProfileString("WIN.INI", "Windows", "Run", *edited);
    plat::WriteProfileString("SYSTEM.INI", "boot", "SCRNSAVE.EXE", "none");
    plat::WriteProfileString("WIN.INI", "Windows", "ScreenSaveActive", "0");
    const SiblingStart saver = ResidentSaverStart(path);
    plat::CloseProcess(g_startedSaver);
    g_startedSaver = StartSiblingProgram(saver.program, saver.argument);
    AwaitStartedSaver(kSaverWindowBeforeCloseMs);
}

void SwitchOff(const Text& path) {
    CloseRunningSavers(kSaverCloseBudgetMs);
    if (std::optional<Text> run = ReadRunValue())
        if (std::optional<Text> edited = RunWithoutSaver(*run, path))
            plat::WriteProfileString("WIN.INI", "Windows", "Run", *edited);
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
    // Only the join is looked at: a directory that already ends with a backslash gets none added. A
    // double backslash elsewhere (the start of a network path) is the directory's own.
    if (!programDirectory.empty() && programDirectory.back() == '\\') return programDirectory + saverFileName;
    return programDirectory + "\\" + saverFileName;
}

Text SaverCommandPath() { return SaverCommandPath(Settings.SaverPath, Settings.SaverProgramName); }

std::optional<Text> RunWithSaver(const Text& run, const Text& saverPath) {
    if (saverPath.empty() || Contains(UpperCase(run), UpperCase(saverPath))) return std::nullopt;
    // Two characters or fewer are no program of their own (the default " " among them).
    return run.size() > 2 ? saverPath + "," + run : saverPath;
}

std::optional<Text> RunWithoutSaver(const Text& run, const Text& saverPath) {
    if (saverPath.empty()) return std::nullopt;
    const size_t found = UpperCase(run).find(UpperCase(saverPath));
    if (found == Text::npos) return std::nullopt;
    const long long L = static_cast<long long>(run.size());
    // The entry alone, give or take two characters: nothing else is left.
    if (L > static_cast<long long>(saverPath.size()) - 3 && L < static_cast<long long>(saverPath.size()) + 3)
        return Text(" ");
    // Separators that the path begins with stand before its entry, after something else: the entry
    // is the rest of it.
    size_t lead = 0;
    while (found > 0 && lead + 1 < saverPath.size() && IsRunSeparator(saverPath[lead])) ++lead;
    const long long S = static_cast<long long>(saverPath.size() - lead);
    const long long p = static_cast<long long>(found + lead) + 1;   // 1-based
    const long long following = L - (p - 1) - S;   // characters after the entry
    // The path can end a longer entry ("C:" before "\NETZEMO\QVSAVER.EXE"); the character before it is
    // then that entry's, not a separator, and stays, as does the separator after the path, so that
    // the next entry is not joined to what is left.
    const bool joinedBefore = p >= 2 && !IsRunSeparator(run[static_cast<size_t>(p - 2)]);
    if (following <= 3) {
        // The entry is last, or followed by at most three characters: drop the separator before it and
        // all after it. Standing first it has no separator before it; then the one after it goes, as
        // in every other arrangement. Nothing left before it: the single blank.
        if (p >= 2) {
            const Text before = run.substr(0, static_cast<size_t>(joinedBefore ? p - 1 : p - 2));
            return before.empty() ? Text(" ") : before;
        }
        return run.substr(static_cast<size_t>(S + 1));
    }
    // Drop the entry and the one separator after it (which stays after the rest of a longer entry).
    return run.substr(0, static_cast<size_t>(p - 1)) + run.substr(static_cast<size_t>(joinedBefore ? p - 1 + S : p + S));
}

void ApplySaverSwitch(int saved) {
    g_laterClose.useRockerCheck = saved == 1;
    g_laterClose.rockerCheck =
        saved == 1 && plat::SendMessage(Panel.saverRocker, plat::BM_GETCHECK, 0, 0) != 0;
    const Text path = SaverCommandPath();
    if (Rockers.saverRockerState == 0)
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
