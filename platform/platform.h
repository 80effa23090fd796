// The operations the program needs from the window system, files, profiles and processes.
// Declared in the program's own types; platform/win32/ implements them for real, platform/memory/ in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Texts are UTF-8, every one: window texts, paths, command lines, profile values. The backends
// convert at their edge (the Win32 one calls the wide functions).
using Text = std::string;

// Opaque window handle; 0 is "no window". The value is what other programs see as the handle.
struct Window {
    std::uintptr_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(Window a, Window b) { return a.value == b.value; }
    friend bool operator!=(Window a, Window b) { return a.value != b.value; }
};

// Loaded bitmap resource; 0 is "not loaded".
struct Bitmap {
    std::uintptr_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// A started program; 0 when it could not be started.
struct Process {
    std::uintptr_t value = 0;
    explicit operator bool() const { return value != 0; }
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// ---- message and style numbers (the window system's own values) -------------------------------

inline constexpr std::uint16_t WM_CLOSE = 0x0010;
inline constexpr std::uint16_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint16_t WM_KEYUP = 0x0101;
inline constexpr std::uint16_t WM_CHAR = 0x0102;  // a typed character, to an edit box: wParam the character
inline constexpr std::uint16_t WM_COMMAND = 0x0111;
inline constexpr std::uint16_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint16_t WM_HSCROLL = 0x0114;
inline constexpr std::uint16_t WM_VSCROLL = 0x0115;
inline constexpr std::uint16_t BM_GETCHECK = 0x00F0, BM_CLICK = 0x00F5;
inline constexpr std::uint16_t EM_SETSEL = 0x00B1;
inline constexpr std::uint16_t EM_LIMITTEXT = 0x00C5;  // how many characters the person can type, wParam
inline constexpr std::uint16_t VK_BACK = 0x08, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_UP = 0x26, VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_F1 = 0x70;
inline constexpr std::uint16_t SC_CLOSE = 0xF060;
inline constexpr std::uint16_t IDOK = 1;
inline constexpr std::uint16_t IDCANCEL = 2;

inline constexpr std::uint16_t SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                               SB_THUMBTRACK = 5, SB_ENDSCROLL = 8;

inline constexpr std::uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                               WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_SYSMENU = 0x00080000u,
                               WS_MINIMIZEBOX = 0x00020000u, WS_TABSTOP = 0x00010000u;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;
inline constexpr std::uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKFRAME = 0x7,
                               SS_LEFTNOWORDWRAP = 0xC, SS_NOPREFIX = 0x80, SS_ENDELLIPSIS = 0x4000;
inline constexpr std::uint32_t ES_LEFT = 0x0, ES_PASSWORD = 0x20, ES_AUTOHSCROLL = 0x80;
inline constexpr std::uint32_t ES_NUMBER = 0x2000;  // the person can type digits only
inline constexpr std::uint32_t SBS_VERT = 0x1;

// ---- events ------------------------------------------------------------------------------------

// EventRecord::Kind: what a notification received by the program's windows was. Key and mouse
// messages, and the other scroll codes (thumb tracking, end of scroll), get None.
enum class EventKind : std::int16_t {
    None = 0,
    // WM_VSCROLL with SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION.
    LineUp = 7,
    LineDown = 8,
    PageUp = 11,
    PageDown = 12,
    VerticalThumb = 15,
    // WM_HSCROLL with SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_THUMBPOSITION.
    LineLeft = 9,
    LineRight = 10,
    PageLeft = 13,
    PageRight = 14,
    HorizontalThumb = 16,
    Command = 30,  // WM_COMMAND, from a control, a menu or an accelerator
};

// The kind of a scroll notification with scroll code `code`; None for codes past SB_THUMBPOSITION.
constexpr EventKind ScrollEventKind(bool vertical, unsigned code) {
    constexpr EventKind verticalKinds[] = {EventKind::LineUp, EventKind::LineDown, EventKind::PageUp,
                                           EventKind::PageDown, EventKind::VerticalThumb};
    constexpr EventKind horizontalKinds[] = {EventKind::LineLeft, EventKind::LineRight, EventKind::PageLeft,
                                             EventKind::PageRight, EventKind::HorizontalThumb};
    if (code > SB_THUMBPOSITION) return EventKind::None;
    return vertical ? verticalKinds[code] : horizontalKinds[code];
}
// Whether the kind is one of a scroll notification's.
constexpr bool IsScrollKind(EventKind kind) {
    return kind >= EventKind::LineUp && kind <= EventKind::HorizontalThumb;
}

// The last polled message, as the program's loops read it. All fields are 0 when nothing was waiting.
struct EventRecord {
    std::uint32_t Message = 0;  // the whole number: one above 0xFFFF is never one of the program's
    std::uintptr_t WParam = 0;  // wide enough to carry a window handle between programs
    std::intptr_t LParam = 0;
    plat::Window Window{};  // for a scroll notification: the scroll bar
    EventKind Kind = EventKind::None;
    plat::Window CommandWindow{};
    std::uint16_t ControlId = 0;
};

// A wait for PollMessage without a time limit: until a message arrives.
inline constexpr int kWaitForMessage = -1;

// Removes at most one waiting message into `record`, offers it to the program's dialog-style windows
// and dispatches it. When nothing is waiting it waits up to `waitMs` for a message to arrive (0: never
// waits; kWaitForMessage: as long as it takes) and returns with the record empty. Returns whether a
// message was taken.
bool PollMessage(EventRecord& record, int waitMs);

// Lets one waiting message through (dispatches it) unless it is the user's input or a command or
// private message that the program's loops act on; those stay queued. Never waits. Returns whether a
// message was let through.
bool LetOneMessageThrough();

// Monotonic milliseconds, for bounding waits.
std::int64_t NowMs();
// Waits without looking at messages; only for short retries.
void SleepMs(int ms);

// ---- windows -----------------------------------------------------------------------------------

enum class WindowClass {
    Panel,   // the program's main window: dialog-style, grey, draws picture buttons
    Dialog,  // a modal box of the program's own: dialog-style, grey
    Button,
    Static,
    Edit,
    ScrollBar,
};

struct WindowSpec {
    WindowClass kind = WindowClass::Static;
    Text text;
    std::uint32_t style = 0;  // WS_VISIBLE and WS_CHILD are added for controls by the caller
    int x = 0, y = 0, width = 0, height = 0;
    Window parent{};
    std::uint16_t id = 0;
};

Window CreateWindow(const WindowSpec& params);
void DestroyWindow(Window w);
bool IsWindow(Window w);
Window FindWindowByTitle(const Text& title);  // top-level windows of every program, title compared exactly
Window GetDlgItem(Window parent, std::uint16_t id);
Window GetFirstChild(Window parent);
Window GetNextSibling(Window w);
std::uint32_t GetWindowStyle(Window w);
Window GetFocus();
void SetFocus(Window w);
void ShowWindow(Window w);
// Takes a top-level window off the screen (ShowWindow with SW_HIDE); ShowWindow puts it back.
void HideWindow(Window w);
// Paints the window and its controls now, where they need it, instead of when the queue is empty.
void PaintNow(Window w);
void BringWindowToTop(Window w);
Rect GetWindowRect(Window w);  // screen coordinates
// Top-level windows: screen coordinates. Controls: coordinates in the parent's client area.
void MoveWindow(Window w, int x, int y, int width, int height);
Text GetWindowText(Window w);
void SetWindowText(Window w, const Text& text);

// The desktop's client width and height.
int ScreenWidth();
int ScreenHeight();
// The part of the desktop where windows are placed: the screen without the task bar and the panels
// that a desktop keeps along its edges. Screen coordinates.
Rect WorkArea();
// Client height that a visible 100x100 window with caption, system menu, minimise and maximise boxes
// and a sizing frame has on this display.
int MeasureCaptionedClientHeight();
// Height that a caption and a thin border without sizing frame (the panel's style: WS_POPUP |
// WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) add to a window's client area on this display.
int MeasurePanelNonClientHeight();
// Width and height that a line of text takes in the font of the program's controls.
Rect MeasureText(const Text& text);
// The width that a box with a caption (WS_POPUP | WS_CAPTION | WS_SYSMENU) needs to show `title`
// whole beside its icon and the caption buttons that a window manager may draw.
int MeasureTitleWidth(const Text& title);

// A box of the program's own holds the program's other windows while it is open, as a dialog box
// holds its owner: they take no input, and a click on one brings the box forward. EndModal gives
// them their input back; call it before the box is destroyed, so that the activation returns to
// the window below it.
void BeginModal(Window box);
void EndModal(Window box);

// ---- messages ----------------------------------------------------------------------------------

bool PostMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t SendMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Posts the message to every top-level window of every other program; the program's own windows get
// none (a loop of its own that is to see it is posted to directly).
void BroadcastMessage(std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam);

// ---- look: grey three-dimensional controls, icons, beeps, picture buttons ----------------------

inline constexpr std::uint32_t PanelGrey = 0xC0C0C0;  // RGB(192, 192, 192)

void Ctl3dRegister();
void Ctl3dAutoSubclass();
// Gives `w` and its controls the grey look: background and text cells in PanelGrey.
inline constexpr std::uint16_t CTL3D_ALL = 0xFFFF;  // `kinds`: every kind of control
void Ctl3dSubclassDlg(Window w, std::uint16_t kinds);
void Ctl3dUnregister();
void SetBackgroundColor(Window w, std::uint32_t rgb);

enum class Icon { None, Exclamation, Question, Stop, Information, Program };
// A static control that shows one of the system's icons or the program's own.
Window CreateIconControl(Window parent, Icon icon, int x, int y);

void MessageBeep(unsigned type);
// The system's message box with an OK button and the information icon. `replaced`, a box of ours
// that this one takes the place of, is destroyed once this one is on the screen (at the latest when
// it is answered): destroying it first would hold the new box back and hand the activation to the
// panel and back again.
void ShowInformationBox(Window owner, const Text& text, const Text& caption, Window replaced = {});

// The system's own message box, for where a box of the program's own cannot be made; it holds every
// window of the program while it is open. `buttons` is one of the system's sets, `defaultButton` the
// one Enter presses (from 1). Returns the chosen button's number from 1, or 0 when it cannot be shown
// either.
enum class SystemButtons { Ok, OkCancel, YesNo, YesNoCancel };
int AskSystemChoice(const Text& text, const Text& caption, Icon icon, SystemButtons buttons, int defaultButton);

Bitmap LoadBitmap(const Text& resourceName);
void DeleteBitmap(Bitmap b);

// What an owner-drawn button asks to be drawn.
enum class DrawAction { Entire, Select, Focus };
// A picture button keeps its two pictures here, as the program's references to them (0: none): the
// one shown at rest and the one shown while pressed. Its window text is its caption, whose access
// mark the window system handles. A change redraws the button.
void SetButtonPictures(Window button, int released, int pressed);
// The program answers which bitmap a picture button shows, given its two pictures and pressed
// state; the backend copies it to the button (an empty Bitmap draws nothing).
using PictureChooser = std::function<Bitmap(int released, int pressed, bool isPressed, DrawAction action)>;
void SetPictureChooser(PictureChooser chooser);

// What assistive technology hears of a control or a box, where the window system's own answer is not enough.
enum class AccessibleRole {
    Standard,     // the window system's own role (labels: static text)
    PushButton,   // a picture button
    CheckButton,  // a rocker: `checked` is its position
    SpinButton,   // an up/down control
    Decoration,   // a frame: hidden from assistive technology
    Dialog,       // one of the program's boxes
};
struct AccessibleInfo {
    AccessibleRole role = AccessibleRole::Standard;
    Text name;         // empty: the window system's name
    Text value;        // empty: the window system's value
    Text description;  // a box's text, read out when it opens
    bool checked = false;
    bool pressed = false;       // a push button that shows pressed (the Call button of the layout shown)
    bool namesAnother = false;  // a label whose text is another control's name: heard there, not on its own
};
// Every control that lies outside its window's client area (a layout moved it out of view) is
// reported invisible, takes no default action, and is announced hidden when a move or a resize of
// its window takes it out of view (shown when it comes back). A CheckButton also answers BM_GETCHECK
// with its position, for other programs that read it. A window's children are heard in reading
// order, the tab stops in Tab's order.
void SetAccessibleInfo(Window control, const AccessibleInfo& info);

// ---- files -------------------------------------------------------------------------------------

bool FileExists(const Text& path);
// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const Text& path);
// The whole file, telling a file that is not there from one that another program holds open (Busy)
// or that cannot be read (Failed). A directory counts as no file.
enum class ReadStatus { Read, Missing, Busy, Failed };
struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};
FileRead ReadFileChecked(const Text& path);

struct FileHandle {
    std::uintptr_t value = 0;
    explicit operator bool() const { return value != 0; }
};
// Creates (or empties) a file for writing.
FileHandle CreateFileForWriting(const Text& path);
// Creates a file for writing that did not exist before: fails when anything, a link included, has the
// name (then *nameTaken is set).
FileHandle CreateNewFileForWriting(const Text& path, bool* nameTaken = nullptr);
bool WriteFileBytes(FileHandle f, const std::string& bytes);
bool FlushFile(FileHandle f);
bool CloseFile(FileHandle f);
// Moves `from` over `to` in one step, replacing it; the target is the old file or the new one at every moment.
enum class ReplaceResult { Replaced, Busy, Failed };  // Busy: another program holds the target open
ReplaceResult ReplaceFileWith(const Text& from, const Text& to);
bool DeleteFile(const Text& path);
// Why the last file operation that failed (creating, writing, flushing, closing, replacing) did so.
enum class FileError { None, Missing, InUse, ReadOnly, NoAccess, DiskFull, Other };
FileError LastFileError();
// Whether the file carries the read-only attribute (which, under Wine running as root, stops no write).
bool IsReadOnlyFile(const Text& path);
// Gives the whole file `from` the name `to` as well (a hard link) in one step, when nothing has that
// name: a new file appears whole. Taken: something has the name (a link to a file that is not there
// among them); Failed: the system cannot here.
enum class NameResult { Given, Taken, Failed };
NameResult GiveFileNewName(const Text& from, const Text& to);
// When `path` is a symbolic link to a file that does not exist, the path of that file; nothing
// otherwise. Nothing is left there, and no other program can read an empty file there meanwhile (where
// a link leading nowhere cannot be read, the file is made through it to learn its path, held so that
// no other program opens it, and removed again at once, by the system should this program end first).
std::optional<Text> MissingLinkTarget(const Text& path);
// The path of the file that `path` names after following every symbolic link; `path` itself when it
// is no link or cannot be followed.
Text ResolveFileLinks(const Text& path);
// Where Windows finds a file given by its bare name (SearchPath): beside the running program first,
// then along the system's usual search. Nothing when it is nowhere.
std::optional<Text> SearchForFile(const Text& name);
// The short (8.3) form of an existing file's path (GetShortPathName); nothing when there is none.
std::optional<Text> GetShortPathName(const Text& path);

// ---- text in the ANSI code page ----------------------------------------------------------------

// The system's ANSI code page (1252, 1251, 932, ...) is met only in files that other programs wrote in
// it, such as the settings file, which is kept in the form it came in.
// The bytes as text; nothing when a byte (or a double-byte pair) is no character of the code page.
std::optional<Text> TextFromAnsi(const std::string& bytes);
// The text in the code page; nothing when a character has no form there. Never a look-alike (best
// fit would make Ł an L, and a path would name another file).
std::optional<std::string> AnsiFromText(const Text& text);
// How many bytes the character at `at` takes: 2 for a lead byte of a double-byte code page (932, say)
// followed by another byte, else 1. A trail byte may be 0x5C, the backslash, or a letter.
std::size_t AnsiCharacterLength(const std::string& bytes, std::size_t at);

// The system's case forms of a text, which know every script (CharLowerBuff, CharUpperBuff).
Text LowerCaseText(const Text& text);
Text UpperCaseText(const Text& text);

Text GetWindowsDirectory();
bool SetCurrentDrive(char letter);
bool SetCurrentDirectory(const Text& path);

// ---- profiles ----------------------------------------------------------------------------------

// GetPrivateProfileString: at most bufferSize - 1 characters of the value (or of `defaultValue`).
Text GetProfileString(const Text& file, const Text& section, const Text& key, const Text& defaultValue, int bufferSize);
bool WriteProfileString(const Text& file, const Text& section, const Text& key, const Text& value);

// ---- system ------------------------------------------------------------------------------------

inline constexpr std::uint32_t WF_WINNT = 0x4000;
std::uint32_t GetWinFlags();

// Starts `program` with the command line `commandLine` (which begins with the program's name).
Process StartProgram(const Text& program, const Text& commandLine);
bool ProcessHasEnded(Process p);
// Whether another process of the program with this file name (letter case ignored) runs without any
// top-level window yet: a program still starting.
bool ProgramStarting(const Text& fileName);
// The program that owns window `w`, to wait for its end (CloseProcess when done); 0 when it cannot be asked.
Process OpenWindowProcess(Window w);
// Waits until the program is ready for input, at most `timeoutMs`; false when the time ran out.
bool WaitForProcessIdle(Process p, int timeoutMs);
void CloseProcess(Process p);

// A named lock shared by every copy of the program. Returns whether it was taken within the time.
bool AcquireStartupLock(int timeoutMs);
void ReleaseStartupLock();

// ---- copies of the program ---------------------------------------------------------------------

// Each start takes the next number of a counter that every running copy shares, and the copy is
// known to the others under it while it runs: the copy holding the highest number was started last.
// 0 when the counter cannot be had; such a copy acts as the only one.
std::uint32_t TakeStartNumber();
// Whether the copy that took `number` still runs and its start has not been settled (SettleStart):
// it may still take over. True for 0, which cannot be told.
bool CopyStarting(std::uint32_t number);
// Whether a copy that started after `number` is still starting.
bool LaterCopyStarting(std::uint32_t number);
// Settles the start of the copy that took `number`: `withPanel` once its panel is on the screen,
// otherwise because the running panel stays for it. The copies started before it that still wait
// are woken (WaitForCopies), and end.
void SettleStart(std::uint32_t number, bool withPanel);
// Whether the start of a copy that started after `number` has been settled (with its panel on the
// screen, when `withPanel`).
bool LaterStartSettled(std::uint32_t number, bool withPanel);
// Wakes the copy that took `number` from its WaitForCopies.
void WakeCopy(std::uint32_t number);
// Waits at most `timeoutMs` until a message arrives, this copy (which took `number`) is woken, a copy
// started after it that is still starting ends, or `watched` ends: the waits of the hand-over, which
// other copies move on.
void WaitForCopies(std::uint32_t number, int timeoutMs, Process watched = {});
// Gives the copy that took `number` the right to bring its windows to the foreground.
void AllowForegroundForCopy(std::uint32_t number);

// The panel window of another running copy of the program, whatever its title; 0 when there is none.
Window FindOtherCopysPanel();

// What a newly started copy asks a running panel, and what the panel answers. The copy asks to take
// over, then for the outcome until the panel has done its close; then, its own panel ready, it asks
// the panel to get off the screen, and once its panel is shown, to end.
enum class HandOverRequest { TakeOver = 1, Status = 2, StepAside = 3, End = 4 };
struct HandOverAsk {
    HandOverRequest request = HandOverRequest::TakeOver;
    std::uint32_t start = 0;  // the asking copy's start number
    bool stream = false;      // the asking copy was started to open the streaming preferences
};
enum class HandOverAnswer {
    None = 0,      // a window that does not know the question: it closes on the announcement alone
    Yield = 1,     // it closes: ask for the Status until it is Released (or has gone)
    Asking = 2,    // it asks its close question first: ask for the Status until that is answered
    Busy = 3,      // one of its boxes is open: it has come to the front and stays
    Kept = 4,      // its close question was cancelled, or it came back: it stays
    NotReady = 5,  // it is still starting: ask again shortly
    Released = 6,  // its close is done; it waits, on the screen, for the asking copy's panel
    NoReply = 7,   // no answer in time: it hangs (never sent by a panel)
};
// Asks the panel of another copy, which answers at once from whatever loop it runs; at most timeoutMs.
HandOverAnswer AskPanelToHandOver(Window panel, const HandOverAsk& ask, int timeoutMs);
// The program's answer to such a request, called from inside its window procedure.
using HandOverResponder = std::function<HandOverAnswer(const HandOverAsk& ask)>;
void SetHandOverResponder(HandOverResponder responder);
// Whether the session may end now (log-off asks every program), called from inside the window procedure.
using EndSessionResponder = std::function<bool()>;
void SetEndSessionResponder(EndSessionResponder responder);
// Whether the program runs one of its own polls (PollMessage) now, rather than a call of the system's
// that runs a loop of its own (WinHelp waiting for the help program's box, say).
bool InsideOwnPoll();
// Whether one of this program's boxes (its own, a message box or a common dialog) is on the screen
// beside `panel`.
bool HasOpenBox(Window panel);
// Gives the program that owns `w` the right to bring its windows to the foreground.
void AllowForegroundFor(Window w);
// Brings this program's front window (its open box, else `panel`) to the foreground, the keyboard
// focus where it was in it.
void BringOwnWindowsForward(Window panel);

// ---- common dialogs and help -------------------------------------------------------------------

struct OpenFileRequest {
    Window owner{};
    Text title;
    Text initialDirectory;
    std::vector<Text> filter;  // description, patterns, description, patterns, ...
    int bufferSize = 240;
};
// The path that the user accepted, or nothing (cancelled, failed, or too long for the buffer).
std::optional<Text> GetOpenFileName(const OpenFileRequest& request);

inline constexpr unsigned HELP_CONTENTS = 3, HELP_QUIT = 2;
// Hands the request to the help program. With `timeoutMs` 0 it returns at once, and the program goes
// on while the request is out; otherwise it waits at most `timeoutMs` for the help program to take it,
// still answering the messages that other programs send meanwhile. One request is out at a time: while
// an earlier one is, a new one first waits for it within the same time, and is not made when the help
// program has not taken the earlier one by then. Returns whether the request was made and taken in time.
bool WinHelp(Window owner, const Text& helpFile, unsigned command, int timeoutMs);

}  // namespace plat
