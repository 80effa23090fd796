// Two questions that the end-to-end tests ask the running panel from their own process, answered
// by the shipped program. They stay in it because the tests drive the real QVBOX.EXE as a person
// would, and neither answer can be had from outside: a control's font is a GDI object of this
// process, which no other process can select to measure a text in, and a picture button's two
// pictures are references that only this backend keeps (from outside there are only its pixels).
// What they let another program do is read: the size of the text that one of our own windows'
// controls draws, and which pictures a button of ours shows. They change nothing, answer only for
// children of the window asked, and carry no more than WM_GETTEXT and a screen capture already do.
#include "platform/win32/win32_internal.h"

#include <string>

namespace win32 {

namespace {

// A registered message that the end-to-end tests send to one of our windows to measure a control's
// text in the control's own font, in this process: wParam is the control; lParam 0 asks for the
// width and height of its whole text on one line, 1 for the width of what a one-line drawing with an
// end ellipsis leaves of the text and how many of its characters that keeps (MAKELONG(width, n)).
UINT TextExtentMessage() {
    static const UINT message = RegisterWindowMessageW(L"NETZEMO.QVBOX.TextExtent");
    return message;
}

LRESULT MeasureControlText(HWND window, HWND control, LPARAM mode) {
    if (!IsChild(window, control)) return -1;
    const int length = GetWindowTextLengthW(control);
    std::vector<wchar_t> text(static_cast<size_t>(length) + 8, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    const std::wstring original(text.data());
    wchar_t name[16] = {};
    GetClassNameW(control, name, static_cast<int>(std::size(name)));
    UINT format = DT_SINGLELINE | DT_LEFT;
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    if (lstrcmpiW(name, L"Edit") == 0 || (lstrcmpiW(name, L"Static") == 0 && (style & SS_NOPREFIX)))
        format |= DT_NOPREFIX;
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    int kept = length;
    if (mode == 1) {
        // Drawn off screen: DT_MODIFYSTRING leaves the text as the drawing shortened it.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right + 1, client.bottom + 1);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HGDIOBJ memoryFont = SelectObject(memory, font ? font : GetStockObject(SYSTEM_FONT));
        RECT r = client;
        DrawTextW(memory, text.data(), -1, &r, format | DT_END_ELLIPSIS | DT_MODIFYSTRING);
        SelectObject(memory, memoryFont);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
        const std::wstring drawn(text.data());
        if (drawn != original && drawn.size() >= 3 && drawn.compare(drawn.size() - 3, 3, L"...") == 0)
            kept = static_cast<int>(drawn.size()) - 3;
    }
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.data(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, oldFont);
    ReleaseDC(control, dc);
    return MAKELONG(r.right - r.left, mode == 1 ? kept : r.bottom - r.top);
}

// A registered message that the end-to-end tests send to one of our windows to ask which two
// pictures its picture button (wParam) shows: MAKELONG(released, pressed), 0 for any other control.
UINT PicturesMessage() {
    static const UINT message = RegisterWindowMessageW(L"NETZEMO.QVBOX.Pictures");
    return message;
}

LRESULT ButtonPicturesOf(HWND window, HWND control) {
    auto it = g_backend.pictures.find(control);
    if (!IsChild(window, control) || it == g_backend.pictures.end()) return 0;
    return MAKELONG(it->second.first, it->second.second);
}

}  // namespace

bool AnswerTestProbe(HWND window, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer) {
    if (msg == 0) return false;
    if (msg == TextExtentMessage()) {
        answer = MeasureControlText(window, reinterpret_cast<HWND>(wp), lp);
        return true;
    }
    if (msg == PicturesMessage()) {
        answer = ButtonPicturesOf(window, reinterpret_cast<HWND>(wp));
        return true;
    }
    return false;
}

}  // namespace win32
