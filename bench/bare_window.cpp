// The limit for the benchmark: a bare Win32 program with one window whose loop waits in GetMessage.
#include "bench/bench_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!bench::CreateBenchWindow(instance, "QV BENCH BARE")) return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
