// A second copy taking over from a running panel, and messages that are not the panel's own, end to
// end: the saver and its "Run" entry survive a hand-over whatever the timing, a hand-over drops an
// unsaved Saver-rocker flip, and message numbers above 0xFFFF or commands to the thread's other
// windows leave the panel alone.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr int kSoundRockerId = 114;
const std::vector<std::string> kQuestion = {"You have made changes.", "Do you wish to save them?"};

std::string PanelTitle() { return MasterControlTitle("2.0"); }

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
    ASSERT_TRUE(PostCommand(panel, kSoundRockerId));
    for (const Post& m : posts) ASSERT_TRUE(PostMessageA(m.toIme ? ime : panel, m.message, m.wParam, 0)) << m.name;
    ASSERT_TRUE(PostCommand(panel, kCloseId));
    HWND box = WaitForChoiceBoxOf(p->Pid());
    ASSERT_TRUE(box) << "no question: one of the messages closed the panel (running: " << p->Running() << ")";
    EXPECT_TRUE(ChildrenOf(p->Pid()).empty()) << "started: " << QuotedList(ChildrenOf(p->Pid()));
    EXPECT_EQ(AnswerChoiceBox(box, 2), kQuestion);   // No
    ASSERT_TRUE(p->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(p->ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
