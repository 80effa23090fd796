// The in-memory backend's windows: the pump that turns queued messages into the program's events,
// windows and controls, messages between programs, the look, and the hand-over between copies.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/event_translation.h"
#include "platform/memory/memory_internal.h"

namespace memplat {
namespace {

// The names go into the "Create" log line of CreateWindow. The switch has no default, so a
// compiler can warn about a class added to the enum but not here; a value outside the enum gives
// "?".
const char* ClassName(plat::WindowClass k) {
    switch (k) {
        case plat::WindowClass::Panel: return "Panel";
        case plat::WindowClass::Dialog: return "Dialog";
        case plat::WindowClass::Button: return "Button";
        case plat::WindowClass::Static: return "Static";
        case plat::WindowClass::Edit: return "Edit";
        case plat::WindowClass::ScrollBar: return "ScrollBar";
    }
    return "?";
}

}  // namespace

// Moves the fake clock, runs the timers that have come due, counts the wait and, if giveTurn is
// set, lets the test act. A waitMs of 0 or less still costs 1 ms, so a program that polls without
// waiting sees time pass and its timers come due.
void PassIdleTime(int waitMs, bool giveTurn) {
    State& st = S();
    st.clockMs += waitMs > 0 ? waitMs : 1;
    for (size_t i = 0; i < st.timers.size();) {
        if (st.timers[i].first > st.clockMs) {
            ++i;
            continue;
        }
        // The action is moved out and its entry erased before the call, because the action may
        // itself change the timer list. The index stays put, since the next entry has slid into
        // its place. The size is read again each round, so a timer appended already due runs in
        // this same pass.
        std::function<void()> due = std::move(st.timers[i].second);
        st.timers.erase(st.timers.begin() + static_cast<std::ptrdiff_t>(i));
        due();
    }
    if (waitMs < 0) ++st.untimedWaits;
    if (waitMs > 0) ++st.timedWaits;
    // A program waiting for something the script will never send would loop forever. After 2000000
    // idle passes the process aborts with a message instead of hanging.
    if (++st.idlePolls > 2000000) {
        std::fprintf(stderr, "memplat: the program kept polling an empty queue; the test script ran out\n");
        std::abort();
    }
    // The test's turn comes last, so it sees the clock already moved and the due timers already
    // run.
    if (giveTurn && st.onIdle) st.onIdle();
}

}  // namespace memplat

namespace plat {

using memplat::FakeWindow;
using memplat::Find;
using memplat::Name;
using memplat::S;

// Takes the oldest message and fills the record with it, turned into a command, close or scroll
// event where one applies. On an empty queue it passes idle time and returns false with a cleared
// record. It does not look at the queue again then, so a message queued by a timer or by the
// test's turn arrives with the next call.
bool PollMessage(EventRecord& record, int waitMs) {
    record = EventRecord{};
    auto& st = S();
    // The depth drops in a destructor, so each way out of the function restores it. InsideOwnPoll
    // reads it, and it is above zero while timers and the test's idle turn run from here.
    ++st.pollDepth;
    struct Leave {
        ~Leave() { --S().pollDepth; }
    } leave;
    for (;;) {
        if (st.queue.empty()) {
            // Only polls that wait as an event loop does give the test a turn; drains and the short
            // waits of bounded pumps never do.
            memplat::PassIdleTime(waitMs, waitMs < 0 || waitMs >= st.scriptWaitMs);
            return false;
        }
        // The message is copied and removed before anything else happens, so it is consumed even
        // when its window turns out to be gone.
        memplat::QueuedMessage m = st.queue.front();
        st.queue.erase(st.queue.begin());
        FakeWindow* target = Find(m.target);
        if (!target) continue;  // messages for destroyed windows are discarded

        record.Message = m.message;
        record.WParam = m.wParam;
        record.LParam = m.lParam;
        record.Window = m.target;
        FakeWindow* top = memplat::TopAncestor(m.target);
        bool inDialog = top && memplat::IsDialogStyle(*top);

        // What IsDialogMessage and the window procedure make of the message: the command's id, its
        // lParam (the control that sent it), and the window that receives it.
        std::uintptr_t command = 0;
        std::intptr_t commandFrom = 0;
        bool isCommand = false;
        Window commandTo{};
        if (m.message == WM_KEYDOWN && inDialog && (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN)) {
            // What IsDialogMessage makes of Esc and Enter.
            command = IDCANCEL;
            // Enter starts as IDOK and becomes the id of a default push button directly in the top
            // window, if there is one: with a default button of id 7 the command is 7. Esc keeps
            // IDCANCEL whatever the buttons are.
            if (m.wParam == VK_RETURN) {
                command = IDOK;
                for (auto& [h, c] : st.windows)
                    if (c.parent == top->handle && c.kind == WindowClass::Button &&
                        (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                        command = c.id;
            }
            // The sender stays 0 when no control has the command's id, as for Esc in a box without
            // a cancel button; the command is still delivered.
            if (FakeWindow* button = memplat::FindControl(top->handle, static_cast<std::uint16_t>(command)))
                commandFrom = static_cast<std::intptr_t>(button->handle.value);
            isCommand = true;
            commandTo = top->handle;
        } else if (m.message == BM_CLICK && target->kind == WindowClass::Button && target->parent) {
            // A click becomes its button's command to the direct parent, which need not be the top
            // window. A button without a parent fails the condition, and its BM_CLICK stays in the
            // record as it came.
            command = target->id;
            commandFrom = static_cast<std::intptr_t>(target->handle.value);
            isCommand = true;
            commandTo = target->parent;
        } else if (m.message == WM_COMMAND) {
            command = m.wParam;
            commandFrom = m.lParam;
            isCommand = true;
            commandTo = m.target;
        } else if (m.message == WM_CLOSE && inDialog && !target->parent) {
            // Closing a top-level dialog reaches the program as the system command SC_CLOSE. For
            // other windows the record keeps WM_CLOSE.
            record.Message = WM_SYSCOMMAND;
            record.WParam = SC_CLOSE;
        } else if ((m.message == WM_VSCROLL || m.message == WM_HSCROLL) && inDialog) {
            RecordScroll(record, m.message, m.wParam, m.lParam);
        }
        if (isCommand) {
            // The receiver decides how the command is recorded: a dialog-style window gets the
            // translated event from RecordCommand, and any other gets a plain Command record.
            FakeWindow* receiver = Find(commandTo);
            if (receiver && memplat::IsDialogStyle(*receiver)) {
                RecordCommand(record, commandTo, command, commandFrom);
            } else {
                // Another window's command: no window procedure of the program's turns it into an event.
                record.Message = WM_COMMAND;
                // The low word of a WM_COMMAND wParam is the id and the high word the notification
                // code, so 0x00010005 is recorded as 5.
                record.WParam = command & 0xFFFF;
                record.Window = commandTo;
                record.Kind = EventKind::Command;
            }
        }
        return true;
    }
}

// Removes one WM_NULL from the front of the queue and says whether it did. Messages for destroyed
// windows are dropped first, so they cannot hide it. False means either an empty queue or a real
// message, which stays in place for PollMessage. No time passes here.
bool LetOneMessageThrough() {
    auto& st = S();
    while (!st.queue.empty() && !Find(st.queue.front().target)) st.queue.erase(st.queue.begin());
    if (st.queue.empty()) return false;
    // Everything the fake queues is input, a command or a private message, except WM_NULL.
    if (st.queue.front().message != 0) return false;
    st.queue.erase(st.queue.begin());
    return true;
}

std::int64_t NowMs() {
    return S().clockMs;
}

// Both refusals come before NewWindow, so a failed create returns a null handle and leaves no
// window behind. The rectangle is stored as edges: x 10 and width 50 give left 10 and right 60,
// counted from the parent for a control.
Window CreateWindow(const WindowSpec& params) {
    FakeWindow w;
    w.kind = params.kind;
    w.text = params.text;
    w.style = params.style;
    w.rect = {params.x, params.y, params.x + params.width, params.y + params.height};
    w.parent = params.parent;
    w.id = params.id;
    w.visible = (params.style & WS_VISIBLE) != 0;
    if (params.parent && !Find(params.parent)) return {};
    // A positive unmakeableBoxes makes that many dialogs fail, counting down to 0; a negative one
    // is never counted down, so each dialog fails.
    if (params.kind == WindowClass::Dialog && S().unmakeableBoxes != 0) {
        if (S().unmakeableBoxes > 0) --S().unmakeableBoxes;
        memplat::Log("Create dialog failed \"" + params.text + "\"");
        return {};
    }
    Window h = memplat::NewWindow(w);
    char buf[160];
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d style=0x%X", params.x, params.y, params.width, params.height,
                  params.style);
    memplat::Log(std::string("Create ") + memplat::ClassName(params.kind) + " " + Name(h) + " \"" + params.text + "\"" +
                 buf);
    return h;
}

// Destroys the children first, at any depth, then clears the focus and removes the window from
// both tables. Messages still queued for it are left there and dropped when they reach the front.
// A handle that is not known is ignored.
void DestroyWindow(Window w) {
    FakeWindow* fw = Find(w);
    if (!fw) return;
    memplat::Log("Destroy " + Name(w));
    // The handles are gathered before any child is destroyed, because each nested call erases from
    // the table this loop walks.
    std::vector<std::uintptr_t> children;
    for (auto& [h, c] : S().windows)
        if (c.parent == w) children.push_back(h);
    for (auto h : children) DestroyWindow(Window{h});
    if (S().focus == w) S().focus = {};
    S().windows.erase(w.value);
    auto& z = S().zOrder;
    z.erase(std::remove(z.begin(), z.end(), w.value), z.end());
}

bool IsWindow(Window w) {
    return Find(w) != nullptr;
}

// Searches from the front window to the back, so the topmost of several equal titles wins. The
// whole title must match, case included, and other programs' windows count too.
Window FindWindowByTitle(const Text& title) {
    memplat::Log("FindWindow \"" + title + "\"");
    for (auto h : S().zOrder) {
        // Indexing the table would create an entry for a missing handle, so the z-order must only
        // hold handles that are in the table. Code that erases a window has to erase it from both.
        const FakeWindow& w = S().windows[h];
        if (w.text == title) return w.handle;
    }
    return {};
}

Window GetDlgItem(Window parent, std::uint16_t id) {
    FakeWindow* c = memplat::FindControl(parent, id);
    return c ? c->handle : Window{};
}

Window GetFirstChild(Window parent) {
    // The parent test keeps a null handle from matching the top-level windows, whose parent is
    // null as well.
    for (auto& [h, c] : S().windows)
        if (c.parent == parent && parent) return c.handle;
    return {};
}

// Goes on from the next higher handle, the order in which GetFirstChild finds the first, so the
// two together visit each child once. Once a window is destroyed its sibling can no longer be
// found, so a caller that destroys children must ask for the next one first.
Window GetNextSibling(Window w) {
    FakeWindow* fw = Find(w);
    if (!fw || !fw->parent) return {};
    for (auto it = S().windows.upper_bound(w.value); it != S().windows.end(); ++it)
        if (it->second.parent == fw->parent) return it->second.handle;
    return {};
}

std::uint32_t GetWindowStyle(Window w) {
    FakeWindow* fw = Find(w);
    return fw ? fw->style : 0;
}

Window GetFocus() {
    return S().focus;
}

void SetFocus(Window w) {
    memplat::Log("SetFocus " + Name(w));
    if (Find(w)) S().focus = w;
}

void ShowWindow(Window w) {
    memplat::Log("Show " + Name(w));
    FakeWindow* fw = Find(w);
    if (!fw) return;
    // Showing a hidden top-level window activates it, which brings it to the top.
    auto& z = S().zOrder;
    auto it = std::find(z.begin(), z.end(), w.value);
    // Visibility is tested before it is set below: a window that is already visible keeps its
    // place in the z-order.
    if (!fw->visible && it != z.end()) {
        z.erase(it);
        z.insert(z.begin(), w.value);
    }
    fw->visible = true;
}

void HideWindow(Window w) {
    memplat::Log("Hide " + Name(w));
    if (FakeWindow* fw = Find(w)) fw->visible = false;
}

void PaintNow(Window w) {
    memplat::Log("Paint " + Name(w));
}

// Changes only the order: a hidden window moves to the front too and stays hidden.
void BringWindowToTop(Window w) {
    memplat::Log("BringToTop " + Name(w));
    auto& z = S().zOrder;
    auto it = std::find(z.begin(), z.end(), w.value);
    if (it != z.end()) {
        z.erase(it);
        z.insert(z.begin(), w.value);
    }
}

// The place on the screen, found by adding the offset of each window up the parent chain. The walk
// ends at the top-level window, whose parent is null.
Rect GetWindowRect(Window w) {
    FakeWindow* fw = Find(w);
    if (!fw) return {};
    Rect r = fw->rect;
    for (FakeWindow* p = Find(fw->parent); p; p = Find(p->parent)) {
        // A control's place is in its window's client area: inside a captioned window's thin border,
        // below its caption.
        const bool captioned = !p->parent && (p->style & WS_CAPTION) == WS_CAPTION;
        // With a captioned window at 100,50 and a non-client height of 26, dx is 101 and dy is 50
        // + 25 = 75, so a control at 10,20 starts at 111,95.
        const int dx = p->rect.left + (captioned ? 1 : 0);
        const int dy = p->rect.top + (captioned ? S().panelNonClientHeight - 1 : 0);
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return r;
}

// The position is stored as given, which for a control means relative to its parent. A rectangle
// from GetWindowRect is in screen coordinates and must be converted before it is passed here.
void MoveWindow(Window w, int x, int y, int width, int height) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d", x, y, width, height);
    memplat::Log("Move " + Name(w) + buf);
    if (FakeWindow* fw = Find(w)) fw->rect = {x, y, x + width, y + height};
}

Text GetWindowText(Window w) {
    FakeWindow* fw = Find(w);
    return fw ? fw->text : Text{};
}

void SetWindowText(Window w, const Text& text) {
    memplat::Log("SetText " + Name(w) + " \"" + text + "\"");
    if (FakeWindow* fw = Find(w)) fw->text = text;
}

int ScreenWidth() {
    return S().screenWidth;
}
int ScreenHeight() {
    return S().screenHeight;
}
Rect WorkArea() {
    return {0, 0, S().screenWidth, S().screenHeight};
}
int MeasureCaptionedClientHeight() {
    return S().captionedClientHeight;
}
int MeasurePanelNonClientHeight() {
    return S().panelNonClientHeight;
}
Rect MeasureText(const Text& text) {
    return {0, 0, static_cast<int>(text.size()) * 8, 16};
}

int MeasureTitleWidth(const Text& title) {
    // A bold caption font: wider than the controls' font, with the icon and the close button beside it.
    return static_cast<int>(title.size()) * 9 + 60;
}

// Disables the program's other top-level windows and notes the box as their holder. Windows
// already disabled are skipped, so they keep their first holder. With a panel and box A open, A
// holds the panel; box B on top then holds A but not the panel.
void BeginModal(Window box) {
    memplat::Log("BeginModal " + Name(box));
    for (auto& [handle, w] : S().windows)
        if (!w.foreign && !(w.style & WS_CHILD) && w.handle != box && w.enabled) {
            w.enabled = false;
            w.heldBy = box;
        }
}

// Enables only what this box disabled, so ending an inner box leaves the panel held by the outer
// one. Only handles are compared, so it works after the box has been destroyed too.
void EndModal(Window box) {
    memplat::Log("EndModal " + Name(box));
    for (auto& [handle, w] : S().windows)
        if (w.heldBy == box) {
            w.enabled = true;
            w.heldBy = {};
        }
}

bool PostMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    memplat::Log("Post " + Name(w) + " " + memplat::Hex(message) + " " + std::to_string(wParam) + " " +
                 std::to_string(lParam));
    FakeWindow* fw = Find(w);
    if (!fw) return false;
    // A post to another program's window succeeds but is only logged, as the queue is the
    // program's own.
    if (!fw->foreign) memplat::Enqueue(w, message, wParam, lParam);
    return true;
}

// Takes effect at once, without the queue: an edit control gets its limit or character, and
// another program's window may close. Other messages are only logged.
std::intptr_t SendMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    memplat::Log("Send " + Name(w) + " " + memplat::Hex(message) + " " + std::to_string(wParam) + " " +
                 std::to_string(lParam));
    FakeWindow* fw = Find(w);
    if (!fw) return 0;
    if (fw->kind == WindowClass::Edit && message == EM_LIMITTEXT) fw->textLimit = wParam;
    if (fw->kind == WindowClass::Edit && message == WM_CHAR) memplat::TypeChar(*fw, static_cast<char>(wParam));
    // Another program's window goes only if the test marked it as closing on WM_CLOSE. It is
    // erased from both tables, after which fw points to nothing, so this must stay the last use of
    // it.
    if (message == WM_CLOSE && fw->foreign && fw->closesOnWmClose) {
        S().windows.erase(w.value);
        auto& z = S().zOrder;
        z.erase(std::remove(z.begin(), z.end(), w.value), z.end());
    }
    return 0;  // BM_GETCHECK of an owner-drawn button is 0 too
}

void BroadcastMessage(std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // To other programs only: the fake's other windows take no messages.
    memplat::Log("Broadcast " + memplat::Hex(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
}

void Ctl3dRegister() {
    memplat::Log("Ctl3dRegister");
}
void Ctl3dAutoSubclass() {
    memplat::Log("Ctl3dAutoSubclass");
}

// Greys the window and the direct children it has now; a control created afterwards is not covered
// by this call. SetBackgroundColor, by contrast, changes only the window itself, and a colour
// other than PanelGrey clears the mark.
void Ctl3dSubclassDlg(Window w, std::uint16_t kinds) {
    memplat::Log("Ctl3dSubclassDlg " + Name(w) + " " + memplat::Hex(kinds));
    if (FakeWindow* fw = Find(w)) fw->grey = true;
    for (auto& [h, c] : S().windows)
        if (c.parent == w) c.grey = true;
}

void Ctl3dUnregister() {
    memplat::Log("Ctl3dUnregister");
}

void SetBackgroundColor(Window w, std::uint32_t rgb) {
    memplat::Log("Background " + Name(w) + " " + memplat::Hex(rgb));
    if (FakeWindow* fw = Find(w)) fw->grey = rgb == PanelGrey;
}

// Goes through CreateWindow, so it is logged like other controls and gives a null handle when the
// parent is gone. The icon's number in the text shows in the log which icon was asked for.
Window CreateIconControl(Window parent, Icon icon, int x, int y) {
    WindowSpec params;
    params.kind = WindowClass::Static;
    params.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    params.x = x;
    params.y = y;
    params.width = 32;
    params.height = 32;
    params.parent = parent;
    params.text = "icon" + std::to_string(static_cast<int>(icon));
    Window h = CreateWindow(params);
    if (FakeWindow* fw = Find(h)) fw->icon = icon;
    return h;
}

void MessageBeep(unsigned type) {
    memplat::Log("Beep " + std::to_string(type));
}

int AskSystemChoice(const Text& text, const Text& caption, Icon, SystemButtons buttons, int defaultButton) {
    // Indexed by the value of SystemButtons, so the order here must follow the enum.
    static const char* const kSets[] = {"Ok", "OkCancel", "YesNo", "YesNoCancel"};
    // Without an answer function from the test the choice is 0. The function runs before the log
    // line is written, because the line includes its answer.
    const int answer = S().systemChoiceAnswer ? S().systemChoiceAnswer(text, buttons) : 0;
    memplat::Log("SystemChoice \"" + caption + "\" \"" + text + "\" " + kSets[static_cast<int>(buttons)] + " default " +
                 std::to_string(defaultButton) + " -> " + std::to_string(answer));
    return answer;
}

void ShowInformationBox(Window owner, const Text& text, const Text& caption, Window replaced) {
    memplat::Log("InfoBox " + Name(owner) + " \"" + caption + "\" \"" + text + "\"");
    if (S().onInformationBox) S().onInformationBox(text, caption);
    // The replaced window goes only after the test's handler has run, so the handler still finds
    // it in place.
    DestroyWindow(replaced);
}

// Each successful load gives a new handle, even for a name already loaded, and each needs its own
// DeleteBitmap. A name the test lists as missing, compared in upper case, gives a null bitmap.
Bitmap LoadBitmap(const Text& resourceName) {
    memplat::Log("LoadBitmap " + resourceName);
    if (S().missingBitmaps.count(memplat::Upper(resourceName))) return {};
    Bitmap b{S().nextBitmap++};
    S().bitmaps[b.value] = memplat::Upper(resourceName);
    return b;
}

void DeleteBitmap(Bitmap b) {
    auto it = S().bitmaps.find(b.value);
    // The name is looked up before the entry is erased; deleting a handle twice logs "invalid" the
    // second time.
    memplat::Log("DeleteBitmap " + (it == S().bitmaps.end() ? std::string("invalid") : it->second));
    if (it != S().bitmaps.end()) S().bitmaps.erase(it);
}

void SetPictureChooser(PictureChooser chooser) {
    S().chooser = std::move(chooser);
}

void SetButtonPictures(Window button, int released, int pressed) {
    const Text pictures = std::to_string(released) + "," + std::to_string(pressed);
    memplat::Log("Pictures " + Name(button) + " " + pictures);
    if (FakeWindow* fw = Find(button)) fw->pictures = pictures;
}

void SetAccessibleInfo(Window control, const AccessibleInfo& info) {
    // Indexed by the value of the role, so the order must follow its enum.
    static const char* const kRoles[] = {"Standard", "PushButton", "CheckButton", "SpinButton", "Decoration", "Dialog"};
    memplat::Log("Accessible " + Name(control) + " " + kRoles[static_cast<int>(info.role)] + " \"" + info.name +
                 "\" \"" + info.value + "\"" + (info.checked ? " checked" : "") + (info.pressed ? " pressed" : "") +
                 (info.namesAnother ? " names-another" : "") +
                 (info.description.empty() ? "" : " description \"" + info.description + "\""));
    if (FakeWindow* fw = Find(control)) fw->accessible = info;
}

Window FindOtherCopysPanel() {
    memplat::Log("FindOtherCopysPanel");
    for (auto h : S().zOrder)
        if (S().windows[h].copysPanel) return S().windows[h].handle;
    return {};
}

// Without an answer function, or with the panel gone, the answer is None and no time passes.
// NoReply costs the whole timeout. The clock is moved directly, so timers that come due meanwhile
// run only at the next idle pass.
HandOverAnswer AskPanelToHandOver(Window panel, const HandOverAsk& ask, int timeoutMs) {
    const HandOverAnswer answer =
        S().handOverAnswer && memplat::Find(panel) ? S().handOverAnswer(panel, ask) : HandOverAnswer::None;
    if (answer == HandOverAnswer::NoReply) S().clockMs += timeoutMs;  // the wait for an answer ran out
    memplat::Log("AskHandOver " + Name(panel) + " " + std::to_string(static_cast<int>(ask.request)) +
                 (ask.stream ? " stream" : "") + " -> " + std::to_string(static_cast<int>(answer)));
    return answer;
}

// Returns at once if this copy was woken or has messages queued; otherwise it passes one stretch
// of idle time.
void WaitForCopies(std::uint32_t number, int timeoutMs, Process) {
    (void)number;
    // The exchange clears the wake as it reads it, so one wake ends one wait, and a wake that came
    // before the wait is not lost.
    if (std::exchange(S().woken, false) || !S().queue.empty()) return;
    // The test acts meanwhile only once the program has a window to act on.
    bool hasWindow = false;
    for (const auto& [h, w] : S().windows) hasWindow = hasWindow || (!w.foreign && memplat::IsDialogStyle(w));
    // The wait ends as soon as something happens: at the first timer due within it.
    int waitMs = timeoutMs;
    // With the clock at 1000, a timeout of 500 and a timer at 1200, the wait becomes 200. A
    // negative timeout has no limit, so the first later timer sets it. Timers already due are
    // skipped, as PassIdleTime runs them anyway.
    for (const auto& [at, action] : S().timers)
        if (at > S().clockMs && (waitMs < 0 || at - S().clockMs < waitMs)) waitMs = static_cast<int>(at - S().clockMs);
    // The shortened wait is what counts against scriptWaitMs, so a wait cut below it by a near
    // timer gives the test no turn.
    memplat::PassIdleTime(waitMs, hasWindow && (waitMs < 0 || waitMs >= S().scriptWaitMs));
}

void SetHandOverResponder(HandOverResponder responder) {
    S().handOverResponder = std::move(responder);
}

void SetEndSessionResponder(EndSessionResponder responder) {
    S().endSessionResponder = std::move(responder);
}

// True while code runs from within PollMessage, such as a timer or the test's idle turn, unless
// the test marks it as a system loop. Idle time passed by WaitForCopies alone does not count.
bool InsideOwnPoll() {
    return S().pollDepth > 0 && !S().inSystemLoop;
}

// Counts only visible top-level dialogs of the program itself; the panel is excluded by handle, as
// it may be a dialog too.
bool HasOpenBox(Window panel) {
    for (const auto& [h, w] : S().windows)
        if (!w.foreign && w.visible && !w.parent && w.kind == WindowClass::Dialog && w.handle != panel) return true;
    return false;
}

void AllowForegroundFor(Window w) {
    memplat::Log("AllowForeground " + Name(w));
}

// Brings forward the program's topmost visible panel or dialog, so a box open above the panel is
// not buried under it. The given panel is used only when none is visible, and it is not shown by
// this.
void BringOwnWindowsForward(Window panel) {
    Window front = panel;
    for (auto h : S().zOrder) {
        const memplat::FakeWindow& w = S().windows[h];
        if (!w.foreign && w.visible && (w.kind == WindowClass::Panel || w.kind == WindowClass::Dialog)) {
            front = w.handle;
            break;
        }
    }
    memplat::Log("Forward " + Name(front));
    auto& z = S().zOrder;
    if (auto it = std::find(z.begin(), z.end(), front.value); it != z.end()) {
        z.erase(it);
        z.insert(z.begin(), front.value);
    }
}

}  // namespace plat
