// Hostile environments, end to end: broken settings files, huge configuration values and command
// lines, awkward paths, a screen saver that never closes, a stream program that crashes and missing
// programs. Each has its defined result: the panel comes up within its bound and answers, keeps or
// saves what it should, and ends cleanly. Every file, folder and registry value a case changes is
// put back afterwards.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

const int kBaseHeight = PanelWindowHeight(kMasterClientHeight), kSaverHeight = PanelWindowHeight(kSaverClientHeight),
          kVideoHeight = PanelWindowHeight(kVideoClientHeight);
constexpr const char* kQuestion = "You have made changes.";
constexpr const char* kReadOnly = "The settings file is marked read-only and was not saved.";
constexpr const char* kNoAccess = "You may not write the settings file.";
// A start that first waits out a screen saver that does not close (5 s in the panel).
constexpr DWORD kStubbornSaverBoundMs = 15000;

std::string Title(const std::string& version, const std::string& layout) {
    return "NET ZEMO " + version + " - " + layout;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string s;
    for (const std::string& l : lines) s += l + end;
    return s;
}

// The settings file in the writer's layout, opened where the panel opens, with CR LF line ends.
std::string Settings(const SettingsFile& with = {}) {
    return Joined(SettingsFileLines(with), "\r\n");
}

// A list of "C:\APPS\P<n>.EXE" entries joined by commas, `length` characters long.
std::string ProgramList(const std::string& prefix, size_t length) {
    std::string s;
    for (int n = 0; s.size() < length; ++n)
        s.append(s.empty() ? "" : ",").append("C:\\APPS\\").append(prefix).append(std::to_string(n)).append(".EXE");
    s.resize(length);
    if (s.back() == ',') s.back() = 'X';
    return s;
}

class BadInput;

// How a case ends once its use is over.
enum class Ending {
    Quietly,        // Close: no question, no other window, the program ends
    ChangeAndSave,  // Sound, Close, "Yes": the program ends
    Save,           // Close, "Yes" (something has already changed): the program ends
    Discard,        // Close, "No": the program ends
};

struct Case {
    const char* name;
    std::function<void(BadInput&)> prepare;    // makes the hostile environment
    std::string arguments;                     // after the program's name
    std::string title;                         // of the panel once it is up
    int height;                                // of the panel once it is up
    DWORD startBoundMs;                        // the panel is up and answers within this
    std::function<void(BadInput&, HWND)> use;  // what the user does, with its checks; may be empty
    Ending ending;
    DWORD endBoundMs;                      // the program has ended this long after the answer
    std::function<void(BadInput&)> after;  // checks once the program has ended; may be empty
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class BadInput : public PanelTest, public ::testing::WithParamInterface<Case> {
public:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"WIN.INI", "SYSTEM.INI", "MPLAYER.INI"}) RememberFile(WindowsFile(name));
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        logPath_ = std::string(temp) + "qvbox_e2e_bad_input.log";
        ASSERT_TRUE(RemoveFile(logPath_));
        ASSERT_TRUE(SetEnvironmentVariableA(kSiblingLogVariable, logPath_.c_str()));
        testStarted_ = TimeNow();
        for (const ProcessEntry& p : RunningProcesses()) before_.insert(p.pid);
    }

    void TearDown() override {
        if (heldOpen_ != INVALID_HANDLE_VALUE) CloseHandle(heldOpen_);
        PanelTest::TearDown();
        // The programs that the panel started.
        for (int round = 0; round < 10; ++round) {
            bool any = false;
            for (const ProcessEntry& p : RunningProcesses()) {
                if (!StartedByPanel(p)) continue;
                any = true;
                EndProcessById(p.pid);
            }
            if (!any) break;
        }
        SetEnvironmentVariableA(kSiblingLogVariable, nullptr);
        SetEnvironmentVariableA(kStreamReportVariable, nullptr);
        RemoveFile(logPath_);
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            if (it->second) {
                EXPECT_TRUE(WriteWholeFile(it->first, *it->second)) << "cannot put back " << it->first;
            } else {
                EXPECT_TRUE(RemoveFile(it->first)) << "cannot remove " << it->first;
            }
        }
        for (auto it = directories_.rbegin(); it != directories_.rend(); ++it)
            EXPECT_TRUE(RemoveDirectoryA(it->c_str()))
                << "cannot remove " << *it << " (error " << GetLastError() << ")";
        if (panelKeyCreated_) RegDeleteKeyA(HKEY_CURRENT_USER, kPanelAppDefaultsKey);
        if (appDefaultsCreated_) RegDeleteKeyA(HKEY_CURRENT_USER, kAppDefaultsKey);
        if (!panelKeyCreated_ && versionBefore_) SetPanelVersion(*versionBefore_);
        for (const ProcessEntry& p : RunningProcesses())
            EXPECT_FALSE(p.exe == "qvbox.exe") << "a panel still runs: " << p.pid;
    }

    // ---- what the cases use to make their environment ----

    // The file is put back as it was (or removed) at test end.
    void RememberFile(const std::string& path) { files_.emplace_back(path, ReadWholeFile(path)); }
    void WriteSettings(const std::string& bytes) { ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), bytes)); }
    void WriteWindowsFile(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteWholeFile(WindowsFile(name), bytes)) << "cannot write " << name;
    }
    // Makes the folder, which goes at test end (after the files in it that were remembered).
    void MakeDirectory(const std::string& path) {
        ASSERT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path << " exists already";
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr))
            << "cannot create " << path << " (error " << GetLastError() << ")";
        directories_.push_back(path);
    }
    // Copies a program of the product, or this test program, into `directory` under `name`.
    void CopyProgram(const std::string& from, const std::string& directory, const std::string& name) {
        const std::string to = directory + "\\" + name;
        RememberFile(to);
        ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << "cannot copy " << from << " to " << to;
    }
    // Makes Wine present Windows 98 to QVBOX.EXE alone; undone at test end.
    void PresentWindows98() {
        HKEY key = nullptr;
        appDefaultsCreated_ = RegOpenKeyExA(HKEY_CURRENT_USER, kAppDefaultsKey, 0, KEY_READ, &key) != ERROR_SUCCESS;
        if (key) RegCloseKey(key);
        key = nullptr;
        panelKeyCreated_ = RegOpenKeyExA(HKEY_CURRENT_USER, kPanelAppDefaultsKey, 0, KEY_READ, &key) != ERROR_SUCCESS;
        if (key) {
            char value[64] = {};
            DWORD size = sizeof value, type = 0;
            versionBefore_ =
                RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS
                    ? std::optional<std::string>(value)
                    : std::optional<std::string>(std::string());
            RegCloseKey(key);
        }
        ASSERT_TRUE(SetPanelVersion("win98"));
    }
    // Holds the file open as a reader that does not let it be replaced.
    void HoldOpen(const std::string& path) {
        heldOpen_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(heldOpen_, INVALID_HANDLE_VALUE) << "cannot open " << path;
    }
    void LetGo() {
        if (heldOpen_ != INVALID_HANDLE_VALUE) CloseHandle(heldOpen_);
        heldOpen_ = INVALID_HANDLE_VALUE;
    }
    // The stand-in saver whose window ignores WM_CLOSE; ended at test end.
    void StartStubbornSaver() {
        const std::string program = OwnProgramPath();
        auto p = StartProcess(program, Quoted(program) + " " + kStubbornSaverArgument, nullptr);
        ASSERT_TRUE(p) << "cannot start the stand-in saver";
        started_.push_back(std::move(p));
        ASSERT_TRUE(WaitForWindow(kSaverTitle, started_.back()->Pid())) << "the stand-in saver shows no window";
    }

    // ---- what the cases check while the panel runs ----

    ChildProcess* Panel() const { return panel_; }

    // The logged command lines of the programs that the panel started.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::optional<std::string> text = ReadWholeFile(logPath_);
        size_t start = 0;
        for (size_t lf; text && (lf = text->find('\n', start)) != std::string::npos; start = lf + 1)
            lines.push_back(InCodePage(text->substr(start, lf - start)));
        return lines;
    }
    // The stand-ins log in UTF-8; the texts of this test are in its code page.
    static std::string InCodePage(const std::string& utf8) {
        std::wstring wide(utf8.size(), L'\0');
        wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                            wide.data(), static_cast<int>(wide.size()))));
        std::string out(wide.size() * 2, '\0');
        out.resize(
            static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                                    static_cast<int>(out.size()), nullptr, nullptr)));
        return out;
    }
    // The processes that the panel started and that still run.
    std::vector<ProcessEntry> StartedByPanel() const {
        std::vector<ProcessEntry> children;
        for (const ProcessEntry& p : RunningProcesses())
            if (StartedByPanel(p)) children.push_back(p);
        return children;
    }
    // Whether the panel started `p`: its parent's id is the panel's, and it is no older than the test
    // (the id of an older process's ended parent may have been given to the panel).
    bool StartedByPanel(const ProcessEntry& p) const {
        return panels_.count(p.parent) && !before_.count(p.pid) && p.created >= testStarted_ &&
               p.pid != GetCurrentProcessId();
    }
    // Sends the command; the panel then answers at its place, visible, and no other window of it is
    // left open.
    ::testing::AssertionResult CommandLeavesThePanelAsItWas(HWND panel, int id, const RECT& place) {
        if (!PostCommand(panel, id)) return ::testing::AssertionFailure() << "cannot post command " << id;
        if (!RoundTrips(panel, 20)) return ::testing::AssertionFailure() << "no answer after command " << id;
        RECT r = WindowRect(panel);
        if (!EqualRect(&r, &place) || !IsWindowVisible(panel))
            return ::testing::AssertionFailure()
                   << "after command " << id << " the panel is at " << r.left << "," << r.top;
        for (HWND w : VisibleWindowsOf(panel_->Pid()))
            if (w != panel) return ::testing::AssertionFailure() << "window " << Quoted(WindowTitle(w)) << " is open";
        return ::testing::AssertionSuccess();
    }
    // Answers the open choice box of the panel with button n and returns its lines.
    std::vector<std::string> Answer(int n) {
        HWND box = WaitForChoiceBoxOf(panel_->Pid());
        if (!box) {
            ADD_FAILURE() << "no choice box";
            return {};
        }
        return AnswerChoiceBox(box, n);
    }

    // Sound, Close and "Yes" with a settings file that cannot be replaced: the panel says so and
    // stays open.
    // The save fails for the reason `why` tells, and the box's one button goes back to the panel.
    void ChangeAndFailToSave(HWND panel, const char* why) {
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        EXPECT_EQ(Answer(1), (std::vector<std::string>{kQuestion, "Do you wish to save them?"}));
        EXPECT_EQ(Answer(1),
                  (std::vector<std::string>{why, WindowsFile("TARVOLT.INI"), "Your changes are still in the panel."}));
        ASSERT_TRUE(RoundTrips(panel));
        EXPECT_TRUE(Panel()->Running()) << "the panel stays open";
    }

    ChildProcess* panel_ = nullptr;
    std::set<DWORD> panels_;

private:
    static bool SetPanelVersion(const std::string& version) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kPanelAppDefaultsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        LONG r = version.empty()
                     ? RegDeleteValueA(key, "Version")
                     : RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                                      static_cast<DWORD>(version.size() + 1));
        RegCloseKey(key);
        return r == ERROR_SUCCESS || version.empty();
    }

    std::string logPath_;
    std::set<DWORD> before_;
    ULONGLONG testStarted_ = 0;
    std::vector<std::pair<std::string, std::optional<std::string>>> files_;
    std::vector<std::string> directories_;
    HANDLE heldOpen_ = INVALID_HANDLE_VALUE;
    bool appDefaultsCreated_ = false, panelKeyCreated_ = false;
    std::optional<std::string> versionBefore_;
};

TEST_P(BadInput, ThePanelComesUpAnswersAndEndsAsDefined) {
    const Case& c = GetParam();
    c.prepare(*this);
    if (HasFatalFailure()) return;

    const ULONGLONG started = GetTickCount64();
    panel_ = StartPanel(c.arguments);
    ASSERT_TRUE(panel_);
    panels_.insert(panel_->Pid());
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel(c.title, &panel, panel_->Pid(), c.startBoundMs));
    std::printf("%s: up and answering after %llu ms\n", c.name, GetTickCount64() - started);
    EXPECT_TRUE(RoundTrips(panel));
    const RECT place{CentredPanelLeft(), 10, CentredPanelLeft() + kPanelWidth, 10 + c.height};
    RECT r = WindowRect(panel);
    EXPECT_TRUE(EqualRect(&r, &place)) << "the panel is at " << r.left << "," << r.top << ", " << (r.right - r.left)
                                       << " x " << (r.bottom - r.top);

    if (c.use) c.use(*this, panel);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(panel_->Running()) << "the panel has ended on its own";

    if (c.ending == Ending::ChangeAndSave) {
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    }
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    const ULONGLONG closed = GetTickCount64();
    if (c.ending == Ending::Quietly) {
        std::vector<std::string> others;
        EXPECT_TRUE(WaitForExitWatchingWindows(*panel_, panel, c.endBoundMs, &others))
            << "still running " << c.endBoundMs << " ms after Close";
        EXPECT_TRUE(others.empty()) << "windows appeared while closing: " << (others.empty() ? "" : others.front());
    } else {
        const std::vector<std::string> question = Answer(c.ending == Ending::Discard ? 2 : 1);
        EXPECT_EQ(question, (std::vector<std::string>{kQuestion, "Do you wish to save them?"}));
        EXPECT_TRUE(panel_->WaitForExit(c.endBoundMs)) << "still running " << c.endBoundMs << " ms after the answer";
    }
    std::printf("%s: ended %llu ms after Close\n", c.name, GetTickCount64() - closed);
    if (!panel_->Running()) {
        EXPECT_EQ(panel_->ExitCode(), 0u) << "the panel did not end cleanly";
    }
    EXPECT_FALSE(ReadWholeFile(WindowsFile("TARVOLT.INI.NEW"))) << "a temporary file is left";
    if (c.after) c.after(*this);
}

// ---- the cases -----------------------------------------------------------------------------------

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

const std::string kRandomFile = RandomBytes(64 << 10, 6);
const std::string kOneLongLine(1 << 20, 'x');
const std::string kRepeatedShowLines = [] {
    std::string s;
    while (s.size() < (1u << 20)) s += "SAVER PATH = C:\\OTHER\\\r\nLOOPING = No\r\n";
    return s;
}();
const std::string kLongMedia = "C:\\VIDEOS\\" + std::string(1 << 20, 'V') + ".AVI";
// A NUL byte inside two values, and a line of NUL bytes, which carries no setting.
const std::string kWithNul = Settings({.password = std::string("SE\0CRET", 7)}) + std::string(16, '\0') + "\r\n" +
                             "GOVERNOR = " + std::string("O\0n", 3) + "\r\n";
const std::string kSavedWithNul =
    Settings({.password = std::string("SE\0CRET", 7), .soundtrack = "NO", .governor = std::string("O\0n", 3)});
const std::string kProgramDirectory = "C:\\NET ZEMO d'\xE9t\xE9 \xDC";
const std::string kAwkwardMedia = "C:\\Vid\xE9os \"\xE9t\xE9\"\\CLIP \xC9T\xC9.AVI";
const std::string kRunBefore = ProgramList("L", 1988) + "," + kSaverPath + "," + ProgramList("R", 1988);
const std::string kRunAfter = ProgramList("L", 1988) + "," + ProgramList("R", 1988);
const std::string kStreamDirectory = "C:\\QVE2E-STREAM";
const std::string kEmptyDirectory = "C:\\QVE2E-EMPTY";
const std::string kOtherProgram = "C:\\OTHER\\PROG.EXE";
const std::string kLongCommandLine = std::string(15000, 'x') + " Screen Saver " + std::string(14986, 'x');

// WIN.INI with 10,000 multimedia extensions, every tenth of the first hundred with a device name of
// 64 KiB, a 64 KiB comment line among them, and 64 KiB lines in the sections around them.
std::string HugeWinIni() {
    const std::string longText(64 << 10, 'L');
    std::string s = "[windows]\r\nRun=\r\nLong=" + longText + "\r\n[MCI Extensions]\r\n;" + longText + "\r\n";
    for (int i = 0; i < 10000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%04d", i);
        s += std::string(key) + "=Dev" + (key + 1) + (i % 10 == 0 && i < 100 ? " " + longText : "") + "\r\n";
    }
    return s + "[After]\r\nLong=" + longText + "\r\n";
}

// What the dialog lists for it: only the first 98 entries are read, each its own group, shown with
// at most 19 characters.
std::vector<std::string> HugeWinIniTypes() {
    std::vector<std::string> types = {"MPEG Files"};
    for (int i = 0; i < 98; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Dev%04d", i);
        std::string d = std::string(name) + (i % 10 == 0 ? " " + std::string(64 << 10, 'L') : "");
        types.push_back(d.substr(0, 19));
    }
    types.push_back("Audio Files");
    types.push_back("All Files");
    return types;
}

void ExpectFile(const std::string& bytes) {
    const std::optional<std::string> file = ReadWholeFile(WindowsFile("TARVOLT.INI"));
    ASSERT_TRUE(file) << "TARVOLT.INI is missing";
    EXPECT_TRUE(*file == bytes) << "TARVOLT.INI holds " << file->size() << " bytes, not the expected " << bytes.size();
}

const Case kCases[] = {
    {"RandomBytes",
     [](BadInput& t) { t.WriteSettings(kRandomFile); },
     "",
     Title("XXXXX", "MASTER CONTROL"),
     kBaseHeight,
     kWindowTimeoutMs,
     {},
     Ending::Quietly,
     kExitTimeoutMs,
     [](BadInput&) { ExpectFile(kRandomFile); }},

    {"OneLineOfOneMebibyte",
     [](BadInput& t) { t.WriteSettings(kOneLongLine); },
     "",
     Title("XXXXX", "MASTER CONTROL"),
     kBaseHeight,
     kWindowTimeoutMs,
     {},
     Ending::Quietly,
     kExitTimeoutMs,
     [](BadInput&) { ExpectFile(kOneLongLine); }},

    // A mebibyte of the two lines that show the panel, then the settings: each repeat is read, and
    // the start stays quick (it took 17 s when each repeat searched the windows again).
    {"MebibyteOfLinesThatShowThePanel",
     [](BadInput& t) { t.WriteSettings(kRepeatedShowLines + Settings()); },
     "",
     Title("2.0", "MASTER CONTROL"),
     kBaseHeight,
     kWindowTimeoutMs,
     {},
     Ending::ChangeAndSave,
     kExitTimeoutMs,
     [](BadInput&) { ExpectFile(Settings({.soundtrack = "NO"})); }},

    {"ValueOfOneMebibyteIsKeptWhole", [](BadInput& t) { t.WriteSettings(Settings({.animationFile = kLongMedia})); }, "",
     Title("2.0", "MASTER CONTROL"), kBaseHeight, kWindowTimeoutMs,
     [](BadInput&, HWND panel) {
         const std::string label = "Media File is " + Lower(kLongMedia.substr(10));
         EXPECT_EQ(ControlText(panel, qv::ID_MEDIA_FILE), label.substr(0, 511));
     },
     Ending::ChangeAndSave, kExitTimeoutMs,
     [](BadInput&) { ExpectFile(Settings({.animationFile = kLongMedia, .soundtrack = "NO"})); }},

    {"NulBytes", [](BadInput& t) { t.WriteSettings(kWithNul); }, "Screen Saver", Title("2.0", "SCREEN SAVER"),
     kSaverHeight, kWindowTimeoutMs,
     [](BadInput&, HWND panel) { EXPECT_EQ(ControlText(panel, qv::ID_MINUTES_BOX), "05"); }, Ending::ChangeAndSave,
     kExitTimeoutMs, [](BadInput&) { ExpectFile(kSavedWithNul); }},

    // The panel's reader finds no line feed, so no setting; the profile functions, which read the
    // version for the title, take a lone CR as a line end.
    {"CarriageReturnsOnly",
     [](BadInput& t) { t.WriteSettings(Joined(SettingsFileLines(), "\r")); },
     "",
     Title("2.0", "MASTER CONTROL"),
     kBaseHeight,
     kWindowTimeoutMs,
     {},
     Ending::Quietly,
     kExitTimeoutMs,
     [](BadInput&) { ExpectFile(Joined(SettingsFileLines(), "\r")); }},

    {"ReadOnlyAndHeldOpen",
     [](BadInput& t) {
         t.WriteSettings(Settings());
         ASSERT_TRUE(SetFileAttributesA(WindowsFile("TARVOLT.INI").c_str(), FILE_ATTRIBUTE_READONLY));
         t.HoldOpen(WindowsFile("TARVOLT.INI"));
     },
     "", Title("2.0", "MASTER CONTROL"), kBaseHeight, kWindowTimeoutMs,
     [](BadInput& t, HWND panel) {
         ASSERT_NO_FATAL_FAILURE(t.ChangeAndFailToSave(panel, kReadOnly));
         ExpectFile(Settings());
         t.LetGo();
         SetFileAttributesA(WindowsFile("TARVOLT.INI").c_str(), FILE_ATTRIBUTE_NORMAL);
     },
     Ending::Save, kExitTimeoutMs, [](BadInput&) { ExpectFile(Settings({.soundtrack = "NO"})); }},

    {"FolderInPlaceOfTheSettingsFile", [](BadInput& t) { t.MakeDirectory(WindowsFile("TARVOLT.INI")); }, "",
     Title("XXXXX", "MASTER CONTROL"), kBaseHeight, kWindowTimeoutMs,
     [](BadInput& t, HWND panel) { ASSERT_NO_FATAL_FAILURE(t.ChangeAndFailToSave(panel, kNoAccess)); }, Ending::Discard,
     kExitTimeoutMs,
     [](BadInput&) {
         const DWORD a = GetFileAttributesA(WindowsFile("TARVOLT.INI").c_str());
         EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) << "the folder is still there";
     }},

    {"TenThousandMultimediaExtensionsOnWindows98",
     [](BadInput& t) {
         t.WriteWindowsFile("WIN.INI", HugeWinIni());
         t.WriteWindowsFile("MPLAYER.INI", "[Devices]\r\n");
         t.PresentWindows98();
         t.WriteSettings(Settings());
     },
     "",
     Title("2.0", "MASTER CONTROL"),
     kBaseHeight,
     kWindowTimeoutMs,
     [](BadInput& t, HWND panel) {
         ASSERT_TRUE(PostCommand(panel, qv::ID_SELECT_VIDEO));
         HWND dialog = WaitForWindow(kFileDialogTitle, t.Panel()->Pid());
         ASSERT_TRUE(dialog) << "no open-file dialog";
         EXPECT_EQ(FileTypes(dialog), HugeWinIniTypes());
         PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
         EXPECT_TRUE(WaitUntil([dialog] { return !IsWindow(dialog); })) << "the dialog stays open";
         EXPECT_TRUE(RoundTrips(panel));
     },
     Ending::Quietly,
     kExitTimeoutMs,
     {}},

    {"RunValueOf4000CharactersLosesOnlyTheSaver",
     [](BadInput& t) {
         SetWinIniValue("Run", kRunBefore);
         ASSERT_EQ(WinIniValue("Run"), kRunBefore);
         t.WriteSettings(Settings());
     },
     "", Title("2.0", "MASTER CONTROL"), kBaseHeight, kWindowTimeoutMs,
     // "Run" starts the saver, so the rocker starts on: switched off and saved.
     [](BadInput&, HWND panel) {
         EXPECT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(true));
         ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
         EXPECT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, false));
     },
     Ending::Save, kExitTimeoutMs,
     [](BadInput&) {
         EXPECT_EQ(kRunBefore.size(), 4000u);
         const std::string run = WinIniValue("Run");
         EXPECT_EQ(run.size(), kRunAfter.size());
         EXPECT_TRUE(run == kRunAfter) << "Run is not the old value without the saver's entry";
     }},

    {"NumbersBeyond32767",
     [](BadInput& t) {
         t.WriteSettings(
             Settings({.minutesToWait = "99999", .moveRate = "4294967296", .posX = "70000", .posY = "-40000"}));
     },
     "Screen Saver", Title("2.0", "SCREEN SAVER"), kSaverHeight, kWindowTimeoutMs,
     [](BadInput&, HWND panel) {
         EXPECT_EQ(ControlText(panel, qv::ID_MINUTES_BOX), "99999") << "the box shows the text as read";
         // One step up the spinner from the largest number: the largest number of minutes.
         PostMessageA(panel, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(Control(panel, qv::ID_MINUTES_SPIN)));
         EXPECT_TRUE(WaitUntil([panel] { return ControlText(panel, qv::ID_MINUTES_BOX) == "99"; }))
             << "the box shows " << ControlText(panel, qv::ID_MINUTES_BOX).value_or("?");
     },
     Ending::Save, kExitTimeoutMs,
     [](BadInput&) { ExpectFile(Settings({.minutesToWait = "99", .moveRate = "4294967296"})); }},

    {"CommandLineOf30000Characters",
     [](BadInput&) {},
     kLongCommandLine,
     Title("XXXXX", "SCREEN SAVER"),
     kSaverHeight,
     kWindowTimeoutMs,
     {},
     Ending::Quietly,
     kExitTimeoutMs,
     {}},

    {"BlanksQuotesAndAccentsInThePaths",
     [](BadInput& t) {
         t.MakeDirectory(kProgramDirectory);
         t.CopyProgram(std::string(kPanelDirectory) + "\\QVPLAYER.EXE", kProgramDirectory, "QVPLAYER.EXE");
         t.WriteSettings(Settings({.saverPath = kProgramDirectory + "\\", .animationFile = kAwkwardMedia}));
     },
     "Video", Title("2.0", "MULTIMEDIA PLAYER"), kVideoHeight, kWindowTimeoutMs,
     [](BadInput& t, HWND panel) {
         EXPECT_EQ(ControlText(panel, qv::ID_MEDIA_FILE), "Media File is clip \xE9t\xE9.avi");
         ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY));
         HWND player = WaitForWindow(kPlayerTitle);
         ASSERT_TRUE(player) << "the player did not start";
         EXPECT_EQ(Lower(ImagePath(WindowProcess(player))), Lower(kProgramDirectory + "\\QVPLAYER.EXE"));
         EXPECT_TRUE(WaitUntil([&t] { return !t.LogLines().empty(); }));
         EXPECT_EQ(t.LogLines(),
                   std::vector<std::string>{Quoted(kProgramDirectory + "\\QVPLAYER.EXE") + " " + kAwkwardMedia});
         PostMessageA(player, WM_CLOSE, 0, 0);
         EXPECT_TRUE(WaitUntil([player] { return !IsWindow(player); }));
     },
     Ending::ChangeAndSave, kExitTimeoutMs,
     [](BadInput&) {
         ExpectFile(
             Settings({.saverPath = kProgramDirectory + "\\", .animationFile = kAwkwardMedia, .soundtrack = "NO"}));
     }},

    {"ScreenSaverThatNeverCloses",
     [](BadInput& t) {
         t.StartStubbornSaver();
         t.WriteSettings(Settings());
     },
     "", Title("2.0", "MASTER CONTROL"), kBaseHeight, kStubbornSaverBoundMs,
     [](BadInput&, HWND panel) {
         EXPECT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(true)) << "a saver was running";
         EXPECT_EQ(TopLevelWindows(kSaverTitle).size(), 1u) << "the panel leaves the saver that will not close";
         ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));  // off: it is to be closed again at the end
     },
     Ending::ChangeAndSave, kStubbornSaverBoundMs,
     [](BadInput&) {
         ExpectFile(Settings({.soundtrack = "NO"}));
         EXPECT_EQ(TopLevelWindows(kSaverTitle).size(), 1u);
     }},

    {"StreamProgramThatCrashesBeforeItFinishes",
     [](BadInput& t) {
         t.MakeDirectory(kStreamDirectory);
         t.CopyProgram(OwnProgramPath(), kStreamDirectory, kCrashingStreamProgramName);
         const std::string report = kStreamDirectory + "\\report.txt";
         t.RememberFile(report);
         ASSERT_TRUE(SetEnvironmentVariableA(kStreamReportVariable, report.c_str()));
         t.WriteSettings(Settings({.saverPath = kStreamDirectory + "\\"}));
     },
     "",
     Title("2.0", "MASTER CONTROL"),
     kBaseHeight,
     kWindowTimeoutMs,
     [](BadInput&, HWND panel) {
         const RECT place = WindowRect(panel);
         ASSERT_TRUE(PostCommand(panel, qv::ID_STREAM_PREFS));
         const std::string report = kStreamDirectory + "\\report.txt";
         EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(report).has_value(); })) << "the stream program did not run";
         EXPECT_EQ(ReadWholeFile(report), "hidden") << "the panel did not step out of the way";
         EXPECT_TRUE(WaitUntil([&] {
             RECT r = WindowRect(panel);
             return EqualRect(&r, &place) != FALSE;
         })) << "the panel did not come back";
         EXPECT_TRUE(IsWindowVisible(panel));
         EXPECT_TRUE(RoundTrips(panel, 20));
     },
     Ending::Quietly,
     kExitTimeoutMs,
     {}},

    {"EveryProductProgramMissing",
     [](BadInput& t) {
         t.MakeDirectory(kEmptyDirectory);
         SetWinIniValue("Run", kOtherProgram);
         t.WriteSettings(Settings({.saverPath = kEmptyDirectory + "\\"}));
     },
     "", Title("2.0", "MASTER CONTROL"), kBaseHeight, kWindowTimeoutMs,
     [](BadInput& t, HWND panel) {
         const RECT place = WindowRect(panel);
         for (int id : {qv::ID_TEST, qv::ID_PLAY, qv::ID_TEST_STREAM, qv::ID_STREAM_PREFS})
             EXPECT_TRUE(t.CommandLeavesThePanelAsItWas(panel, id, place));
         EXPECT_TRUE(ReadWholeFile(WindowsFile("QV_TEST.INI"))) << "the test settings are written all the same";
         // Options, then "Vantrel": the partner's program is missing too.
         ASSERT_TRUE(PostCommand(panel, qv::ID_OPTIONS));
         t.Answer(3);
         EXPECT_TRUE(t.CommandLeavesThePanelAsItWas(panel, qv::ID_SAVER_ROCKER, place));  // on: installed at close
         EXPECT_TRUE(t.StartedByPanel().empty());
         EXPECT_TRUE(t.LogLines().empty());
     },
     Ending::ChangeAndSave, kExitTimeoutMs,
     [](BadInput& t) {
         ExpectFile(Settings({.saverPath = kEmptyDirectory + "\\", .soundtrack = "NO"}));
         EXPECT_EQ(WinIniValue("Run"), kEmptyDirectory + "\\QVSAVER.EXE," + kOtherProgram);
         EXPECT_TRUE(t.StartedByPanel().empty());
     }},
};

INSTANTIATE_TEST_SUITE_P(Hostile, BadInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
