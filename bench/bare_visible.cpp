// The start-up floor of the panel as a person first sees it: the bare window with exactly what the
// Master Control layout shows, painted: the top row's five picture buttons with their released
// pictures (5 of the 28), its two frames, the program's icon in the caption and the focus mark on
// Close. Nothing else: no settings, no other controls or pictures, no font, no grey look.
// With --take-over it first closes a running copy of itself (bench/bench_window.h): the floor of a
// hand-over.
#include "bench/bench_window.h"
#include "resources/resources.h"

namespace {

constexpr const char* kClass = "QVBENCHVISIBLE";

struct VisibleButton {
    WORD id;
    const char* picture;
    int x, width;
};

const VisibleButton kButtons[] = {
    {qv::ID_CALL_PLAYER, "VIDO_OUT", 5, 95}, {qv::ID_CALL_SAVER, "SAVE_OUT", 115, 95},
    {qv::ID_OPTIONS, "OPTN_OUT", 225, 40},   {qv::ID_HELP, "HELP_OUT", 280, 40},
    {qv::ID_CLOSE, "POWR_OUT", 335, 95},
};
constexpr int kButtonCount = sizeof kButtons / sizeof kButtons[0];
HBITMAP g_pictures[kButtonCount] = {};

void DrawButton(const DRAWITEMSTRUCT& dis) {
    for (int i = 0; i < kButtonCount; ++i) {
        if (kButtons[i].id != dis.CtlID || !g_pictures[i]) continue;
        HDC mem = CreateCompatibleDC(dis.hDC);
        HGDIOBJ old = SelectObject(mem, g_pictures[i]);
        BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, dis.rcItem.right - dis.rcItem.left,
               dis.rcItem.bottom - dis.rcItem.top, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        if (dis.itemState & ODS_FOCUS)
            for (int ring = 0; ring < 3; ++ring) {
                const RECT r{dis.rcItem.left + 2 + ring, dis.rcItem.top + 2 + ring, dis.rcItem.right - 2 - ring,
                             dis.rcItem.bottom - 2 - ring};
                FrameRect(dis.hDC, &r, static_cast<HBRUSH>(GetStockObject(ring == 1 ? WHITE_BRUSH : BLACK_BRUSH)));
            }
    }
}

LRESULT CALLBACK VisibleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DRAWITEM && lp) {
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    return bench::BenchWindowProc(hwnd, msg, wp, lp);
}

void AddVisibleControls(HWND window) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND close = nullptr;
    for (int i = 0; i < kButtonCount; ++i) {
        const VisibleButton& b = kButtons[i];
        g_pictures[i] = LoadBitmapA(instance, b.picture);
        HWND h = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, b.x, 5, b.width,
                                 35, window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), instance, nullptr);
        if (b.id == qv::ID_CLOSE) close = h;
    }
    CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0, 0, bench::kWidth - 2, 45, window,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(qv::ID_FRAME_TOP_OUTER)), instance, nullptr);
    CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 1, 1, bench::kWidth - 4, 43, window,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(qv::ID_FRAME_TOP_INNER)), instance, nullptr);
    if (close) SetFocus(close);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QVBOX));
    if (!bench::CreateBenchWindow(instance, "QV BENCH VISIBLE", VisibleProc, AddVisibleControls, kClass, icon))
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
