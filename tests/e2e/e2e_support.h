// Shared support for the end-to-end tests: starting QVBOX.EXE and helper processes, finding and
// reading the panel's windows from outside, sending it commands and keys, and the settings files in
// the Windows directory. Every wait is bounded; every process a test starts is ended at test end.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The panel's control ids (qv::ID_CLOSE, ...), as the program has them.
#include "resources/resources.h"

namespace e2e {

// Where the test prefix has the panel installed.
inline constexpr const char* kPanelProgram = "C:\\NETZEMO\\QVBOX.EXE";
inline constexpr const char* kPanelDirectory = "C:\\NETZEMO";
inline constexpr const char* kSaverTitle = "SCREEN SAVER";
inline constexpr const char* kSaverPath = "C:\\NETZEMO\\QVSAVER.EXE";
// The version in the settings files that the tests write, and the title of the product's player.
inline constexpr const char* kVersion = "2.0";
inline constexpr const char* kPlayerTitle = "NET ZEMO Player";
// The video selection's open-file dialog: its title and its file-type list (cmb1 of the common dialogs).
inline constexpr const char* kFileDialogTitle = "Select a Multimedia file";
inline constexpr int kFileTypeListId = 0x470;
// The stand-ins of the product's other programs log what they were started with to the file named here.
inline constexpr const char* kSiblingLogVariable = "QV_SIBLING_LOG";
// Where Wine keeps settings per program, and the panel's.
inline constexpr const char* kAppDefaultsKey = "Software\\Wine\\AppDefaults";
inline constexpr const char* kPanelAppDefaultsKey = "Software\\Wine\\AppDefaults\\QVBOX.EXE";
// Argument that makes qvbox_e2e.exe a stand-in for the resident screen saver (see RunFakeSaver).
inline constexpr const char* kFakeSaverArgument = "--fake-saver";
// The same, but its window ignores WM_CLOSE: a saver that never closes.
inline constexpr const char* kStubbornSaverArgument = "--stubborn-saver";
// A copy of qvbox_e2e.exe under this name is a streaming preferences program that crashes (see
// RunCrashingStreamProgram); what it saw goes to the file named in kStreamReportVariable.
inline constexpr const char* kCrashingStreamProgramName = "QVNTSCP.EXE";
inline constexpr const char* kStreamReportVariable = "QV_E2E_STREAM_REPORT";
// Argument that makes qvbox_e2e.exe a window of the help program's class (kHelpWindowClass) that
// never answers a message (see RunSilentHelpWindow).
inline constexpr const char* kSilentHelpArgument = "--silent-help";
inline constexpr const char* kHelpWindowClass = "MS_WINHELP";
int RunSilentHelpWindow();
// Argument that makes qvbox_e2e.exe a program that re-reads TARVOLT.INI on each PanelSyncMessage, as
// the product's saver does (see RunSyncReader); its hidden window has the title kSyncReaderTitle.
inline constexpr const char* kSyncReaderArgument = "--sync-reader";
inline constexpr const char* kSyncReaderTitle = "QVBOX E2E SYNC READER";
inline constexpr const char* kSyncReportVariable = "QV_E2E_SYNC_REPORT";

// The panel's width; it opens centred on the screen at this distance from the top.
inline constexpr int kPanelWidth = 437;
inline constexpr int kPanelTop = 10;
// The left edge of the panel centred on the screen.
int CentredPanelLeft();
// The client heights of the layouts: the top row, and the top row with each lower section.
inline constexpr int kMasterClientHeight = 45, kSaverClientHeight = 45 + 145, kExtendedClientHeight = 45 + 100,
                     kVideoClientHeight = 45 + 55;
// The window height that gives the panel (a caption and a thin border) a client area that high here.
int PanelWindowHeight(int clientHeight);

// Bounds for waiting on windows and processes.
inline constexpr DWORD kWindowTimeoutMs = 10000;
inline constexpr DWORD kExitTimeoutMs = 5000;
inline constexpr DWORD kPollMs = 5;

// "NET ZEMO <version> - MASTER CONTROL" (the title without a settings file has version "XXXXX").
std::string MasterControlTitle(const std::string& version = "XXXXX");

// ---- processes -----------------------------------------------------------------------------

// A process started by a test; the handle is kept so that it can be waited for and ended.
class ChildProcess {
public:
    ChildProcess(HANDLE process, DWORD pid, std::string commandLine);
    ~ChildProcess();  // ends the process if it still runs, then closes the handle
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return process_; }
    const std::string& CommandLine() const { return commandLine_; }
    bool Running() const;
    // Waits at most timeoutMs for the process to end; returns whether it has ended.
    bool WaitForExit(DWORD timeoutMs) const;
    // The exit code; only meaningful once the process has ended.
    DWORD ExitCode() const;
    // Ends the process if it still runs and waits for it to be gone.
    void End();

private:
    HANDLE process_;
    DWORD pid_;
    std::string commandLine_;
};

// CreateProcess of `program` with the full command line `commandLine` in `directory` (nullptr: the
// test's own) and the creation `flags`; a start that Wine loses on the way is made again.
bool CreateChildProcess(const std::string& program, const std::string& commandLine, const char* directory, DWORD flags,
                        PROCESS_INFORMATION* pi);

// Starts `program` as CreateChildProcess does. Returns nullptr when it fails.
std::unique_ptr<ChildProcess> StartProcess(const std::string& program, const std::string& commandLine,
                                           const char* directory);

// The path of this test program, for starting helper copies of itself.
std::string OwnProgramPath();

// Ends every QVBOX.EXE process, and any other process with a window titled "NET ZEMO...".
void EndAllPanels();

// Runs the stand-in screen saver: a window titled "SCREEN SAVER" and its message loop, which ends
// when the window is closed or destroyed. Returns the process's exit code. With closes false the
// window ignores WM_CLOSE, and the process runs until it is ended.
int RunFakeSaver(bool closes = true);

// The stand-in for a streaming preferences program that crashes: posts SiblingStartedMessage to the
// window whose handle is its argument, waits (bounded) until that window has moved out of sight,
// writes "hidden" or "not hidden" to the report file, and ends abruptly without
// SiblingFinishedMessage.
int RunCrashingStreamProgram();

// The stand-in for a program that re-reads the settings file when a panel announces a change: a
// hidden window that, on each PanelSyncMessage, appends the "PLAY SOUNDTRACK" line of TARVOLT.INI
// as it reads it then ("(none)" when it has none) to the file named in kSyncReportVariable. Ends
// when its window is closed.
int RunSyncReader();

// The file name (no folder) of this test program, in upper case.
std::string OwnProgramName();

// A running process as the system lists it. The parent is only a process id, which may have been
// given to a newer process since: a child is never older than its parent (see `created`).
struct ProcessEntry {
    DWORD pid;
    DWORD parent;
    std::string exe;        // file name, lower case
    ULONGLONG created = 0;  // creation time as a FILETIME number; 0 when it cannot be asked
};
// The running processes, without Wine's own services (services.exe, explorer.exe, …), which Wine
// starts on demand as children of whichever program needs them first.
std::vector<ProcessEntry> RunningProcesses();
// The current time as a FILETIME number, to compare with ProcessEntry::created.
ULONGLONG TimeNow();

// Ends process `pid` (never this one) with `exitCode` and waits for it to be gone.
void EndProcessById(DWORD pid, UINT exitCode = 1);
// The full path of the program that process `pid` runs; empty when it cannot be asked.
std::string ImagePath(DWORD pid);

// The whole number in environment variable `name`, or `defaultValue` when it is unset or not a number.
int EnvironmentNumber(const char* name, int defaultValue);

// ---- windows -------------------------------------------------------------------------------

// The top-level windows whose title is exactly `title`, of any process.
std::vector<HWND> TopLevelWindows(const std::string& title);
// The visible top-level windows of process `pid`.
std::vector<HWND> VisibleWindowsOf(DWORD pid);
DWORD WindowProcess(HWND w);
std::string WindowTitle(HWND w);
// The text in double quotes, for messages.
std::string Quoted(const std::string& text);
// Each item quoted, joined with ", "; "(none)" when there are none.
std::string QuotedList(const std::vector<std::string>& items);
std::string Lower(std::string s);

// Polls until `done` holds; returns whether it did within timeoutMs.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kWindowTimeoutMs);

// Polls until a top-level window titled exactly `title` exists (owned by `pid` when not 0).
HWND WaitForWindow(const std::string& title, DWORD pid = 0, DWORD timeoutMs = kWindowTimeoutMs);
// Polls until no top-level window titled `title` exists; returns whether that happened in time.
bool WaitForNoWindow(const std::string& title, DWORD timeoutMs = kWindowTimeoutMs);

// Waits until the panel titled `title` (of `pid` when not 0) has finished starting: the focus is on
// its Close button and it answers messages. Stores the window in *panel.
::testing::AssertionResult WaitForPanel(const std::string& title, HWND* panel, DWORD pid = 0,
                                        DWORD timeoutMs = kWindowTimeoutMs);

// Sends `rounds` messages to `w`, a short pause apart, and waits for each answer. Each answer needs
// one more turn of the owner's message loop, so messages posted to it before have almost always been
// handled after a few rounds; where a test must be sure of that, it waits for a posted message's
// effect instead. Input from SendInput is not covered at all: it may arrive later still. Returns
// whether every round was answered (the window still exists).
bool RoundTrips(HWND w, int rounds = 10);

RECT WindowRect(HWND w);
RECT ClientRect(HWND w);
HWND Control(HWND panel, int id);
// A control's text read with WM_GETTEXT (works across processes); nothing when it cannot be read.
std::optional<std::string> ControlText(HWND panel, int id);
// A rocker's position as the program tells other programs (BM_GETCHECK): true when on; nothing when
// it cannot be read.
std::optional<bool> RockerIsOn(HWND window, int id);
// Waits until the rocker has that position.
::testing::AssertionResult WaitForRocker(HWND window, int id, bool on);
// A picture button's two pictures, released and pressed, as the program's references to them (from 1
// in loading order: SAVE_OUT is 21), asked of the panel with its registered query message.
using Pictures = std::pair<int, int>;
std::optional<Pictures> ButtonPictures(HWND panel, int id);
// The window with the keyboard focus in the thread that owns `w`.
HWND FocusedWindowOf(HWND w);

// Posts WM_COMMAND for control `id` as a click on it would.
bool PostCommand(HWND panel, int id);
// Posts a real Esc key press and release to the panel's focused control.
::testing::AssertionResult PressEscape(HWND panel);

// The program's visible choice box (a QVBOXDIALOG window) of process `pid`, waited for.
HWND WaitForChoiceBoxOf(DWORD pid, DWORD timeoutMs = kWindowTimeoutMs);
// The text lines of a choice box.
std::vector<std::string> ChoiceBoxLines(HWND box);
// Answers the choice box with button n (its buttons are controls qv::ID_CHOICE_FIRST_BUTTON, and on), as a click on it
// would, and waits for the box to go (a failure of the test when it stays); returns the box's text
// lines, read before the answer.
std::vector<std::string> AnswerChoiceBox(HWND box, int n);

// The entries of an open-file dialog's file-type list, in order. The list is a Unicode window whose
// items come back across processes only as wide text.
std::vector<std::string> FileTypes(HWND dialog);

// Waits for `process` to end; meanwhile collects the titles of any visible top-level windows of it
// other than `panel` (a question box would be one). Returns whether it ended in time.
bool WaitForExitWatchingWindows(const ChildProcess& process, HWND panel, DWORD timeoutMs,
                                std::vector<std::string>* otherWindows);

// ---- real input ----------------------------------------------------------------------------

// Moves the pointer to `p` (screen coordinates) and clicks the left button there, as a person would.
// Before pressing it waits until the pointer is at p and, when `target` is given, until p lies in
// `target` and no other top-level window covers it there: a window still being placed, or another
// window on top, would take the click.
// Every event carries p, so a pointer moved meanwhile by something else still clicks at p.
::testing::AssertionResult ClickAt(POINT p, HWND target = nullptr);
// A key's press (up false) or release as the keyboard sends it.
INPUT KeyInput(WORD vk, bool up);
// Sends the events with SendInput; fails when it takes fewer than all of them.
::testing::AssertionResult SendInputs(std::vector<INPUT> inputs);
// A key pressed and released.
::testing::AssertionResult PressKey(WORD vk);
// The keys pressed in order and released in reverse order: {VK_SHIFT, VK_TAB} is Shift+Tab. A chord
// with Shift, Ctrl or Alt is refused: it goes through ChordWithEffect.
::testing::AssertionResult Chord(std::vector<WORD> keys);
// Whether the key is Shift, Ctrl or Alt (either side's).
bool IsModifier(WORD vk);
// The modifiers pressed in order, each of the keys pressed and released in turn while they are held,
// and the modifiers released in reverse order: HeldKeys({VK_MENU}, {'L', 'O'}) is Alt+L and then Alt+O
// with Alt held throughout.
std::vector<INPUT> HeldKeys(const std::vector<WORD>& modifiers, const std::vector<WORD>& keys);
// Sends the events and waits until `effect` holds. Under Wine a window that has just become the
// foreground gets its X focus a moment later, and with it the X server's keyboard state, in which a
// modifier held only by SendInput is up: Wine then lets the modifier go, and Alt+O arrives as a plain
// O. Events that hold a modifier and had no effect within 1.5 s are therefore sent once more; events
// that had their effect are never repeated. A person's modifier is down in the X server too and is
// kept. Every chord of the tests that holds a modifier goes through here.
::testing::AssertionResult InputsWithEffect(const std::vector<INPUT>& inputs, const std::function<bool()>& effect,
                                            DWORD timeoutMs = 3000);
// The chord (as Chord) sent through InputsWithEffect.
::testing::AssertionResult ChordWithEffect(const std::vector<WORD>& keys, const std::function<bool()>& effect,
                                           DWORD timeoutMs = 3000);
// Types the characters with the keys that make them, Shift held for capitals.
::testing::AssertionResult TypeKeys(const std::string& text);
// A left click at the middle of window `w`, as ClickAt.
::testing::AssertionResult ClickOn(HWND w);
// Where the pointer is, which window lies under `p` and which window is in the foreground: for the
// message of a test whose input had no effect.
std::string PointerReport(POINT p);
// The input state of the thread that owns `w` (its active, focused and capturing windows, and
// whether it is in a menu or moving a window), and which keys the system holds down: for the
// message of a test whose keys had no effect.
std::string InputReport(HWND w);

// ---- files in the Windows directory, profiles ----------------------------------------------

std::string WindowsDirectory();
// `name` in the Windows directory.
std::string WindowsFile(const std::string& name);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadWholeFile(const std::string& path);
// Deletes the file; true when it is gone afterwards (also when it never existed).
bool RemoveFile(const std::string& path);
// The file's path in the Unix file system under Wine; empty when Wine gives none.
std::string UnixPath(const std::string& path);
// Makes `link` a symbolic link to `target` (both Windows paths) in the Unix file system under Wine, by
// running the system's ln; returns whether it ran and the link leads to the target's content.
bool MakeSymbolicLink(const std::string& target, const std::string& link);
// Removes the symbolic link itself (Windows' DeleteFile under Wine deletes the file it leads to);
// returns whether it ran.
bool RemoveSymbolicLink(const std::string& link);
// Makes `link` a symbolic link to `target` in a folder of its own, a file that is not there: it is made
// first, so that the link's making can be waited for, then deleted. Returns whether that is so.
bool MakeLinkToMissingFile(const std::string& target, const std::string& link);
// Checks that `link` still leads to `target` (what is written to the target shows through it), then
// removes the link, the target and the target's folder.
::testing::AssertionResult StillALinkThenRemoved(const std::string& target, const std::string& link);

// Real input through the X server: runs the system's xdotool with `arguments` ("key k", "mousemove 10
// 20 click 1") and waits until it has ended. Its keys go to the window that has the X focus, as a
// person's do, which a window manager decides; SendInput's go to the window that Wine holds active.
// Returns whether xdotool ran and succeeded.
bool RunXdotool(const std::string& arguments);

// Lines joined with CR LF, each line ended.
std::string CrLfLines(const std::vector<std::string>& lines);

std::string ReadProfile(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue = "");
bool WriteProfile(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);
// WIN.INI [windows] `key`, read as other programs read it, with room for long values; `missing` when
// the key is not there.
std::string WinIniValue(const std::string& key, const char* missing = "");
// Writes WIN.INI [windows] `key` and flushes the cached file to disk; a `value` equal to `missing`
// removes the key.
void SetWinIniValue(const std::string& key, const std::string& value, const char* missing = nullptr);

// ---- the settings file ---------------------------------------------------------------------

// TARVOLT.INI in the layout that the panel writes: 29 lines with every key. Each field is the value
// of a line that some test varies; the defaults place the panel where it opens (centred, kPanelTop
// from the top), so that the panel writes such a file back unchanged.
struct SettingsFile {
    std::string saverPath = "C:\\NETZEMO\\";
    std::string animationFile = "C:\\VIDEOS\\INTRO.AVI";
    std::string audioFile = "C:\\SOUNDS\\A.WAV";
    std::string startingWarningSound = "start.wav";
    std::string endingWarningSound = "end.wav";
    std::string minutesToWait = "05";
    std::string usePassword = "YES";
    std::string password = "SECRET";
    std::string checkPorts = "PRN/COM";
    std::string moveVideo = "Random";
    std::string moveRate = "5";
    std::string soundtrack = "YES";
    std::string governor = "On";
    std::string posX = std::to_string(CentredPanelLeft());
    std::string posY = std::to_string(kPanelTop);
};
// The canonical settings file's lines with these values, without line ends.
std::vector<std::string> SettingsFileLines(const SettingsFile& s = {});

// ---- fixture -------------------------------------------------------------------------------

// Base of the end-to-end tests. Before each test: no panel runs, no "SCREEN SAVER" window remains,
// TARVOLT.INI and QV_TEST.INI are not in the Windows directory, and WIN.INI has no "Run" value.
// After each test: every process the test started has ended.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts C:\NETZEMO\QVBOX.EXE with `arguments` after the program name; fails the test when it
    // cannot be started.
    ChildProcess* StartPanel(const std::string& arguments = "");
    // Writes TARVOLT.INI with `settingsLines`, starts the panel with `arguments` into process_ and
    // waits for its window titled `title`; null, and the test failed, when it does not come.
    HWND StartPanelWith(const std::vector<std::string>& settingsLines, const std::string& arguments,
                        const std::string& title);
    // Starts the stand-in screen saver and waits for its window.
    ChildProcess* StartFakeSaver();
    // Ends every process this test has started so far.
    void EndStartedProcesses();

    std::vector<std::unique_ptr<ChildProcess>> started_;
    ChildProcess* process_ = nullptr;  // the panel a test looks at
};

}  // namespace e2e
