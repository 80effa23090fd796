// The Win32 backend's keyboard policy for the program's windows: Tab and Shift+Tab in reading order
// over the controls in view, Alt with a picture button's access letter, the arrow keys by direction,
// ahead of IsDialogMessage. The rules themselves are platform/keyboard_rules.h.
#include "platform/win32/win32_internal.h"

#include "platform/keyboard_rules.h"

namespace win32 {

namespace {

bool IsPictureButton(HWND h) {
    return (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW && IsButtonClass(h);
}

// The position of the focused control in `order`, if it is there.
std::optional<size_t> FocusedStop(const std::vector<HWND>& order) {
    const auto at = std::find(order.begin(), order.end(), ::GetFocus());
    if (at == order.end()) return std::nullopt;
    return static_cast<size_t>(at - order.begin());
}

// Alt with a letter: the picture button in view whose caption marks that letter is pressed as a click
// presses it; when several share the letter, the focus moves to the next of them in reading order.
// A picture button out of view never answers its letter. Returns false when no picture button has
// the letter (push buttons answer their own captions).
bool PressAccessKey(HWND dialog, WPARAM character) {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(character & 0xFF)));
    const std::vector<HWND> order = TabOrder(dialog);
    std::vector<size_t> sharing;
    for (size_t i = 0; i < order.size(); ++i)
        if (IsPictureButton(order[i]) && AccessKeyOf(order[i]) == key) sharing.push_back(i);
    const std::optional<plat::AccessKeyAction> action = plat::ChooseAccessKeyStop(sharing, FocusedStop(order));
    if (!action) {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsPictureButton(c) && AccessKeyOf(c) == key) return true;  // out of view: nothing
        return false;
    }
    if (action->press)
        SendMessageW(order[action->stop], BM_CLICK, 0, 0);
    else
        FocusDialogControl(dialog, order[action->stop]);
    return true;
}

// An arrow key: the focus moves to the tab stop in view that lies in the key's direction, or stays.
void MoveFocusByArrow(HWND dialog, WPARAM key) {
    const std::vector<HWND> order = TabOrder(dialog);
    const std::optional<size_t> at = FocusedStop(order);
    const std::optional<qv::Direction> direction = plat::ArrowDirection(static_cast<unsigned>(key));
    if (!at || !direction) return;
    std::vector<qv::Box> boxes;
    for (HWND c : order) {
        RECT r{};
        ::GetWindowRect(c, &r);
        boxes.push_back({r.left, r.top, r.right, r.bottom});
    }
    if (auto next = qv::NearestInDirection(boxes, *at, *direction)) FocusDialogControl(dialog, order[*next]);
}

// The program's Panel or Dialog window that `h` is or belongs to; null for any other window.
HWND OwnDialogOf(HWND h) {
    HWND root = h ? GetAncestor(h, GA_ROOT) : nullptr;
    return root && g_backend.topLevels.count(root) ? root : nullptr;
}

}  // namespace

bool IsButtonClass(HWND h) {
    wchar_t name[16] = {};
    GetClassNameW(h, name, static_cast<int>(std::size(name)));
    return lstrcmpiW(name, L"Button") == 0;
}

void FocusDialogControl(HWND dialog, HWND target) {
    const LONG_PTR targetType = GetWindowLongPtrW(target, GWL_STYLE) & 0xF;
    if (IsButtonClass(target) && (targetType == BS_PUSHBUTTON || targetType == BS_DEFPUSHBUTTON)) {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c == target || !IsButtonClass(c) || (GetWindowLongPtrW(c, GWL_STYLE) & 0xF) != BS_DEFPUSHBUTTON)
                continue;
            SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (targetType != BS_DEFPUSHBUTTON) SendMessageW(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    ::SetFocus(target);
}

std::vector<HWND> TabOrder(HWND dialog) {
    std::vector<HWND> stops;
    std::vector<qv::Box> boxes;
    RECT client{};
    GetClientRect(dialog, &client);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(c, GWL_STYLE);
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) != (WS_TABSTOP | WS_VISIBLE)) continue;
        RECT r{}, inside{};
        ::GetWindowRect(c, &r);
        MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
        if (!IntersectRect(&inside, &r, &client)) continue;
        stops.push_back(c);
        boxes.push_back({r.left, r.top, r.right, r.bottom});
    }
    std::vector<HWND> order;
    for (size_t i : plat::ReadingOrder(boxes)) order.push_back(stops[i]);
    return order;
}

bool InTabOrder(HWND dialog, HWND control) {
    const std::vector<HWND> order = TabOrder(dialog);
    return std::find(order.begin(), order.end(), control) != order.end();
}

void MoveFocusInReadingOrder(HWND dialog, bool backward) {
    const std::vector<HWND> order = TabOrder(dialog);
    if (order.empty()) return;
    HWND target = order[plat::NextTabStop(order.size(), FocusedStop(order), backward)];
    if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
    FocusDialogControl(dialog, target);
}

bool HandleDialogKey(const MSG& msg) {
    HWND dialog = OwnDialogOf(msg.hwnd);
    if (!dialog) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
        MoveFocusInReadingOrder(dialog, GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (msg.message == WM_KEYDOWN && plat::ArrowDirection(static_cast<unsigned>(msg.wParam))) {
        // IsDialogMessage would walk the window list's group instead, hidden controls included.
        const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
        MoveFocusByArrow(dialog, msg.wParam);
        return true;
    }
    if (msg.message == WM_CHAR) {
        // A letter alone, where the focused control takes no typing, would make IsDialogMessage press
        // the picture button that marks it, in view or not: on the panel only Alt presses one.
        const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return false;
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(msg.wParam & 0xFF)));
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsPictureButton(c) && AccessKeyOf(c) == key) return true;
        return false;
    }
    if (msg.message == WM_SYSCHAR) return PressAccessKey(dialog, msg.wParam);
    return false;
}

}  // namespace win32
