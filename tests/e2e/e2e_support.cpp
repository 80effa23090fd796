// Shared support for the end-to-end tests (see e2e_support.h).
#include "tests/e2e/e2e_support.h"

#include "platform/win32/start_process.h"
#include "tests/data/canonical_settings.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace e2e {

namespace {

constexpr const char* kFakeSaverClass = "QvE2eFakeSaver";
constexpr const char* kProductTitlePrefix = "NET ZEMO";
// EndAllPanels, SetUp and ChildProcess::End pass this code (3630) to TerminateProcess. A process
// that ended by itself keeps its own code, so a test can tell the two apart.
constexpr UINT kTerminatedExitCode = 0xE2E;

// The filters and the result of one EnumWindows pass. A filter left at its default accepts any
// window. The title is borrowed, so it must outlive the pass; EnumWindows returns only after its
// last callback, so a caller's local string is enough.
struct WindowQuery {
    const std::string* title = nullptr;  // exact title, or nullptr for any
    DWORD pid = 0;                       // owner, or 0 for any
    bool visibleOnly = false;
    std::vector<HWND> found;
};

// Returns TRUE for a mismatch as well, because FALSE would stop the enumeration and lose the
// windows after it.
BOOL CALLBACK CollectWindow(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<WindowQuery*>(lp);
    if (q->visibleOnly && !IsWindowVisible(w)) return TRUE;
    if (q->pid != 0 && WindowProcess(w) != q->pid) return TRUE;
    if (q->title && WindowTitle(w) != *q->title) return TRUE;
    q->found.push_back(w);
    return TRUE;
}

// A window must pass each filter that is set. The handles are a momentary picture: a window in the
// list can be gone before the caller uses it, which is why the waiting functions search afresh in
// each round.
std::vector<HWND> FindTopLevel(const std::string* title, DWORD pid, bool visibleOnly) {
    WindowQuery q;
    q.title = title;
    q.pid = pid;
    q.visibleOnly = visibleOnly;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// compare() cuts the range at the end of s, so a shorter s is simply unequal: "NET" against "NET
// ZEMO" compares three characters with eight and gives false.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// RunFakeSaver sets this before it creates the window, so FakeSaverProc sees the right value from
// the first message on.
bool g_saverCloses = true;

LRESULT CALLBACK FakeSaverProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // DefWindowProcA would destroy the window. Returning 0 answers the sender but keeps the
    // window, so a sent WM_CLOSE that succeeds does not prove that the saver closed.
    if (message == WM_CLOSE && !g_saverCloses) return 0;
    // WM_QUIT makes GetMessageA return 0, which ends the loop in RunFakeSaver and with it the
    // process.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace

std::string MasterControlTitle(const std::string& version) {
    return "NET ZEMO " + version + " - MASTER CONTROL";
}

int CentredPanelLeft() {
    return (GetSystemMetrics(SM_CXSCREEN) - kPanelWidth) / 2;
}

// AdjustWindowRectEx moves the top above 0 and the bottom below clientHeight, so the difference is
// client area plus caption and borders. The styles decide how much is added, so they have to match
// those of the window being measured.
int PanelWindowHeight(int clientHeight) {
    RECT r{0, 0, kPanelWidth, clientHeight};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, 0);
    return r.bottom - r.top;
}

// ---- processes -----------------------------------------------------------------------------

ChildProcess::ChildProcess(HANDLE process, DWORD pid, std::string commandLine)
    : process_(process), pid_(pid), commandLine_(std::move(commandLine)) {}

// The object owns the process as well as the handle: destroying it ends a process that still runs.
// End waits on the handle, so the handle is closed after it.
ChildProcess::~ChildProcess() {
    End();
    CloseHandle(process_);
}

// A wait of zero milliseconds only polls. The handle is signalled once the process has ended, so a
// timeout means that it still runs; a failed wait counts as not running.
bool ChildProcess::Running() const {
    return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::WaitForExit(DWORD timeoutMs) const {
    return WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

// While the process runs, Windows reports STILL_ACTIVE (259) here, so wait for the exit before
// trusting the number.
DWORD ChildProcess::ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

// A process that has already ended is left alone, and ExitCode keeps reporting its own code.
// TerminateProcess returns before the process is gone, so the wait keeps callers from meeting its
// windows or open files.
void ChildProcess::End() {
    if (!Running()) return;
    TerminateProcess(process_, kTerminatedExitCode);
    WaitForSingleObject(process_, kExitTimeoutMs);
}

// On success the caller owns both handles in pi and has to close them. If a start is repeated, a
// line goes to stderr, so the log shows it although the test goes on.
bool CreateChildProcess(const std::string& program, const std::string& commandLine, const char* directory, DWORD flags,
                        PROCESS_INFORMATION* pi) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    return qvwin::StartProcessAgainIfLost(program.c_str(), commandLine, directory, flags, si, *pi,
                                          [](const std::string& line) {
                                              std::fprintf(stderr,
                                                           "e2e: the process of %s was lost while starting; "
                                                           "starting it again\n",
                                                           line.c_str());
                                          });
}

// The process handle passes to the ChildProcess. Closing the thread handle does not affect the
// thread. A null result means that the process did not start; StartPanel and StartFakeSaver then
// report GetLastError.
std::unique_ptr<ChildProcess> StartProcess(const std::string& program, const std::string& commandLine,
                                           const char* directory) {
    PROCESS_INFORMATION pi{};
    if (!CreateChildProcess(program, commandLine, directory, 0, &pi)) return nullptr;
    CloseHandle(pi.hThread);
    return std::make_unique<ChildProcess>(pi.hProcess, pi.dwProcessId, commandLine);
}

std::string OwnProgramPath() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

// Works in two passes: by program name, which also finds a panel without a window, then by window
// title, which finds a copy under another name. EndProcessById spares the calling process in both.
void EndAllPanels() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        // The ids are collected first and the snapshot is closed before the first process is
        // ended, since each ending can wait up to kExitTimeoutMs.
        std::vector<DWORD> panels;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            if (Lower(entry.szExeFile) == "qvbox.exe") panels.push_back(entry.th32ProcessID);
        CloseHandle(snapshot);
        for (DWORD pid : panels) EndProcessById(pid, kTerminatedExitCode);
    }
    // Any other program's window with the product's title (a renamed copy, say).
    for (HWND w : FindTopLevel(nullptr, 0, false))
        if (StartsWith(WindowTitle(w), kProductTitlePrefix)) EndProcessById(WindowProcess(w), kTerminatedExitCode);
}

// Runs until the window is destroyed and returns 0; 2 means that the class was not registered, 3
// that there is no window. The window lacks WS_VISIBLE, so searches limited to visible windows do
// not find it, while TopLevelWindows and WaitForWindow do.
int RunFakeSaver(bool closes) {
    g_saverCloses = closes;
    WNDCLASSA wc{};
    wc.lpfnWndProc = FakeSaverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kFakeSaverClass;
    if (!RegisterClassA(&wc)) return 2;
    HWND w = CreateWindowExA(0, kFakeSaverClass, kSaverTitle, WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, wc.hInstance,
                             nullptr);
    if (!w) return 3;
    MSG msg;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error, so the test is for more than 0; a
    // plain truth test would loop on the error.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

// Posts a message to the panel named on the command line, waits until that panel's left edge is at
// -800, writes what it saw to the report file and ends with the exit code of a crash. The report
// has to come first, as nothing runs after TerminateProcess.
int RunCrashingStreamProgram() {
    constexpr UINT kSiblingStartedMessage = 0x9090;
    constexpr int kHiddenLeft = -800;
    constexpr UINT kCrashExitCode = 0xC0000005;  // what an access violation ends a process with
    // The argument: the panel's window handle in decimal, after the program's (quoted) name.
    const char* p = GetCommandLineA();
    // For "C:\X\A.EXE" 66052 with the name in quotes, p passes the closing quote and stops at the
    // space; strtoull skips the space and reads 66052. Without quotes the first space ends the
    // name. With no argument the handle is null.
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {
        }
        if (*p) ++p;
    }
    while (*p && *p != ' ') ++p;
    HWND panel = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(p, nullptr, 10)));
    PostMessageA(panel, kSiblingStartedMessage, 0, 0);
    bool hidden = false;
    // The count adds up the pauses, not the clock, so the real wait can be somewhat longer than
    // kWindowTimeoutMs. A panel that is gone makes GetWindowRect fail and counts as not hidden.
    for (DWORD waited = 0; waited < kWindowTimeoutMs && !hidden; waited += kPollMs) {
        RECT r{};
        hidden = GetWindowRect(panel, &r) && r.left == kHiddenLeft;
        if (!hidden) Sleep(kPollMs);
    }
    char report[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA(kStreamReportVariable, report, sizeof report);
    // The length is 0 when the variable is unset or empty, and at least the buffer size when the
    // path does not fit. In both cases no report is written.
    if (n > 0 && n < sizeof report) WriteWholeFile(report, hidden ? "hidden" : "not hidden");
    // Ends the process at once with the code of an access violation, without raising an exception,
    // so whoever waits on the process sees a crash.
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    return 1;
}

// Upper case makes the comparison in main independent of how the file name is written. If the path
// has no separator, npos + 1 wraps to 0 and the whole string is the name.
std::string OwnProgramName() {
    const std::string path = OwnProgramPath();
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(::toupper(c)); });
    return name;
}

namespace {

// Wine's own service processes. The wine server ends them once no program runs in the prefix, and
// the next program that needs one starts it again, as its own child: a panel would then seem to
// have started services.exe.
bool IsWineServiceProcess(const std::string& exe) {
    // The comparison is exact and the names are in lower case, so the caller has to pass a name
    // that went through Lower.
    static const char* const names[] = {"services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe",
                                        "rpcss.exe",    "svchost.exe",    "conhost.exe",  "winemenubuilder.exe"};
    for (const char* name : names)
        if (exe == name) return true;
    return false;
}

}  // namespace

// Lists the processes from a snapshot first and then opens each one for its creation time. A
// process that has ended meanwhile, or cannot be opened, stays in the list with its default time.
// The snapshot may name a parent id that Windows has since given to another process; creation
// times help to tell.
std::vector<ProcessEntry> RunningProcesses() {
    std::vector<ProcessEntry> list;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return list;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (const std::string exe = Lower(entry.szExeFile); !IsWineServiceProcess(exe))
            list.push_back({entry.th32ProcessID, entry.th32ParentProcessID, exe});
    CloseHandle(snapshot);
    for (ProcessEntry& p : list) {
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.pid);
        if (!h) continue;
        FILETIME created, exited, kernel, user;
        // A FILETIME is a 64-bit count of 100 ns steps in two halves. The high half is widened
        // before the shift, which would otherwise lose it: high 1 and low 2 give 4294967298.
        if (GetProcessTimes(h, &created, &exited, &kernel, &user))
            p.created = (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
        CloseHandle(h);
    }
    return list;
}

// Uses the same epoch and unit as ProcessEntry::created, so the two can be compared directly to
// see whether a process started after a noted moment.
ULONGLONG TimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

// WindowProcess gives 0 for a window that is gone, so 0 is skipped, and so is the test program
// itself. SYNCHRONIZE is needed for the wait. A process that cannot be opened is passed over
// silently, so callers check the outcome themselves, as SetUp does with its window searches.
void EndProcessById(DWORD pid, UINT exitCode) {
    if (pid == 0 || pid == GetCurrentProcessId()) return;
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!h) return;
    TerminateProcess(h, exitCode);
    WaitForSingleObject(h, kExitTimeoutMs);
    CloseHandle(h);
}

std::string ImagePath(DWORD pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h) return {};
    char path[MAX_PATH] = {};
    // Goes in as the size of the buffer and comes back as the length of the path without its
    // terminator.
    DWORD n = sizeof path;
    const bool ok = QueryFullProcessImageNameA(h, 0, path, &n) != FALSE;
    CloseHandle(h);
    return ok ? std::string(path, n) : std::string();
}

// Takes a value only if all of it is a decimal number: "12" gives 12, while "12x", an empty value,
// an unset variable and a text of 64 or more characters give the default.
int EnvironmentNumber(const char* name, int defaultValue) {
    char value[64] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n == 0 || n >= sizeof value) return defaultValue;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    // end equals value when strtol found no digits, and *end is not the terminator when something
    // follows them.
    return end != value && *end == '\0' ? static_cast<int>(number) : defaultValue;
}

// ---- windows -------------------------------------------------------------------------------

std::vector<HWND> TopLevelWindows(const std::string& title) {
    return FindTopLevel(&title, 0, false);
}

std::vector<HWND> VisibleWindowsOf(DWORD pid) {
    return FindTopLevel(nullptr, pid, true);
}

DWORD WindowProcess(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid;
}

// For another program's window Windows reads the stored caption without sending a message, so a
// program that hangs cannot block this call. Titles are cut to 511 characters; a window that is
// gone gives an empty string.
std::string WindowTitle(HWND w) {
    char buffer[512];
    const int n = GetWindowTextA(w, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string Quoted(const std::string& text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '"';
    q += text;
    q += '"';
    return q;
}

std::string QuotedList(const std::vector<std::string>& items) {
    std::string s;
    // The separator goes before each item but the first, which is known by s still being empty:
    // two items a and b give "a", "b".
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + Quoted(i);
    return s.empty() ? "(none)" : s;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, and a char above 127 may be negative, hence the
    // unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(::tolower(c)); });
    return s;
}

// The condition is tested before the clock, so a timeout of 0 still gives one test, and one more
// test follows the last pause. The total can exceed timeoutMs by a pause and by the time that done
// itself takes.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(kPollMs);
    }
}

// A pid of 0 accepts any process. The window need not be visible, and being found does not mean
// that it is ready for input; WaitForPanel checks that.
HWND WaitForWindow(const std::string& title, DWORD pid, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const std::vector<HWND> found = FindTopLevel(&title, pid, false);
        if (!found.empty()) return found.front();
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(kPollMs);
    }
}

bool WaitForNoWindow(const std::string& title, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (TopLevelWindows(title).empty()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(kPollMs);
    }
}

::testing::AssertionResult WaitForPanel(const std::string& title, HWND* panel, DWORD pid, DWORD timeoutMs) {
    *panel = nullptr;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Holds the latest reason why a window that was found was not ready, for the failure text. A
    // round that finds no window leaves it as it is.
    std::string state = "no such window";
    for (;;) {
        const std::vector<HWND> found = FindTopLevel(&title, pid, false);
        if (!found.empty()) {
            HWND w = found.front();
            HWND close = GetDlgItem(w, qv::ID_CLOSE);
            // The focus on the close button is taken as the sign that the panel has finished
            // starting; a window can be found well before that.
            HWND focus = FocusedWindowOf(w);
            if (!close) {
                state = "the window has no control " + std::to_string(qv::ID_CLOSE);
            } else if (focus != close) {
                state =
                    focus ? "the focus is on control " + std::to_string(GetDlgCtrlID(focus)) : "nothing has the focus";
            } else {
                // WM_NULL does nothing in the window, but the answer comes only when its thread
                // handles messages. The panel is handed out after this last check, so *panel stays
                // null in each failure.
                DWORD_PTR result = 0;
                if (SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result)) {
                    *panel = w;
                    return ::testing::AssertionSuccess();
                }
                state = "the window does not answer messages";
            }
        }
        if (GetTickCount64() >= deadline) break;
        Sleep(kPollMs);
    }
    std::ostringstream out;
    out << "panel \"" << title << "\"";
    if (pid) out << " of process " << pid;
    out << " not ready within " << timeoutMs << " ms: " << state << "; the product's windows:";
    bool any = false;
    // Lists what is on screen under the product's title, so that a failure shows whether the panel
    // came up with another title or belongs to another process.
    for (HWND w : FindTopLevel(nullptr, 0, false)) {
        if (!StartsWith(WindowTitle(w), kProductTitlePrefix)) continue;
        out << " " << Quoted(WindowTitle(w)) << " of process " << WindowProcess(w);
        any = true;
    }
    if (!any) out << " none";
    return ::testing::AssertionFailure() << out.str();
}

// Each round ends when the window's thread has answered a sent message. Called after PostCommand,
// it gives the posted command time to be handled. A hung or missing window gives false; zero
// rounds give true without a message.
bool RoundTrips(HWND w, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        // Under Wine a peek that answers a sent message can leave an earlier posted message queued;
        // back-to-back sends could then keep it waiting. The pause gives the window a peek with
        // nothing sent pending.
        Sleep(2);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result)) return false;
    }
    return true;
}

// A window that is gone gives an all-zero rectangle, not an error.
RECT WindowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

RECT ClientRect(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

HWND Control(HWND panel, int id) {
    return GetDlgItem(panel, id);
}

// No value means that the control is missing or did not answer, while an empty string is a control
// without text. WM_GETTEXT is sent because GetWindowTextA does not fetch a control's text from
// another process; Windows copies the buffer across.
std::optional<std::string> ControlText(HWND panel, int id) {
    HWND control = GetDlgItem(panel, id);
    if (!control) return std::nullopt;
    char buffer[512] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                             2000, &length))
        return std::nullopt;
    // The length comes from the other program, so it is limited to the 511 characters that the
    // buffer can hold.
    return std::string(buffer, std::min<size_t>(length, sizeof buffer - 1));
}

std::optional<Pictures> ButtonPictures(HWND panel, int id) {
    // RegisterWindowMessageA gives the same number to each program that registers the same string,
    // so this text has to stay equal to the one the panel uses.
    static const UINT message = RegisterWindowMessageA("NETZEMO.QVBOX.Pictures");
    HWND control = GetDlgItem(panel, id);
    DWORD_PTR answer = 0;
    if (!control ||
        !SendMessageTimeoutA(panel, message, reinterpret_cast<WPARAM>(control), 0, SMTO_ABORTIFHUNG, 2000, &answer))
        return std::nullopt;
    // The answer packs two 16-bit numbers, the low one first: 0x00070003 gives the pair 3, 7.
    return Pictures(LOWORD(answer), HIWORD(answer));
}

// The result has three states: on, off, and no value for a missing or silent control. Test
// has_value() first, as the optional itself is true for a rocker that is off.
std::optional<bool> RockerIsOn(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    DWORD_PTR state = 0;
    if (!control || !SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state))
        return std::nullopt;
    return state == BST_CHECKED;
}

::testing::AssertionResult WaitForRocker(HWND window, int id, bool on) {
    // An unreadable rocker equals neither on nor off, so the wait goes on until it can be read and
    // shows the wanted state.
    if (WaitUntil([&] { return RockerIsOn(window, id) == std::optional<bool>(on); }))
        return ::testing::AssertionSuccess();
    const std::optional<bool> shown = RockerIsOn(window, id);
    return ::testing::AssertionFailure() << "rocker " << id << " is "
                                         << (shown ? (*shown ? "on" : "off") : "unreadable") << ", not "
                                         << (on ? "on" : "off");
}

// GetFocus sees only the caller's own thread, so the focus of another program is read through
// GetGUIThreadInfo. Null also stands for a thread in which nothing has the focus.
HWND FocusedWindowOf(HWND w) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// True means that the command is in the panel's queue, not that it has been carried out. Wait for
// its effect, or use RoundTrips, before looking at the result.
bool PostCommand(HWND panel, int id) {
    HWND control = GetDlgItem(panel, id);
    return PostMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control)) != FALSE;
}

::testing::AssertionResult PressEscape(HWND panel) {
    // Builds what a real key press carries: a repeat count of 1 and the scan code from bit 16. Esc
    // has scan code 1, so down is 0x10001. The release adds bits 30 (was down) and 31 (going up),
    // which gives 0xC0010001.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(VK_ESCAPE, MAPVK_VK_TO_VSC)) << 16;
    const LPARAM down = 1 | scan;
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    // The focus read from another process can name a window that is gone by the time the key is
    // posted (seen under load, once the panel had just started): read it again until the key goes.
    std::string refused;
    const ULONGLONG deadline = GetTickCount64() + kWindowTimeoutMs;
    for (;;) {
        HWND focus = FocusedWindowOf(panel);
        if (focus && PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, down)) {
            PostMessageA(focus, WM_KEYUP, VK_ESCAPE, up);
            return ::testing::AssertionSuccess();
        }
        if (focus) {
            // Read at once, because the calls below may overwrite the error code.
            const DWORD error = GetLastError();
            char cls[64] = "";
            GetClassNameA(focus, cls, sizeof cls);
            std::ostringstream out;
            out << "the focused window " << focus << " (class \"" << cls << "\", "
                << (IsWindow(focus) ? "a window" : "no window") << ") refused the key with error " << error;
            refused = out.str();
        }
        // Once the panel itself is gone no retry can help, so the loop ends before the deadline.
        if (GetTickCount64() >= deadline || !IsWindow(panel)) break;
        Sleep(kPollMs);
    }
    if (refused.empty()) return ::testing::AssertionFailure() << "no window of the panel's thread has the focus";
    return ::testing::AssertionFailure() << "could not post the Esc key: " << refused;
}

// Goes by window class among the program's visible windows, so it works whatever the box's title
// is. If several are open, the first one that EnumWindows names is returned.
HWND WaitForChoiceBoxOf(DWORD pid, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        for (HWND w : FindTopLevel(nullptr, pid, true)) {
            char cls[32] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (std::strcmp(cls, qv::DialogWindowClass) == 0) return w;
        }
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(kPollMs);
    }
}

std::vector<std::string> ChoiceBoxLines(HWND box) {
    std::vector<std::string> lines;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        char text[512] = {};
        DWORD_PTR length = 0;
        SendMessageTimeoutA(c, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                            &length);
        // Buttons and other controls are passed over by their class. A static control without
        // text, such as an icon, or one that did not answer leaves the buffer empty and is left
        // out too.
        if (std::strcmp(cls, "Static") == 0 && text[0]) lines.push_back(text);
    }
    return lines;
}

// Buttons count from 1, so n = 1 posts ID_CHOICE_FIRST_BUTTON itself. The lines are read before
// the answer, because the controls vanish with the box.
std::vector<std::string> AnswerChoiceBox(HWND box, int n) {
    const std::vector<std::string> lines = ChoiceBoxLines(box);
    PostMessageA(box, WM_COMMAND, qv::ID_CHOICE_FIRST_BUTTON + n - 1, 0);
    // Until the box is gone, a search for the program's next box would find this one again.
    if (!WaitUntil([box] { return !IsWindow(box); }))
        ADD_FAILURE() << "the choice box " << QuotedList(lines) << " stays after button " << n;
    return lines;
}

std::vector<std::string> FileTypes(HWND dialog) {
    std::vector<std::string> entries;
    HWND list = GetDlgItem(dialog, kFileTypeListId);
    if (!list) return entries;
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count)) return entries;
    for (DWORD_PTR i = 0; i < count; ++i) {
        // Cleared for each entry, so one that cannot be fetched becomes an empty string and the
        // later entries keep their positions in the list.
        wchar_t text[512] = {};
        DWORD_PTR length = 0;
        SendMessageTimeoutW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
        char narrow[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        entries.emplace_back(narrow);
    }
    return entries;
}

// Notes each visible window of the process other than the panel, once per title, if it is up at
// one of the polls. Titles are added to what otherWindows already holds, so pass an empty list for
// a fresh count.
bool WaitForExitWatchingWindows(const ChildProcess& process, HWND panel, DWORD timeoutMs,
                                std::vector<std::string>* otherWindows) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        for (HWND w : VisibleWindowsOf(process.Pid())) {
            if (w == panel) continue;
            const std::string title = Quoted(WindowTitle(w));
            if (std::find(otherWindows->begin(), otherWindows->end(), title) == otherWindows->end())
                otherWindows->push_back(title);
        }
        // Serves as the pause between polls too, and returns early when the process ends.
        if (process.WaitForExit(kPollMs)) return true;
        if (GetTickCount64() >= deadline) return false;
    }
}

// ---- real input ----------------------------------------------------------------------------

namespace {

// A mouse event at screen point p. The absolute form maps 0..65535 onto the screen's pixels.
INPUT MouseInput(POINT p, DWORD flags) {
    // One less than the size, so that the last pixel maps to 65535: on a screen 1024 wide, x =
    // 1023 gives 65535 and x = 512 gives 32799. The products fit a LONG for coordinates up to
    // 32768.
    const int sw = GetSystemMetrics(SM_CXSCREEN) - 1, sh = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = p.x * 65535 / sw;
    in.mi.dy = p.y * 65535 / sh;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

std::string Describe(HWND w) {
    if (!w) return "no window";
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    std::ostringstream out;
    out << "window " << w << " of class " << cls;
    // Top-level windows have no control id worth showing, so the id is given only for a window
    // with a parent.
    if (const int id = GetDlgCtrlID(w); GetParent(w) && id) out << " (control " << id << ")";
    const std::string title = WindowTitle(GetAncestor(w, GA_ROOT));
    out << " in " << Quoted(title) << " of process " << WindowProcess(w);
    return out.str();
}

}  // namespace

std::string PointerReport(POINT p) {
    POINT at{};
    GetCursorPos(&at);
    std::ostringstream out;
    out << "the pointer is at " << at.x << "," << at.y << "; under " << p.x << "," << p.y << " is "
        << Describe(WindowFromPoint(p)) << "; the foreground is " << Describe(GetForegroundWindow());
    return out.str();
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // The scan code goes along with the virtual key, so the message that arrives carries both, as
    // with a real keyboard.
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

::testing::AssertionResult SendInputs(std::vector<INPUT> inputs) {
    // One call puts the whole batch into the input stream without other input in between, so a
    // press and its release stay together. A smaller count means that Windows refused the rest.
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent == inputs.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "SendInput sent " << sent << " of " << inputs.size() << " events";
}

::testing::AssertionResult PressKey(WORD vk) {
    return SendInputs({KeyInput(vk, false), KeyInput(vk, true)});
}

bool IsModifier(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU: return true;
        default: return false;
    }
}

// The modifiers go down in order, each key is pressed and released, and the modifiers come up in
// reverse. Ctrl, Shift with A gives Ctrl down, Shift down, A down, A up, Shift up, Ctrl up.
// Leaving out a release would keep that key down for the input that follows.
std::vector<INPUT> HeldKeys(const std::vector<WORD>& modifiers, const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD m : modifiers) inputs.push_back(KeyInput(m, false));
    for (WORD k : keys) {
        inputs.push_back(KeyInput(k, false));
        inputs.push_back(KeyInput(k, true));
    }
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) inputs.push_back(KeyInput(*it, true));
    return inputs;
}

namespace {

// The last key is the one struck and those before it are held: Alt, F4 holds Alt around F4. The
// empty case returns first, because back() and end() - 1 need an element.
std::vector<INPUT> ChordInputs(const std::vector<WORD>& keys) {
    if (keys.empty()) return {};
    return HeldKeys(std::vector<WORD>(keys.begin(), keys.end() - 1), {keys.back()});
}

}  // namespace

::testing::AssertionResult Chord(std::vector<WORD> keys) {
    // A modifier chord may need a second sending, and that needs an effect to watch for, which
    // this function does not have.
    if (std::any_of(keys.begin(), keys.end(), IsModifier))
        return ::testing::AssertionFailure() << "a chord with a modifier goes through ChordWithEffect";
    return SendInputs(ChordInputs(keys));
}

::testing::AssertionResult InputsWithEffect(const std::vector<INPUT>& inputs, const std::function<bool()>& effect,
                                            DWORD timeoutMs) {
    if (auto r = SendInputs(inputs); !r) return r;
    // Looks for a modifier going down anywhere in the batch, as only such a batch is sent a second
    // time.
    const bool modifier = std::any_of(inputs.begin(), inputs.end(), [](const INPUT& in) {
        return in.type == INPUT_KEYBOARD && !(in.ki.dwFlags & KEYEVENTF_KEYUP) && IsModifier(in.ki.wVk);
    });
    // With a modifier the first wait is at most 1500 ms, leaving the full time for the second: a
    // timeout of 5000 allows 1500 + 5000 ms in all. Without one the single wait lasts the whole
    // 5000.
    if (WaitUntil(effect, modifier ? std::min<DWORD>(1500, timeoutMs) : timeoutMs))
        return ::testing::AssertionSuccess();
    if (!modifier) return ::testing::AssertionFailure() << "the keys had no effect";
    std::fprintf(stderr, "the keys had no effect at first; sending them again\n");
    // The first keys may have arrived and acted late, so use this for input that does no harm when
    // it comes twice.
    if (auto r = SendInputs(inputs); !r) return r;
    if (WaitUntil(effect, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the keys had no effect, twice";
}

::testing::AssertionResult ChordWithEffect(const std::vector<WORD>& keys, const std::function<bool()>& effect,
                                           DWORD timeoutMs) {
    return InputsWithEffect(ChordInputs(keys), effect, timeoutMs);
}

::testing::AssertionResult TypeKeys(const std::string& text) {
    std::vector<INPUT> inputs;
    for (char c : text) {
        // The low byte is the key and bit 0 of the high byte means Shift, by the current keyboard
        // layout: on a US layout 'A' gives 0x0141, key 0x41 with Shift. As the batch is sent at
        // the end, a character without a key stops the call before anything is typed.
        const SHORT scan = VkKeyScanA(c);
        if (scan == -1) return ::testing::AssertionFailure() << "no key types " << Quoted(std::string(1, c));
        const WORD vk = LOBYTE(scan);
        const bool shift = (HIBYTE(scan) & 1) != 0;
        if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
        inputs.push_back(KeyInput(vk, false));
        inputs.push_back(KeyInput(vk, true));
        if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
    }
    return SendInputs(inputs);
}

std::string InputReport(HWND w) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    std::ostringstream out;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info)) return "no input state for its thread";
    // Hexadecimal output stays on for a stream, so it is switched back before the key numbers
    // below are written.
    out << "its thread: active " << info.hwndActive << ", focus " << info.hwndFocus << ", capture " << info.hwndCapture
        << ", menu owner " << info.hwndMenuOwner << ", moving " << info.hwndMoveSize << ", flags 0x" << std::hex
        << info.flags << std::dec;
    if (info.flags & GUI_INMENUMODE) out << " (in a menu)";
    if (info.flags & GUI_SYSTEMMENUMODE) out << " (in the system menu)";
    out << "; keys down:";
    // The top bit means that the key is down now. The numbers are virtual keys in decimal: 18 is
    // Alt, 16 Shift, 17 Ctrl and 1 the left button.
    for (int vk : {VK_MENU, VK_SHIFT, VK_CONTROL, VK_LBUTTON})
        if (GetAsyncKeyState(vk) & 0x8000) out << " " << vk;
    out << "; the foreground is " << Describe(GetForegroundWindow());
    return out.str();
}

::testing::AssertionResult ClickAt(POINT p, HWND target) {
    INPUT move = MouseInput(p, 0);
    if (SendInput(1, &move, sizeof move) != 1) return ::testing::AssertionFailure() << "SendInput refused the move";
    // The panel's frames are static controls on top of the controls they surround; a click passes
    // through them (they answer HTTRANSPARENT), but WindowFromPoint from another process does not ask
    // them. So the target counts as under p when p is inside it and p's top-level window is its own.
    const auto targetUnder = [&] {
        RECT r{};
        return GetWindowRect(target, &r) && PtInRect(&r, p) && IsWindowVisible(target) &&
               GetAncestor(WindowFromPoint(p), GA_ROOT) == GetAncestor(target, GA_ROOT);
    };
    // SendInput returns before the pointer has arrived, so the click waits until the pointer is at
    // p and the target is under it. A null target drops the second condition. If it does not come
    // about, no button is pressed, so the click cannot land in another window.
    const bool ready = WaitUntil([&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == p.x && at.y == p.y && (!target || targetUnder());
    });
    if (!ready) {
        return ::testing::AssertionFailure()
               << "not clicking: " << PointerReport(p) << "; the click is meant for " << Describe(target);
    }
    // Both events carry the position again, so the click lands at p even if the pointer has been
    // moved since the check.
    INPUT click[2] = {MouseInput(p, MOUSEEVENTF_LEFTDOWN), MouseInput(p, MOUSEEVENTF_LEFTUP)};
    if (SendInput(2, click, sizeof(INPUT)) != 2) return ::testing::AssertionFailure() << "SendInput refused the click";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClickOn(HWND w) {
    // The middle in screen coordinates: edges 100 and 151 give 125. A window without area contains
    // no point, so ClickAt reports it as not ready.
    const RECT r = WindowRect(w);
    return ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, w);
}

// ---- files in the Windows directory, profiles ----------------------------------------------

std::string WindowsDirectory() {
    char buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
    return std::string(buffer, n);
}

std::string WindowsFile(const std::string& name) {
    return WindowsDirectory() + "\\" + name;
}

// Replaces what the file held. Nothing is shared, so it fails while another program has the file
// open.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // CloseHandle stands first so that it runs in each case, also after a failed write. A short
    // write counts as a failure.
    return CloseHandle(f) && ok && written == bytes.size();
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Sharing for reading and writing lets the file be read while another program still has it
    // open, as the polling callers need. An empty file gives an empty string; no value means that
    // it could not be opened.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    CloseHandle(f);
    return bytes;
}

// A file that is not there counts as removed. The result comes from looking again, not from what
// DeleteFileA returned.
bool RemoveFile(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only file cannot be deleted
    DeleteFileA(path.c_str());
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// Wine's kernel32.dll exports this function and the one of Windows does not, so on Windows the
// result is empty and the link and xdotool helpers return false without starting anything.
std::string UnixPath(const std::string& path) {
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    static const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName) return {};
    // One element more than the bytes of the path, for the terminator, which a length of -1
    // converts too. No code page turns a byte into more than one wide character here, so the text
    // fits.
    std::wstring wide(path.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    if (n <= 0) return {};
    char* unix = unixFileName(wide.c_str());
    if (!unix) return {};
    std::string out(unix);
    // The function allocates its result on the process heap and the caller frees it, once it has
    // been copied.
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
    const std::string from = UnixPath(target), to = UnixPath(link);
    // The paths go into the command line without quotes, so a space would split one into two
    // arguments.
    if (from.empty() || to.empty() || from.find(' ') != std::string::npos || to.find(' ') != std::string::npos)
        return false;
    // Wine runs a Unix program without a process of its own to wait for: wait for the link instead.
    PROCESS_INFORMATION pi{};
    if (!CreateChildProcess("Z:\\bin\\ln", "ln -sfn " + from + " " + to, nullptr, 0, &pi)) return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    return WaitUntil(
        [&] {
            // The link counts as made when reading through it gives the target's contents, so the
            // target has to exist and be readable at this point.
            const std::optional<std::string> through = ReadWholeFile(link);
            return through && through == ReadWholeFile(target);
        },
        kExitTimeoutMs);
}

// rm takes away the link itself and leaves its target. True means only that rm was started, so a
// caller that needs the link gone has to wait for it, as StillALinkThenRemoved does.
bool RemoveSymbolicLink(const std::string& link) {
    const std::string unix = UnixPath(link);
    if (unix.empty() || unix.find(' ') != std::string::npos) return false;
    PROCESS_INFORMATION pi{};
    if (!CreateChildProcess("Z:\\bin\\rm", "rm -f " + unix, nullptr, 0, &pi)) return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    return true;
}

bool MakeLinkToMissingFile(const std::string& target, const std::string& link) {
    CreateDirectoryA(target.substr(0, target.find_last_of('\\')).c_str(), nullptr);
    // The target exists for a moment because MakeSymbolicLink proves the link by reading through
    // it. The && keeps the order: write, link, remove, then check that the link leads nowhere.
    return WriteWholeFile(target, "soon gone") && MakeSymbolicLink(target, link) && RemoveFile(target) &&
           !ReadWholeFile(link);
}

::testing::AssertionResult StillALinkThenRemoved(const std::string& target, const std::string& link) {
    // New bytes written to the target show up through a real link. If a program has replaced the
    // link with a file of its own, reading that gives other contents.
    const bool probed = WriteWholeFile(target, "probe");
    const bool linked = probed && ReadWholeFile(link) == std::optional<std::string>("probe");
    // Removal and tidying up run whatever the probe showed, and the verdict comes last, so a
    // failed test leaves nothing for the next one. RemoveDirectoryA takes away only an empty
    // directory.
    const bool removed = RemoveSymbolicLink(link) && WaitUntil([&] { return !ReadWholeFile(link); });
    RemoveFile(target);
    RemoveDirectoryA(target.substr(0, target.find_last_of('\\')).c_str());
    if (!linked) return ::testing::AssertionFailure() << link << " is no longer a link to " << target;
    if (!removed) return ::testing::AssertionFailure() << "the link " << link << " stays";
    return ::testing::AssertionSuccess();
}

bool RunXdotool(const std::string& arguments) {
    // Wine gives no process to wait for: the shell that runs it leaves a file with its exit code.
    char directory[MAX_PATH] = {}, marker[MAX_PATH] = {};
    if (!GetTempPathA(MAX_PATH, directory) || !GetTempFileNameA(directory, "xdo", 0, marker)) return false;
    // GetTempFileNameA creates the file to reserve its name; it is removed so that the file which
    // appears later is the shell's.
    RemoveFile(marker);
    const std::string unixMarker = UnixPath(marker);
    if (unixMarker.empty() || unixMarker.find(' ') != std::string::npos) return false;
    PROCESS_INFORMATION pi{};
    // The arguments become part of a script inside double quotes, so they must contain none
    // themselves. The exit code is that of the last command in them.
    if (!CreateChildProcess("Z:\\bin\\sh", "sh -c \"xdotool " + arguments + "; echo $? >" + unixMarker + "\"", nullptr,
                            0, &pi))
        return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    // echo ends its number with a newline, so a newline shows that the number is complete; the
    // bare existence of the file would not.
    const bool ended =
        WaitUntil([&] { return ReadWholeFile(marker).value_or("").find('\n') != std::string::npos; }, kExitTimeoutMs);
    const std::string code = ReadWholeFile(marker).value_or("");
    RemoveFile(marker);
    return ended && code == "0\n";
}

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string ReadProfile(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue) {
    char buffer[1024] = {};
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer, sizeof buffer,
                                             file.c_str());
    return std::string(buffer, n);
}

// The text in missing comes back when the key does not exist. Choose one that cannot be a real
// value, to tell a missing key from an empty one.
std::string WinIniValue(const std::string& key, const char* missing) {
    std::vector<char> buffer(65536);
    const DWORD n =
        GetProfileStringA("windows", key.c_str(), missing, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::string(buffer.data(), n);
}

void SetWinIniValue(const std::string& key, const std::string& value, const char* missing) {
    // Undoes a change with what WinIniValue returned: if the value is the missing text, the key
    // did not exist and a null value deletes it. With missing null, the value is written as it is.
    const bool remove = missing && value == missing;
    WriteProfileStringA("windows", key.c_str(), remove ? nullptr : value.c_str());
    WriteProfileStringA(nullptr, nullptr, nullptr);  // flushes the cached file to disk
}

bool WriteProfile(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
    const bool ok = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flushes the cached file to disk
    return ok;
}

// ---- the settings file ---------------------------------------------------------------------

std::vector<std::string> SettingsFileLines(const SettingsFile& s) {
    // The version is fixed to kVersion; the other values come from s.
    return qvdata::CanonicalSettingsLines({
        {"SAVER PATH", s.saverPath},
        {"ANIMATION FILE", s.animationFile},
        {"AUDIO FILENAME", s.audioFile},
        {"PLAY STARTING WARNING SOUND", s.startingWarningSound},
        {"PLAY ENDING WARNING SOUND", s.endingWarningSound},
        {"VERSION", kVersion},
        {"MINUTES TO WAIT", s.minutesToWait},
        {"USE PASSWORD", s.usePassword},
        {"PASSWORD", s.password},
        {"CHECK I/O PORTS", s.checkPorts},
        {"MOVE VIDEO WINDOW DURRING PLAY", s.moveVideo},
        {"VIDEO WINDOW MOVE RATE", s.moveRate},
        {"PLAY SOUNDTRACK", s.soundtrack},
        {"GOVERNOR", s.governor},
        {"MCP Start PosX", s.posX},
        {"MCP Start PosY", s.posY},
    });
}

// ---- fixture -------------------------------------------------------------------------------

void PanelTest::SetUp() {
    // Clears what an earlier run left: panels are ended, savers are asked to close and then ended
    // by force, and the windows are checked. An assertion that fails here stops the test before
    // its body runs.
    EndAllPanels();
    for (HWND w : TopLevelWindows(kSaverTitle)) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(w, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    }
    // An answer to WM_CLOSE does not prove that the window went, as a stubborn saver answers and
    // stays, so its process is ended.
    if (!WaitForNoWindow(kSaverTitle, 2000))
        for (HWND w : TopLevelWindows(kSaverTitle)) EndProcessById(WindowProcess(w), kTerminatedExitCode);
    ASSERT_TRUE(WaitForNoWindow(kSaverTitle, 2000)) << "a \"" << kSaverTitle << "\" window remains from before";
    for (HWND w : FindTopLevel(nullptr, 0, false))
        ASSERT_FALSE(StartsWith(WindowTitle(w), kProductTitlePrefix))
            << "window \"" << WindowTitle(w) << "\" of process " << WindowProcess(w) << " remains from before";
    for (const char* name : {"TARVOLT.INI", "QV_TEST.INI"})
        ASSERT_TRUE(RemoveFile(WindowsFile(name))) << "cannot delete " << WindowsFile(name);
    // A panel shows the Saver rocker on while "Run" starts the saver, and an unchanged close keeps it
    // there: every test starts without one.
    WriteProfileStringA("Windows", "Run", nullptr);
    WriteProfileStringA(nullptr, nullptr, nullptr);
}

void PanelTest::TearDown() {
    EndStartedProcesses();
}

// Destroys the ChildProcess objects, so pointers that StartPanel and StartFakeSaver returned are
// invalid afterwards.
void PanelTest::EndStartedProcesses() {
    for (auto& p : started_) p->End();
    started_.clear();
}

ChildProcess* PanelTest::StartPanel(const std::string& arguments) {
    const std::string line = arguments.empty() ? kPanelProgram : std::string(kPanelProgram) + " " + arguments;
    auto p = StartProcess(kPanelProgram, line, kPanelDirectory);
    if (!p) {
        ADD_FAILURE() << "cannot start " << line << " (error " << GetLastError() << ")";
        return nullptr;
    }
    // started_ keeps the ownership and the caller gets a plain pointer. A growing vector moves the
    // unique_ptrs but not the objects, so earlier pointers stay valid.
    started_.push_back(std::move(p));
    return started_.back().get();
}

// The settings are written before the start, so the panel finds them there. A null result with
// process_ set means that the process runs but its panel was not ready in time.
HWND PanelTest::StartPanelWith(const std::vector<std::string>& settingsLines, const std::string& arguments,
                               const std::string& title) {
    EXPECT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(settingsLines)));
    process_ = StartPanel(arguments);
    if (!process_) return nullptr;
    HWND panel = nullptr;
    EXPECT_TRUE(WaitForPanel(title, &panel, process_->Pid()));
    return panel;
}

ChildProcess* PanelTest::StartFakeSaver() {
    const std::string program = OwnProgramPath();
    // The path is quoted because it may contain spaces; otherwise part of it would arrive as
    // arguments and main might see the switch in another place.
    auto p = StartProcess(program, "\"" + program + "\" " + kFakeSaverArgument, nullptr);
    if (!p) {
        ADD_FAILURE() << "cannot start the stand-in screen saver (error " << GetLastError() << ")";
        return nullptr;
    }
    ChildProcess* saver = p.get();
    // Handed over before the wait, so that TearDown also ends a saver whose window does not
    // appear. The plain pointer is taken first, since p is empty after the move.
    started_.push_back(std::move(p));
    if (!WaitForWindow(kSaverTitle, saver->Pid())) {
        ADD_FAILURE() << "the stand-in screen saver shows no \"" << kSaverTitle << "\" window";
        return nullptr;
    }
    return saver;
}

}  // namespace e2e
