// The Saver rocker as the real panel shows and applies it, seen from outside: it starts on when Run
// starts the saver (a slow saver still making its window included), every close makes WIN.INI,
// SYSTEM.INI and the running saver agree with it (writing nothing that agrees already), the product's
// programs are found from an empty program directory, and a help program that never answers holds the
// panel nowhere.
#include "tests/e2e/e2e_support.h"

#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

namespace e2e {

// A window of the help program's class (what winhlp32 makes) whose thread never answers a message.
int RunSilentHelpWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kHelpWindowClass;
    if (!RegisterClassA(&wc)) return 2;
    if (!CreateWindowExA(0, kHelpWindowClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr))
        return 3;
    for (;;) Sleep(INFINITE);
}

namespace {

constexpr const char* kOtherProgram = "C:\\OTHER\\TOOL.EXE";
constexpr const char* kMissing = "\x7f(missing)";
const std::string kSlowSaverFile = std::string(kPanelDirectory) + "\\QVSAVER.DLY";

struct Configuration {
    std::string run, screenSaveActive, scrnsave;
    static Configuration Read() {
        return {WinIniValue("Run", kMissing), WinIniValue("ScreenSaveActive", kMissing),
                ReadProfile("SYSTEM.INI", "boot", "SCRNSAVE.EXE", kMissing)};
    }
    void Write() const {
        SetWinIniValue("Run", run, kMissing);
        SetWinIniValue("ScreenSaveActive", screenSaveActive, kMissing);
        WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", scrnsave == kMissing ? nullptr : scrnsave.c_str(),
                                   "SYSTEM.INI");
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, "SYSTEM.INI");
    }
    friend bool operator==(const Configuration&, const Configuration&) = default;
};

void PrintTo(const Configuration& c, std::ostream* out) {
    *out << "Run=" << Quoted(c.run) << " ScreenSaveActive=" << Quoted(c.screenSaveActive)
         << " SCRNSAVE.EXE=" << Quoted(c.scrnsave);
}

// Puts back the saver's configuration, and closes the savers and other programs the panels started.
class SaverTruth : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        saved_ = Configuration::Read();
    }
    void TearDown() override {
        EndStartedProcesses();
        RemoveFile(kSlowSaverFile);
        // The savers and players that this test's panels started (a slow saver may have no window yet).
        for (const ProcessEntry& p : RunningProcesses())
            if (p.exe == "qvsaver.exe" || p.exe == "qvplayer.exe") EndProcessById(p.pid);
        saved_.Write();
        PanelTest::TearDown();
    }

    HWND StartWithSettings(const SettingsFile& settings = {}) {
        EXPECT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines(settings))));
        panel_ = StartPanel();
        HWND panel = nullptr;
        if (panel_) {
            EXPECT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &panel, panel_->Pid()));
        }
        return panel;
    }

    ::testing::AssertionResult RockerShowsOn(HWND panel) {
        if (WaitForRocker(panel, qv::ID_SAVER_ROCKER, true)) return ::testing::AssertionSuccess();
        const std::optional<bool> on = RockerIsOn(panel, qv::ID_SAVER_ROCKER);
        return ::testing::AssertionFailure() << "the Saver rocker shows " << (!on ? "nothing" : *on ? "on" : "off");
    }

    // Ends every saver that runs now and waits until none has its window.
    static ::testing::AssertionResult EndSavers() {
        for (const ProcessEntry& p : RunningProcesses())
            if (p.exe == "qvsaver.exe") EndProcessById(p.pid);
        if (WaitUntil([] { return TopLevelWindows(kSaverTitle).empty(); })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a saver window stays";
    }

    // Starts the resident saver, as Windows does from Run, and waits for its window.
    ::testing::AssertionResult StartResidentSaver() {
        auto saver = StartProcess(kSaverPath, kSaverPath, kPanelDirectory);
        if (!saver) return ::testing::AssertionFailure() << "the saver did not start";
        const DWORD pid = saver->Pid();
        started_.push_back(std::move(saver));
        if (WaitForWindow(kSaverTitle, pid)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the saver has no window";
    }

    Configuration saved_;
    ChildProcess* panel_ = nullptr;
};

// Closing without a change makes WIN.INI, SYSTEM.INI and the running saver agree with the rocker the
// panel shows: on, Run starts the saver of the program directory once (a stale entry put right in its
// place), Windows' own saver is off and the saver runs; off, nothing. A configuration that agrees
// already stays byte for byte.
TEST_F(SaverTruth, AnUnchangedCloseMakesWindowsAgreeWithTheRocker) {
    const std::string saver = kSaverPath;
    struct Case {
        const char* name;
        Configuration before;
        bool saverRunning;  // before the panel starts
        Configuration after;
        bool on;
    };
    const Case cases[] = {
        {"a saver running, Run empty", {kMissing, "0", "none"}, true, {saver, "0", "none"}, true},
        {"the saver in Run, Windows' own saver switched on since",
         {saver + "," + kOtherProgram, "1", "ssstars.scr"},
         false,
         {saver + "," + kOtherProgram, "0", "none"},
         true},
        {"Run naming a directory the product left",
         {std::string(kOtherProgram) + " D:\\OLD\\QVSAVER.EXE,C:\\X.EXE", "0", "none"},
         false,
         {std::string(kOtherProgram) + " " + saver + ",C:\\X.EXE", "0", "none"},
         true},
        {"everything agrees, on",
         {saver + "," + kOtherProgram, "0", "none"},
         false,
         {saver + "," + kOtherProgram, "0", "none"},
         true},
        {"everything agrees, off", {kOtherProgram, "1", "logon.scr"}, false, {kOtherProgram, "1", "logon.scr"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before.Write();
        if (c.saverRunning) {
            ASSERT_TRUE(StartResidentSaver());
        }
        const std::optional<std::string> winIni = ReadWholeFile(WindowsFile("WIN.INI"));
        const std::optional<std::string> systemIni = ReadWholeFile(WindowsFile("SYSTEM.INI"));
        HWND panel = StartWithSettings();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, c.on));
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs)) << "closing asked something or hangs";
        EXPECT_EQ(Configuration::Read(), c.after);
        if (c.after == c.before) {
            EXPECT_EQ(ReadWholeFile(WindowsFile("WIN.INI")), winIni);
            EXPECT_EQ(ReadWholeFile(WindowsFile("SYSTEM.INI")), systemIni);
        }
        if (c.on) {
            HWND up = WaitForWindow(kSaverTitle);
            ASSERT_TRUE(up) << "no saver runs";
            EXPECT_EQ(Lower(ImagePath(WindowProcess(up))), Lower(saver));
        } else {
            EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty()) << "a saver was started";
        }
        EXPECT_EQ(TopLevelWindows(kSaverTitle).size(), c.on ? 1u : 0u);
        EndStartedProcesses();
        ASSERT_TRUE(EndSavers());
    }
}

// A panel handed over to a newly started copy closes as an unchanged close does: Windows agrees with
// its rocker before the new panel looks, and the new panel shows it on.
TEST_F(SaverTruth, AHandOverMakesWindowsAgreeWithTheRocker) {
    const Configuration before{std::string(kSaverPath) + "," + kOtherProgram, "1", "ssstars.scr"};
    before.Write();
    HWND first = StartWithSettings();
    ASSERT_TRUE(first);
    ChildProcess* firstProcess = panel_;
    ASSERT_TRUE(RockerShowsOn(first));
    panel_ = StartPanel();
    ASSERT_TRUE(panel_);
    HWND second = nullptr;
    ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &second, panel_->Pid()));
    EXPECT_TRUE(firstProcess->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(Configuration::Read(), (Configuration{before.run, "0", "none"}));
    EXPECT_TRUE(RockerShowsOn(second));
    ASSERT_TRUE(PostCommand(second, qv::ID_CLOSE));
    ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs));
    EXPECT_TRUE(WaitForWindow(kSaverTitle)) << "no saver runs";
}

// A panel switches a slow saver on and a new copy takes over before the saver has its window: the
// new panel shows the rocker on, and its unchanged close leaves Run with the saver, which comes up.
TEST_F(SaverTruth, ASaverStillMakingItsWindowKeepsTheRockerOnInTheNextPanel) {
    const Configuration before{kOtherProgram, "1", "logon.scr"};
    before.Write();
    ASSERT_TRUE(WriteWholeFile(kSlowSaverFile, "12000"));
    HWND first = StartWithSettings();
    ASSERT_TRUE(first);
    ChildProcess* firstProcess = panel_;
    ASSERT_TRUE(PostCommand(first, qv::ID_SAVER_ROCKER));
    ASSERT_TRUE(RockerShowsOn(first));
    ASSERT_TRUE(PostCommand(first, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(firstProcess->Pid());
    ASSERT_TRUE(box);
    AnswerChoiceBox(box, 1);  // Yes
    const Configuration on{std::string(kSaverPath) + "," + kOtherProgram, "0", "none"};
    ASSERT_TRUE(WaitUntil([&] { return Configuration::Read() == on; })) << "the first panel did not switch it on";

    panel_ = StartPanel();  // while the saver still has no window
    ASSERT_TRUE(panel_);
    HWND second = nullptr;
    ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &second, panel_->Pid()));
    EXPECT_TRUE(firstProcess->WaitForExit(kExitTimeoutMs));
    EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty()) << "the saver was not slow enough to test this";
    EXPECT_TRUE(RockerShowsOn(second));
    ASSERT_TRUE(PostCommand(second, qv::ID_CLOSE));
    ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(Configuration::Read(), on);
    EXPECT_TRUE(WaitForWindow(kSaverTitle, 0, 20000)) << "the saver did not come up";
}

// A saver started by hand, still without its window and not in Run: the rocker shows it on, and an
// unchanged close leaves it running, the only one, and puts it in Run.
TEST_F(SaverTruth, ASaverStartingOutsideRunShowsTheRockerOn) {
    const Configuration before{kOtherProgram, "1", "logon.scr"};
    before.Write();
    ASSERT_TRUE(WriteWholeFile(kSlowSaverFile, "12000"));
    auto saver = StartProcess(kSaverPath, kSaverPath, kPanelDirectory);
    ASSERT_TRUE(saver);
    ChildProcess* saverProcess = saver.get();
    started_.push_back(std::move(saver));
    HWND panel = StartWithSettings();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(TopLevelWindows(kSaverTitle).empty()) << "the saver was not slow enough to test this";
    EXPECT_TRUE(RockerShowsOn(panel));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    ASSERT_TRUE(panel_->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(Configuration::Read(), (Configuration{std::string(kSaverPath) + "," + kOtherProgram, "0", "none"}));
    EXPECT_TRUE(saverProcess->Running()) << "the starting saver was ended";
    size_t savers = 0;
    for (const ProcessEntry& p : RunningProcesses()) savers += p.exe == "qvsaver.exe" ? 1 : 0;
    EXPECT_EQ(savers, 1u) << "a second saver was started";
}

// With "SAVER PATH = " (empty), Play starts the player beside QVBOX.EXE, though the panel runs in
// another directory.
TEST_F(SaverTruth, AnEmptyProgramDirectoryStartsThePlayerBesideThePanel) {
    SettingsFile settings;
    settings.saverPath = "";
    ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines(settings))));
    auto p = StartProcess(kPanelProgram, kPanelProgram, WindowsDirectory().c_str());
    ASSERT_TRUE(p);
    panel_ = p.get();
    started_.push_back(std::move(p));
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &panel, panel_->Pid()));
    ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY));
    HWND player = WaitForWindow(kPlayerTitle);
    ASSERT_TRUE(player) << "no player started";
    EXPECT_EQ(Lower(ImagePath(WindowProcess(player))), Lower(std::string(kPanelDirectory) + "\\QVPLAYER.EXE"));
}

// The threads of process `pid`: the panel hands a request to the help program to a thread of its own.
size_t ThreadCount(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) ++count;
    CloseHandle(snapshot);
    return count;
}

// A window of the help program's class that never answers: a panel that opened no help closes at
// once. One that asked it for the help goes on at once: while the request is out, it lets the session
// end with nothing unsaved and closes at a WM_CLOSE; with a click on a rocker it asks its question
// first. Either ends after a bounded wait for the help program.
TEST_F(SaverTruth, APanelStaysLiveWhileAHelpProgramHoldsItsRequest) {
    const std::string program = OwnProgramPath();
    auto help = StartProcess(program, "\"" + program + "\" " + kSilentHelpArgument, nullptr);
    ASSERT_TRUE(help);
    started_.push_back(std::move(help));
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(kHelpWindowClass, nullptr) != nullptr; }));

    HWND panel = StartWithSettings();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    EXPECT_TRUE(panel_->WaitForExit(kExitTimeoutMs)) << "the panel that opened no help waits on the help program";

    const std::string helpFile = std::string(kPanelDirectory) + "\\NET_ZEMO.HLP";
    ASSERT_TRUE(WriteWholeFile(helpFile, "help"));
    for (bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "a click on the Saver rocker, then WM_CLOSE" : "WM_CLOSE with nothing unsaved");
        panel = StartPanelWith(SettingsFileLines(), "Screen Saver", "NET ZEMO 2.0 - SCREEN SAVER");
        ASSERT_TRUE(panel);
        const DWORD pid = process_->Pid();
        const size_t threads = ThreadCount(pid);
        ASSERT_TRUE(PostCommand(panel, qv::ID_HELP));
        ASSERT_TRUE(WaitUntil([&] { return ThreadCount(pid) > threads; })) << "no request to the help program";
        DWORD_PTR answer = 0;
        if (clicked) {
            const bool on = RockerIsOn(panel, qv::ID_SAVER_ROCKER).value_or(false);
            ASSERT_TRUE(WaitUntil([panel] {
                SetForegroundWindow(panel);
                return GetForegroundWindow() == panel;
            }));
            ASSERT_TRUE(ClickOn(Control(panel, qv::ID_SAVER_ROCKER)));
            ASSERT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, !on)) << "the click is not taken";
        } else {
            ASSERT_TRUE(
                SendMessageTimeoutA(panel, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kExitTimeoutMs, &answer));
            EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "nothing is unsaved, yet the session may not end";
        }
        const ULONGLONG closed = GetTickCount64();
        ASSERT_TRUE(SendMessageTimeoutA(panel, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kExitTimeoutMs, &answer));
        if (clicked) {
            HWND question = WaitForChoiceBoxOf(pid);
            ASSERT_TRUE(question) << "the WM_CLOSE was dropped";
            EXPECT_EQ(AnswerChoiceBox(question, 2),
                      (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
        }
        ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the WM_CLOSE was dropped, or the panel still waits";
        std::printf("QV-FIGURES deaf-help close-ms=%llu\n", GetTickCount64() - closed);
    }
    RemoveFile(helpFile);
}

}  // namespace
}  // namespace e2e
