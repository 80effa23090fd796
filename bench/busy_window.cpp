// The busy reference for the benchmark: the same window as the bare program, but its loop polls
// PeekMessage without ever waiting, as an event loop that never blocks does.
#include "bench/bench_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!bench::CreateBenchWindow(instance, "QV BENCH BUSY")) return 1;
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        if (msg.message == WM_QUIT) return 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
