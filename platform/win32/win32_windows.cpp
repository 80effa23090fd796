// The Win32 backend's windows: the window procedure that turns messages into the program's events,
// the message pump, windows and controls, messages between programs, drawing and the panel's look.
#include "platform/win32/win32_internal.h"

#include "base/direction.h"
#include "platform/event_translation.h"

#include <cstddef>
#include <cwchar>
#include <string>
#include <utility>

using namespace win32;

namespace {

// The programs and tests name the classes in UTF-8 (ASCII); the system gets them wide.
const std::wstring kPanelClassName = Wide(qv::PanelWindowClass);
const std::wstring kDialogClassName = Wide(qv::DialogWindowClass);

// The font of every control and of the text measurements: MS Sans Serif at 8 points, the dialog font
// of Windows 3.1, which every Windows and Wine (ms_sans_serif.ttf, sserife.fon) carry with nearly the
// same widths. Wine's system font is far wider than the Windows 3.1 one that the panel was drawn for.
HFONT ControlFont() {
    static const HFONT font = [] {
        HFONT f =
            CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
        return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

// The registered message with which a newly started copy asks a running panel to hand over: wParam
// is the plat::HandOverRequest (with kStreamAsk when the copy was started to open the streaming
// preferences), lParam the copy's start number, the result the plat::HandOverAnswer.
UINT HandOverMessage() {
    static const UINT message = RegisterWindowMessageW(L"NETZEMO.QVBOX.HandOver");
    return message;
}
constexpr WPARAM kStreamAsk = 0x100;

bool IsOwnPanel(HWND hwnd) {
    auto it = g_backend.topLevels.find(hwnd);
    return it != g_backend.topLevels.end() && it->second.kind == plat::WindowClass::Panel;
}

HBRUSH BrushFor(COLORREF color) {
    auto it = g_backend.brushes.find(color);
    if (it != g_backend.brushes.end()) return it->second;
    HBRUSH b = CreateSolidBrush(color);
    g_backend.brushes[color] = b;
    return b;
}

HICON ProgramIcon() {
    static const HICON icon = [] {
        HICON i = LoadIconW(Instance(), MAKEINTRESOURCEW(IDI_QVBOX));
        return i ? i : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    }();
    return icon;
}

// Marks a window for a repaint, unless it is not on the screen: showing a window paints all of it,
// and under Wine every mark is a round trip to the server.
void InvalidateIfShown(HWND h, BOOL erase = TRUE) {
    if (IsWindowVisible(h)) InvalidateRect(h, nullptr, erase);
}

// The background colour of one of our windows, when it has one of its own.
bool OwnColor(HWND hwnd, COLORREF& color) {
    auto it = g_backend.topLevels.find(hwnd);
    if (it == g_backend.topLevels.end()) return false;
    if (it->second.hasColor) {
        color = it->second.color;
        return true;
    }
    if (it->second.grey) {
        color = kGrey;
        return true;
    }
    return false;
}

// The id of the child button with BS_DEFPUSHBUTTON, for IsDialogMessage's Enter.
LRESULT DefaultButtonId(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LONG_PTR style = GetWindowLongPtrW(c, GWL_STYLE);
        if ((style & 0xF) == BS_DEFPUSHBUTTON && IsButtonClass(c)) return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
    }
    return 0;
}

// The focus mark of a picture button: three one-pixel frames inside its edge, black, white and
// black, so that it stands out on light, dark and middle-grey pictures alike.
void DrawFocusMark(const DRAWITEMSTRUCT& dis) {
    const RECT& r = dis.rcItem;
    const HBRUSH colours[] = {static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                              static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)),
                              static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))};
    for (int i = 0; i < 3; ++i) {
        const RECT ring{r.left + 2 + i, r.top + 2 + i, r.right - 2 - i, r.bottom - 2 - i};
        FrameRect(dis.hDC, &ring, colours[i]);
    }
}

void DrawPictureButton(const DRAWITEMSTRUCT& dis) {
    if (!g_backend.chooser || dis.CtlType != ODT_BUTTON) return;
    plat::DrawAction action = plat::DrawAction::Entire;
    if (dis.itemAction & ODA_DRAWENTIRE)
        action = plat::DrawAction::Entire;
    else if (dis.itemAction & ODA_SELECT)
        action = plat::DrawAction::Select;
    // A change of focus alone draws the picture again with the mark, or without it: a mark drawn
    // over the picture cannot be taken away otherwise.
    auto pictures = g_backend.pictures.find(dis.hwndItem);
    if (pictures == g_backend.pictures.end()) return;
    plat::Bitmap bm =
        g_backend.chooser(pictures->second.first, pictures->second.second, (dis.itemState & ODS_SELECTED) != 0, action);
    if (!bm) return;
    RECT client{};
    GetClientRect(dis.hwndItem, &client);
    HDC mem = CreateCompatibleDC(dis.hDC);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HBITMAP>(bm.value));
    BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, client.right - client.left, client.bottom - client.top, mem, 0, 0,
           SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    if (dis.itemState & ODS_FOCUS) DrawFocusMark(dis);
}

// ---- scroll bar arrows held down --------------------------------------------------------------

// The system's scroll bar tracks a press on an arrow in a loop of its own until the release; the
// notifications it sends meanwhile all land in the one record of the poll that dispatched the press,
// so the program saw one step, at the release. A vertical bar's arrows are tracked here instead: a
// step at the press and one on each tick of a timer while the button is held over the arrow, each
// from a message that the program's loop polls. The shaft and the thumb keep the system's handling.
constexpr UINT_PTR kArrowTimer = 0x5142;
constexpr UINT kArrowFirstDelayMs = 300, kArrowRepeatMs = 60;

RECT ArrowRect(HWND bar, WORD code) {
    RECT r{};
    GetClientRect(bar, &r);
    const int arrow = std::min<int>(GetSystemMetrics(SM_CYVSCROLL), (r.bottom - r.top) / 2);
    if (code == SB_LINEUP)
        r.bottom = r.top + arrow;
    else
        r.top = r.bottom - arrow;
    return r;
}

// The arrow under a point of the bar's client area, or SB_ENDSCROLL for none.
WORD ArrowAt(HWND bar, POINT p) {
    for (WORD code : {WORD(SB_LINEUP), WORD(SB_LINEDOWN)}) {
        const RECT r = ArrowRect(bar, code);
        if (PtInRect(&r, p)) return code;
    }
    return SB_ENDSCROLL;
}

bool HeldArrowUnderPointer(HWND bar) {
    POINT p{};
    return bar == g_backend.heldBar && GetCursorPos(&p) && ScreenToClient(bar, &p) &&
           ArrowAt(bar, p) == g_backend.heldCode;
}

void SendArrowNotification(HWND bar, WORD code) {
    SendMessageW(GetParent(bar), WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
}

void EndArrowHold(HWND bar) {
    KillTimer(bar, kArrowTimer);
    g_backend.heldBar = nullptr;
    InvalidateRect(bar, nullptr, FALSE);
}

LRESULT CALLBACK ScrollBarProc(HWND bar, UINT msg, WPARAM wp, LPARAM lp) {
    const bool vertical = (GetWindowLongPtrW(bar, GWL_STYLE) & SBS_VERT) != 0;
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const WORD code = vertical
                                  ? ArrowAt(bar, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))})
                                  : WORD(SB_ENDSCROLL);
            if (code == SB_ENDSCROLL || !IsWindowEnabled(bar)) break;
            if ((GetWindowLongPtrW(bar, GWL_STYLE) & WS_TABSTOP) && ::GetFocus() != bar) ::SetFocus(bar);
            SetCapture(bar);
            g_backend.heldBar = bar;
            g_backend.heldCode = code;
            InvalidateRect(bar, nullptr, FALSE);
            SetTimer(bar, kArrowTimer, kArrowFirstDelayMs, nullptr);
            SendArrowNotification(bar, code);
            return 0;
        }
        case WM_TIMER:
            if (wp != kArrowTimer) break;
            if (bar != g_backend.heldBar || GetCapture() != bar) {
                EndArrowHold(bar);
                return 0;
            }
            SetTimer(bar, kArrowTimer, kArrowRepeatMs, nullptr);
            if (HeldArrowUnderPointer(bar)) SendArrowNotification(bar, g_backend.heldCode);
            return 0;
        case WM_MOUSEMOVE:
            if (bar != g_backend.heldBar) break;
            InvalidateRect(bar, nullptr, FALSE);  // the arrow looks pressed only under the pointer
            return 0;
        case WM_LBUTTONUP:
            if (bar != g_backend.heldBar) break;
            EndArrowHold(bar);
            ReleaseCapture();
            SendArrowNotification(bar, SB_ENDSCROLL);
            return 0;
        case WM_CAPTURECHANGED:
            if (bar == g_backend.heldBar && reinterpret_cast<HWND>(lp) != bar) EndArrowHold(bar);
            break;
        case WM_PAINT: {
            const LRESULT result = CallWindowProcW(g_backend.scrollBarProc, bar, msg, wp, lp);
            if (bar == g_backend.heldBar && HeldArrowUnderPointer(bar)) {
                RECT r = ArrowRect(bar, g_backend.heldCode);
                if (HDC dc = GetDC(bar)) {
                    DrawFrameControl(dc, &r, DFC_SCROLL,
                                     (g_backend.heldCode == SB_LINEUP ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | DFCS_PUSHED);
                    ReleaseDC(bar, dc);
                }
            }
            return result;
        }
        case WM_NCDESTROY:
            if (bar == g_backend.heldBar) g_backend.heldBar = nullptr;
            break;
        default: break;
    }
    return CallWindowProcW(g_backend.scrollBarProc, bar, msg, wp, lp);
}

// Whether the window lies outside every screen: the panel moved out of sight while another window
// is open in its place.
bool OffEveryScreen(HWND window) {
    return MonitorFromWindow(window, MONITOR_DEFAULTTONULL) == nullptr;
}

// Where the focus goes when the window itself would get it: the control that had it when the window
// lost the activation, or else the first tab stop in view; null when there is none, or the focus is
// on a control of the window already. A window out of sight keeps the focus itself, so that the control
// that had it gets it back once the window is back in its place (see WM_WINDOWPOSCHANGED).
HWND FocusTarget(HWND window) {
    HWND focus = ::GetFocus();
    if (focus && IsChild(window, focus)) return nullptr;
    if (IsIconic(window) || OffEveryScreen(window)) return nullptr;
    auto it = g_backend.topLevels.find(window);
    if (it == g_backend.topLevels.end()) return nullptr;
    HWND saved = it->second.lastFocus;
    if (saved && ::IsWindow(saved) && IsChild(window, saved) && InTabOrder(window, saved)) return saved;
    const std::vector<HWND> order = TabOrder(window);
    return order.empty() ? nullptr : order.front();
}

// Posted to a replaced box once the box that takes its place is up (plat::ShowInformationBox).
constexpr UINT kDestroyReplacedMessage = WM_APP + 1;

// Panel and Dialog windows: translate what the program's loops read into the current record and
// leave every decision to them; draw the picture buttons and the grey.
LRESULT CALLBACK TopLevelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (LRESULT answer = 0; AnswerTestProbe(hwnd, msg, wp, lp, answer)) return answer;
    if (msg == HandOverMessage() && msg != 0) {
        if (!IsOwnPanel(hwnd) || !g_backend.handOverResponder) return static_cast<LRESULT>(plat::HandOverAnswer::None);
        const plat::HandOverAsk ask{static_cast<plat::HandOverRequest>(wp & ~kStreamAsk),
                                    static_cast<std::uint32_t>(lp), (wp & kStreamAsk) != 0};
        return static_cast<LRESULT>(g_backend.handOverResponder(ask));
    }
    switch (msg) {
        case WM_QUERYENDSESSION:
            if (IsOwnPanel(hwnd) && g_backend.endSessionResponder)
                return g_backend.endSessionResponder() ? TRUE : FALSE;
            break;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                auto it = g_backend.topLevels.find(hwnd);
                if (it != g_backend.topLevels.end() && focus && IsChild(hwnd, focus)) it->second.lastFocus = focus;
            } else if (!HIWORD(wp)) {
                AnnounceActivation(hwnd);
                if (HWND target = FocusTarget(hwnd)) {
                    ::SetFocus(target);
                    return 0;
                }
            }
            // Destroyed from the new box's loop, once the activation has moved on.
            if (LOWORD(wp) == WA_INACTIVE && hwnd == g_backend.replacedBox) {
                g_backend.replacedBox = nullptr;
                PostMessageW(hwnd, kDestroyReplacedMessage, 0, 0);
            }
            break;
        case kDestroyReplacedMessage: ::DestroyWindow(hwnd); return 0;
        case WM_GETOBJECT:
            if (LRESULT answer = AnswerGetObject(hwnd, wp, lp)) return answer;
            break;
        case WM_SETCURSOR:
            // A press on a window that a box holds brings the box forward, as for a dialog's owner.
            if (LOWORD(lp) == static_cast<WORD>(HTERROR) &&
                (HIWORD(lp) == WM_LBUTTONDOWN || HIWORD(lp) == WM_RBUTTONDOWN || HIWORD(lp) == WM_MBUTTONDOWN)) {
                auto it = g_backend.topLevels.find(hwnd);
                if (it != g_backend.topLevels.end() && it->second.heldBy && ::IsWindow(it->second.heldBy)) {
                    ::MessageBeep(0);
                    SetForegroundWindow(it->second.heldBy);
                    return TRUE;
                }
            }
            break;
        case WM_SETFOCUS:
            // The window itself never keeps the focus, where no control would show it: it goes back
            // to the control that had it, or to the first in view.
            if (HWND target = FocusTarget(hwnd)) {
                ::SetFocus(target);
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGED: {
            // Back in sight with the focus kept on the window itself: it goes to its control.
            const LRESULT result = DefWindowProcA(hwnd, msg, wp, lp);
            if (::GetFocus() == hwnd)
                if (HWND target = FocusTarget(hwnd)) ::SetFocus(target);
            return result;
        }
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
            TopLevelInfo info;
            if (cs->lpCreateParams) info.kind = *static_cast<const plat::WindowClass*>(cs->lpCreateParams);
            g_backend.topLevels[hwnd] = info;
            break;
        }
        case WM_NCDESTROY:
            // A box destroyed while it held windows gives them back their input.
            if (g_backend.held.count(hwnd)) plat::EndModal(W(hwnd));
            AnnounceDialogEnd(hwnd);
            TakeBackAnswers(hwnd);
            g_backend.accessible.erase(hwnd);
            g_backend.topLevels.erase(hwnd);
            for (auto it = g_backend.controls.begin(); it != g_backend.controls.end();)
                it = it->first.first == hwnd ? g_backend.controls.erase(it) : std::next(it);
            g_backend.creationOrder.erase(
                std::remove(g_backend.creationOrder.begin(), g_backend.creationOrder.end(), hwnd),
                g_backend.creationOrder.end());
            break;
        case WM_COMMAND:
            if (g_backend.record) plat::RecordCommand(*g_backend.record, W(hwnd), wp, lp);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            if (g_backend.record) plat::RecordScroll(*g_backend.record, msg, wp, lp);
            return 0;
        case WM_SYSCOMMAND:
            if ((wp & 0xFFF0) != SC_CLOSE) break;
            [[fallthrough]];
        case WM_CLOSE:
            // The program decides whether and when the window goes.
            if (g_backend.record) {
                *g_backend.record = plat::EventRecord{};
                g_backend.record->Message = WM_SYSCOMMAND;
                g_backend.record->WParam = SC_CLOSE;
                g_backend.record->Window = W(hwnd);
            }
            return 0;
        case DM_GETDEFID: {
            // Without a default push button (the panel), Enter presses the focused picture button.
            if (LRESULT id = DefaultButtonId(hwnd)) return id;
            HWND focus = ::GetFocus();
            if (focus && ::GetParent(focus) == hwnd && IsButtonClass(focus) &&
                (GetWindowLongPtrW(focus, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW)
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
            return 0;
        }
        case WM_NEXTDLGCTL: {
            // IsDialogMessage's arrow keys ask for this; the focus goes only to a tab stop in view.
            if (!LOWORD(lp))
                MoveFocusInReadingOrder(hwnd, wp != 0);
            else if (HWND target = reinterpret_cast<HWND>(wp); target && InTabOrder(hwnd, target))
                FocusDialogControl(hwnd, target);
            return 0;
        }
        case WM_DRAWITEM:
            if (lp) DrawPictureButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        case WM_CTLCOLOREDIT:
            // Entry fields stay white, as the window system draws them.
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORDLG: {
            COLORREF color;
            if (!OwnColor(hwnd, color)) break;
            // Without SetBkColor the text cells of labels and edit boxes stay white.
            SetBkColor(reinterpret_cast<HDC>(wp), color);
            return reinterpret_cast<LRESULT>(BrushFor(color));
        }
        case WM_ERASEBKGND: {
            COLORREF color;
            if (!OwnColor(hwnd, color)) break;
            RECT r{};
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, BrushFor(color));
            return 1;
        }
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Every control of ours: assistive technology gets our accessible object, other programs read a
// rocker's position with BM_GETCHECK; everything else is the control class's own.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto proc = g_backend.controlProcs.find(hwnd);
    const WNDPROC original = proc == g_backend.controlProcs.end() ? DefWindowProcW : proc->second;
    switch (msg) {
        case WM_GETOBJECT:
            if (LRESULT answer = AnswerGetObject(hwnd, wp, lp)) return answer;
            break;
        case BM_GETCHECK: {
            auto info = g_backend.accessible.find(hwnd);
            if (info != g_backend.accessible.end() && info->second.role == plat::AccessibleRole::CheckButton)
                return info->second.checked ? BST_CHECKED : BST_UNCHECKED;
            break;
        }
        case WM_NCDESTROY: {
            TakeBackAnswers(hwnd);
            g_backend.placed.erase(hwnd);
            g_backend.pictures.erase(hwnd);
            g_backend.accessible.erase(hwnd);
            g_backend.controlProcs.erase(hwnd);
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            return CallWindowProcW(original, hwnd, msg, wp, lp);
        }
        default: break;
    }
    return CallWindowProcW(original, hwnd, msg, wp, lp);
}

void TakeControl(HWND h) {
    if (!h) return;
    const auto original =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
    g_backend.controlProcs[h] = original;
}

// Each class is registered when its first window is made, and the boxes' class also at the first idle
// moment after the panel is up (PollMessage): its icon costs some thirty round trips to the wine
// server, which would hold back the panel's first paint, and registered early it lets a box be made
// even after the session has run out of the atoms that a registration takes. A registration that
// failed is tried again.
void RegisterOwnClass(plat::WindowClass kind) {
    const bool panel = kind == plat::WindowClass::Panel;
    bool& registered = panel ? g_backend.panelClassRegistered : g_backend.dialogClassRegistered;
    if (registered) return;
    const wchar_t* name = panel ? kPanelClassName.c_str() : kDialogClassName.c_str();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TopLevelProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = Instance();
    wc.hIcon = ProgramIcon();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The most recently created Panel window that still exists.
HWND LatestPanel() {
    for (auto it = g_backend.creationOrder.rbegin(); it != g_backend.creationOrder.rend(); ++it) {
        auto info = g_backend.topLevels.find(*it);
        if (info != g_backend.topLevels.end() && info->second.kind == plat::WindowClass::Panel && ::IsWindow(*it))
            return *it;
    }
    return nullptr;
}

const wchar_t* ControlClassName(plat::WindowClass kind) {
    switch (kind) {
        case plat::WindowClass::Button: return L"BUTTON";
        case plat::WindowClass::Static: return L"STATIC";
        case plat::WindowClass::Edit: return L"EDIT";
        case plat::WindowClass::ScrollBar: return L"SCROLLBAR";
        default: return nullptr;
    }
}

bool SameProcess(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid == GetCurrentProcessId();
}

BOOL CALLBACK NoteWindow(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

// The top-level windows of every program but this one. EnumWindows asks the wine server about each
// window in turn (and a style read is another request each); the desktop's list and this thread's
// come with one request each, so that a search or a broadcast beside a thousand other windows
// costs only what it does with each of them.
std::vector<HWND> OtherProgramsWindows() {
    std::vector<HWND> all, own;
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), NoteWindow, reinterpret_cast<LPARAM>(&all));
    EnumThreadWindows(GetCurrentThreadId(), NoteWindow, reinterpret_cast<LPARAM>(&own));
    std::sort(own.begin(), own.end());
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&own](HWND h) { return std::binary_search(own.begin(), own.end(), h); }),
              all.end());
    return all;
}

}  // namespace

namespace plat {

// ---- events ------------------------------------------------------------------------------------

bool PollMessage(EventRecord& record, int waitMs) {
    record = EventRecord{};
    EventRecord* const outer = g_backend.record;
    g_backend.record = &record;
    struct Restore {
        EventRecord* outer;
        ~Restore() { g_backend.record = outer; }
    } restore{outer};

    MSG msg;
    bool got = false;
    if (g_backend.hasPending) {
        msg = g_backend.pending;
        g_backend.hasPending = false;
        got = true;
    } else {
        got = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
        // A message sent by another thread (WM_CLOSE from another program, say) was handled inside
        // the peek and filled the record: that is this poll's message.
        if (record.Message != 0) {
            if (got) {
                g_backend.pending = msg;
                g_backend.hasPending = true;
            }
            return true;
        }
    }
    if (!got) {
        if (!g_backend.dialogClassRegistered && LatestPanel()) RegisterOwnClass(WindowClass::Dialog);
        if (waitMs != 0)
            MsgWaitForMultipleObjectsEx(0, nullptr, waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
        record = EventRecord{};
        return false;
    }

    record.Message = msg.message;
    record.WParam = msg.wParam;
    record.LParam = msg.lParam;
    record.Window = W(msg.hwnd);

    bool taken = HandleDialogKey(msg);
    if (msg.hwnd && !taken) {
        // Newest window first; IsDialogMessage takes only messages for the window or its children.
        const std::vector<HWND> windows(g_backend.creationOrder.rbegin(), g_backend.creationOrder.rend());
        for (HWND dialog : windows) {
            if (!::IsWindow(dialog)) continue;
            if (IsDialogMessageW(dialog, &msg)) {
                taken = true;
                break;
            }
        }
    }
    if (!taken) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool LetOneMessageThrough() {
    MSG msg;
    if (g_backend.hasPending || !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    const UINT m = msg.message;
    const bool keep = (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                      (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK) || m == WM_COMMAND || m == WM_SYSCOMMAND ||
                      m == WM_CLOSE || m == WM_HSCROLL || m == WM_VSCROLL || m >= WM_USER;
    if (keep) return false;
    // The same message, taken from the queue now; sent messages are handled inside the peek as usual.
    if (!PeekMessageW(&msg, msg.hwnd, m, m, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

std::int64_t NowMs() {
    return static_cast<std::int64_t>(GetTickCount64());
}

// ---- windows -----------------------------------------------------------------------------------

Window CreateWindow(const WindowSpec& params) {
    if (params.kind == WindowClass::Panel || params.kind == WindowClass::Dialog) {
        RegisterOwnClass(params.kind);
        const bool panel = params.kind == WindowClass::Panel;
        // A dialog stays above the panel that it belongs to.
        HWND owner = panel ? nullptr : LatestPanel();
        if (params.parent) owner = H(params.parent);
        WindowClass kind = params.kind;
        HWND h = CreateWindowExW(0, panel ? kPanelClassName.c_str() : kDialogClassName.c_str(),
                                 Wide(params.text).c_str(), params.style, params.x, params.y, params.width,
                                 params.height, owner, nullptr, Instance(), &kind);
        if (h) g_backend.creationOrder.push_back(h);
        return W(h);
    }
    const wchar_t* cls = ControlClassName(params.kind);
    // Wine hands a new window's text to the server with a 16-bit length, which cuts a longer one
    // short: such a text is given once the control exists.
    constexpr size_t kLongestCreationText = 32767;
    const bool longText = params.text.size() > kLongestCreationText;
    HWND h = CreateWindowExW(0, cls, longText ? L"" : Wide(params.text).c_str(), params.style, params.x, params.y,
                             params.width, params.height, H(params.parent),
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(params.id)), Instance(), nullptr);
    if (h && longText) SetWindowText(W(h), params.text);
    if (h) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
    if (h) g_backend.controls.try_emplace({H(params.parent), params.id}, h);
    if (h) NotePlace(h, H(params.parent), RECT{params.x, params.y, params.x + params.width, params.y + params.height});
    if (h && params.kind == WindowClass::ScrollBar) {
        const auto own = reinterpret_cast<LONG_PTR>(&ScrollBarProc);
        const auto system = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, own));
        if (system && reinterpret_cast<LONG_PTR>(system) != own) g_backend.scrollBarProc = system;
    }
    TakeControl(h);
    return W(h);
}

void DestroyWindow(Window w) {
    if (w) ::DestroyWindow(H(w));
}

bool IsWindow(Window w) {
    return w && ::IsWindow(H(w));
}

Window FindWindowByTitle(const Text& title) {
    return W(FindWindowW(nullptr, Wide(title).c_str()));
}

Window FindOtherCopysPanel() {
    for (HWND h = FindWindowExW(nullptr, nullptr, kPanelClassName.c_str(), nullptr); h;
         h = FindWindowExW(nullptr, h, kPanelClassName.c_str(), nullptr)) {
        DWORD pid = 0;
        if (GetWindowThreadProcessId(h, &pid) && pid != GetCurrentProcessId()) return W(h);
    }
    return {};
}

HandOverAnswer AskPanelToHandOver(Window panel, const HandOverAsk& ask, int timeoutMs) {
    if (!HandOverMessage()) return HandOverAnswer::None;
    DWORD_PTR result = 0;
    const WPARAM wp = static_cast<WPARAM>(ask.request) | (ask.stream ? kStreamAsk : 0);
    if (!SendMessageTimeoutW(H(panel), HandOverMessage(), wp, static_cast<LPARAM>(ask.start), SMTO_ABORTIFHUNG,
                             static_cast<UINT>(timeoutMs < 0 ? 0 : timeoutMs), &result))
        return ::IsWindow(H(panel)) ? HandOverAnswer::NoReply : HandOverAnswer::None;
    if (result > static_cast<DWORD_PTR>(HandOverAnswer::Released)) return HandOverAnswer::None;
    return static_cast<HandOverAnswer>(result);
}

void SetHandOverResponder(HandOverResponder responder) {
    g_backend.handOverResponder = std::move(responder);
    HandOverMessage();
}

void SetEndSessionResponder(EndSessionResponder responder) {
    g_backend.endSessionResponder = std::move(responder);
}

void AllowForegroundFor(Window w) {
    DWORD pid = 0;
    if (w && GetWindowThreadProcessId(H(w), &pid) && pid) AllowSetForegroundWindow(pid);
}

namespace {

// The topmost of this thread's windows that takes input: an open box is above its panel, and a
// modal one has the panel disabled.
HWND FrontWindowOfThread() {
    const DWORD thread = GetCurrentThreadId();
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(h, nullptr) != thread || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        wchar_t name[16] = {};
        GetClassNameW(h, name, static_cast<int>(std::size(name)));
        if (lstrcmpiW(name, L"IME") == 0) continue;
        return h;
    }
    return nullptr;
}

// Whether a window manager decides which of the program's windows has the keyboard: under Wine, whose
// X11 driver leaves its windows to one unless its Managed setting (for this program under AppDefaults,
// or for all) says no. SetForegroundWindow then makes a window Wine's active one without telling the
// window manager (measured with openbox: raised, inactive, the keys going to the other program).
bool WindowManagerDecidesFocus() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return false;
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = path;
    for (DWORD i = 0; i < n; ++i)
        if (path[i] == L'\\' || path[i] == L'/') name = path + i + 1;
    const std::wstring keys[] = {std::wstring(L"Software\\Wine\\AppDefaults\\") + name + L"\\X11 Driver",
                                 L"Software\\Wine\\X11 Driver"};
    for (const std::wstring& key : keys) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) continue;
        wchar_t value[8] = {};
        DWORD size = sizeof value - sizeof value[0], type = 0;
        const LONG read = RegQueryValueExW(k, L"Managed", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(k);
        if (read == ERROR_SUCCESS && type == REG_SZ) return value[0] && std::wcschr(L"yYtT1", value[0]);
    }
    return true;  // Wine's default
}

}  // namespace

bool InsideOwnPoll() {
    return g_backend.record != nullptr;
}

bool HasOpenBox(Window panel) {
    const HWND front = FrontWindowOfThread();
    return front && front != H(panel);
}

void BringOwnWindowsForward(Window panel) {
    HWND target = FrontWindowOfThread();
    if (!target) target = H(panel);
    if (!target) return;
    // A window manager gives the keyboard to a window that it is asked to bring back from an icon, as
    // for a person's request (measured with openbox; one shown anew is kept from the keyboard while
    // another program has it). Hidden first, so that the window manager has let it go and takes it on
    // again as an icon.
    if (WindowManagerDecidesFocus()) {
        ::ShowWindow(target, SW_HIDE);
        ::ShowWindow(target, SW_SHOWMINNOACTIVE);
        ::ShowWindow(target, SW_RESTORE);
    }
    SetForegroundWindow(target);
    BringWindowToTop(target);
    // Our own windows leave the focus to the program: put it back where it was.
    if (auto it = g_backend.topLevels.find(target); it != g_backend.topLevels.end())
        if (HWND f = it->second.lastFocus; f && ::IsWindow(f) && IsChild(target, f)) ::SetFocus(f);
}

Window GetDlgItem(Window parent, std::uint16_t id) {
    if (!parent) return {};
    const HWND p = H(parent);
    // A kept control that still lives under that parent with that id is the one GetDlgItem finds;
    // anything else (destroyed, moved, renumbered) is asked for anew.
    const auto key = std::make_pair(p, static_cast<WORD>(id));
    if (auto it = g_backend.controls.find(key); it != g_backend.controls.end()) {
        const HWND c = it->second;
        if (::IsWindow(c) && ::GetParent(c) == p && ::GetWindowLongPtrW(c, GWLP_ID) == id) return W(c);
        g_backend.controls.erase(it);
    }
    const HWND c = ::GetDlgItem(p, id);
    if (c) g_backend.controls.emplace(key, c);
    return W(c);
}

Window GetFirstChild(Window parent) {
    return parent ? W(GetWindow(H(parent), GW_CHILD)) : Window{};
}

Window GetNextSibling(Window w) {
    return w ? W(GetWindow(H(w), GW_HWNDNEXT)) : Window{};
}

std::uint32_t GetWindowStyle(Window w) {
    return w ? static_cast<std::uint32_t>(GetWindowLongPtrW(H(w), GWL_STYLE)) : 0;
}

Window GetFocus() {
    return W(::GetFocus());
}

void SetFocus(Window w) {
    if (w) ::SetFocus(H(w));
}

void ShowWindow(Window w) {
    if (!w) return;
    ::ShowWindow(H(w), SW_SHOW);
    AnnounceDialogStart(H(w));  // a box that did not take the activation starts all the same
}

void HideWindow(Window w) {
    if (w) ::ShowWindow(H(w), SW_HIDE);
}

void PaintNow(Window w) {
    if (w) UpdateWindow(H(w));
}

void BringWindowToTop(Window w) {
    if (w) ::BringWindowToTop(H(w));
}

Rect GetWindowRect(Window w) {
    RECT r{};
    if (!w || !::GetWindowRect(H(w), &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

void MoveWindow(Window w, int x, int y, int width, int height) {
    if (!w) return;
    // A move that changes nothing costs a repaint under Wine; layouts repeat many of them.
    RECT r{};
    ::GetWindowRect(H(w), &r);
    if (HWND parent = ::GetParent(H(w)); parent && (::GetWindowLongPtrW(H(w), GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    if (r.left == x && r.top == y && r.right - r.left == width && r.bottom - r.top == height) return;
    const SIZE clientBefore = ViewBefore(H(w));
    ::SetWindowPos(H(w), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
    AnnounceViewChange(H(w), clientBefore, RECT{x, y, x + width, y + height});
}

Text GetWindowText(Window w) {
    if (!w) return {};
    const int length = GetWindowTextLengthW(H(w));
    if (length <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int n = GetWindowTextW(H(w), buffer.data(), static_cast<int>(buffer.size()));
    return Utf8(buffer.data(), n);
}

void SetWindowText(Window w, const Text& text) {
    if (!w) return;
    const HWND h = H(w);
    SetWindowTextW(h, Wide(text).c_str());
    AnnounceTextChange(h);
}

int ScreenWidth() {
    RECT r{};
    GetClientRect(GetDesktopWindow(), &r);
    return r.right - r.left;
}

int ScreenHeight() {
    RECT r{};
    GetClientRect(GetDesktopWindow(), &r);
    return r.bottom - r.top;
}

Rect WorkArea() {
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return {0, 0, ScreenWidth(), ScreenHeight()};
    return {r.left, r.top, r.right, r.bottom};
}

int MeasureCaptionedClientHeight() {
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int nonClient = (r.bottom - r.top) - 100;
    return 100 - nonClient;
}

int MeasurePanelNonClientHeight() {
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, 0);
    return (r.bottom - r.top) - 100;
}

Rect MeasureText(const Text& text) {
    // One memory device context with the controls' font, kept for the whole run: a box measures each
    // of its lines and captions, and a screen context costs a round trip to the server each time.
    static const HDC dc = [] {
        HDC d = CreateCompatibleDC(nullptr);
        if (d) SelectObject(d, ControlFont());
        return d;
    }();
    if (!dc) return {};
    SIZE size{};
    const std::wstring wide = Wide(text);
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return {0, 0, size.cx, size.cy};
}

int MeasureTitleWidth(const Text& title) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        // Versions before Vista know the record without its last field.
        metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return 0;
    }
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    if (dc) {
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        const std::wstring wide = Wide(title);
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (font) DeleteObject(font);
    // The frame on both sides, the window's icon, the close button, and a gap on either side of the text.
    return size.cx + 2 * GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXSMICON) + metrics.iCaptionWidth +
           4 * GetSystemMetrics(SM_CXEDGE) + 16;
}

void BeginModal(Window box) {
    std::vector<HWND>& held = g_backend.held[H(box)];
    for (HWND w : g_backend.creationOrder) {
        if (w == H(box) || !::IsWindow(w) || !IsWindowEnabled(w)) continue;
        // A disabled window loses the focus: its control is kept to take it again afterwards.
        HWND focus = ::GetFocus();
        if (focus && IsChild(w, focus)) g_backend.topLevels[w].lastFocus = focus;
        EnableWindow(w, FALSE);
        g_backend.topLevels[w].heldBy = H(box);
        held.push_back(w);
    }
}

void EndModal(Window box) {
    auto it = g_backend.held.find(H(box));
    if (it == g_backend.held.end()) return;
    for (HWND w : it->second) {
        if (!::IsWindow(w)) continue;
        EnableWindow(w, TRUE);
        if (auto info = g_backend.topLevels.find(w); info != g_backend.topLevels.end()) info->second.heldBy = nullptr;
    }
    g_backend.held.erase(it);
}

// ---- messages ----------------------------------------------------------------------------------

bool PostMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostMessageW(H(w), message, wParam, lParam) != FALSE;
}

std::intptr_t SendMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!w) return 0;
    HWND h = H(w);
    if (SameProcess(h)) return SendMessageW(h, message, wParam, lParam);
    // Another program's window: a hung one must not hang us.
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) return 0;
    return static_cast<std::intptr_t>(result);
}

void BroadcastMessage(std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // HWND_BROADCAST drops numbers between WM_USER and 0xBFFF, so each window gets its own copy.
    for (HWND h : OtherProgramsWindows()) PostMessageW(h, message, wParam, lParam);
}

// ---- look --------------------------------------------------------------------------------------

// The grey look comes from the window procedure's WM_CTLCOLOR* answers; nothing to register.
void Ctl3dRegister() {}
void Ctl3dAutoSubclass() {}

void Ctl3dSubclassDlg(Window w, std::uint16_t) {
    auto it = g_backend.topLevels.find(H(w));
    if (it == g_backend.topLevels.end()) return;
    it->second.grey = true;
    InvalidateIfShown(H(w));
}

void Ctl3dUnregister() {
    for (auto& [color, brush] : g_backend.brushes) DeleteObject(brush);
    g_backend.brushes.clear();
}

void SetBackgroundColor(Window w, std::uint32_t rgb) {
    auto it = g_backend.topLevels.find(H(w));
    if (it == g_backend.topLevels.end()) return;
    // The program's colours are the window system's own COLORREF values (0x00BBGGRR).
    const COLORREF color = static_cast<COLORREF>(rgb & 0xFFFFFF);
    it->second.hasColor = true;
    it->second.color = color;
    BrushFor(color);
    InvalidateIfShown(H(w));
}

Window CreateIconControl(Window parent, Icon icon, int x, int y) {
    HWND h = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, x, y, 32, 32, H(parent), nullptr,
                             Instance(), nullptr);
    if (!h) return {};
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
    TakeControl(h);
    HICON hicon = nullptr;
    switch (icon) {
        case Icon::Exclamation: hicon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION)); break;
        case Icon::Question: hicon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_QUESTION)); break;
        case Icon::Stop: hicon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_HAND)); break;
        case Icon::Information: hicon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_ASTERISK)); break;
        case Icon::Program: hicon = ProgramIcon(); break;
        case Icon::None: break;
    }
    if (hicon) SendMessageW(h, STM_SETICON, reinterpret_cast<WPARAM>(hicon), 0);
    return W(h);
}

void MessageBeep(unsigned type) {
    ::MessageBeep(type);
}

int AskSystemChoice(const Text& text, const Text& caption, Icon icon, SystemButtons buttons, int defaultButton) {
    UINT type = MB_OK;
    switch (buttons) {
        case SystemButtons::Ok: type = MB_OK; break;
        case SystemButtons::OkCancel: type = MB_OKCANCEL; break;
        case SystemButtons::YesNo: type = MB_YESNO; break;
        case SystemButtons::YesNoCancel: type = MB_YESNOCANCEL; break;
    }
    switch (icon) {
        case Icon::Exclamation: type |= MB_ICONEXCLAMATION; break;
        case Icon::Question: type |= MB_ICONQUESTION; break;
        case Icon::Stop: type |= MB_ICONSTOP; break;
        case Icon::Information:
        case Icon::Program: type |= MB_ICONINFORMATION; break;
        case Icon::None: break;
    }
    if (defaultButton == 2) type |= MB_DEFBUTTON2;
    if (defaultButton == 3) type |= MB_DEFBUTTON3;
    // Without an owner and task-modal: every window of the program is held while it is open, an open
    // box of ours included.
    switch (MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), type | MB_TASKMODAL | MB_SETFOREGROUND)) {
        case IDOK:
        case IDYES: return 1;
        case IDNO: return 2;
        case IDCANCEL: return buttons == SystemButtons::YesNoCancel ? 3 : buttons == SystemButtons::OkCancel ? 2 : 1;
        default: return 0;  // it could not be shown
    }
}

void ShowInformationBox(Window owner, const Text& text, const Text& caption, Window replaced) {
    // The replaced box goes when the new one takes the activation from it (TopLevelProc).
    g_backend.replacedBox = H(replaced);
    MessageBoxW(H(owner), Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONINFORMATION);
    g_backend.replacedBox = nullptr;
    DestroyWindow(replaced);  // it never lost the activation, or the box was answered first
}

Bitmap LoadBitmap(const Text& resourceName) {
    // A DIB section loads several times faster than a device bitmap under Wine and draws the same.
    return Bitmap{reinterpret_cast<std::uintptr_t>(
        LoadImageW(Instance(), Wide(resourceName).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))};
}

void DeleteBitmap(Bitmap b) {
    if (b) DeleteObject(reinterpret_cast<HBITMAP>(b.value));
}

void SetPictureChooser(PictureChooser chooser) {
    g_backend.chooser = std::move(chooser);
}

void SetButtonPictures(Window button, int released, int pressed) {
    if (!button) return;
    auto [it, added] = g_backend.pictures.try_emplace(H(button), released, pressed);
    if (!added && it->second == std::make_pair(released, pressed)) return;  // the same pictures: nothing to draw
    it->second = {released, pressed};
    // Drawn with the rest of the window when the change is done.
    InvalidateIfShown(H(button), FALSE);
}

void SetAccessibleInfo(Window control, const AccessibleInfo& info) {
    if (!control) return;
    auto [it, added] = g_backend.accessible.try_emplace(H(control), info);
    if (added) return;
    const AccessibleInfo before = std::exchange(it->second, info);
    // A listening screen reader is told that what it would hear has changed (a rocker's flip).
    AnnounceInfoChange(H(control), before, info);
}

}  // namespace plat
