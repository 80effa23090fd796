// The reference window of the benchmark's two comparison programs: one top-level window of the
// panel's size and style, shown at once at the panel's place. A posted kBenchMoveMessage resizes it
// to the base height plus the saver section (wParam 1) or to the base height (wParam 0);
// kBenchRetitleMessage first retitles it as well (the least that any layout change of a panel
// does: a new caption and a new height). WM_CLOSE ends the program. Started with "--take-over", a
// program first closes a running copy of itself, found by its window class, as the least that a
// copy taking over from a running one does.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

namespace bench {

inline constexpr UINT kBenchMoveMessage = WM_APP + 1;
inline constexpr UINT kBenchRetitleMessage = WM_APP + 2;
// bare_boxes.exe only: opens the bare equivalent of one of the panel's boxes (wParam: which).
inline constexpr UINT kBenchBoxMessage = WM_APP + 3;
enum BenchBox : WPARAM {
    kBoxPassword = 1,
    kBoxPlayLocation,
    kBoxCloseQuestion,
    kBoxOptions,
    kBoxMessage,
    kBoxOpenFile
};
inline constexpr const char* kBoxesTitle = "QV BENCH BOXES";
inline constexpr const char* kTallTitleSuffix = " - TALL";
inline constexpr int kWidth = 437;
inline constexpr int kBaseHeight = 66;  // the panel's Master Control height on a standard display
inline constexpr int kSectionHeight = 145;
inline constexpr int kTop = 10;

inline LRESULT CALLBACK BenchWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    static char baseTitle[128] = "";
    switch (msg) {
        case WM_CREATE:
            lstrcpynA(baseTitle, reinterpret_cast<CREATESTRUCTA*>(lp)->lpszName, sizeof baseTitle);
            return 0;
        case kBenchRetitleMessage:
        case kBenchMoveMessage: {
            const bool tall = wp != 0;
            if (msg == kBenchRetitleMessage) {
                char title[160];
                wsprintfA(title, "%s%s", baseTitle, tall ? kTallTitleSuffix : "");
                SetWindowTextA(hwnd, title);
            }
            RECT r{};
            GetWindowRect(hwnd, &r);
            MoveWindow(hwnd, r.left, r.top, kWidth, kBaseHeight + (tall ? kSectionHeight : 0), TRUE);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

inline constexpr const char* kBenchClass = "QVBENCHWINDOW";
inline constexpr const char* kTakeOverArgument = "--take-over";

// With "--take-over" on the command line: the window of class `className` of another process, sent
// WM_CLOSE, which destroys it before the call returns.
inline void TakeOverIfAsked(const char* className) {
    if (!strstr(GetCommandLineA(), kTakeOverArgument)) return;
    for (HWND h = FindWindowExA(nullptr, nullptr, className, nullptr); h;
         h = FindWindowExA(nullptr, h, className, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == GetCurrentProcessId()) continue;
        SendMessageA(h, WM_CLOSE, 0, 0);
        return;
    }
}

// Registers the class and shows the window titled `title`; nullptr when it could not be made.
// `populate`, when given, fills the window before it is shown; `icon` is the class's icon.
inline HWND CreateBenchWindow(HINSTANCE instance, const char* title, WNDPROC proc = BenchWindowProc,
                              void (*populate)(HWND) = nullptr, const char* className = kBenchClass,
                              HICON icon = nullptr) {
    TakeOverIfAsked(className);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    if (!RegisterClassExA(&wc)) return nullptr;
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    const int left = (desktop.right - desktop.left - kWidth) / 2;
    HWND h = CreateWindowExA(0, wc.lpszClassName, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             left < 0 ? 10 : left, kTop, kWidth, kBaseHeight, nullptr, nullptr, instance, nullptr);
    if (!h) return nullptr;
    if (populate) populate(h);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return h;
}

}  // namespace bench
