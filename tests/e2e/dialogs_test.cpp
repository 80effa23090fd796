// The panel's small dialogs driven as a user drives them: the password box typed into with real key
// presses, the play-location and system-monitor choices, the video's open-file dialog and its file
// types, the options box with the maker's information and the partner's program, and the help.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

#include <tlhelp32.h>

namespace e2e {
namespace {

constexpr int kFileNameBoxId = 0x47C;  // the open-file dialog's file name box
// The password box and the choice boxes share one window class, so this exact caption is what
// tells them apart in WaitForChoiceBox and WaitForPasswordBox.
constexpr const char* kPasswordBoxTitle = "Change Password";
constexpr const char* kMakerBoxTitle = "NET ZEMO - Multimedia Viewer";
// The box with this caption belongs to the help program and not to the panel, so it is searched
// for with pid 0, that is, in all processes.
constexpr const char* kHelpErrorTitle = "ERROR";

// Start hands this caption on to StartPanelWith. The layout "MASTER CONTROL", for example, gives
// "NET ZEMO ", the version and " - MASTER CONTROL".
std::string Title(const std::string& layout) {
    return "NET ZEMO " + std::string(kVersion) + " - " + layout;
}

// A settings file with every key, without sounds or a password; the program directory is where the
// test prefix has the programs.
const SettingsFile kSettingsFile{.audioFile = "",
                                 .startingWarningSound = "",
                                 .endingWarningSound = "",
                                 .usePassword = "NO",
                                 .password = "",
                                 .checkPorts = "PRN",
                                 .moveVideo = "Off",
                                 .posX = "300"};
// Must stay below kSettingsFile: objects of one source file that need run-time initialization are
// set up in the order of their definitions. Tests that need other values copy the struct, change
// fields and build their own lines.
const std::vector<std::string> kSettings = SettingsFileLines(kSettingsFile);

// Starts with one empty part, so n separators give n + 1 parts and empty parts are kept: "a\r\rb"
// split at '\r' gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Whether the file's lines include `line` exactly.
::testing::AssertionResult FileHasLine(const std::string& path, const std::string& line) {
    // An unreadable file gives no value here, which is reported differently from a file that is
    // readable but lacks the line.
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return ::testing::AssertionFailure() << path << " cannot be read";
    // The line break put in front lets the first line match like the others. Anchoring at both
    // ends keeps "PASSWORD = NO" from matching inside "USE PASSWORD = NO", and "PASSWORD = " from
    // matching "PASSWORD = ABC". A last line without a line break at its end does not count.
    if (("\r\n" + *bytes).find("\r\n" + line + "\r\n") != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " has no line " << Quoted(line) << "; it holds:\n" << *bytes;
}

// ---- windows of other processes --------------------------------------------------------------

std::string ClassOf(HWND w) {
    // Starts out zeroed, so a window that has gone in the meantime gives an empty class name that
    // matches none of the names compared here.
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// Asks the window itself with WM_GETTEXT, because GetWindowText does not fetch the text of a
// control in another process. A window that hangs or does not answer within two seconds gives an
// empty string instead of blocking the test.
std::string TextOf(HWND w) {
    char buffer[2048] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                             &length))
        return {};
    // The length comes from the other process's answer, so it is capped at the 2047 characters
    // that fit before the terminating zero.
    return std::string(buffer, std::min<size_t>(length, sizeof buffer - 1));
}

// The non-empty texts of a window's static controls, in creation order.
std::vector<std::string> StaticTexts(HWND window) {
    std::vector<std::string> texts;
    // Walks the direct children only; controls nested inside another control are not visited.
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Window class names do not depend on case and may come back as "Static", hence the
        // comparison in lower case.
        if (Lower(ClassOf(c)) != "static") continue;
        const std::string text = TextOf(c);
        if (!text.empty()) texts.push_back(text);
    }
    return texts;
}

// The captions of a window's visible buttons, in creation order.
std::vector<std::string> ButtonTexts(HWND window) {
    std::vector<std::string> texts;
    // Unlike StaticTexts this keeps empty captions, so a visible button without a caption still
    // shows up as an extra entry when a test compares the whole list.
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (Lower(ClassOf(c)) == "button" && IsWindowVisible(c)) texts.push_back(TextOf(c));
    return texts;
}

// EnumWindows passes its callback a single LPARAM. This struct carries both the condition in and
// the window found out through a pointer in that one value.
struct TopLevelSearch {
    std::function<bool(HWND)> accept;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration at the first match. EnumWindows then returns FALSE too,
// which is why the caller looks at `found` and not at the return value.
BOOL CALLBACK SearchTopLevel(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<TopLevelSearch*>(lp);
    if (!s->accept(w)) return TRUE;
    s->found = w;
    return FALSE;
}

// Polls until a top-level window accepted by `accept` exists; nullptr when none came in time.
HWND WaitForTopLevel(const std::function<bool(HWND)>& accept, DWORD timeoutMs = kWindowTimeoutMs) {
    // The 64-bit tick count does not wrap around in practice, so the deadline can be compared
    // directly.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // A fresh search for each round. The deadline is checked after the search, so a timeout of
        // 0 still looks once and then returns without sleeping.
        TopLevelSearch s{accept};
        EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(kPollMs);
    }
}

// The panel's choice box (one of its QVBOXDIALOG windows other than the password box).
HWND WaitForChoiceBox(DWORD pid, DWORD timeoutMs = kWindowTimeoutMs) {
    return WaitForTopLevel(
        [pid](HWND w) {
            // A message can appear while the password box is still open behind it, as with a
            // refused password. Without the title condition the search could return the password
            // box instead of the message.
            return IsWindowVisible(w) && WindowProcess(w) == pid && ClassOf(w) == qv::DialogWindowClass &&
                   WindowTitle(w) != kPasswordBoxTitle;
        },
        timeoutMs);
}

HWND WaitForPasswordBox(DWORD pid) {
    return WaitForTopLevel([pid](HWND w) {
        return IsWindowVisible(w) && WindowProcess(w) == pid && ClassOf(w) == qv::DialogWindowClass &&
               WindowTitle(w) == kPasswordBoxTitle;
    });
}

// A visible window with the title, of `pid` when not 0.
HWND WaitForTitled(DWORD pid, const std::string& title, DWORD timeoutMs = kWindowTimeoutMs) {
    // Capturing by reference is enough because WaitForTopLevel has finished with the condition
    // before this function returns. A pid of 0 serves windows of programs that the panel starts,
    // whose process ids the test does not know beforehand.
    return WaitForTopLevel(
        [&](HWND w) { return IsWindowVisible(w) && (pid == 0 || WindowProcess(w) == pid) && WindowTitle(w) == title; },
        timeoutMs);
}

// Answers a choice box with button n (its buttons are controls 101, 102, ...) and waits for it to go.
::testing::AssertionResult Answer(HWND box, int n) {
    // Lets a test pass on the result of a failed wait and get a readable failure instead of a
    // message posted to no window.
    if (!box) return ::testing::AssertionFailure() << "no choice box to answer";
    // Button numbers count from 1, so n = 3 posts command 103. The message is posted and not sent,
    // because a sent one would return only after its handler, and a button may open a further box,
    // as button 2 of the options box does.
    PostMessageA(box, WM_COMMAND, 100 + n, 0);
    if (WaitUntil([box] { return !IsWindow(box); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the choice box stays after button " << n;
}

// ---- real input ------------------------------------------------------------------------------

int TextLength(HWND w) {
    // A window that does not answer in time gives -1, which no real text length equals.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return -1;
    return static_cast<int>(length);
}

// Types `text` into an entry field with real keys: into the field that the active box has given the
// focus, or else after a click into it; then waits until the field holds that many more characters.
// The typed text is never read back.
::testing::AssertionResult TypeInto(HWND field, const std::string& text) {
    if (!field) return ::testing::AssertionFailure() << "no such field";
    // The foreground window is a top-level window, so the box around the field is what has to be
    // compared with it.
    HWND top = GetAncestor(field, GA_ROOT);
    // Key presses go to the focused window of the foreground thread, so both conditions must hold.
    // When they do, the click is left out, and the test thereby also uses the focus that the box
    // set by itself.
    if (FocusedWindowOf(field) != field || GetForegroundWindow() != top) {
        if (auto r = ClickOn(field); !r) return r;
        if (!WaitUntil([&] { return FocusedWindowOf(field) == field && GetForegroundWindow() == top; }))
            return ::testing::AssertionFailure()
                   << "a click into field " << GetDlgCtrlID(field) << " did not give it the keyboard";
    }
    // The field may hold text already, so the wait below expects a sum: 0 before and "Secret7"
    // typed gives 7. An empty `text` leaves the expected length equal to the length before, so the
    // password removal case goes through here with no characters to wait for.
    const int before = TextLength(field);
    if (auto r = TypeKeys(text); !r) return r;
    const int expected = before + static_cast<int>(text.size());
    // Real input is handled some time after it is generated. Waiting for the count keeps the next
    // click or key from overtaking characters still on their way; only the length is asked for, as
    // the text itself stays masked.
    if (WaitUntil([&] { return TextLength(field) == expected; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "field " << GetDlgCtrlID(field) << " holds " << TextLength(field)
                                         << " characters after typing " << text.size() << " into " << before;
}

// ---- processes that the panel starts ---------------------------------------------------------

std::map<DWORD, std::string> ProcessesNow() {
    // Maps process id to program name in lower case, so that callers can compare names directly.
    // When no snapshot can be taken the map is empty.
    std::map<DWORD, std::string> processes;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return processes;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        processes[entry.th32ProcessID] = Lower(entry.szExeFile);
    CloseHandle(snapshot);
    return processes;
}

// The names of the programs running now, for a failure's message.
std::vector<std::string> RunningNames() {
    std::vector<std::string> names;
    for (const auto& [pid, exe] : ProcessesNow()) names.push_back(exe + " (" + std::to_string(pid) + ")");
    return names;
}

// Waits for the process to end by itself; ends it when it does not. Returns whether it ended by itself.
bool WaitOrEnd(DWORD pid, DWORD timeoutMs) {
    // SYNCHRONIZE is what allows waiting on the handle and PROCESS_TERMINATE what allows ending
    // the process.
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!h) return true;  // already gone
    // With a timeout of 0 this just asks whether the process has ended already; TearDown uses it
    // that way to end leftovers at once.
    const bool ended = WaitForSingleObject(h, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        // TerminateProcess returns before the process is really gone, so a second wait follows.
        // Only then are its open files released for restoring or removing.
        TerminateProcess(h, 1);
        WaitForSingleObject(h, kExitTimeoutMs);
    }
    CloseHandle(h);
    return ended;
}

// ---- files and registry values put back after each test --------------------------------------

class FileRestorer {
public:
    // Keeps the file's whole contents, or no value when there are none to read. That difference
    // decides in RestoreAll between writing the file back and removing it.
    void Remember(const std::string& path) { saved_.emplace_back(path, ReadWholeFile(path)); }
    void RestoreAll() {
        // Uses EXPECT and not ASSERT, so that one file that cannot be put back does not keep the
        // others from being restored.
        for (const auto& [path, bytes] : saved_) {
            if (bytes) {
                EXPECT_TRUE(WriteWholeFile(path, *bytes)) << "cannot restore " << path;
            } else {
                EXPECT_TRUE(RemoveFile(path)) << "cannot remove " << path;
            }
        }
        // Forgets what was restored, so a second call would do nothing and not overwrite later
        // changes.
        saved_.clear();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The values of one registry key, to be put back as they were.
class RegistryKeyRestorer {
public:
    // Takes its copy of the values on construction, so it must be created before the test or the
    // panel changes the key. A key that is missing at that moment is remembered as missing, and
    // Restore then deletes it.
    RegistryKeyRestorer(HKEY root, std::string path) : root_(root), path_(std::move(path)) {
        HKEY key = nullptr;
        existed_ = RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (!existed_) return;
        DWORD count = 0, longestName = 0, largestData = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName, &largestData,
                         nullptr, nullptr);
        // The reported length leaves out the terminating zero, which RegEnumValueA needs room for.
        std::vector<char> name(longestName + 1);
        // The extra byte keeps the buffer from being empty when the key has no values or only
        // empty ones.
        std::vector<BYTE> data(largestData + 1);
        for (DWORD i = 0; i < count; ++i) {
            // Both sizes are read and overwritten by RegEnumValueA, so they are set to the full
            // buffer sizes again for each value. Otherwise a short name would leave too little
            // room stated for a longer one after it.
            DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
            if (RegEnumValueA(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
                continue;
            // Stores type and raw bytes with their length, so binary data and strings with zeros
            // in them come back unchanged.
            values_[std::string(name.data(), nameLength)] = {type,
                                                             std::string(reinterpret_cast<char*>(data.data()), size)};
        }
        RegCloseKey(key);
    }
    // Restoring in the destructor means that dropping the object puts the key back; TearDown
    // relies on this when it empties keys_.
    ~RegistryKeyRestorer() { Restore(); }

    // Brings the key's values back to the stored set: values added since are deleted and the
    // stored ones written again. Subkeys are left alone, which is why a key and a key inside it
    // each need a restorer of their own.
    void Restore() {
        if (!existed_) {
            // Goes through only when the key has no subkeys, since RegDeleteKeyA refuses to delete
            // a key that still has some on NT systems.
            RegDeleteKeyA(root_, path_.c_str());
            return;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
        DWORD count = 0, longestName = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName, nullptr,
                         nullptr, nullptr);
        std::vector<char> name(longestName + 1);
        // Names are collected first and deleted afterwards. Deleting during the enumeration would
        // shift the indexes: with values 0, 1 and 2, removing 0 turns 1 into 0, and the next index
        // would skip it.
        std::vector<std::string> now;
        for (DWORD i = 0; i < count; ++i) {
            DWORD nameLength = static_cast<DWORD>(name.size());
            if (RegEnumValueA(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
                now.emplace_back(name.data(), nameLength);
        }
        for (const std::string& name : now)
            if (!values_.count(name)) RegDeleteValueA(key, name.c_str());
        // Writes all stored values without checking whether they changed, which covers changed and
        // deleted ones alike.
        for (const auto& [name, value] : values_)
            RegSetValueExA(key, name.c_str(), 0, value.first, reinterpret_cast<const BYTE*>(value.second.data()),
                           static_cast<DWORD>(value.second.size()));
        RegCloseKey(key);
    }

private:
    HKEY root_;
    std::string path_;
    bool existed_ = false;
    // Value name to its registry type and raw data.
    std::map<std::string, std::pair<DWORD, std::string>> values_;
};

// Where the open-file dialog remembers the last folder of each program.
constexpr const char* kComDlgKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32";
// Lies inside kComDlgKey, so it has to be remembered after it. When neither key existed, this one
// must be deleted first.
constexpr const char* kLastVisitedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedMRU";

// ---- fixture ---------------------------------------------------------------------------------

// PanelTest, plus: the Windows configuration files and the registry values that the tests or the
// panel may change are put back, and programs that the panel started (the partner program, the help
// program) are ended.
class DialogTest : public PanelTest {
protected:
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // for here before going on.
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        // Programs of the same names that run already are in this list, and TearDown leaves them
        // alone.
        processesBefore_ = ProcessesNow();
        // These are the contents put back at the end, so they are read before the test body writes
        // files or starts the panel.
        for (const char* name : {"WIN.INI", "SYSTEM.INI", "MPLAYER.INI", "TARVOLT.INI", "QV_TEST.INI"})
            files_.Remember(WindowsFile(name));
        // The outer key goes into keys_ before the inner one, and TearDown empties keys_ from the
        // back.
        RememberKey(kComDlgKey);
        RememberKey(kLastVisitedKey);
    }

    // The order matters: first the programs are ended, then files are put back and removed, then
    // folders, and last the registry keys. A program still running could keep a file open or write
    // it again after it was restored.
    void TearDown() override {
        PanelTest::TearDown();
        // Programs that the panel started and that the test did not end already.
        for (const auto& [pid, exe] : ProcessesNow())
            if (!processesBefore_.count(pid) && kStartedByPanel.count(exe)) WaitOrEnd(pid, 0);
        // The variable belongs to the test process and would otherwise be inherited by programs
        // started in later tests.
        SetEnvironmentVariableA("QV_SIBLING_LOG", nullptr);
        files_.RestoreAll();
        // Files go before folders, because RemoveDirectoryA removes only empty folders.
        for (const std::string& path : removeAtEnd_) RemoveFile(path);
        // Folders were recorded from the outside in, so the list is walked backwards:
        // C:\QVE2E\CLIPS goes before C:\QVE2E.
        for (auto it = directoriesToRemove_.rbegin(); it != directoriesToRemove_.rend(); ++it)
            RemoveDirectoryA(it->c_str());
        // Inner keys first: a key that did not exist goes only once its subkeys have gone.
        while (!keys_.empty()) keys_.pop_back();
    }

    // Writes TARVOLT.INI, starts the panel with `arguments` and waits until it is ready.
    HWND Start(const std::vector<std::string>& settings, const std::string& arguments, const std::string& layout) {
        // Tests check the returned window for null before they use it.
        return StartPanelWith(settings, arguments, Title(layout));
    }

    // Closes the panel, answers the question about the changes with "Yes" and waits for it to end.
    ::testing::AssertionResult CloseSaving(HWND panel) {
        if (!PostCommand(panel, qv::ID_CLOSE)) return ::testing::AssertionFailure() << "cannot post Close";
        HWND box = WaitForChoiceBox(process_->Pid());
        if (!box) return ::testing::AssertionFailure() << "no question about the changes";
        const std::vector<std::string> lines = StaticTexts(box);
        // The wording is checked before the box is answered, so "Yes" is not pressed on some other
        // box that happened to come up.
        if (lines != std::vector<std::string>{"You have made changes.", "Do you wish to save them?"})
            return ::testing::AssertionFailure() << "the close question reads " << QuotedList(lines);
        if (auto r = Answer(box, 1); !r) return r;
        // Tests read TARVOLT.INI right after this, so the panel must have finished and written it
        // before success is returned.
        if (!process_->WaitForExit(kExitTimeoutMs)) return ::testing::AssertionFailure() << "the panel still runs";
        return ::testing::AssertionSuccess();
    }

    // Closes the panel, which has nothing to save: it ends without any question.
    ::testing::AssertionResult CloseWithoutQuestion(HWND panel) {
        if (!PostCommand(panel, qv::ID_CLOSE)) return ::testing::AssertionFailure() << "cannot post Close";
        std::vector<std::string> others;
        if (!WaitForExitWatchingWindows(*process_, panel, kExitTimeoutMs, &others))
            return ::testing::AssertionFailure() << "the panel still runs; other windows: " << QuotedList(others);
        // Having ended is not enough: a window that came up and went away again while the panel
        // was closing also fails the check.
        if (!others.empty())
            return ::testing::AssertionFailure() << "windows appeared while closing: " << QuotedList(others);
        return ::testing::AssertionSuccess();
    }

    // Makes Wine present Windows 98 to QVBOX.EXE alone; undone at test end.
    ::testing::AssertionResult PresentWindows98() {
        // Both keys are remembered before the change, outer one first. The setting then stays
        // until TearDown, so panels started later in the same test see Windows 98 as well.
        RememberKey(kAppDefaultsKey);
        RememberKey(kPanelAppDefaultsKey);
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kPanelAppDefaultsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return ::testing::AssertionFailure() << "cannot create HKCU\\" << kPanelAppDefaultsKey;
        const char version[] = "win98";
        // The size includes the terminating zero, as REG_SZ data should. The result is kept in a
        // variable so that the key is closed before a failure returns.
        const LONG r =
            RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS) return ::testing::AssertionFailure() << "cannot set the Version value";
        return ::testing::AssertionSuccess();
    }

    // Creates the folders of `path` and the file with a few bytes; both go at test end.
    ::testing::AssertionResult CreateMediaFile(const std::string& path) {
        // Searching from index 3 skips the drive's own backslash. For C:\QVE2E\CLIPS\Sea Clip.MPG
        // the first hit is at index 8, which gives C:\QVE2E, and the next gives C:\QVE2E\CLIPS;
        // the file name has no backslash after it and ends the loop.
        for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1)) {
            const std::string folder = path.substr(0, i);
            // Folders that exist already are neither created nor recorded, so the program
            // directory, for one, is not put on the list for removal.
            if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
                if (!CreateDirectoryA(folder.c_str(), nullptr))
                    return ::testing::AssertionFailure() << "cannot create " << folder << " (" << GetLastError() << ")";
                directoriesToRemove_.push_back(folder);
            }
        }
        // Recorded before writing, so that a file left by a failed write is removed too.
        removeAtEnd_.push_back(path);
        if (!WriteWholeFile(path, "test video")) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }

    // The file that the stand-ins of the product's programs append their command lines to.
    std::string UseSiblingLog() {
        // GetTempPathA returns the folder with a backslash at its end, so the file name can follow
        // directly.
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        const std::string path = std::string(folder) + "qv_e2e_dialogs_siblings.log";
        RemoveFile(path);
        removeAtEnd_.push_back(path);
        // A process gets its copy of the environment when it starts, and the partner program gets
        // it by way of the panel. The log must therefore be set up before the panel is started.
        SetEnvironmentVariableA("QV_SIBLING_LOG", path.c_str());
        return path;
    }

    // ASSERT_TRUE returns only from this helper, so a caller that must not go on after a failure
    // checks HasFatalFailure itself.
    void WriteWindowsFile(const std::string& name, const std::vector<std::string>& lines) {
        ASSERT_TRUE(WriteWholeFile(WindowsFile(name), CrLfLines(lines))) << "cannot write " << WindowsFile(name);
    }

private:
    // Names are in lower case because ProcessesNow delivers them that way. Other new processes are
    // left running, since they need not come from the panel.
    const std::set<std::string> kStartedByPanel = {"vantrel.exe", "winhlp32.exe"};
    std::map<DWORD, std::string> processesBefore_;
    FileRestorer files_;
    std::vector<std::string> removeAtEnd_;
    std::vector<std::string> directoriesToRemove_;
    std::vector<std::unique_ptr<RegistryKeyRestorer>> keys_;  // outer keys before the keys inside them

    void RememberKey(const char* path) {
        keys_.push_back(std::make_unique<RegistryKeyRestorer>(HKEY_CURRENT_USER, path));
    }
};

// ---- the password box ------------------------------------------------------------------------

using PasswordBox = DialogTest;

// Each case starts a panel of its own with a stored password, checks the box, types the passwords
// and then reads what the closed panel saved. The suite name is an alias for DialogTest, so it
// shares that fixture while its tests run under their own name.
TEST_F(PasswordBox, PasswordsTypedIntoTheMaskedFieldsAreSavedInUpperCase) {
    struct Case {
        const char* name;
        const char* storedPassword;
        const char* storedUse;
        const char* current;  // typed into field 401; nullptr: the box has no such field
        const char* typed;    // into 402
        const char* retyped;  // into 403
        int rockerClicks;
        const char* savedPassword;
        const char* savedUse;
    };
    const Case cases[] = {
        {"a first password, use switched on", "", "NO", nullptr, "Secret7", "sEcReT7", 1, "SECRET7", "YES"},
        {"a first password, use left off", "", "NO", nullptr, "abc", "ABC", 0, "ABC", "NO"},
        {"changed after the current one in lower case", "SECRET7", "YES", "secret7", "New.Word", "new.word", 0,
         "NEW.WORD", "YES"},
        {"removed, use switched off", "SECRET7", "YES", "Secret7", "", "", 1, "", "NO"},
        // The screen saver reads the stored password without the blanks an older panel left after it.
        {"an older panel's password with blanks after it, typed as the saver reads it", "SECRET7  ", "YES", "secret7",
         "next", "NEXT", 0, "NEXT", "YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile settings = kSettingsFile;
        settings.usePassword = c.storedUse;
        settings.password = c.storedPassword;
        HWND panel = Start(SettingsFileLines(settings), "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        // Noted before the box opens, because the panel moves out of sight while it is up and has
        // to come back to exactly this place.
        const RECT placed = WindowRect(panel);
        ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
        HWND box = WaitForPasswordBox(process_->Pid());
        ASSERT_TRUE(box) << "no password box";

        ASSERT_TRUE(RoundTrips(box)) << "the box runs its loop";
        // A null `current` goes with an empty stored password: there is nothing to confirm, so the
        // box has one field fewer and another heading.
        const bool hasCurrent = c.current != nullptr;
        EXPECT_EQ(TextOf(GetDlgItem(box, qv::ID_PASSWORD_HEADING)),
                  hasCurrent ? "Enter Current and New Password" : "Enter New Password");
        EXPECT_EQ(GetDlgItem(box, qv::ID_CURRENT_PASSWORD) != nullptr, hasCurrent);
        EXPECT_EQ(WindowRect(panel).left, -800) << "the panel is out of sight while the box is open";
        HWND first = GetDlgItem(box, hasCurrent ? qv::ID_CURRENT_PASSWORD : qv::ID_NEW_PASSWORD);
        EXPECT_EQ(FocusedWindowOf(box), first) << "the box puts the focus into its first field";
        for (int id : {qv::ID_CURRENT_PASSWORD, qv::ID_NEW_PASSWORD, qv::ID_RETYPE_PASSWORD}) {
            HWND field = GetDlgItem(box, id);
            // GetDlgItem gives null for the current-password field when no password is stored;
            // that absence was checked above.
            if (!field) continue;
            EXPECT_TRUE(GetWindowLongA(field, GWL_STYLE) & ES_PASSWORD) << "field " << id << " is masked";
            // Starts at 0, so a field that does not answer fails the check like one without a mask
            // character. The style alone would not prove masking, since the character can be
            // changed separately.
            DWORD_PTR mask = 0;
            SendMessageTimeoutA(field, EM_GETPASSWORDCHAR, 0, 0, SMTO_ABORTIFHUNG, 2000, &mask);
            EXPECT_NE(mask, 0u) << "field " << id << " shows a mask character";
        }

        HWND rocker = GetDlgItem(box, qv::ID_USE_PASSWORD_ROCKER);
        // Compared as optionals, so a rocker whose state cannot be read equals neither on nor off
        // and fails.
        EXPECT_EQ(RockerIsOn(box, qv::ID_USE_PASSWORD_ROCKER), std::optional<bool>(std::string(c.storedUse) == "YES"));
        for (int i = 0; i < c.rockerClicks; ++i) {
            // Waiting for the state to differ from the one before the click makes sure that this
            // click has taken effect before another click or the typing follows.
            const std::optional<bool> before = RockerIsOn(box, qv::ID_USE_PASSWORD_ROCKER);
            ASSERT_TRUE(ClickOn(rocker));
            ASSERT_TRUE(WaitUntil([&] { return RockerIsOn(box, qv::ID_USE_PASSWORD_ROCKER) != before; }))
                << "the rocker did not switch";
        }
        EXPECT_EQ(RockerIsOn(box, qv::ID_USE_PASSWORD_ROCKER), std::optional<bool>(std::string(c.savedUse) == "YES"));

        if (hasCurrent) {
            ASSERT_TRUE(TypeInto(GetDlgItem(box, qv::ID_CURRENT_PASSWORD), c.current));
        }
        // TypeInto clicks the field first unless it has the focus already, so the order of the
        // fields in the box does not matter here.
        ASSERT_TRUE(TypeInto(GetDlgItem(box, qv::ID_NEW_PASSWORD), c.typed));
        ASSERT_TRUE(TypeInto(GetDlgItem(box, qv::ID_RETYPE_PASSWORD), c.retyped));
        // TypeInto has waited for the last characters to arrive, so Enter cannot overtake them.
        ASSERT_TRUE(PressKey(VK_RETURN));  // the box's default button, "&OK"

        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "the box stays open after Enter";
        // Polled and not checked once, because the panel may move back a moment after the box has
        // gone.
        EXPECT_TRUE(WaitUntil([&] {
            const RECT r = WindowRect(panel);
            return r.left == placed.left && r.top == placed.top;
        })) << "the panel is back in its place";
        ASSERT_TRUE(RoundTrips(panel));
        // The timeout of 0 means a single look, so the expected absence of a message does not cost
        // a full waiting time.
        EXPECT_EQ(WaitForChoiceBox(process_->Pid(), 0), nullptr) << "no message follows an accepted password";

        // Every case changes the password, some also its use, so the question about saving is
        // expected each time.
        ASSERT_TRUE(CloseSaving(panel));
        // For the removed password the expected line is "PASSWORD = " with the blank at its end,
        // as the comparison is exact.
        EXPECT_TRUE(FileHasLine(WindowsFile("TARVOLT.INI"), std::string("PASSWORD = ") + c.savedPassword));
        EXPECT_TRUE(FileHasLine(WindowsFile("TARVOLT.INI"), std::string("USE PASSWORD = ") + c.savedUse));
        // The default "-" tells a missing key from a stored password that is empty.
        EXPECT_EQ(ReadProfile(WindowsFile("TARVOLT.INI"), "** System Info **", "PASSWORD", "-"), c.savedPassword)
            << "the screen saver, which reads the file through the profile functions, gets the same password";
        // The next case starts its own panel, so this one must be finished with first.
        EndStartedProcesses();
    }
}

// Each case is refused for one reason only, so the message names that reason: with a wrong current
// password, for instance, the two new ones agree. The box must then keep its contents, put the
// focus where the user has to type again and still be cancellable.
TEST_F(PasswordBox, RefusedPasswordsAreReportedAndTheBoxStaysOpen) {
    struct Case {
        const char* name;
        const char* current;
        const char* typed;
        const char* retyped;
        const char* message;
        int focusAfter;  // the field to type into again
    };
    const Case cases[] = {
        {"a wrong current password", "secret8", "other", "other", "Incorrect current password.",
         qv::ID_CURRENT_PASSWORD},
        {"new passwords that differ", "secret7", "other", "otter", "New passwords do not match.",
         qv::ID_RETYPE_PASSWORD},
        {"a current password typed with a blank in front", " secret7", "other", "other", "Incorrect current password.",
         qv::ID_CURRENT_PASSWORD},
        // The screen saver would read these back otherwise: without the blank, without the quotes.
        {"a new password ending with a blank", "secret7", "other ", "other ",
         "A password cannot begin or end with a blank.", qv::ID_RETYPE_PASSWORD},
        {"a new password in quotes", "secret7", "'other'", "'other'", "A password cannot be put in quotes.",
         qv::ID_RETYPE_PASSWORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile settings = kSettingsFile;
        settings.usePassword = "YES";
        settings.password = "SECRET7";
        HWND panel = Start(SettingsFileLines(settings), "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
        HWND box = WaitForPasswordBox(process_->Pid());
        ASSERT_TRUE(box) << "no password box";
        HWND current = GetDlgItem(box, qv::ID_CURRENT_PASSWORD), typed = GetDlgItem(box, qv::ID_NEW_PASSWORD),
             retyped = GetDlgItem(box, qv::ID_RETYPE_PASSWORD);
        ASSERT_TRUE(TypeInto(current, c.current));
        ASSERT_TRUE(TypeInto(typed, c.typed));
        ASSERT_TRUE(TypeInto(retyped, c.retyped));
        ASSERT_TRUE(PressKey(VK_RETURN));

        // The password box is open at this point and has the same class; WaitForChoiceBox skips it
        // by its title.
        HWND message = WaitForChoiceBox(process_->Pid());
        ASSERT_TRUE(message) << "no message";
        EXPECT_EQ(StaticTexts(message), std::vector<std::string>{c.message});
        EXPECT_EQ(ButtonTexts(message), std::vector<std::string>{"&OK"});
        ASSERT_TRUE(Answer(message, 1));

        ASSERT_TRUE(RoundTrips(panel));
        ASSERT_TRUE(IsWindow(box)) << "the box stays open for another try";
        // Lengths stand in for the contents, which the test does not read from masked fields. "
        // secret7" must still count 8, so the blank in front has been kept as well.
        EXPECT_EQ(TextLength(current), static_cast<int>(std::strlen(c.current))) << "the fields keep what was typed";
        EXPECT_EQ(TextLength(typed), static_cast<int>(std::strlen(c.typed)));
        EXPECT_EQ(TextLength(retyped), static_cast<int>(std::strlen(c.retyped)));
        EXPECT_TRUE(WaitUntil([&] { return FocusedWindowOf(box) == GetDlgItem(box, c.focusAfter); }))
            << "the focus goes to the field to type again";

        // The foreground returns to the box some time after the message has gone. An Escape
        // pressed earlier would go to whatever window is in front at that moment.
        ASSERT_TRUE(WaitUntil([box] { return GetForegroundWindow() == box; }))
            << "the box is the foreground window again";
        ASSERT_TRUE(PressKey(VK_ESCAPE));  // "&Cancel"
        message = WaitForChoiceBox(process_->Pid());
        ASSERT_TRUE(message) << "no message after Cancel";
        EXPECT_EQ(StaticTexts(message), std::vector<std::string>{"Password was not changed."});
        // Unlike the message about a refused password, the one after Cancel comes when the
        // password box is gone already.
        EXPECT_FALSE(IsWindow(box));
        ASSERT_TRUE(Answer(message, 1));
        ASSERT_TRUE(CloseWithoutQuestion(panel)) << "a refused password changes no setting";
        EXPECT_TRUE(FileHasLine(WindowsFile("TARVOLT.INI"), "PASSWORD = SECRET7"));
        EndStartedProcesses();
    }
}

// ---- play location and system monitor ----------------------------------------------------------

class PlayAndMonitorChoices : public DialogTest {
protected:
    // Starts the panel on `settings` in the Screen Saver layout and opens the box of `command`.
    HWND OpenBox(const std::vector<std::string>& settings, int command, HWND& panel) {
        panel = Start(settings, "Screen Saver", "SCREEN SAVER");
        if (!panel || !PostCommand(panel, command)) return nullptr;
        return WaitForChoiceBox(process_->Pid());
    }
};

TEST_F(PlayAndMonitorChoices, TheChosenButtonIsSavedAsItsValue) {
    struct Case {
        const char* name;
        int command;
        std::vector<std::string> lines;
        std::vector<std::string> buttons;
        int button;
        const char* savedLine;
    };
    const Case cases[] = {
        {"Play Location, Random",
         qv::ID_PLAY_LOCATION,
         {"Video playback location:", " - Always Centered", " - Move Randomly", " - Cycle Through Nine Tiled Positions",
          "- or Full Screen (MPEG/AVI Only)"},
         {"&Center", "&Random", "&Tiled", "&Full"},
         2,
         "MOVE VIDEO WINDOW DURRING PLAY = Random"},
        {"System Mon, Both",
         qv::ID_SYSTEM_MON,
         {"Digital Video can slow system processes.  The System",
          "Monitor checks for printer and/or comm port activity while",
          "the screen saver is active and halts video playback if",
          "needed. It is strongly advised that you click on 'Both'."},
         {"&Printer", "&Comm Ports", "&Both", "&None"},
         3,
         "CHECK I/O PORTS = PRN/COM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = nullptr;
        HWND box = OpenBox(kSettings, c.command, panel);
        ASSERT_TRUE(box) << "no choice box";
        EXPECT_EQ(StaticTexts(box), c.lines);
        EXPECT_EQ(ButtonTexts(box), c.buttons);
        ASSERT_TRUE(Answer(box, c.button));
        ASSERT_TRUE(CloseSaving(panel));
        EXPECT_TRUE(FileHasLine(WindowsFile("TARVOLT.INI"), c.savedLine));
        EndStartedProcesses();
    }
}

// Stored "PRN+COM" and an empty location preselect Comm Ports and Center. Every way of pressing a
// button stores its value, the preselected one's too (COM, Off), so the close asks; leaving the box
// without a button (Esc, its Close) keeps the stored text, and the panel closes without a question.
TEST_F(PlayAndMonitorChoices, APressedButtonStoresItsValueAndLeavingTheBoxKeepsTheStoredText) {
    SettingsFile stored;
    stored.checkPorts = "PRN+COM";
    stored.moveVideo = "";
    const std::vector<std::string> settings = SettingsFileLines(stored);
    using Press = std::function<::testing::AssertionResult(HWND box)>;
    const auto keys = [](std::vector<WORD> k) -> Press { return [k](HWND) { return Chord(k); }; };
    const Press click = [](HWND box) { return ClickOn(GetDlgItem(box, 102)); };
    const Press altF4 = [](HWND box) { return ChordWithEffect({VK_MENU, VK_F4}, [box] { return !IsWindow(box); }); };
    struct Case {
        const char* name;
        int command;
        Press press;
        const char* savedLine;  // nullptr: no change
    };
    const Case cases[] = {
        {"Play Location, Enter", qv::ID_PLAY_LOCATION, keys({VK_RETURN}), "MOVE VIDEO WINDOW DURRING PLAY = Off"},
        {"Play Location, Space", qv::ID_PLAY_LOCATION, keys({VK_SPACE}), "MOVE VIDEO WINDOW DURRING PLAY = Off"},
        {"Play Location, its letter", qv::ID_PLAY_LOCATION, keys({'C'}), "MOVE VIDEO WINDOW DURRING PLAY = Off"},
        {"System Mon, a click", qv::ID_SYSTEM_MON, click, "CHECK I/O PORTS = COM"},
        {"System Mon, its letter", qv::ID_SYSTEM_MON, keys({'C'}), "CHECK I/O PORTS = COM"},
        {"System Mon, Esc", qv::ID_SYSTEM_MON, keys({VK_ESCAPE}), nullptr},
        {"Play Location, Alt+F4", qv::ID_PLAY_LOCATION, altF4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = nullptr;
        HWND box = OpenBox(settings, c.command, panel);
        ASSERT_TRUE(box) << "no choice box";
        SetForegroundWindow(box);
        ASSERT_TRUE(WaitUntil([box] { return GetForegroundWindow() == box; })) << "the box has no keyboard";
        ASSERT_TRUE(c.press(box));
        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "the box stays open";
        if (c.savedLine) {
            ASSERT_TRUE(CloseSaving(panel));
            EXPECT_TRUE(FileHasLine(WindowsFile("TARVOLT.INI"), c.savedLine));
        } else {
            ASSERT_TRUE(CloseWithoutQuestion(panel));
            EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(settings));
        }
        EndStartedProcesses();
    }
}

// ---- the session's end while a box is open -------------------------------------------------------

using LogOffWithABox = DialogTest;

// What the panel answers when the session asks whether it may end, or nothing when it does not answer.
std::optional<bool> SessionMayEnd(HWND panel) {
    DWORD_PTR fine = 0;
    if (!SendMessageTimeoutA(panel, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kExitTimeoutMs, &fine))
        return std::nullopt;
    return fine != 0;
}

// With a box open the session may end unless something would be lost: the options box, the maker's
// information or the empty password box let it end and stay as they were; a password typed into the
// password box, or unsaved changes behind a choice box, hold it.
TEST_F(LogOffWithABox, OnlyUnsavedChangesOrATypedPasswordHoldTheSessionsEnd) {
    HWND panel = Start(kSettings, "Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    const DWORD pid = process_->Pid();

    ASSERT_TRUE(PostCommand(panel, qv::ID_OPTIONS));
    HWND options = WaitForChoiceBox(pid);
    ASSERT_TRUE(options) << "no options box";
    EXPECT_EQ(SessionMayEnd(panel), std::optional<bool>(true)) << "the options box";
    EXPECT_TRUE(IsWindow(options) && IsWindowVisible(options));
    ASSERT_TRUE(Answer(options, 2));  // Tarvolt: the maker's information
    HWND maker = WaitForTitled(pid, kMakerBoxTitle);
    ASSERT_TRUE(maker) << "no maker box";
    EXPECT_EQ(SessionMayEnd(panel), std::optional<bool>(true)) << "the maker's information";
    PostMessageA(GetDlgItem(maker, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([maker] { return !IsWindow(maker); })) << "the maker box stays";

    ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
    HWND box = WaitForPasswordBox(pid);
    ASSERT_TRUE(box) << "no password box";
    EXPECT_EQ(SessionMayEnd(panel), std::optional<bool>(true)) << "the password box, nothing typed";
    ASSERT_TRUE(TypeInto(GetDlgItem(box, qv::ID_NEW_PASSWORD), "zebra7"));
    EXPECT_EQ(SessionMayEnd(panel), std::optional<bool>(false)) << "the password box, a password typed";
    EXPECT_TRUE(WaitUntil([box] { return GetForegroundWindow() == box; })) << "the password box is not in front";
    PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "the password box stays";
    HWND message = WaitForChoiceBox(pid);
    ASSERT_TRUE(message) << "no message after Cancel";
    ASSERT_TRUE(Answer(message, 1));

    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
    ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY_LOCATION));
    HWND choice = WaitForChoiceBox(pid);
    ASSERT_TRUE(choice) << "no choice box";
    EXPECT_EQ(SessionMayEnd(panel), std::optional<bool>(false)) << "a choice box, with unsaved changes";
    PostMessageA(choice, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([choice] { return !IsWindow(choice); })) << "Esc leaves the choice box open";
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND question = WaitForChoiceBox(pid);
    ASSERT_TRUE(question) << "the changes were lost";
    ASSERT_TRUE(Answer(question, 2));  // No
    EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(kSettings)) << "nothing was saved";
}

// ---- the video's open-file dialog ----------------------------------------------------------------

using VideoSelection = DialogTest;

HWND WaitForFileDialog(DWORD pid) {
    return WaitForTitled(pid, kFileDialogTitle);
}

TEST_F(VideoSelection, TypedPathSetsTheLabelAndIsSavedWhileCancelKeepsTheVideo) {
    const std::string chosen = "C:\\QVE2E\\CLIPS\\Sea Clip.MPG";
    const std::string missing = "C:\\QVE2E\\CLIPS\\NOSUCH.MPG";
    // 250 characters: more than the dialog's buffer of 240 holds.
    std::string longPath = "C:\\QVE2E\\LONG";
    while (longPath.size() < 200) longPath += "\\" + std::string(40, 'D');
    // The start has 13 characters and each folder adds 41, so the loop stops after five folders at
    // 218. This backslash makes 219, the 27 letters appended next make 246, and ".MPG" completes
    // 250.
    longPath += '\\';
    longPath.append(250 - longPath.size() - 4, 'N');
    longPath += ".MPG";
    ASSERT_EQ(longPath.size(), 250u);
    // The two existing files are created and `missing` is not, though its folder exists, so the
    // only thing wrong with that path is the absent file. The long path stays below MAX_PATH and
    // its file really exists, which leaves its length as the reason for keeping the old video.
    ASSERT_TRUE(CreateMediaFile(chosen));
    ASSERT_TRUE(CreateMediaFile(longPath));

    struct Case {
        const char* name;
        const char* typed;  // nullptr: the dialog is cancelled
        const char* label;
        const char* savedFile;
    };
    // The pointers lead into the strings above, which must therefore stay alive and unchanged
    // until the loop has ended.
    const Case cases[] = {
        {"a typed existing file", chosen.c_str(), "Media File is sea clip.mpg", chosen.c_str()},
        {"cancel", nullptr, "Media File is intro.avi", "C:\\VIDEOS\\INTRO.AVI"},
        {"a typed name that does not exist", missing.c_str(), "Media File is intro.avi", "C:\\VIDEOS\\INTRO.AVI"},
        {"a path longer than the dialog's buffer", longPath.c_str(), "Media File is intro.avi",
         "C:\\VIDEOS\\INTRO.AVI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = Start(kSettings, "Screen Saver", "SCREEN SAVER");
        ASSERT_TRUE(panel);
        EXPECT_EQ(ControlText(panel, qv::ID_MEDIA_FILE), "Media File is intro.avi");
        ASSERT_TRUE(PostCommand(panel, qv::ID_SELECT_VIDEO));
        HWND dialog = WaitForFileDialog(process_->Pid());
        ASSERT_TRUE(dialog) << "no open-file dialog";
        if (c.typed) {
            HWND name = GetDlgItem(dialog, kFileNameBoxId);
            ASSERT_TRUE(name) << "the dialog has no file-name box";
            // The path is put into the box in one message rather than typed, since key handling is
            // not what this test is about.
            ASSERT_TRUE(SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed), SMTO_ABORTIFHUNG,
                                            2000, nullptr));
            // Posted, so the test does not block inside the dialog while the click is being
            // handled.
            PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        } else {
            PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        }
        // This holds for the missing file and the overlong path as well: the dialog is expected to
        // close and leave the old video in place, not to stay open for a correction.
        ASSERT_TRUE(WaitUntil([dialog] { return !IsWindow(dialog); })) << "the dialog stays open";
        // The label is set after the dialog closes, so it is polled. It shows the bare file name
        // in lower case: "Sea Clip.MPG" becomes "sea clip.mpg".
        ASSERT_TRUE(WaitUntil([&] { return ControlText(panel, qv::ID_MEDIA_FILE) == std::string(c.label); }))
            << "the label reads " << Quoted(ControlText(panel, qv::ID_MEDIA_FILE).value_or("?"));
        // A video chosen in the Screen Saver layout is a change; a video kept as it was is none.
        const bool chosenVideo = std::string(c.savedFile) != "C:\\VIDEOS\\INTRO.AVI";
        if (chosenVideo)
            ASSERT_TRUE(CloseSaving(panel));
        else
            ASSERT_TRUE(CloseWithoutQuestion(panel));
        // Unlike the label, the saved line keeps the full path and its case as typed.
        EXPECT_TRUE(FileHasLine(WindowsFile("TARVOLT.INI"), std::string("ANIMATION FILE = ") + c.savedFile));
        EndStartedProcesses();
    }
}

TEST_F(VideoSelection, FileTypesComeFromTheMultimediaConfigurationOnlyOnWindows98) {
    // Devices described in MPLAYER.INI; a description is taken from at most 25 characters, after
    // its first ", ", and shown with at most 19.
    WriteWindowsFile("MPLAYER.INI", {
                                        "[Devices]",
                                        "AVIVideo=AVIVideo, Video for Windows",
                                        "Animation=Animation, Autodesk",
                                        "QTWVideo=QuickTime",
                                        "Long=A Very Long Device Description",
                                    });
    WriteWindowsFile("WIN.INI", {
                                    "[windows]", "Run=", "[MCI Extensions]", "avi=AVIVideo", "fli=Animation",
                                    "mov=QTWVideo", "flc=Animation",
                                    "mpg=MPEGVideo",    // the fixed MPEG pair covers it
                                    "wav=waveaudio",    // audio: the fixed audio pair
                                    "; rmi=sequencer",  // a comment
                                    "jpg=Viewer",       // pictures are not played
                                    "dl=Animation",     // fills Autodesk's patterns past 12 characters
                                    "ani=Animation",    // so this one goes to "More Autodesk"
                                    "av=Anything",      // described as MPEG Files: "More MPEG Files"
                                    "lng=Long",
                                    "xyz=Unknown",  // a device MPLAYER.INI does not describe
                                    "",
                                    // Windows 3.1's own next section: its name holds "mpa", and it still ends
                                    // the section, so its flags are no file types.
                                    "[Compatibility]", "NOTSHELL=0x0001", "PIXIE=0x0040", "CP=0x0040",
                                    "vob=AVIVideo",  // after the section: not read
                                });
    if (HasFatalFailure()) return;

    struct Case {
        const char* name;
        bool windows98;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"NT, as Wine presents itself by default",
         false,
         {"MPEG Files", "Video For Windows", "Quicktime Files", "All Files"}},
        {"Windows 98 for QVBOX.EXE",
         true,
         {"MPEG Files", "More MPEG Files", "Video for Windo", "Autodesk", "More Autodesk", "QuickTime",
          "A Very Long Device ", "Unknown", "Audio Files", "All Files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.windows98) {
            ASSERT_TRUE(PresentWindows98());
        }
        HWND panel = Start(kSettings, "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, qv::ID_SELECT_VIDEO));
        HWND dialog = WaitForFileDialog(process_->Pid());
        ASSERT_TRUE(dialog) << "no open-file dialog";
        EXPECT_EQ(FileTypes(dialog), c.types);
        DWORD_PTR selected = 99;
        SendMessageTimeoutA(GetDlgItem(dialog, kFileTypeListId), CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selected);
        EXPECT_EQ(selected, 0u) << "the first pair is selected";
        PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([dialog] { return !IsWindow(dialog); })) << "the dialog stays open";
        ASSERT_TRUE(CloseWithoutQuestion(panel)) << "the Master Control layout marks no change";
        EndStartedProcesses();
    }
}

// ---- options, the maker's information, the partner's program and the help ------------------------

using OptionsAndHelp = DialogTest;

// Opens the options box and checks its texts.
HWND OpenOptions(HWND panel, DWORD pid) {
    // Returns null when the command cannot be posted or no box comes, and the callers check for
    // it. The texts use EXPECT because ASSERT cannot be used in a function that returns a value.
    if (!PostCommand(panel, qv::ID_OPTIONS)) return nullptr;
    HWND box = WaitForChoiceBox(pid);
    if (!box) return nullptr;
    EXPECT_EQ(StaticTexts(box),
              (std::vector<std::string>{"OPTIONS:", "Info on NET ZEMO", "Info on Tarvolt Sofware, Inc.",
                                        "Info on Vantrel Multimedia, Inc."}));
    // The captions come back as stored, with the & that marks the access key. Their order gives
    // the numbers for Answer: 1 for the help, 2 for the maker box, 3 for the partner program and 4
    // for Cancel.
    EXPECT_EQ(ButtonTexts(box), (std::vector<std::string>{"NET &ZEMO", "&Tarvolt", "V&antrel", "&Cancel"}));
    return box;
}

TEST_F(OptionsAndHelp, TarvoltShowsTheMakerBoxAndCancelDoesNothing) {
    HWND panel = Start(kSettings, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    HWND options = OpenOptions(panel, process_->Pid());
    ASSERT_TRUE(options) << "no options box";
    ASSERT_TRUE(Answer(options, 2));

    HWND maker = WaitForTitled(process_->Pid(), kMakerBoxTitle);
    ASSERT_TRUE(maker) << "no maker box";
    // The maker box takes the options box's place: that one goes while the maker box is up, and
    // the maker box keeps the activation.
    EXPECT_TRUE(WaitUntil([options] { return !IsWindow(options); })) << "the options box stays under the maker box";
    // Looked at again after the options box has gone, because Windows destroys an owned window
    // together with its owner. A maker box owned by the options box would vanish at this point.
    EXPECT_TRUE(IsWindow(maker) && IsWindowVisible(maker));
    EXPECT_EQ(GetForegroundWindow(), maker);
    const std::vector<std::string> texts = StaticTexts(maker);
    // Stops the test here when the count is wrong, since the next line uses the first element.
    ASSERT_EQ(texts.size(), 1u) << QuotedList(texts);
    const std::vector<std::string> lines = SplitAt(texts[0], '\r');
    // Seven lines means six carriage returns in one static text. The count must hold before the
    // lines are looked up by index below.
    ASSERT_EQ(lines.size(), 7u) << "seven lines split by carriage returns: " << QuotedList(lines);
    EXPECT_EQ(lines[0], std::string("NET ZEMO ") + kVersion);
    EXPECT_EQ(lines[1], "Tarvolt Sofware, Inc.");
    // rfind with position 0 tests the beginning of the line only, so what follows the label is
    // left open.
    EXPECT_EQ(lines[4].rfind("FAX: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("E-mail: ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("Internet: ", 0), 0u) << lines[6];
    EXPECT_EQ(ButtonTexts(maker), std::vector<std::string>{"OK"});
    PostMessageA(GetDlgItem(maker, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([maker] { return !IsWindow(maker); })) << "the maker box stays";
    ASSERT_TRUE(RoundTrips(panel));

    // Opening the box a second time also shows that the panel accepts the command again after the
    // maker box has closed.
    options = OpenOptions(panel, process_->Pid());
    ASSERT_TRUE(options) << "no options box the second time";
    ASSERT_TRUE(Answer(options, 4));  // "_Cancel"
    ASSERT_TRUE(RoundTrips(panel));
    EXPECT_TRUE(VisibleWindowsOf(process_->Pid()) == std::vector<HWND>{panel}) << "Cancel opens nothing";
    ASSERT_TRUE(CloseWithoutQuestion(panel)) << "the options box changes no setting";
}

TEST_F(OptionsAndHelp, VantrelStartsThePartnerProgramWithTheMediaFile) {
    struct Case {
        const char* name;
        const char* animationFile;
        const char* commandLine;
    };
    const Case cases[] = {
        {"with a media file", "C:\\VIDEOS\\INTRO.AVI", "C:\\NETZEMO\\VANTREL.EXE C:\\VIDEOS\\INTRO.AVI"},
        {"without a media file", "", "C:\\NETZEMO\\VANTREL.EXE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called for each case before Start, so the panel inherits the variable and the log begins
        // empty.
        const std::string log = UseSiblingLog();
        SettingsFile settings = kSettingsFile;
        settings.animationFile = c.animationFile;
        HWND panel = Start(SettingsFileLines(settings), "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        HWND options = OpenOptions(panel, process_->Pid());
        ASSERT_TRUE(options) << "no options box";
        ASSERT_TRUE(Answer(options, 3));

        // The window belongs to another process whose id is not known yet, hence pid 0.
        HWND partner = WaitForTitled(0, "Vantrel Multimedia");
        ASSERT_TRUE(partner) << "the partner program shows no window";
        // Read while the window still exists; after it has closed the id could no longer be
        // obtained from it.
        const DWORD partnerPid = WindowProcess(partner);
        EXPECT_NE(partnerPid, process_->Pid());
        // The line break is written last, so waiting for it avoids comparing a line that is only
        // half written.
        ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(log).value_or("").find('\n') != std::string::npos; }))
            << "the partner program logged no command line";
        // Equality with one whole line also shows that the program was started once and not twice.
        EXPECT_EQ(ReadWholeFile(log), std::string(c.commandLine) + "\n");
        EXPECT_TRUE(RoundTrips(panel)) << "the panel goes on";

        PostMessageA(partner, WM_CLOSE, 0, 0);
        // True only if the program ended by itself after WM_CLOSE. Otherwise it is ended by force,
        // so it does not linger into the next case.
        EXPECT_TRUE(WaitOrEnd(partnerPid, kExitTimeoutMs)) << "the partner program did not close";
        ASSERT_TRUE(CloseWithoutQuestion(panel)) << "starting the partner program changes no setting";
        EndStartedProcesses();
    }
}

// F1 pressed in the options box or the password box opens the help, as on the panel; the box stays
// open and takes the keyboard again once the help program's box is answered.
TEST_F(OptionsAndHelp, F1InTheOptionsBoxAndThePasswordBoxOpensTheHelp) {
    struct Case {
        const char* name;
        int control;
        std::string box;  // its title; empty: a choice box
    };
    const Case cases[] = {
        {"the options box", qv::ID_OPTIONS, ""},
        {"the password box", qv::ID_PASSWORD, "Change Password"},
    };
    // A help file that is there, though no real one: the help program opens it and reports it.
    ASSERT_TRUE(CreateMediaFile(std::string(kPanelDirectory) + "\\NET_ZEMO.HLP"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = Start(kSettings, "Screen Saver", "SCREEN SAVER");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, c.control));
        HWND box = c.box.empty() ? WaitForChoiceBox(process_->Pid()) : WaitForTitled(process_->Pid(), c.box);
        ASSERT_TRUE(box) << "the box did not open";
        ASSERT_TRUE(WaitUntil([box] {
            SetForegroundWindow(box);
            return GetForegroundWindow() == box;
        })) << "the box does not come to the front";
        ASSERT_TRUE(PressKey(VK_F1));
        HWND error = WaitForTitled(0, kHelpErrorTitle);
        ASSERT_TRUE(error) << "F1 in the box opens no help; the foreground window is "
                           << Quoted(WindowTitle(GetForegroundWindow()));
        const DWORD helpPid = WindowProcess(error);
        EXPECT_EQ(ProcessesNow()[helpPid], "winhlp32.exe");
        EXPECT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the box no longer waits";
        PostMessageA(GetDlgItem(error, IDOK), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([error] { return !IsWindow(error); })) << "the help program's box stays";
        WaitOrEnd(helpPid, kExitTimeoutMs);
        ASSERT_TRUE(WaitUntil([box] {
            SetForegroundWindow(box);
            return GetForegroundWindow() == box;
        }));
        ASSERT_TRUE(PressKey(VK_ESCAPE));
        EXPECT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "Esc does not answer the box";
        EndStartedProcesses();
    }
}

// Three ways lead to the same help file. The cases differ only in `open`, and what the help
// program then shows is checked in common below.
TEST_F(OptionsAndHelp, F1TheHelpButtonAndNetZemoOpenTheHelp) {
    struct Case {
        const char* name;
        std::function<::testing::AssertionResult(HWND panel, DWORD pid)> open;
    };
    const Case cases[] = {
        {"F1 pressed on the panel",
         [](HWND panel, DWORD) -> ::testing::AssertionResult {
             // A key goes to the window that has the foreground when the key arrives; on a busy
             // machine a window of an earlier test that goes away can take the foreground just then.
             // The key is pressed again only when the panel has plainly lost the foreground.
             for (int attempt = 1; attempt <= 3; ++attempt) {
                 SetForegroundWindow(panel);
                 // SetForegroundWindow is a request that Windows may refuse or carry out late, so
                 // the key is pressed only once the panel is seen in front.
                 if (!WaitUntil([panel] { return GetForegroundWindow() == panel; }))
                     return ::testing::AssertionFailure() << "the panel does not become the foreground window";
                 if (auto r = PressKey(VK_F1); !r) return r;
                 // The box shows within half a second here, even on a loaded machine.
                 if (WaitForTitled(0, kHelpErrorTitle, 5000)) return ::testing::AssertionSuccess();
                 // Read after the wait has failed, to tell the two causes apart: with the panel
                 // still in front the help itself did not open, and otherwise the key probably
                 // went elsewhere.
                 HWND now = GetForegroundWindow();
                 if (now == panel)
                     return ::testing::AssertionFailure() << "F1 on the panel, which has the foreground, opens no help";
                 std::printf("F1 reached %s instead of the panel; pressing it again\n",
                             Quoted(WindowTitle(now)).c_str());
             }
             return ::testing::AssertionFailure() << "F1 never reached the panel";
         }},
        {"the Help? button",
         [](HWND panel, DWORD) -> ::testing::AssertionResult {
             if (PostCommand(panel, qv::ID_HELP)) return ::testing::AssertionSuccess();
             return ::testing::AssertionFailure() << "cannot post Help?";
         }},
        {"NET ZEMO in the options box",
         [](HWND panel, DWORD pid) -> ::testing::AssertionResult {
             HWND options = OpenOptions(panel, pid);
             if (!options) return ::testing::AssertionFailure() << "no options box";
             // Success here means that the options box has closed; the help program's box is
             // waited for by the loop below.
             return Answer(options, 1);
         }},
    };
    // A help file that is there, though no real one: the help program opens it and reports it.
    ASSERT_TRUE(CreateMediaFile(std::string(kPanelDirectory) + "\\NET_ZEMO.HLP"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = Start(kSettings, "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        // Taken before `open`, so for the F1 case the time printed later includes the waiting and
        // the repeated presses.
        const ULONGLONG opened = GetTickCount64();
        // In the F1 case the box is already up when this returns, and the wait below then finds it
        // at its first look.
        ASSERT_TRUE(c.open(panel, process_->Pid()));

        // The help program opens the file, finds no help in it and says so in a box of its own.
        HWND error = WaitForTitled(0, kHelpErrorTitle);
        ASSERT_TRUE(error) << "the help program shows no box; running: " << QuotedList(RunningNames())
                           << "; the foreground window is " << Quoted(WindowTitle(GetForegroundWindow()));
        std::printf("%s: the help program's box after %llu ms\n", c.name, GetTickCount64() - opened);
        // Needed after the box has closed, so it is read now.
        const DWORD helpPid = WindowProcess(error);
        // A process that is no longer running gives an empty name from the map's operator[], which
        // fails the comparison.
        EXPECT_EQ(ProcessesNow()[helpPid], "winhlp32.exe");
        const std::vector<std::string> texts = StaticTexts(error);
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(),
                        [](const std::string& t) { return t.find("C:\\NETZEMO\\NET_ZEMO.HLP'") != std::string::npos; }))
            << "the box names the product help file in the program directory: " << QuotedList(texts);
        PostMessageA(GetDlgItem(error, IDOK), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([error] { return !IsWindow(error); })) << "the help program's box stays";
        // The result is not checked, because whether the help program closes by itself is not the
        // question here. It must just be gone before the next case searches all processes for the
        // same caption.
        WaitOrEnd(helpPid, kExitTimeoutMs);

        EXPECT_TRUE(RoundTrips(panel)) << "the panel goes on after the help";
        ASSERT_TRUE(CloseWithoutQuestion(panel)) << "the help changes no setting";
        EndStartedProcesses();
    }
}

}  // namespace
}  // namespace e2e
