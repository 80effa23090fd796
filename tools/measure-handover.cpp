// A small measuring harness for the hand-over between copies of QVBOX.EXE and for what searches and
// broadcasts cost beside many other programs' windows; tools/measure-handover.sh builds it with
// mingw-w64 and runs it under Wine. Not part of the build or of `make bench`.
//
//   measure-handover.exe [--windows N] [--rounds R] [--qvbox PATH]
//     N other top-level windows (of a second process) stand beside the measurements (default 0);
//     R rounds of each measurement (default 15); PATH the program (default C:\NETZEMO\QVBOX.EXE).
//   measure-handover.exe --hold-windows N EVENT   (internal) the process that holds the N windows
//
// Prints one line per measurement: the median, least and most milliseconds of R rounds.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kPanelClass = "QVBOXPANEL";

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-70s  no result\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-70s  median %8.3f  least %8.3f  most %8.3f  (%zu rounds)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
    std::fflush(stdout);
}

// ---- the process that holds the other windows -------------------------------------------------

int HoldWindows(int count, const char* eventName) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MeasureOtherWindow";
    RegisterClassA(&wc);
    for (int i = 0; i < count; ++i) {
        const std::string title = "Other window " + std::to_string(i);
        CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                        nullptr);
    }
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName);
    if (ready) SetEvent(ready);
    // Messages posted to the windows are taken and dropped, as an idle program's loop does.
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

struct Holder {
    PROCESS_INFORMATION pi{};
    bool Start(int count) {
        if (count <= 0) return true;
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "MeasureHandoverWindowsReady");
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string line =
            std::string("\"") + self + "\" --hold-windows " + std::to_string(count) + " MeasureHandoverWindowsReady";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        const bool ok = WaitForSingleObject(ready, 60000) == WAIT_OBJECT_0;
        CloseHandle(ready);
        return ok;
    }
    ~Holder() {
        if (!pi.hProcess) return;
        PostThreadMessageA(pi.dwThreadId, WM_QUIT, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

// ---- searches and broadcasts ------------------------------------------------------------------

BOOL CALLBACK PostReadingStyle(HWND h, LPARAM lp) {
    const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    if ((style & WS_CHILD) && !(style & WS_POPUP)) return TRUE;
    PostMessageA(h, static_cast<UINT>(lp), 0, 0);
    return TRUE;
}

BOOL CALLBACK Note(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

// The program's broadcast now: the desktop's list and this thread's, one request each, and a post to
// each window of another program.
void PostToOthers(UINT message) {
    std::vector<HWND> all, own;
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), Note, reinterpret_cast<LPARAM>(&all));
    EnumThreadWindows(GetCurrentThreadId(), Note, reinterpret_cast<LPARAM>(&own));
    const std::set<HWND> ours(own.begin(), own.end());
    for (HWND h : all)
        if (!ours.count(h)) PostMessageA(h, message, 0, 0);
}

BOOL CALLBACK CountOnly(HWND, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

BOOL CALLBACK ReadProcess(HWND h, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return TRUE;
}

void MeasurePrimitives(int rounds) {
    const UINT harmless = RegisterWindowMessageA("MeasureHandoverNothing");
    std::vector<double> findTitle, findClass, enumOnly, desktopList, oldBroadcast, newBroadcast, perWindowProcess;
    for (int i = 0; i < rounds; ++i) {
        double t = NowMs();
        FindWindowA(nullptr, "SCREEN SAVER");
        findTitle.push_back(NowMs() - t);
        t = NowMs();
        FindWindowExA(nullptr, nullptr, kPanelClass, nullptr);
        findClass.push_back(NowMs() - t);
        int n = 0;
        t = NowMs();
        EnumWindows(CountOnly, reinterpret_cast<LPARAM>(&n));
        enumOnly.push_back(NowMs() - t);
        std::vector<HWND> list;
        t = NowMs();
        EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), Note, reinterpret_cast<LPARAM>(&list));
        desktopList.push_back(NowMs() - t);
        t = NowMs();
        EnumWindows(PostReadingStyle, harmless);
        oldBroadcast.push_back(NowMs() - t);
        t = NowMs();
        PostToOthers(harmless);
        newBroadcast.push_back(NowMs() - t);
        t = NowMs();
        EnumWindows(ReadProcess, 0);
        perWindowProcess.push_back(NowMs() - t);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (i == 0) std::printf("top-level windows: %d\n", n);
    }
    Report("FindWindow by title (\"SCREEN SAVER\", none there)", findTitle);
    Report("FindWindowEx by class (the panel's)", findClass);
    Report("EnumWindows alone (it asks about each window)", enumOnly);
    Report("EnumDesktopWindows alone (one request)", desktopList);
    Report("broadcast as before: EnumWindows, each window's style read, PostMessage", oldBroadcast);
    Report("broadcast now: one list, the own thread's windows left out, PostMessage", newBroadcast);
    Report("EnumWindows with each window's process asked", perWindowProcess);
}

// ---- start-up and hand-over -------------------------------------------------------------------

struct Panel {
    PROCESS_INFORMATION pi{};
    HWND window = nullptr;
};

bool StartProgram(const std::string& program, Panel& p) {
    std::string line = program;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    const std::string dir = program.substr(0, program.find_last_of('\\'));
    return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &p.pi) !=
           FALSE;
}

// The visible panel of process `pid` that has the focus on its Close button (id 181): ready.
HWND ReadyPanel(DWORD pid) {
    for (HWND h = FindWindowExA(nullptr, nullptr, kPanelClass, nullptr); h;
         h = FindWindowExA(nullptr, h, kPanelClass, nullptr)) {
        DWORD owner = 0;
        const DWORD thread = GetWindowThreadProcessId(h, &owner);
        if (owner != pid || !IsWindowVisible(h)) continue;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus && GetDlgCtrlID(info.hwndFocus) == 181) return h;
    }
    return nullptr;
}

void End(Panel& p) {
    if (!p.pi.hProcess) return;
    if (p.window && IsWindow(p.window)) PostMessageA(p.window, WM_COMMAND, 181, 0);
    if (WaitForSingleObject(p.pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(p.pi.hProcess, 1);
    CloseHandle(p.pi.hProcess);
    CloseHandle(p.pi.hThread);
    p = Panel{};
}

void MeasureStartAndHandOver(const std::string& program, int rounds) {
    std::vector<double> startup, handover, oldGone;
    for (int i = 0; i < rounds; ++i) {
        Panel first;
        const double t0 = NowMs();
        if (!StartProgram(program, first)) {
            std::printf("cannot start %s\n", program.c_str());
            return;
        }
        while (!(first.window = ReadyPanel(first.pi.dwProcessId)) && NowMs() - t0 < 20000) Sleep(0);
        if (!first.window) {
            End(first);
            continue;
        }
        startup.push_back(NowMs() - t0);
        Sleep(500);  // the first panel settles: painted and idle
        Panel second;
        const double t1 = NowMs();
        if (!StartProgram(program, second)) break;
        // Ready: the new panel shows with the focus on Close, and the old one is no longer on the screen.
        double gone = -1;
        while (NowMs() - t1 < 20000) {
            if (gone < 0 && (!IsWindow(first.window) || !IsWindowVisible(first.window))) gone = NowMs() - t1;
            if (gone >= 0 && (second.window = ReadyPanel(second.pi.dwProcessId))) break;
            Sleep(0);
        }
        if (second.window) {
            handover.push_back(NowMs() - t1);
            oldGone.push_back(gone);
        }
        WaitForSingleObject(first.pi.hProcess, 5000);
        End(first);
        Sleep(300);
        End(second);
        Sleep(200);
    }
    Report("start-up: process creation to the panel shown with the focus on Close", startup);
    Report("hand-over: second copy's creation to its panel ready, the first off the screen", handover);
    Report("hand-over: second copy's creation to the first panel off the screen", oldGone);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--hold-windows") == 0) return HoldWindows(std::atoi(argv[2]), argv[3]);
    int windows = 0, rounds = 15;
    std::string program = "C:\\NETZEMO\\QVBOX.EXE";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--windows") == 0) windows = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--qvbox") == 0) program = argv[i + 1];
    }
    Holder holder;
    if (!holder.Start(windows)) {
        std::printf("could not put up %d windows\n", windows);
        return 1;
    }
    std::printf("%d other top-level windows of another process; %s\n", windows, program.c_str());
    MeasurePrimitives(rounds);
    MeasureStartAndHandOver(program, rounds);
    return 0;
}
