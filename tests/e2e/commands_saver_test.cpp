// Panel commands that reach the product's other programs, and the screen saver switched on and off at
// close, seen from outside: the close prompt after the Sound rocker, WIN.INI and SYSTEM.INI after the
// Saver rocker, the stand-ins' logged command lines, and the panel stepping out of the way of the
// streaming preferences.
#include "tests/e2e/e2e_support.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {
namespace {

const int kBaseHeight = PanelWindowHeight(kMasterClientHeight);
constexpr const char* kMedia = "C:\\VIDEOS\\INTRO.AVI";
constexpr const char* kTestSaverTitle = "SCREEN SAVER - TEST";
constexpr const char* kStreamPrefsTitle = "NET ZEMO Streaming Preferences";
constexpr const char* kOtherProgram = "C:\\OTHER\\PROG.EXE";
// Stands for "no such key" in the profile values that tests save and restore.
constexpr const char* kMissing = "\x7f(missing)";

const std::string kQuestion[] = {"You have made changes.", "Do you wish to save them?"};

std::string Title(const std::string& suffix) {
    return "NET ZEMO 2.0 - " + suffix;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(::toupper(c)); });
    return s;
}

// ---- processes -------------------------------------------------------------------------------

// The running processes that one of `parents` started.
std::vector<ProcessEntry> ChildrenOf(const std::set<DWORD>& parents) {
    std::vector<ProcessEntry> children;
    for (const ProcessEntry& p : RunningProcesses())
        if (parents.count(p.parent) && p.pid != GetCurrentProcessId()) children.push_back(p);
    return children;
}

std::vector<std::string> ExeNames(const std::vector<ProcessEntry>& list) {
    std::vector<std::string> names;
    for (const ProcessEntry& p : list) names.push_back(p.exe);
    return names;
}

// A handle on the process that owns `w`, to wait for it and ask its start time.
HANDLE OpenWindowProcess(HWND w) {
    return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, WindowProcess(w));
}

ULONGLONG AsNumber(FILETIME t) {
    return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

std::optional<ULONGLONG> ProcessStartTime(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    return AsNumber(created);
}

std::optional<ULONGLONG> LastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return AsNumber(data.ftLastWriteTime);
}

// ---- profiles --------------------------------------------------------------------------------

std::string BootValue() {
    return ReadProfile("SYSTEM.INI", "boot", "SCRNSAVE.EXE", kMissing);
}

void SetBootValue(const std::string& value) {
    WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", value == kMissing ? nullptr : value.c_str(), "SYSTEM.INI");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "SYSTEM.INI");
}

// The three values that switching the saver on or off may change.
struct SaverConfiguration {
    std::string run, screenSaveActive, scrnsave;
    static SaverConfiguration Read() {
        return {WinIniValue("Run", kMissing), WinIniValue("ScreenSaveActive", kMissing), BootValue()};
    }
    void Write() const {
        SetWinIniValue("Run", run, kMissing);
        SetWinIniValue("ScreenSaveActive", screenSaveActive, kMissing);
        SetBootValue(scrnsave);
    }
    friend bool operator==(const SaverConfiguration&, const SaverConfiguration&) = default;
};

void PrintTo(const SaverConfiguration& c, std::ostream* out) {
    *out << "Run=" << Quoted(c.run) << " ScreenSaveActive=" << Quoted(c.screenSaveActive)
         << " SCRNSAVE.EXE=" << Quoted(c.scrnsave);
}

// ---- the fixture -----------------------------------------------------------------------------

// Starts panels whose started programs log their command lines to a file, and puts back what the
// test changed: the saver's WIN.INI and SYSTEM.INI values, the files and folders it created, and
// every program the panels started.
class SiblingTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        savedConfiguration_ = SaverConfiguration::Read();
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        logPath_ = std::string(temp) + "qvbox_e2e_siblings.log";
        ASSERT_TRUE(RemoveFile(logPath_));
        // The panel's children inherit it from the panel, which inherits it from this process.
        ASSERT_TRUE(SetEnvironmentVariableA(kSiblingLogVariable, logPath_.c_str()));
    }

    void TearDown() override {
        EndPanelsAndTheirPrograms();
        EXPECT_TRUE(StartedByPanels().empty()) << "still running: " << QuotedList(ExeNames(StartedByPanels()));
        if (savedConfiguration_) savedConfiguration_->Write();
        for (auto f = createdFiles_.rbegin(); f != createdFiles_.rend(); ++f)
            EXPECT_TRUE(RemoveFile(*f)) << "cannot delete " << *f;
        for (auto d = createdDirectories_.rbegin(); d != createdDirectories_.rend(); ++d)
            EXPECT_TRUE(RemoveDirectoryA(d->c_str())) << "cannot remove " << *d << " (error " << GetLastError() << ")";
        SetEnvironmentVariableA(kSiblingLogVariable, nullptr);
        if (!logPath_.empty()) RemoveFile(logPath_);
        PanelTest::TearDown();
    }

    // Starts the panel and remembers it, so that what it starts can be found and ended.
    ChildProcess* Launch(const std::string& arguments) {
        panel_ = StartPanel(arguments);
        if (panel_) panelPids_.insert(panel_->Pid());
        return panel_;
    }

    // Ends the panels, then what they started (the resident saver outlives its panel).
    void EndPanelsAndTheirPrograms() {
        EndStartedProcesses();
        panel_ = nullptr;
        for (int round = 0; round < 20; ++round) {
            const std::vector<ProcessEntry> children = StartedByPanels();
            if (children.empty()) break;
            for (const ProcessEntry& c : children) EndProcessById(c.pid);
        }
    }

    // The running programs that this test's panels started.
    std::vector<ProcessEntry> StartedByPanels() const { return ChildrenOf(panelPids_); }

    // Waits until the programs that the panels started have ended by themselves; returns those left.
    std::vector<ProcessEntry> WaitForStartedToEnd() const {
        const ULONGLONG deadline = GetTickCount64() + kExitTimeoutMs;
        for (;;) {
            std::vector<ProcessEntry> left = StartedByPanels();
            if (left.empty() || GetTickCount64() >= deadline) return left;
            Sleep(kPollMs);
        }
    }

    // Writes TARVOLT.INI, starts the panel with `arguments` and waits until it is ready.
    HWND Start(const std::vector<std::string>& settings, const std::string& arguments, const std::string& title) {
        EXPECT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(settings)));
        HWND panel = nullptr;
        if (Launch(arguments)) {
            EXPECT_TRUE(WaitForPanel(title, &panel, panel_->Pid()));
        }
        return panel;
    }

    // The logged command lines, in the order the programs started.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::optional<std::string> text = ReadWholeFile(logPath_);
        if (!text) return lines;
        size_t start = 0;
        for (size_t lf; (lf = text->find('\n', start)) != std::string::npos; start = lf + 1)
            lines.push_back(text->substr(start, lf - start));
        return lines;
    }

    // Waits until at least `count` command lines are logged, and returns them all.
    std::vector<std::string> WaitForLogLines(size_t count) const {
        const ULONGLONG deadline = GetTickCount64() + kWindowTimeoutMs;
        for (;;) {
            std::vector<std::string> lines = LogLines();
            if (lines.size() >= count || GetTickCount64() >= deadline) return lines;
            Sleep(kPollMs);
        }
    }

    // Waits for the panel's question box; answers it with button n and returns the box's text lines.
    std::optional<std::vector<std::string>> Answer(int n) {
        HWND box = WaitForChoiceBoxOf(panel_->Pid());
        if (!box) return std::nullopt;
        return AnswerChoiceBox(box, n);
    }

    // Asks the panel to close, expects the save question, answers with button n and waits for the end.
    void CloseAnswering(HWND panel, int n) {
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        const std::optional<std::vector<std::string>> question = Answer(n);
        ASSERT_TRUE(question) << "no question box appeared";
        EXPECT_EQ(*question, std::vector<std::string>(std::begin(kQuestion), std::end(kQuestion)));
        ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs)) << "the panel still runs after the answer";
        EXPECT_EQ(panel_->ExitCode(), 0u);
    }

    void CreatedFile(const std::string& path) { createdFiles_.push_back(path); }
    void CreatedDirectory(const std::string& path) { createdDirectories_.push_back(path); }

    std::string logPath_;
    ChildProcess* panel_ = nullptr;
    std::set<DWORD> panelPids_;
    std::optional<SaverConfiguration> savedConfiguration_;
    std::vector<std::string> createdFiles_, createdDirectories_;
};

// ---- the close prompt after the Sound rocker ---------------------------------------------------

using SoundRocker = SiblingTest;

// One flip asks at close and No keeps the file; two flips leave the rocker as read and ask nothing.
TEST_F(SoundRocker, AFlipAsksAtCloseAndNoKeepsTheFileWhileTwoFlipsAskNothing) {
    for (int clicks : {1, 2}) {
        SCOPED_TRACE(std::to_string(clicks) + " click(s) on Sound");
        const std::vector<std::string> settings = SettingsFileLines();
        HWND panel = Start(settings, "", Title("MASTER CONTROL"));
        ASSERT_TRUE(panel);
        const std::optional<bool> before = RockerIsOn(panel, qv::ID_SOUND_ROCKER);
        ASSERT_TRUE(before);
        for (int i = 0; i < clicks; ++i) ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        // Round trips of sent messages do not prove that the posted clicks were handled (under Wine
        // they can all be answered first); the close command queued behind the clicks does: once its
        // question shows, every click before it has been handled.
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        if (clicks % 2 == 0) {
            ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs)) << "two flips leave the rocker as read: no question";
        } else {
            HWND box = WaitForChoiceBoxOf(panel_->Pid());
            ASSERT_TRUE(box) << "no question box appeared";
            EXPECT_NE(RockerIsOn(panel, qv::ID_SOUND_ROCKER), before);
            EXPECT_EQ(AnswerChoiceBox(box, 2),  // No
                      std::vector<std::string>(std::begin(kQuestion), std::end(kQuestion)));
            ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs)) << "the panel still runs after the answer";
        }
        EXPECT_EQ(panel_->ExitCode(), 0u);
        EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(settings)) << "No writes nothing";
        EndPanelsAndTheirPrograms();
    }
}

// ---- the Saver rocker at close -----------------------------------------------------------------

using SaverSwitch = SiblingTest;

TEST_F(SaverSwitch, OnInstallsAndStartsTheSaverAndOffClosesAndRemovesIt) {
    struct Case {
        const char* run;     // "Run" before, or kMissing
        const char* runOn;   // after switching on
        const char* runOff;  // after switching off again (the path alone leaves one blank)
    };
    const std::string withOther = std::string(kSaverPath) + "," + kOtherProgram;
    const Case cases[] = {
        {kMissing, kSaverPath, " "},
        {kOtherProgram, withOther.c_str(), kOtherProgram},
    };
    const std::vector<std::string> settings = SettingsFileLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Run was ") + (c.run == kMissing ? "missing" : Quoted(c.run)));
        SaverConfiguration{c.run, "1", "logon.scr"}.Write();
        ASSERT_TRUE(RemoveFile(logPath_));

        // Switched on, saved: installed and started.
        HWND panel = Start(settings, "", Title("MASTER CONTROL"));
        ASSERT_TRUE(panel);
        ASSERT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(false))
            << "no saver runs, so the rocker starts off";
        ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
        EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, true));
        ASSERT_NO_FATAL_FAILURE(CloseAnswering(panel, 1));  // Yes
        EXPECT_EQ(SaverConfiguration::Read(), (SaverConfiguration{c.runOn, "0", "none"}));
        HWND saverWindow = WaitForWindow(kSaverTitle);
        ASSERT_TRUE(saverWindow) << "no \"" << kSaverTitle << "\" window";
        EXPECT_EQ(Upper(ImagePath(WindowProcess(saverWindow))), kSaverPath);
        EXPECT_EQ(WaitForLogLines(1), std::vector<std::string>{std::string(kSaverPath) + " "});
        HANDLE saver = OpenWindowProcess(saverWindow);
        ASSERT_TRUE(saver);
        EndStartedProcesses();  // the panel has ended; the saver it started keeps running

        // A new start closes the running saver, so its rocker starts on; switched off, saved: removed.
        panel = Start(settings, "", Title("MASTER CONTROL"));
        EXPECT_EQ(WaitForSingleObject(saver, kExitTimeoutMs), WAIT_OBJECT_0) << "the running saver was not closed";
        CloseHandle(saver);
        ASSERT_TRUE(panel);
        ASSERT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(true));
        ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
        EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, false));
        // A saver started meanwhile (as Windows starts what "Run" names) is closed at close too.
        auto resident = StartProcess(kSaverPath, kSaverPath, kPanelDirectory);
        ASSERT_TRUE(resident);
        ASSERT_TRUE(WaitForWindow(kSaverTitle, resident->Pid()));
        ASSERT_NO_FATAL_FAILURE(CloseAnswering(panel, 1));  // Yes ("No" would put the rocker back on)
        EXPECT_EQ(SaverConfiguration::Read(), (SaverConfiguration{c.runOff, "0", "none"}))
            << "switching off takes the saver out of Run only";
        EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty());
        EXPECT_TRUE(resident->WaitForExit(kExitTimeoutMs)) << "the saver started meanwhile still runs";
        EXPECT_EQ(resident->ExitCode(), 0u) << "it ends by itself when its window is closed";
        EXPECT_EQ(LogLines(), (std::vector<std::string>{std::string(kSaverPath) + " ", kSaverPath}))
            << "the second panel started no saver";
        EXPECT_TRUE(WaitForStartedToEnd().empty()) << "running: " << QuotedList(ExeNames(StartedByPanels()));
        EndPanelsAndTheirPrograms();
    }
}

TEST_F(SaverSwitch, NoAfterSwitchingOnLeavesTheConfigurationAlone) {
    const SaverConfiguration before{kOtherProgram, "1", "logon.scr"};
    before.Write();
    const std::vector<std::string> settings = SettingsFileLines();
    HWND panel = Start(settings, "", Title("MASTER CONTROL"));
    ASSERT_TRUE(panel);
    ASSERT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(false));
    ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
    EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, true));
    ASSERT_NO_FATAL_FAILURE(CloseAnswering(panel, 2));  // No
    EXPECT_EQ(SaverConfiguration::Read(), before);
    // The panel has ended, so anything it started is there by now.
    EXPECT_TRUE(StartedByPanels().empty()) << "running: " << QuotedList(ExeNames(StartedByPanels()));
    EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty());
    EXPECT_TRUE(LogLines().empty()) << "started: " << QuotedList(LogLines());
    EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(settings));
}

// ---- the streaming preferences -----------------------------------------------------------------

using StreamCommandLine = SiblingTest;

TEST_F(StreamCommandLine, StartsThePreferencesOnceAndStepsOutOfTheirWayUntilTheyEnd) {
    enum class End { CloseMessage, CancelButton, ProcessEnded };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"closed with WM_CLOSE", End::CloseMessage},
        {"closed with its Cancel button", End::CancelButton},
        {"ended without a word", End::ProcessEnded},
    };
    const RECT placed{CentredPanelLeft(), kPanelTop, CentredPanelLeft() + kPanelWidth, kPanelTop + kBaseHeight};
    const RECT hidden{-800, 10, -700, 110};
    auto waitForRect = [](HWND w, const RECT& want) {
        RECT r = WindowRect(w);
        for (DWORD waited = 0; waited < kWindowTimeoutMs && !EqualRect(&r, &want); waited += kPollMs) {
            Sleep(kPollMs);
            r = WindowRect(w);
        }
        return ::testing::AssertionResult(EqualRect(&r, &want) != FALSE)
               << "the panel is at " << r.left << "," << r.top << " " << (r.right - r.left) << "x"
               << (r.bottom - r.top);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("preferences ") + c.name);
        ASSERT_TRUE(RemoveFile(logPath_));
        ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
        ASSERT_TRUE(Launch("stream"));
        // The preferences may take the focus before the panel looks ready, so only its window is awaited.
        HWND panel = WaitForWindow(Title("MASTER CONTROL"), panel_->Pid());
        ASSERT_TRUE(panel);
        HWND prefs = WaitForWindow(kStreamPrefsTitle);
        ASSERT_TRUE(prefs) << "the streaming preferences did not open";
        EXPECT_TRUE(waitForRect(panel, hidden)) << "out of sight while the preferences run";
        EXPECT_EQ(WaitForLogLines(1),
                  std::vector<std::string>{"C:\\NETZEMO\\QVNTSCP.EXE " +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(panel))});

        switch (c.end) {
            case End::CloseMessage: PostMessageA(prefs, WM_CLOSE, 0, 0); break;
            case End::CancelButton: PostMessageA(GetDlgItem(prefs, IDCANCEL), BM_CLICK, 0, 0); break;
            case End::ProcessEnded: EndProcessById(WindowProcess(prefs)); break;
        }
        EXPECT_TRUE(WaitForNoWindow(kStreamPrefsTitle));
        EXPECT_TRUE(waitForRect(panel, placed)) << "back where it was";
        EXPECT_TRUE(IsWindowVisible(panel));
        // Every copy of the broadcast has been handled by now; none opened the preferences again.
        ASSERT_TRUE(RoundTrips(panel, 20));
        EXPECT_TRUE(WaitForStartedToEnd().empty()) << "running: " << QuotedList(ExeNames(StartedByPanels()));
        EXPECT_EQ(LogLines().size(), 1u) << QuotedList(LogLines());
        EXPECT_TRUE(panel_->Running());
        EndPanelsAndTheirPrograms();
    }
}

// A copy started with "stream" meets a busy panel (a box open, or Cancel to its question): the copy
// ends, and the panel that stays starts the streaming preferences once, with its own window handle,
// as soon as the box is closed (before that, nothing is started).
TEST_F(StreamCommandLine, ABusyPanelStartsThePreferencesOnceItsBoxIsClosed) {
    struct Case {
        const char* name;
        int change;  // a command that changes a setting first (0: none)
        int box;     // the command that opens a box (0: the hand-over's own question)
        int button;  // the box's button that closes it: the options box's Cancel, the question's Cancel
    };
    const Case cases[] = {
        {"the options box open", 0, qv::ID_OPTIONS, 4},
        {"Cancel to the close question", qv::ID_SOUND_ROCKER, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RemoveFile(logPath_));
        HWND panel = Start(SettingsFileLines(), "", Title("MASTER CONTROL"));
        ASSERT_TRUE(panel);
        ChildProcess* first = panel_;
        if (c.change) {
            ASSERT_TRUE(PostCommand(panel, c.change));
        }
        if (c.box) {
            ASSERT_TRUE(PostCommand(panel, c.box));
        }
        HWND box = c.box ? WaitForChoiceBoxOf(first->Pid()) : nullptr;
        ASSERT_TRUE(!c.box || box) << "the box did not open";

        ChildProcess* second = Launch("stream");
        ASSERT_TRUE(second);
        if (!c.box) {
            box = WaitForChoiceBoxOf(first->Pid());
            ASSERT_TRUE(box) << "no question for the new copy";
        }
        if (c.box) {
            // The box stays open and the copy has ended: its request has been taken, and nothing
            // is started while the box is up.
            ASSERT_TRUE(second->WaitForExit(kWindowTimeoutMs)) << "the new copy still runs";
            EXPECT_EQ(second->ExitCode(), 0u);
            EXPECT_TRUE(RoundTrips(panel));
            EXPECT_TRUE(LogLines().empty()) << "started while the box was open: " << QuotedList(LogLines());
        }
        EXPECT_FALSE(AnswerChoiceBox(box, c.button).empty());
        ASSERT_TRUE(second->WaitForExit(kWindowTimeoutMs)) << "the new copy still runs";
        EXPECT_EQ(second->ExitCode(), 0u);
        EXPECT_TRUE(first->Running()) << "the busy panel ended";

        HWND prefs = WaitForWindow(kStreamPrefsTitle);
        ASSERT_TRUE(prefs) << "the streaming preferences did not open";
        EXPECT_EQ(WaitForLogLines(1),
                  std::vector<std::string>{"C:\\NETZEMO\\QVNTSCP.EXE " +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(panel))});
        PostMessageA(prefs, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitForNoWindow(kStreamPrefsTitle));
        ASSERT_TRUE(RoundTrips(panel, 20));
        EXPECT_EQ(LogLines().size(), 1u) << "started more than once: " << QuotedList(LogLines());
        EXPECT_TRUE(first->Running());
        EndPanelsAndTheirPrograms();
    }
}

// ---- the screen-saver test ---------------------------------------------------------------------

using SaverTestButton = SiblingTest;

TEST_F(SaverTestButton, WritesTheTestFileBeforeTheSaverStartsAndLeavesTheSettingsFileAlone) {
    const std::vector<std::string> settings = SettingsFileLines();
    HWND panel = Start(settings, "Screen Saver", Title("SCREEN SAVER"));
    ASSERT_TRUE(panel);
    const std::string settingsFile = WindowsFile("TARVOLT.INI"), testFile = WindowsFile("QV_TEST.INI");
    const std::optional<ULONGLONG> settingsWritten = LastWriteTime(settingsFile);
    ASSERT_TRUE(settingsWritten);

    struct Round {
        const char* name;
        bool flipSound;          // click Sound before "&Test"
        const char* soundtrack;  // what the test file then holds
    };
    const Round rounds[] = {{"as read", false, "YES"}, {"after Sound was clicked", true, "NO"}};
    size_t logged = 0;
    for (const Round& r : rounds) {
        SCOPED_TRACE(std::string("settings ") + r.name);
        ASSERT_TRUE(RemoveFile(testFile));
        if (r.flipSound) {
            ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        }
        ASSERT_TRUE(PostCommand(panel, qv::ID_TEST));
        HWND test = WaitForWindow(kTestSaverTitle);
        ASSERT_TRUE(test) << "the saver did not start in test mode";
        HANDLE saver = OpenWindowProcess(test);
        ASSERT_TRUE(saver);
        const std::optional<ULONGLONG> saverStarted = ProcessStartTime(saver);
        const std::optional<ULONGLONG> testWritten = LastWriteTime(testFile);
        ASSERT_TRUE(saverStarted);
        ASSERT_TRUE(testWritten) << testFile << " does not exist";
        EXPECT_LE(*testWritten, *saverStarted) << "the test file was written after the saver started";
        EXPECT_EQ(ReadWholeFile(testFile), CrLfLines(SettingsFileLines({.soundtrack = r.soundtrack})));
        const std::vector<std::string> lines = WaitForLogLines(++logged);
        ASSERT_EQ(lines.size(), logged) << QuotedList(lines);
        EXPECT_EQ(lines.back(), "C:\\NETZEMO\\QVSAVER.EXE TEST");
        EXPECT_EQ(ReadWholeFile(settingsFile), CrLfLines(settings));
        EXPECT_EQ(LastWriteTime(settingsFile), settingsWritten);

        PostMessageA(test, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForSingleObject(saver, kExitTimeoutMs), WAIT_OBJECT_0) << "the test saver did not end";
        CloseHandle(saver);
    }
    // The test file does not count as saving: the Sound change is still unsaved.
    ASSERT_NO_FATAL_FAILURE(CloseAnswering(panel, 2));  // No
    EXPECT_EQ(ReadWholeFile(settingsFile), CrLfLines(settings));
}

// ---- the player and program directories --------------------------------------------------------

using PlayButton = SiblingTest;

TEST_F(PlayButton, StartsThePlayerWithTheSelectedMediaFile) {
    struct Case {
        const char* mediaFile;
        const char* logged;
    };
    const Case cases[] = {
        {kMedia, "C:\\NETZEMO\\QVPLAYER.EXE C:\\VIDEOS\\INTRO.AVI"},
        {"", "C:\\NETZEMO\\QVPLAYER.EXE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ANIMATION FILE = ") + c.mediaFile);
        ASSERT_TRUE(RemoveFile(logPath_));
        HWND panel = Start(SettingsFileLines({.animationFile = c.mediaFile}), "Video", Title("MULTIMEDIA PLAYER"));
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY));
        HWND player = WaitForWindow(kPlayerTitle);
        ASSERT_TRUE(player) << "the player did not start";
        EXPECT_EQ(Upper(ImagePath(WindowProcess(player))), "C:\\NETZEMO\\QVPLAYER.EXE");
        EXPECT_EQ(WaitForLogLines(1), std::vector<std::string>{c.logged});
        EndPanelsAndTheirPrograms();
    }
}

using ProgramDirectoryWithBlank = SiblingTest;

TEST_F(ProgramDirectoryWithBlank, StartsTheProgramInThatDirectoryNotAShorterName) {
    const std::string directory = "C:\\Program Files\\NET ZEMO";
    const std::string decoy = "C:\\Program.exe";
    ASSERT_NE(GetFileAttributesA("C:\\Program Files"), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(GetFileAttributesA(directory.c_str()), INVALID_FILE_ATTRIBUTES) << directory << " exists already";
    ASSERT_EQ(GetFileAttributesA(decoy.c_str()), INVALID_FILE_ATTRIBUTES) << decoy << " exists already";
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    CreatedDirectory(directory);
    for (const char* program : {"QVPLAYER.EXE", "QVSAVER.EXE"}) {
        const std::string to = directory + "\\" + program;
        ASSERT_TRUE(CopyFileA((std::string(kPanelDirectory) + "\\" + program).c_str(), to.c_str(), TRUE));
        CreatedFile(to);
    }
    // What a guess at where the program name ends would start.
    ASSERT_TRUE(CopyFileA((std::string(kPanelDirectory) + "\\QVPLAYER.EXE").c_str(), decoy.c_str(), TRUE));
    CreatedFile(decoy);

    struct Case {
        int id;
        const char* program;
        const char* argument;
        const char* window;
    };
    const Case cases[] = {
        {qv::ID_PLAY, "QVPLAYER.EXE", kMedia, kPlayerTitle},
        {qv::ID_TEST, "QVSAVER.EXE", "TEST", kTestSaverTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_TRUE(RemoveFile(logPath_));
        HWND panel = Start(SettingsFileLines({.saverPath = directory + "\\"}), "Screen Saver", Title("SCREEN SAVER"));
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, c.id));
        HWND started = WaitForWindow(c.window);
        ASSERT_TRUE(started) << c.program << " did not start";
        const std::string program = directory + "\\" + c.program;
        EXPECT_EQ(Upper(ImagePath(WindowProcess(started))), Upper(program));
        EXPECT_EQ(WaitForLogLines(1), std::vector<std::string>{Quoted(program) + " " + c.argument});
        for (const ProcessEntry& p : StartedByPanels())
            EXPECT_NE(Upper(p.exe), "PROGRAM.EXE") << decoy << " was started";
        EndPanelsAndTheirPrograms();
    }
}

TEST_F(ProgramDirectoryWithBlank, RunGetsTheShortFormAndLosesEitherForm) {
    const std::string directory = "C:\\Program Files\\NET ZEMO";
    ASSERT_EQ(GetFileAttributesA(directory.c_str()), INVALID_FILE_ATTRIBUTES) << directory << " exists already";
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    CreatedDirectory(directory);
    const std::string saver = directory + "\\QVSAVER.EXE";
    ASSERT_TRUE(CopyFileA((std::string(kPanelDirectory) + "\\QVSAVER.EXE").c_str(), saver.c_str(), TRUE));
    CreatedFile(saver);
    char buffer[MAX_PATH] = {};
    const DWORD n = GetShortPathNameA(saver.c_str(), buffer, MAX_PATH);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    const std::string shortForm(buffer, n);
    ASSERT_EQ(shortForm.find(' '), std::string::npos) << shortForm;
    const std::vector<std::string> settings = SettingsFileLines({.saverPath = directory + "\\"});

    // Switched on: the short form in front of the other program, an entry that Windows can start.
    SaverConfiguration{kOtherProgram, "1", "logon.scr"}.Write();
    HWND panel = Start(settings, "", Title("MASTER CONTROL"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
    EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, true));
    ASSERT_NO_FATAL_FAILURE(CloseAnswering(panel, 1));  // Yes
    EXPECT_EQ(WinIniValue("Run", kMissing), shortForm + "," + kOtherProgram);
    EndPanelsAndTheirPrograms();  // the saver it started

    // Switched off ("Run" starts the saver, so the rocker starts on): every form goes, the long one
    // quoted or not (as earlier versions wrote it), and the short one.
    for (const std::string& run : {"\"" + saver + "\" " + kOtherProgram + "," + shortForm,
                                   saver + "," + kOtherProgram + " " + Lower(shortForm)}) {
        SCOPED_TRACE(run);
        SetWinIniValue("Run", run, kMissing);
        panel = Start(settings, "", Title("MASTER CONTROL"));
        ASSERT_TRUE(panel);
        ASSERT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(true));
        ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
        EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, false));
        ASSERT_NO_FATAL_FAILURE(CloseAnswering(panel, 1));  // Yes
        EXPECT_EQ(WinIniValue("Run", kMissing), kOtherProgram);
        EndPanelsAndTheirPrograms();
    }
}

}  // namespace
}  // namespace e2e
