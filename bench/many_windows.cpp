// A neighbour for the benchmark's scale rows: a program with many hidden top-level windows (the
// number on its command line, 1000 by default), titled "QV BENCH WINDOW 1" and on, as a desktop full
// of programs has. It waits in GetMessage, so the messages broadcast to its windows are taken; it ends
// when it is ended.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR args, int) {
    const int count = args && *args ? std::atoi(args) : 1000;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = "QVBENCHNEIGHBOUR";
    if (!RegisterClassA(&wc)) return 1;
    for (int i = 1; i <= count; ++i) {
        char title[64];
        std::snprintf(title, sizeof title, "QV BENCH WINDOW %d", i);
        if (!CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             instance, nullptr))
            return 1;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
