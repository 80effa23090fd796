// Start-up and close of QVBOX.EXE as other programs see it: the panel's title and place, closing
// without changes, taking over from a resident screen saver, and one panel among several copies.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

const int kPanelHeight = PanelWindowHeight(kMasterClientHeight);  // a client area as high as the top row
// Copies started together pass one at a time through a lock held for up to 10 s each.
constexpr DWORD kCopiesSettleMs = 30000;

// A version text of exactly n characters, without blanks (the profile reader trims them).
std::string VersionOfLength(size_t n) {
    // The pattern has 46 characters, so a few copies give a text of the needed length.
    const std::string pattern = "2.0-BUILD-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string v;
    while (v.size() < n) v += pattern;
    // Whole copies overshoot the length: for 120 the loop stops at 138 and the cut brings it to
    // 120, while for 3 one copy is cut to "2.0".
    v.resize(n);
    return v;
}

// Replaces the whole settings file with this one section and key, so a case depends on no other
// setting left from before.
bool WriteVersion(const std::string& version) {
    return WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines({"[** System Info **]", "VERSION=" + version}));
}

std::string Join(const std::vector<std::string>& items) {
    std::string s;
    // The comma goes in front of an item once there is text before it, so the list neither starts
    // nor ends with one.
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
    return s.empty() ? "(none)" : s;
}

// Used in a failure message, which the test framework builds only when the check fails; the titles
// are therefore those at the moment of the failure.
std::string VisibleTitles(DWORD pid) {
    std::vector<std::string> titles;
    for (HWND w : VisibleWindowsOf(pid)) titles.push_back(Quoted(WindowTitle(w)));
    return Join(titles);
}

// ---- the panel's title and place ---------------------------------------------------------------

using PanelStartup = PanelTest;

TEST_F(PanelStartup, WithoutSettingsFileShowsMasterControlCentredNearTheTop) {
    RECT frame{0, 0, 0, 0};
    // For an empty client area the result is the frame alone, so bottom minus top is the height of
    // borders and caption. The check wants 27 pixels: 100 - 27 = 73.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_EQ(100 - (frame.bottom - frame.top), 73) << "the expected size assumes the default caption metrics";

    ChildProcess* p = StartPanel();
    ASSERT_NE(p, nullptr);
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel(MasterControlTitle(), &panel, p->Pid()));

    const RECT r = WindowRect(panel);
    EXPECT_EQ(r.right - r.left, kPanelWidth);
    EXPECT_EQ(r.bottom - r.top, kPanelHeight);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - kPanelWidth) / 2);
    EXPECT_EQ(r.top, kPanelTop);
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(TopLevelWindows(MasterControlTitle()).size(), 1u);
}

TEST_F(PanelStartup, VersionOfUpTo24CharactersKeepsTheTitleSuffix) {
    struct Case {
        size_t length;       // of the VERSION value in the file
        size_t shownLength;  // of the version in the title (the program reads at most 99 characters)
        bool suffix;
    };
    // The lengths sit at the edges: 24 and 25 on either side of the limit for the suffix, 99 and
    // 120 on either side of what is read. With 120 in the file the title shows the first 99
    // characters and drops 21.
    const Case cases[] = {
        {3, 3, true}, {24, 24, true}, {25, 25, false}, {99, 99, false}, {120, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("VERSION of " + std::to_string(c.length) + " characters");
        const std::string version = VersionOfLength(c.length);
        const std::string shown = version.substr(0, c.shownLength);
        const std::string withSuffix = MasterControlTitle(shown);
        const std::string plain = "NET ZEMO " + shown;
        ASSERT_TRUE(WriteVersion(version));

        ChildProcess* p = StartPanel();
        ASSERT_NE(p, nullptr);
        HWND panel = nullptr;
        EXPECT_TRUE(WaitForPanel(c.suffix ? withSuffix : plain, &panel, p->Pid()));
        // The other form of the title must be absent too, so the suffix is checked both where it
        // belongs and where it does not.
        EXPECT_TRUE(TopLevelWindows(c.suffix ? plain : withSuffix).empty());
        // Ends this case's panel before the next file is written; a panel still running would draw
        // the next copy into a take-over.
        EndStartedProcesses();
    }
}

// ---- closing without changes -------------------------------------------------------------------

using PanelClose = PanelTest;

::testing::AssertionResult ClickClose(HWND panel) {
    // Success means only that the command was posted. The panel handles it later, so the caller
    // has to wait for the exit itself.
    if (PostCommand(panel, qv::ID_CLOSE)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "could not post WM_COMMAND " << qv::ID_CLOSE;
}

TEST_F(PanelClose, WithoutChangesEndsAtOnceWithoutAQuestion) {
    struct Case {
        const char* name;
        ::testing::AssertionResult (*close)(HWND panel);
    };
    // Both ways of closing have the same signature, so one loop can run them through the function
    // pointer and expect the same result.
    const Case cases[] = {{"the Close button", ClickClose}, {"the Esc key", PressEscape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("closed with ") + c.name);
        ChildProcess* p = StartPanel();
        ASSERT_NE(p, nullptr);
        HWND panel = nullptr;
        ASSERT_TRUE(WaitForPanel(MasterControlTitle(), &panel, p->Pid()));

        ASSERT_TRUE(c.close(panel));
        std::vector<std::string> others;
        EXPECT_TRUE(WaitForExitWatchingWindows(*p, panel, kExitTimeoutMs, &others))
            << "still running after " << kExitTimeoutMs << " ms; its visible windows: " << VisibleTitles(p->Pid());
        EXPECT_TRUE(others.empty()) << "other windows appeared while closing: " << Join(others);
        // While a process runs, Windows gives STILL_ACTIVE as its exit code, so the code is
        // compared only after the end. A panel that hangs is already reported above.
        if (!p->Running()) {
            EXPECT_EQ(p->ExitCode(), 0u);
        }
        EXPECT_TRUE(TopLevelWindows(MasterControlTitle()).empty());
        EndStartedProcesses();
    }
}

// ---- a resident screen saver at start-up -------------------------------------------------------

using SaverAtStartup = PanelTest;

TEST_F(SaverAtStartup, RunningSaverIsClosedAndTheSaverRockerShowsIt) {
    struct Case {
        bool saverRunning;
        const char* run;  // WIN.INI "Run"; nullptr: none
        bool rockerOn;
    };
    // The rocker is on if a saver was found running or Run names one; the second case has neither
    // and must show it off.
    const Case cases[] = {
        {true, nullptr, true}, {false, nullptr, false}, {false, kSaverPath, true},  // Run starts the saver
    };
    char run[4096] = {};
    // The default "\x7f" comes back when there is no Run entry, which tells a missing entry from
    // an empty one when the old value is written back.
    const DWORD runLength = GetProfileStringA("Windows", "Run", "\x7f", run, sizeof run);
    const std::string runBefore(run, runLength);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saverRunning ? "with a saver running" : "without a saver") +
                     (c.run ? ", Run starts it" : ""));
        // A null value deletes the entry, so the cases without Run start with none at all.
        WriteProfileStringA("Windows", "Run", c.run);
        // Three nulls change no entry; they flush the cached WIN.INI, so that the panel, a
        // separate process, reads what was just written.
        WriteProfileStringA(nullptr, nullptr, nullptr);
        ChildProcess* saver = nullptr;
        if (c.saverRunning) {
            saver = StartFakeSaver();
            ASSERT_NE(saver, nullptr);
        }
        ChildProcess* p = StartPanel();
        ASSERT_NE(p, nullptr);
        HWND panel = nullptr;
        ASSERT_TRUE(WaitForPanel(MasterControlTitle(), &panel, p->Pid()));

        // Checked without waiting: by the time the panel is ready, the saver's window must already
        // be gone.
        EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty());
        if (saver) {
            // Closed by its window's WM_CLOSE, so it ended by itself.
            if (saver->WaitForExit(kExitTimeoutMs)) {
                EXPECT_EQ(saver->ExitCode(), 0u);
            } else {
                ADD_FAILURE() << "the screen saver still runs";
            }
        }
        // The expected value is a filled optional, so a rocker that gives no answer counts neither
        // as on nor as off.
        EXPECT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(c.rockerOn));
        EndStartedProcesses();
    }
    // Null removes the entry again if there was none before; an existing one, even an empty one,
    // gets its old text back.
    WriteProfileStringA("Windows", "Run", runBefore == "\x7f" ? nullptr : runBefore.c_str());
    WriteProfileStringA(nullptr, nullptr, nullptr);
}

// ---- one panel among several copies ------------------------------------------------------------

using SingleInstance = PanelTest;

TEST_F(SingleInstance, SecondCopyClosesTheFirstAndKeepsItsOwnPanel) {
    const std::string title = MasterControlTitle();
    ChildProcess* first = StartPanel();
    ASSERT_NE(first, nullptr);
    HWND firstPanel = nullptr;
    // The first panel must be up before the second copy starts. Otherwise the two would race, and
    // either could be the one that stays.
    ASSERT_TRUE(WaitForPanel(title, &firstPanel, first->Pid()));

    ChildProcess* second = StartPanel();
    ASSERT_NE(second, nullptr);
    std::vector<std::string> others;
    // This wait spans the second copy's start-up as well as the first one's close.
    EXPECT_TRUE(WaitForExitWatchingWindows(*first, firstPanel, kWindowTimeoutMs, &others))
        << "the first copy still runs";
    EXPECT_TRUE(others.empty()) << "the first copy showed other windows: " << Join(others);
    if (!first->Running()) {
        EXPECT_EQ(first->ExitCode(), 0u);
    }

    HWND secondPanel = nullptr;
    ASSERT_TRUE(WaitForPanel(title, &secondPanel, second->Pid()));
    EXPECT_TRUE(RoundTrips(secondPanel)) << "the second copy's panel went away";
    EXPECT_TRUE(second->Running());
    const std::vector<HWND> panels = TopLevelWindows(title);
    // Must stop the test on failure, because the next line reads panels[0]. Both copies use the
    // same title, so only the process id tells whose panel is left.
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(WindowProcess(panels[0]), second->Pid());
}

TEST_F(SingleInstance, FiveCopiesStartedAtOnceLeaveOnePanel) {
    const std::string title = MasterControlTitle();
    std::vector<ChildProcess*> copies;
    for (int i = 0; i < 5; ++i) {
        copies.push_back(StartPanel());
        ASSERT_NE(copies.back(), nullptr);
    }

    auto running = [&] {
        std::vector<ChildProcess*> r;
        for (ChildProcess* c : copies)
            if (c->Running()) r.push_back(c);
        return r;
    };
    // The loop also ends if no copy is left running; the size check below then fails with 0
    // instead of waiting out the 30 seconds.
    const ULONGLONG deadline = GetTickCount64() + kCopiesSettleMs;
    while (running().size() > 1 && GetTickCount64() < deadline) Sleep(kPollMs);

    const std::vector<ChildProcess*> left = running();
    ASSERT_EQ(left.size(), 1u) << "copies still running after " << kCopiesSettleMs
                               << " ms; panels: " << TopLevelWindows(title).size();
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel(title, &panel, left[0]->Pid()));
    EXPECT_TRUE(RoundTrips(panel)) << "the last copy's panel went away";
    const std::vector<HWND> panels = TopLevelWindows(title);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(WindowProcess(panels[0]), left[0]->Pid());
    // At this point left[0] is the one copy still running, so the others have ended and their exit
    // codes are final.
    for (ChildProcess* c : copies) {
        if (c != left[0]) {
            EXPECT_EQ(c->ExitCode(), 0u) << "copy " << c->Pid() << " did not end cleanly";
        }
    }
}

}  // namespace
}  // namespace e2e
