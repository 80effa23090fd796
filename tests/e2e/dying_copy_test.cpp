// Copies of the panel that die while they start, and a running panel that hangs while a new copy
// starts, end to end: whenever a starting copy is killed, a panel is left (unless the killed copy's
// own panel was already on the screen); a panel whose question was asked for a copy that has died
// stays whatever the answer; a copy that gives up on a hung panel leaves it as it was.
//
// QV_DYING_ROUNDS (4 by default) rounds of each kill test; QV_DYING_SEED repeats a run's kill points
// (of the same length of hand-over).
// The last lines of output, "QV-FIGURES dying ..." and "QV-FIGURES dying-second ...", give the counts
// for the reliability figures.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr int kDefaultRounds = 4;
const std::vector<std::string> kQuestion = {"You have made changes.", "Do you wish to save them?"};
// Until one panel is left, the other copies have ended and that panel is ready.
constexpr DWORD kSettleMs = 20000;

std::string Title() {
    return MasterControlTitle(kVersion);
}

// The panel windows (the panel's class) on the screen, of process `pid` when not 0.
std::vector<HWND> VisiblePanels(DWORD pid = 0) {
    std::vector<HWND> panels;
    for (HWND w : TopLevelWindows(Title())) {
        char name[32] = {};
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) == qv::PanelWindowClass && IsWindowVisible(w) && (!pid || WindowProcess(w) == pid))
            panels.push_back(w);
    }
    return panels;
}

// A copy of the panel started by the test, with its main thread, which the test can hold.
struct Copy {
    std::unique_ptr<ChildProcess> process;
    HANDLE thread = nullptr;
    LARGE_INTEGER started{};
    ~Copy() {
        if (thread) CloseHandle(thread);
    }
};

long long MicrosecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
}

// Waits, busily: a sleep is too coarse for kill points a few milliseconds apart.
void WaitUntilMicroseconds(const LARGE_INTEGER& from, long long us) {
    while (MicrosecondsSince(from) < us) {
    }
}

std::unique_ptr<Copy> StartCopy() {
    auto copy = std::make_unique<Copy>();
    PROCESS_INFORMATION pi{};
    QueryPerformanceCounter(&copy->started);
    if (!CreateChildProcess(kPanelProgram, kPanelProgram, kPanelDirectory, 0, &pi)) {
        ADD_FAILURE() << "cannot start a copy (error " << GetLastError() << ")";
        return nullptr;
    }
    copy->thread = pi.hThread;
    copy->process = std::make_unique<ChildProcess>(pi.hProcess, pi.dwProcessId, kPanelProgram);
    return copy;
}

// Kills the copy: its thread is held first, so that whether its panel was on the screen is known
// exactly at the moment of the kill. Returns whether it was.
bool Kill(Copy& copy) {
    SuspendThread(copy.thread);
    const bool shown = !VisiblePanels(copy.process->Pid()).empty();
    TerminateProcess(copy.process->Handle(), 0xDEAD);
    copy.process->WaitForExit(kExitTimeoutMs);
    return shown;
}

std::vector<Copy*> Running(const std::vector<std::unique_ptr<Copy>>& copies) {
    std::vector<Copy*> r;
    for (const auto& c : copies)
        if (c && c->process->Running()) r.push_back(c.get());
    return r;
}

// Waits until none of the copies runs, or one runs with its panel on the screen and ready while the
// others have ended. Returns the copy left, or nullptr when none is.
Copy* Settle(const std::vector<std::unique_ptr<Copy>>& copies) {
    Copy* left = nullptr;
    const bool settled = WaitUntil(
        [&] {
            const std::vector<Copy*> running = Running(copies);
            left = running.size() == 1 ? running[0] : nullptr;
            if (running.empty()) return true;
            HWND panel = nullptr;
            return left && VisiblePanels().size() == 1 && !VisiblePanels(left->process->Pid()).empty() &&
                   WaitForPanel(Title(), &panel, left->process->Pid(), 0);
        },
        kSettleMs);
    EXPECT_TRUE(settled) << Running(copies).size() << " copies run and " << VisiblePanels().size()
                         << " panels are on the screen after " << kSettleMs << " ms";
    return settled ? left : nullptr;
}

// Closes the panel of the copy left and checks that it ends cleanly and no panel remains.
void CloseLeftPanel(Copy* left) {
    const std::vector<HWND> panels = VisiblePanels(left->process->Pid());
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_TRUE(PostCommand(panels[0], qv::ID_CLOSE));
    EXPECT_TRUE(left->process->WaitForExit(kExitTimeoutMs)) << "the panel did not close";
    EXPECT_EQ(left->process->ExitCode(), 0u);
}

unsigned Seed() {
    return static_cast<unsigned>(EnvironmentNumber("QV_DYING_SEED", static_cast<int>(GetTickCount() & 0x7FFFFFFF)));
}

int Failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// What a kill test's rounds came to, for its figures line.
struct Tally {
    int beforePanel = 0;  // the killed copy had no panel on the screen yet
    int left = 0;         // and a panel was left
    int afterPanel = 0;   // the killed copy's panel was on the screen
    int failed = 0;       // rounds with a failure
};

void PrintFigures(const char* name, int rounds, const Tally& t, unsigned seed, long long windowMs) {
    std::printf(
        "QV-FIGURES %s rounds=%d killed-before-panel=%d panel-left=%d killed-after-panel=%d failed=%d seed=%u "
        "window-ms=%lld\n",
        name, rounds, t.beforePanel, t.left, t.afterPanel, t.failed, seed, windowMs);
    std::fflush(stdout);
}

class DyingCopy : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
    }
    void TearDown() override {
        copies_.clear();
        EndAllPanels();
        PanelTest::TearDown();
    }

    // Kills the copy started last `killMs` after its start and checks what is left: when its panel
    // was not on the screen yet, exactly one copy runs with its panel ready (`expected`, when given),
    // and the others have ended with exit code 0. Then closes that panel and counts the round.
    void KillLastAndCheck(long long killMs, const Copy* expected, Tally& tally) {
        const int failuresBefore = Failures();
        Copy& last = *copies_.back();
        WaitUntilMicroseconds(last.started, killMs * 1000);
        const bool shown = Kill(last);
        Copy* survivor = Settle(copies_);
        if (shown) {
            ++tally.afterPanel;
        } else {
            ++tally.beforePanel;
            EXPECT_TRUE(survivor) << "no panel is left";
            if (expected) {
                EXPECT_EQ(survivor, expected) << "the running panel is not the one left";
            }
            if (survivor && (!expected || survivor == expected)) ++tally.left;
        }
        for (const auto& c : copies_)
            if (c.get() != &last && c.get() != survivor) {
                EXPECT_FALSE(c->process->Running());
                EXPECT_EQ(c->process->ExitCode(), 0u) << "copy " << c->process->Pid() << " did not end cleanly";
            }
        if (survivor) CloseLeftPanel(survivor);
        EXPECT_TRUE(WaitForNoWindow(Title(), kExitTimeoutMs)) << "a panel remains after the close";
        copies_.clear();
        EndAllPanels();
        if (Failures() != failuresBefore) ++tally.failed;
    }

    // Starts a copy and waits until its panel is ready, with the Sound rocker clicked (an unsaved
    // change) when `change`; nullptr, and the test failed, when it does not come.
    Copy* StartReadyPanel(HWND* panel, bool change) {
        copies_.push_back(StartCopy());
        Copy* copy = copies_.back().get();
        if (!copy) return nullptr;
        EXPECT_TRUE(WaitForPanel(Title(), panel, copy->process->Pid()));
        if (!*panel) return nullptr;
        if (change) {
            EXPECT_TRUE(PostCommand(*panel, qv::ID_SOUND_ROCKER));
            EXPECT_TRUE(WaitForRocker(*panel, qv::ID_SOUND_ROCKER, false));
        }
        return copy;
    }

    std::vector<std::unique_ptr<Copy>> copies_;
};

// Four copies started 20 ms apart, the last killed 20 to 220 ms after its start: the copies before
// it do not give way to a copy that has died, so one of them shows its panel, and the others end
// with exit code 0.
TEST_F(DyingCopy, FourCopiesWhoseLastIsKilledWhileItStartsLeaveOnePanel) {
    const int rounds = std::max(1, EnvironmentNumber("QV_DYING_ROUNDS", kDefaultRounds));
    const unsigned seed = Seed();
    std::printf("dying: %d rounds of four copies, seed %u (QV_DYING_SEED repeats a run)\n", rounds, seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> killAfterMs(20, 220);
    Tally tally;
    for (int round = 1; round <= rounds; ++round) {
        const long long killMs = killAfterMs(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", the last copy killed " + std::to_string(killMs) +
                     " ms after its start");
        for (int i = 0; i < 4; ++i) {
            if (i > 0) WaitUntilMicroseconds(copies_.back()->started, 20000);
            copies_.push_back(StartCopy());
            ASSERT_TRUE(copies_.back());
        }
        KillLastAndCheck(killMs, nullptr, tally);
    }
    PrintFigures("dying", rounds, tally, seed, 220);
}

// A panel runs; a second copy is killed at a random moment of its hand-over, from its start to its
// panel on the screen (measured first, in two hand-overs without a kill): the running panel closes
// only once the new copy's panel is ready to be shown, so it is left (or comes back) whenever the new
// copy dies before its panel is on the screen.
TEST_F(DyingCopy, ASecondCopyKilledWhileItTakesOverLeavesTheRunningPanel) {
    const int rounds = std::max(1, EnvironmentNumber("QV_DYING_ROUNDS", kDefaultRounds));
    long long handOverUs = 0;
    for (int i = 0; i < 2; ++i) {
        HWND a = nullptr;
        ASSERT_TRUE(StartReadyPanel(&a, false));
        copies_.push_back(StartCopy());
        Copy& second = *copies_.back();
        ASSERT_TRUE(WaitUntil([&] { return !VisiblePanels(second.process->Pid()).empty(); }));
        handOverUs = std::max(handOverUs, MicrosecondsSince(second.started));
        Settle(copies_);
        copies_.clear();
        EndAllPanels();
    }
    const unsigned seed = Seed() ^ 0x5EC0u;
    std::printf("dying: %d rounds of a second copy, killed 0 to %lld ms after its start, seed %u\n", rounds,
                handOverUs / 1000, seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> killAfterMs(0, handOverUs / 1000);
    Tally tally;
    for (int round = 1; round <= rounds; ++round) {
        const long long killMs = killAfterMs(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", the second copy killed " + std::to_string(killMs) +
                     " ms after its start");
        HWND a = nullptr;
        const Copy* running = StartReadyPanel(&a, false);
        ASSERT_TRUE(running);
        copies_.push_back(StartCopy());
        ASSERT_TRUE(copies_.back());
        KillLastAndCheck(killMs, running, tally);
    }
    PrintFigures("dying-second", rounds, tally, seed, handOverUs / 1000);
}

// A panel with a change asks its question for a second copy; the copy is killed; whatever the person
// answers, the panel stays: "Yes" saves, "No" and Cancel keep the change, which the next close asks
// about.
TEST_F(DyingCopy, AQuestionAskedForACopyThatDiesKeepsThePanel) {
    struct Case {
        const char* name;
        int answer;
        bool saved;
    };
    const Case cases[] = {{"No", 2, false}, {"Yes", 1, true}, {"Cancel", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
        copies_.clear();
        HWND a = nullptr;
        Copy* panel = StartReadyPanel(&a, true);
        ASSERT_TRUE(panel);
        Copy& first = *panel;
        copies_.push_back(StartCopy());
        ASSERT_TRUE(copies_.back());
        HWND question = WaitForChoiceBoxOf(first.process->Pid());
        ASSERT_TRUE(question) << "the panel asked nothing";
        Kill(*copies_.back());
        EXPECT_EQ(AnswerChoiceBox(question, c.answer), kQuestion);

        // Still the panel, on the screen and answering: its next close asks only about what is unsaved.
        ASSERT_TRUE(RoundTrips(a));
        EXPECT_TRUE(first.process->Running()) << "no panel is left";
        EXPECT_EQ(VisiblePanels(), std::vector<HWND>{a});
        const bool saved =
            ReadWholeFile(WindowsFile("TARVOLT.INI")).value_or("").find("PLAY SOUNDTRACK = NO") != std::string::npos;
        EXPECT_EQ(saved, c.saved);
        ASSERT_TRUE(PostCommand(a, qv::ID_CLOSE));
        if (!c.saved) {
            HWND again = WaitForChoiceBoxOf(first.process->Pid());
            ASSERT_TRUE(again) << "the change was lost";
            EXPECT_EQ(AnswerChoiceBox(again, 2), kQuestion);
        }
        EXPECT_TRUE(first.process->WaitForExit(kExitTimeoutMs));
        EXPECT_EQ(first.process->ExitCode(), 0u);
        copies_.clear();
        EndAllPanels();
    }
}

// ---- a running panel that hangs -----------------------------------------------------------------

// The running panel's thread is held while a second copy starts: the copy gives up within its bound
// and ends without a panel; once the panel runs again it stays as it was, no question popping up
// unasked: a command posted afterwards is the first thing it handles.
using HungPanel = DyingCopy;

TEST_F(HungPanel, ACopyThatGivesUpOnAHungPanelLeavesItAsItWas) {
    int stayed = 0;
    long long longestMs = 0;
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "with an unsaved change" : "without a change");
        const int failuresBefore = Failures();
        copies_.clear();
        HWND a = nullptr;
        Copy* panel = StartReadyPanel(&a, change);
        ASSERT_TRUE(panel);
        Copy& first = *panel;
        ASSERT_NE(SuspendThread(first.thread), static_cast<DWORD>(-1));
        copies_.push_back(StartCopy());
        ASSERT_TRUE(copies_.back());
        Copy& second = *copies_.back();
        const bool gaveUp = second.process->WaitForExit(15000);
        const long long gaveUpMs = MicrosecondsSince(second.started) / 1000;
        ResumeThread(first.thread);
        ASSERT_TRUE(gaveUp) << "the new copy still runs beside the hung panel";
        longestMs = std::max(longestMs, gaveUpMs);
        EXPECT_EQ(second.process->ExitCode(), 1u) << "a copy that gives up ends with exit code 1";
        EXPECT_TRUE(VisiblePanels(second.process->Pid()).empty());

        // Call Saver changes the title; a question opened first would have taken the command.
        ASSERT_TRUE(PostCommand(a, qv::ID_CALL_SAVER));
        const std::string saverTitle = std::string("NET ZEMO ") + kVersion + " - SCREEN SAVER";
        EXPECT_TRUE(WaitUntil([&] { return WindowTitle(a) == saverTitle; }))
            << "the panel did not take the command: " << Quoted(WindowTitle(a))
            << " (running: " << first.process->Running() << ")";
        EXPECT_TRUE(first.process->Running()) << "the panel closed once it ran again";
        EXPECT_EQ(WaitForChoiceBoxOf(first.process->Pid(), 0), nullptr) << "a question popped up unasked";
        ASSERT_TRUE(PostCommand(a, qv::ID_CLOSE));
        if (change) {
            HWND question = WaitForChoiceBoxOf(first.process->Pid());
            ASSERT_TRUE(question) << "the change was lost";
            EXPECT_EQ(AnswerChoiceBox(question, 2), kQuestion);
        }
        EXPECT_TRUE(first.process->WaitForExit(kExitTimeoutMs));
        if (Failures() == failuresBefore) ++stayed;
        copies_.clear();
        EndAllPanels();
    }
    std::printf("QV-FIGURES hung cases=2 stayed=%d gave-up-ms-max=%lld\n", stayed, longestMs);
    std::fflush(stdout);
}

}  // namespace
}  // namespace e2e
