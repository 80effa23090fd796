// The reference window of the benchmark's two comparison programs: one top-level window of the
// panel's size and style, shown at once at the panel's place. A posted kBenchMoveMessage moves and
// resizes it, alternating between the base height and the base height plus the saver section (the
// same kind of work as a panel layout change); WM_CLOSE ends the program.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace bench {

inline constexpr UINT kBenchMoveMessage = WM_APP + 1;
inline constexpr int kWidth = 437;
inline constexpr int kBaseHeight = 66;   // the panel's Master Control height on a standard display
inline constexpr int kSectionHeight = 145;
inline constexpr int kTop = 10;

inline LRESULT CALLBACK BenchWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    static bool tall = false;
    switch (msg) {
    case kBenchMoveMessage: {
        RECT r{};
        GetWindowRect(hwnd, &r);
        tall = !tall;
        MoveWindow(hwnd, r.left, r.top, kWidth, kBaseHeight + (tall ? kSectionHeight : 0), TRUE);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// Registers the class and shows the window titled `title`; nullptr when it could not be made.
inline HWND CreateBenchWindow(HINSTANCE instance, const char* title) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BenchWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "QVBENCHWINDOW";
    if (!RegisterClassExA(&wc)) return nullptr;
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    const int left = (desktop.right - desktop.left - kWidth) / 2;
    HWND h = CreateWindowExA(0, wc.lpszClassName, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             left < 0 ? 10 : left, kTop, kWidth, kBaseHeight, nullptr, nullptr, instance, nullptr);
    if (!h) return nullptr;
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return h;
}

}  // namespace bench
