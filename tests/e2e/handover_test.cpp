// A second copy taking over from a running panel, and messages that are not the panel's own, end to
// end: the saver and its "Run" entry survive a hand-over whatever the timing, a hand-over drops an
// unsaved Saver-rocker flip, a panel waiting for a stream program lets a hand-over through, "Yes"
// tells the other programs only once the file is written, and message numbers above 0xFFFF or
// commands to the thread's other windows leave the panel alone.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {

int RunSyncReader() {
    constexpr UINT kPanelSyncMessage = 0x9999;
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kPanelSyncMessage) {
            const std::optional<std::string> file = ReadWholeFile(WindowsFile("TARVOLT.INI"));
            std::string line = "(none)";
            const size_t at = file ? file->find("PLAY SOUNDTRACK") : std::string::npos;
            if (at != std::string::npos) line = file->substr(at, file->find_first_of("\r\n", at) - at);
            char report[MAX_PATH] = {};
            const DWORD n = GetEnvironmentVariableA(kSyncReportVariable, report, sizeof report);
            if (n == 0 || n >= sizeof report) return 0;
            const std::string before = ReadWholeFile(report).value_or("");
            WriteWholeFile(report, before + line + "\n");
            return 0;
        }
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(w, msg, wp, lp);
    };
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvboxE2eSyncReader";
    if (!RegisterClassA(&wc)) return 2;
    if (!CreateWindowExA(0, wc.lpszClassName, kSyncReaderTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                         nullptr))
        return 3;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

namespace {

// The Saver rocker's faces: released and pressed image references.
// Rounds of each hand-over order; `make stress` sets more.
constexpr int kDefaultHandOverRounds = 2;
const std::vector<std::string> kQuestion = {"You have made changes.", "Do you wish to save them?"};

std::string PanelTitle() {
    return MasterControlTitle("2.0");
}

// The IME window of the thread that owns `panel` (class "IME"; every GUI thread has one).
HWND ImeWindowOf(HWND panel) {
    HWND found = nullptr;
    EnumThreadWindows(
        GetWindowThreadProcessId(panel, nullptr),
        [](HWND w, LPARAM lp) -> BOOL {
            char name[16] = {};
            GetClassNameA(w, name, sizeof name);
            if (lstrcmpiA(name, "IME") != 0) return TRUE;
            *reinterpret_cast<HWND*>(lp) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The running processes that process `parent` started.
std::vector<std::string> ChildrenOf(DWORD parent) {
    std::vector<std::string> names;
    for (const ProcessEntry& p : RunningProcesses())
        if (p.parent == parent) names.push_back(p.exe);
    return names;
}

bool RunHasSaver() {
    return Lower(WinIniValue("Run")).find(Lower(kSaverPath)) != std::string::npos;
}

// Starts a panel with the settings file in place; puts back the saver's WIN.INI and SYSTEM.INI
// values and ends every saver and everything the panels started.
class HandOverTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        run_ = WinIniValue("Run");
        screenSaveActive_ = WinIniValue("ScreenSaveActive");
        scrnsave_ = ReadProfile("SYSTEM.INI", "boot", "SCRNSAVE.EXE");
        EndSaversAndPanelChildren();
    }
    void TearDown() override {
        EndStartedProcesses();
        EndSaversAndPanelChildren();
        SetWinIniValue("Run", run_);
        SetWinIniValue("ScreenSaveActive", screenSaveActive_);
        WriteProfile("SYSTEM.INI", "boot", "SCRNSAVE.EXE", scrnsave_);
        PanelTest::TearDown();
    }

    // Starts a panel and waits until it is ready: the focus on "&Close" as after a normal start.
    ChildProcess* Panel(HWND* panel) {
        ChildProcess* p = StartPanel();
        if (p) {
            panels_.push_back(p->Pid());
            EXPECT_TRUE(WaitForPanel(PanelTitle(), panel, p->Pid()));
        }
        return p;
    }

    void EndSaversAndPanelChildren() {
        for (const ProcessEntry& p : RunningProcesses()) {
            bool panelChild = false;
            for (DWORD pid : panels_) panelChild = panelChild || p.parent == pid;
            if ((p.exe == "qvsaver.exe" || panelChild) && p.pid != GetCurrentProcessId()) EndProcessById(p.pid);
        }
    }

    std::vector<DWORD> panels_;
    std::string run_, screenSaveActive_, scrnsave_;
};

// ---- the saver survives a hand-over ------------------------------------------------------------

// The saver runs and is in "Run"; panel A is open (so its Saver rocker is on) when panel B starts.
// Either A closes without a question, or A is asked its close question and the user answers "Yes"
// while B starts. Either way B's rocker shows the saver on, and B closed without a change leaves the
// saver running and in "Run". Repeated QV_HANDOVER_ROUNDS times; the last line of output,
// "QV-FIGURES handover ...", gives the counts for the reliability figures.
using HandOver = HandOverTest;

TEST_F(HandOver, TheNewPanelShowsTheRunningSaverAndClosingItUnchangedKeepsIt) {
    enum class Order { AClosesWithoutAQuestion, AAnswersYesWhileBStarts };
    const int rounds = std::max(1, EnvironmentNumber("QV_HANDOVER_ROUNDS", kDefaultHandOverRounds));
    int good = 0, lostSaver = 0, noFocus = 0, noPanel = 0;
    ULONGLONG longestMs = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (Order order : {Order::AClosesWithoutAQuestion, Order::AAnswersYesWhileBStarts}) {
            const bool yes = order == Order::AAnswersYesWhileBStarts;
            SCOPED_TRACE("round " + std::to_string(round) +
                         (yes ? ", A answers Yes" : ", A closes without a question"));
            const int failuresBefore =
                ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
            SetWinIniValue("Run", kSaverPath);
            auto resident = StartProcess(kSaverPath, kSaverPath, kPanelDirectory);
            ASSERT_TRUE(resident);
            ASSERT_TRUE(WaitForWindow(kSaverTitle, resident->Pid()));

            HWND a = nullptr;
            ChildProcess* first = Panel(&a);
            ASSERT_TRUE(first && a);
            ASSERT_EQ(RockerIsOn(a, qv::ID_SAVER_ROCKER), std::optional<bool>(true)) << "A found the running saver";
            HWND question = nullptr;
            if (yes) {
                ASSERT_TRUE(PostCommand(a, qv::ID_SOUND_ROCKER));
                ASSERT_TRUE(PostCommand(a, qv::ID_CLOSE));
                question = WaitForChoiceBoxOf(first->Pid());
                ASSERT_TRUE(question) << "A asked nothing";
            }
            const ULONGLONG started = GetTickCount64();
            ChildProcess* second = StartPanel();
            ASSERT_TRUE(second);
            panels_.push_back(second->Pid());
            if (yes) {
                EXPECT_EQ(AnswerChoiceBox(question, 1), kQuestion);
            }
            EXPECT_TRUE(first->WaitForExit(kWindowTimeoutMs)) << "A still runs";
            HWND b = nullptr;
            const ::testing::AssertionResult ready = WaitForPanel(PanelTitle(), &b, second->Pid());
            EXPECT_TRUE(ready);
            longestMs = std::max(longestMs, GetTickCount64() - started);
            if (!ready) {
                // Not ready: count it and go on with B's window, if it has one, so that a long run
                // still gives its figures.
                ++noFocus;
                for (HWND w : TopLevelWindows(PanelTitle()))
                    if (WindowProcess(w) == second->Pid()) b = w;
            }
            if (!b) {
                ++noPanel;
                EndStartedProcesses();
                EndSaversAndPanelChildren();
                continue;
            }
            if (!first->Running()) {
                EXPECT_EQ(first->ExitCode(), 0u);
            }
            const bool shownOn = RockerIsOn(b, qv::ID_SAVER_ROCKER) == std::optional<bool>(true);
            EXPECT_TRUE(shownOn) << "B's Saver rocker shows the saver off";

            ASSERT_TRUE(PostCommand(b, qv::ID_CLOSE));
            EXPECT_TRUE(second->WaitForExit(kExitTimeoutMs)) << "B still runs after Close";
            const bool kept = RunHasSaver() && WaitForWindow(kSaverTitle);
            EXPECT_TRUE(RunHasSaver()) << "Run is now " << Quoted(WinIniValue("Run"));
            EXPECT_TRUE(TopLevelWindows(kSaverTitle).size() == 1) << "the saver no longer runs";
            if (!kept || !shownOn) ++lostSaver;
            if (yes) {
                const std::optional<std::string> saved = ReadWholeFile(WindowsFile("TARVOLT.INI"));
                EXPECT_TRUE(saved && saved->find("PLAY SOUNDTRACK = NO") != std::string::npos) << "A's Yes saved";
            }
            EndStartedProcesses();
            EndSaversAndPanelChildren();
            ASSERT_TRUE(WaitForNoWindow(kSaverTitle, kExitTimeoutMs));
            const int failuresAfter =
                ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            if (failuresAfter == failuresBefore) ++good;
        }
    }
    std::printf(
        "QV-FIGURES handover rounds=%d hand-overs=%d good=%d saver-lost=%d no-focus=%d no-panel=%d "
        "longest-ms=%llu\n",
        rounds, 2 * rounds, good, lostSaver, noFocus, noPanel, longestMs);
    std::fflush(stdout);
}

// A panel taken over by a new copy asks about its unsaved flip of the Saver rocker; "No" drops it: no
// saver is started and "Run" stays as it was.
TEST_F(HandOver, AnUnsavedSaverRockerFlipIsDiscarded) {
    ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
    SetWinIniValue("Run", "C:\\OTHER\\PROG.EXE");
    HWND a = nullptr;
    ChildProcess* first = Panel(&a);
    ASSERT_TRUE(first && a);
    ASSERT_EQ(RockerIsOn(a, qv::ID_SAVER_ROCKER), std::optional<bool>(false));
    ASSERT_TRUE(PostCommand(a, qv::ID_SAVER_ROCKER));
    ASSERT_TRUE(WaitUntil([&] { return RockerIsOn(a, qv::ID_SAVER_ROCKER) == std::optional<bool>(true); }));
    ChildProcess* second = StartPanel();
    ASSERT_TRUE(second);
    panels_.push_back(second->Pid());
    HWND question = WaitForChoiceBoxOf(first->Pid());
    ASSERT_TRUE(question) << "A asked nothing";
    EXPECT_EQ(AnswerChoiceBox(question, 2), kQuestion);  // No
    HWND b = nullptr;
    ASSERT_TRUE(WaitForPanel(PanelTitle(), &b, second->Pid()));
    ASSERT_TRUE(first->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(first->ExitCode(), 0u);
    EXPECT_EQ(WinIniValue("Run"), "C:\\OTHER\\PROG.EXE");
    EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty()) << "a saver was started";
    EXPECT_EQ(RockerIsOn(b, qv::ID_SAVER_ROCKER), std::optional<bool>(false));
    EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(SettingsFileLines())) << "nothing was saved";
}

// ---- a panel out of the way of a stream program --------------------------------------------------

// Panel A waits off screen for the streaming preferences; a newly started copy B takes over: A
// closes (exit code 0), B opens with the focus on "&Close".
TEST_F(HandOver, APanelWaitingForAStreamProgramLetsTheHandOverThrough) {
    ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
    ChildProcess* first = StartPanel("stream");
    ASSERT_TRUE(first);
    panels_.push_back(first->Pid());
    HWND a = WaitForWindow(PanelTitle(), first->Pid());
    ASSERT_TRUE(a);
    ASSERT_TRUE(WaitForWindow("NET ZEMO Streaming Preferences")) << "the streaming preferences did not open";
    ASSERT_TRUE(WaitUntil([a] { return WindowRect(a).left == -800; })) << "A did not step out of the way";

    HWND b = nullptr;
    ChildProcess* second = Panel(&b);
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->WaitForExit(kWindowTimeoutMs)) << "A still runs";
    if (!first->Running()) {
        EXPECT_EQ(first->ExitCode(), 0u);
    }
    EXPECT_TRUE(b) << "B did not open its panel";
    EXPECT_TRUE(second->Running()) << "B ended with exit code " << second->ExitCode();
}

// ---- "Yes" writes the file, then tells the other programs ----------------------------------------

// A program that re-reads TARVOLT.INI on PanelSyncMessage reads the saved file. A save that fails
// first (another program holds the file open) tells it nothing: after the second, successful "Yes"
// it has read exactly once.
TEST_F(HandOver, YesTellsTheOtherProgramsOnlyOnceTheFileIsSaved) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string report = std::string(temp) + "qvbox_e2e_sync.log";
    ASSERT_TRUE(RemoveFile(report));
    ASSERT_TRUE(SetEnvironmentVariableA(kSyncReportVariable, report.c_str()));
    const std::string settings = WindowsFile("TARVOLT.INI");
    ASSERT_TRUE(WriteWholeFile(settings, CrLfLines(SettingsFileLines())));
    HWND a = nullptr;
    ChildProcess* panel = Panel(&a);
    ASSERT_TRUE(panel && a);
    // Started after the panel, so that the panel's start-up announcement does not reach it.
    const std::string program = OwnProgramPath();
    auto reader = StartProcess(program, "\"" + program + "\" " + kSyncReaderArgument, nullptr);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(WaitForWindow(kSyncReaderTitle, reader->Pid()));

    HANDLE held = CreateFileA(settings.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(PostCommand(a, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(a, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(panel->Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(AnswerChoiceBox(box, 1), kQuestion);  // Yes
    box = WaitForChoiceBoxOf(panel->Pid());
    ASSERT_TRUE(box) << "the save did not fail";
    const std::vector<std::string> failed = AnswerChoiceBox(box, 2);  // back to the panel
    CloseHandle(held);
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.front(), "Another program is using the settings file.");

    ASSERT_TRUE(PostCommand(a, qv::ID_CLOSE));
    box = WaitForChoiceBoxOf(panel->Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(AnswerChoiceBox(box, 1), kQuestion);  // Yes, and now it saves
    ASSERT_TRUE(panel->WaitForExit(kExitTimeoutMs));
    EXPECT_NE(ReadWholeFile(settings).value_or("").find("PLAY SOUNDTRACK = NO"), std::string::npos);
    // One sender's messages to one receiver arrive in order: once the close's has been read, one
    // sent by the failed save would have been read before it.
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(report).value_or("").find('\n') != std::string::npos; }));
    EXPECT_EQ(ReadWholeFile(report), "PLAY SOUNDTRACK = NO\n");
    reader->End();
    SetEnvironmentVariableA(kSyncReportVariable, nullptr);
    RemoveFile(report);
}

// ---- messages that are not the panel's ----------------------------------------------------------

using ForeignMessages = PanelTest;

TEST_F(ForeignMessages, NumbersAbove0xFFFFAndCommandsToOtherWindowsLeaveThePanelAndItsChangesAlone) {
    ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
    ChildProcess* p = StartPanel();
    ASSERT_NE(p, nullptr);
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel(PanelTitle(), &panel, p->Pid()));
    HWND ime = ImeWindowOf(panel);
    ASSERT_TRUE(ime) << "the panel's thread has no IME window";

    struct Post {
        const char* name;
        bool toIme;
        UINT message;
        WPARAM wParam;
    };
    const Post posts[] = {
        {"0x19999 (not the announcement)", false, 0x19999, 0},
        {"0x1AAAA (not the stream request)", false, 0x1AAAA, 0},
        {"0x10111 with IDCANCEL (not a command)", false, 0x10111, IDCANCEL},
        {"0x10112 with SC_CLOSE (not the system menu)", false, 0x10112, SC_CLOSE},
        {"WM_COMMAND IDCANCEL to the IME window", true, WM_COMMAND, IDCANCEL},
    };
    // An unsaved change first, the close request last: the same thread's queue keeps the order, so
    // when the question shows, every message before it has been handled.
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    for (const Post& m : posts) ASSERT_TRUE(PostMessageA(m.toIme ? ime : panel, m.message, m.wParam, 0)) << m.name;
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(p->Pid());
    ASSERT_TRUE(box) << "no question: one of the messages closed the panel (running: " << p->Running() << ")";
    EXPECT_TRUE(ChildrenOf(p->Pid()).empty()) << "started: " << QuotedList(ChildrenOf(p->Pid()));
    EXPECT_EQ(AnswerChoiceBox(box, 2), kQuestion);  // No
    ASSERT_TRUE(p->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(p->ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
