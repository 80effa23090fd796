// The in-memory platform backend: a working fake of the window system, files, profiles and processes,
// with a log of every call, so that unit tests can drive the program and compare what it did.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace memplat {

using plat::Text;

struct FakeWindow {
    plat::Window handle{};
    plat::WindowClass kind = plat::WindowClass::Static;
    Text text;
    std::uint32_t style = 0;
    plat::Rect rect;  // screen coordinates for top-level windows, parent client coordinates for controls
    plat::Window parent{};
    std::uint16_t id = 0;
    bool visible = false;
    bool grey = false;            // background and text cells painted PanelGrey
    bool foreign = false;         // belongs to another program
    bool closesOnWmClose = true;  // foreign windows: whether WM_CLOSE destroys them
    std::uintptr_t process = 0;   // foreign windows: the process that owns it (AddForeignProcess), 0 unknown
    bool copysPanel = false;      // foreign windows: the panel of another copy of the program
    plat::Icon icon = plat::Icon::None;
    size_t textLimit = 0;   // edit boxes: EM_LIMITTEXT, how many characters can be typed (0: no limit)
    bool enabled = true;    // top-level windows: false while a box holds them (BeginModal)
    plat::Window heldBy{};  // the box that holds it
    Text pictures;          // picture buttons: "released,pressed", the program's references to its pictures
    plat::AccessibleInfo accessible;
};

struct QueuedMessage {
    plat::Window target{};
    std::uint32_t message = 0;  // other programs may post any number, not only 16-bit ones
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

struct StartedProgram {
    Text program;
    Text commandLine;
    std::uintptr_t id = 0;
    bool ended = false;
};

// Which step of a file operation fails, for fault tests.
// Busy: the replace finds the target held open by another program.
enum class FileFault { None, Create, Write, Flush, Close, Replace, Busy };

struct State {
    // windows
    std::map<std::uintptr_t, FakeWindow> windows;  // live windows, by handle
    std::vector<std::uintptr_t> zOrder;            // top-level windows, top first
    std::uintptr_t nextHandle = 0x1000;
    plat::Window focus{};
    std::vector<QueuedMessage> queue;
    int screenWidth = 640, screenHeight = 480;
    int captionedClientHeight = 73;
    int panelNonClientHeight = 21;  // caption and thin border, as on Windows 3.1

    // system
    std::int64_t clockMs = 0;
    std::uint32_t winFlags = plat::WF_WINNT;
    Text windowsDirectory = "C:\\WINDOWS";
    Text currentDirectory = "C:\\";
    int codePage = 1252;  // the ANSI code page: 1252, 1251 or 932
    bool startupLockHeld = false;
    bool startupLockBusy = false;            // another copy holds the lock
    std::uint32_t startNumber = 0;           // the counter of starts that copies share: the number the latest took
    std::uint32_t laterStarts = 0;           // copies that start right after the program has taken its number
    std::uint32_t ownStart = 0;              // the number the program took
    std::set<std::uint32_t> startingCopies;  // other copies' numbers that are still starting (StartLaterCopy)
    std::uint32_t settledStart = 0, panelStart = 0;  // the highest starts settled, and settled with a panel
    bool woken = false;                              // WakeCopy of the program, not yet waited for
    std::uint32_t askingCopy = 0;                    // the copy in whose name RequestHandOver asks by default
    // What another copy's panel answers a hand-over request; unset: it does not answer.
    std::function<plat::HandOverAnswer(plat::Window panel, const plat::HandOverAsk& ask)> handOverAnswer;
    plat::HandOverResponder handOverResponder;
    plat::EndSessionResponder endSessionResponder;
    int pollDepth = 0;                // PollMessage calls running now
    bool inSystemLoop = false;        // a system call runs a loop of its own (WinHelp waiting for its box)
    std::function<void()> onWinHelp;  // runs inside a WinHelp that waits, as other programs' sent messages do there
    std::vector<StartedProgram> started;
    std::set<Text> startableUpper;  // upper-case program paths that start; empty set: every program starts
    bool everyProgramStarts = true;
    bool endStartedPrograms = false;                     // started programs end at once
    std::function<void(const StartedProgram&)> onStart;  // called for each program that starts
    std::set<std::uintptr_t> foreignProcesses;           // other programs' processes that still run
    std::set<Text> startingPrograms;  // upper-case file names of other programs still without a window
    std::uintptr_t nextForeignProcess = 0x9000;
    // actions due at a clock time, run by the first empty poll at or after it
    std::vector<std::pair<std::int64_t, std::function<void()>>> timers;

    // files: path (upper case) -> bytes; the profile functions read and edit these too
    std::map<Text, std::string> files;
    std::map<std::uintptr_t, std::pair<Text, std::string>> openFiles;  // handle -> (path, content so far)
    std::set<Text> readElsewhere;  // upper-case paths that another program holds open for reading only
    std::uintptr_t nextFile = 1;
    FileFault fault = FileFault::None;
    int faultCount = 0;  // how many times the fault still strikes; -1 always
    int writeCalls = 0;
    // upper-case path -> the clock time until which another program holds it open without sharing
    std::map<Text, std::int64_t> heldOpenUntilMs;
    std::set<Text> unwritableProfiles;  // upper-case profile file names whose writes fail (a full disk)
    std::map<Text, Text> links;         // upper-case path of a symbolic link -> the path it points to
    std::set<Text> readOnly;            // upper-case paths of files with the read-only attribute
    plat::FileError lastFileError = plat::FileError::None;
    std::map<Text, Text> shortPaths;  // upper-case long path -> its short (8.3) form
    // where a bare file name is searched for: the running program's directory first
    std::vector<Text> searchDirectories = {"C:\\NETZEMO", "C:\\WINDOWS\\SYSTEM32", "C:\\WINDOWS"};

    // bitmaps
    std::map<std::uintptr_t, Text> bitmaps;  // live bitmaps -> resource name
    std::set<Text> missingBitmaps;           // upper-case names that fail to load
    std::uintptr_t nextBitmap = 0x7000;
    plat::PictureChooser chooser;

    // dialogs
    std::function<std::optional<Text>(const plat::OpenFileRequest&)> openFileAnswer;
    std::function<void(const Text& text, const Text& caption)> onInformationBox;
    // How many of the program's next boxes (Dialog windows) cannot be made; -1: none can.
    int unmakeableBoxes = 0;
    // What the person answers in the system's message box (plat::AskSystemChoice); unset: that box
    // cannot be shown either.
    std::function<int(const Text& text, plat::SystemButtons buttons)> systemChoiceAnswer;
    bool helpAnswers = true;      // false: the help program's window never answers WinHelp
    bool helpRequestOut = false;  // a request that the help program has not answered is out

    // called when a poll that waits at least scriptWaitMs, or without a limit, finds the queue empty
    // (the event loop's and the modal boxes' polls); tests act here (click, type, post)
    std::function<void()> onIdle;
    // How many of the script's steps have not run yet (unset without a script).
    std::function<size_t()> scriptStepsLeft;
    int scriptWaitMs = 50;
    int idlePolls = 0;
    // polls that found the queue empty and then waited: with a time limit, and without one
    int timedWaits = 0;
    int untimedWaits = 0;

    std::vector<std::string> log;
};

State& S();
void Reset();

// ---- acting as the user or another program ----

FakeWindow* Find(plat::Window w);
FakeWindow* FindControl(plat::Window parent, std::uint16_t id);
// The program's top-level window of this class that was created last, or nothing.
plat::Window TopLevel(plat::WindowClass kind);
// A window that belongs to another program.
plat::Window AddForeignWindow(const Text& title, bool closesOnWmClose = true);
void Post(plat::Window target, std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// A click on a control: the parent receives WM_COMMAND with the control's id.
void Click(plat::Window control);
void ClickId(plat::Window parent, std::uint16_t id);
// A scroll notification from a scroll bar to its parent.
void Scroll(plat::Window bar, std::uint16_t code);
// A key pressed and released while `w` has the focus (Esc and Enter act as in a dialog).
void Key(plat::Window w, std::uint16_t vk);
// Types the text over the edit box's whole text, character by character, as the box takes typing:
// within its EM_LIMITTEXT, digits only with ES_NUMBER; a backspace ("\b") removes the last character.
void Type(plat::Window edit, const Text& text);
// Asks the program which picture a button shows, as the window system does on WM_DRAWITEM.
plat::Bitmap Draw(plat::Window button, bool pressed, plat::DrawAction action);
void EndProgram(std::uintptr_t id);
// A process of another program; it runs until EndForeignProcess.
std::uintptr_t AddForeignProcess();
void EndForeignProcess(std::uintptr_t id);
// A window of another program goes away.
void RemoveForeignWindow(plat::Window w);
// The panel of another copy of the program, with this title.
plat::Window AddOtherCopysPanel(const Text& title);
// Another copy starts after the program: it takes the next number and is starting until EndCopy
// (it dies) or SettleCopy.
std::uint32_t StartLaterCopy();
void EndCopy(std::uint32_t number);
// That copy settles its start, as plat::SettleStart does: with its panel on the screen, or because
// the running panel stays for it.
void SettleCopy(std::uint32_t number, bool withPanel);
// Another copy asks the program's panel to hand over, as a newly started one does; returns the
// answer. The copy asking is `asker`, or by default one started later that is still starting;
// `stream`: it was started to open the streaming preferences.
plat::HandOverAnswer RequestHandOver(plat::HandOverRequest request, std::uint32_t asker = 0, bool stream = false);
// The session asks whether it may end (log-off); returns the program's answer.
bool QueryEndSession();
// Runs `action` once the clock has reached `atMs` (at the first empty poll from then on).
void At(std::int64_t atMs, std::function<void()> action);

// Runs the steps one per empty poll, in order; after the last one, `onIdle` does nothing more.
void Script(std::vector<std::function<void()>> steps);
// How many steps of the last Script have not run: a test whose program ended before its steps ran
// did not test what they were for.
size_t ScriptStepsLeft();
// Ends the script without running the steps left; for a test that checks that they did not run.
void DropScript();
// How many steps of scripts that were replaced or reset (Script, Reset) had not run, since the last
// call: a table test that resets the fake per row left those steps untested.
size_t TakeAbandonedScriptSteps();

// ---- reading what happened ----

// Log lines that start with one of the prefixes, in order.
std::vector<std::string> LogLines(const std::vector<std::string>& prefixes);
// A readable name of a window for the log: "panel", "dialog", a control's "ctl:<name>" (NameControl)
// or else "ctl<id>", or the foreign window's title.
std::string Name(plat::Window w);
// The log names a control with this id in a window of class `parentKind` "ctl:<name>". The names
// are the tests' (a table in tests/unit/fixture.cpp) and outlast Reset.
void NameControl(plat::WindowClass parentKind, std::uint16_t id, const std::string& name);

Text Upper(const Text& s);
void PutFile(const Text& path, const std::string& bytes);
std::optional<std::string> File(const Text& path);

}  // namespace memplat
