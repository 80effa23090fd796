// qvbench.exe: measures QVBOX.EXE beside the reference programs (the bare window that waits in
// GetMessage, the limit; the busy one that polls without waiting; the bare boxes, which open the
// bare equivalents of the panel's boxes) in one run, and prints one markdown table: idle cost, the
// boxes a click opens, start-up, handover, reaction to a click, memory and executable size.
// Each figure is the median of its runs with the minimum and maximum, and a ratio to the bare program
// measured in the same run. Rows of a native growth benchmark can be added from a file (--rows).
//
//   qvbench.exe [--qvbox PATH] [--bare PATH] [--busy PATH] [--bare-boxes PATH] [--bare-controls PATH]
//               [--bare-visible PATH] [--many-windows PATH] [--rows FILE]
//               [--idle-seconds N] [--idle-runs N] [--box-rounds N] [--starts N] [--rounds N]
//               [--scale-starts N] [--clicks N] [--poll-ms N] [--reaction-poll-us N]
//               [--only idle,boxes,startup,handover,scale,reaction,memory]
//   qvbench.exe --merge TABLE...   one table from the tables of several whole runs
// Environment: QV_BENCH_PREFIX, the Wine prefix (the programs' processor time and private memory
// are read from their Linux processes in /proc, through drive Z:, as Wine reports neither for
// another process), and QV_BENCH_WINESERVER_PID, the wine server's Linux pid, whose processor time
// is read from /proc as well.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "platform/win32/start_process.h"

namespace {

// ---- options -----------------------------------------------------------------------------------

struct Options {
    std::string qvbox = "C:\\NETZEMO\\QVBOX.EXE";
    std::string bare = "C:\\QVBENCH\\bare_window.exe";
    std::string busy = "C:\\QVBENCH\\busy_window.exe";
    std::string bareBoxes = "C:\\QVBENCH\\bare_boxes.exe";
    std::string bareControls = "C:\\QVBENCH\\bare_controls.exe";
    std::string bareVisible = "C:\\QVBENCH\\bare_visible.exe";
    std::string manyWindows = "C:\\QVBENCH\\many_windows.exe";
    std::string rowsFile;
    int idleSeconds = 10;
    int idleRuns = 3;
    int starts = 20;
    int rounds = 20;
    int scaleStarts = 10;  // start-ups and hand-overs of each scale row
    int clicks = 200;
    int boxRounds = 20;
    int pollMs = 1;                  // how often start-up and handover look for the windows
    int reactionPollUs = 100;        // how often the reaction looks at the window (each look is a server call)
    std::set<std::string> only;      // empty: every section
    std::vector<std::string> merge;  // tables of whole runs to merge instead of measuring
    bool Runs(const char* section) const { return only.empty() || only.count(section) != 0; }
};

Options g_options;

void Progress(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// ---- time --------------------------------------------------------------------------------------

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

// Waits `us` microseconds without a system call, so that polling leaves the wine server free.
void SpinUs(double us) {
    const double until = NowMs() + us / 1000.0;
    while (NowMs() < until) YieldProcessor();
}

// ---- statistics --------------------------------------------------------------------------------

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Nearest-rank percentile.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    if (rank < 1) rank = 1;
    return v[std::min(rank, v.size()) - 1];
}

double Min(const std::vector<double>& v) {
    return v.empty() ? NAN : *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v) {
    return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Num(double v, int decimals) {
    if (std::isnan(v)) return "n/a";
    return Format("%.*f", decimals, v);
}

// ---- the table ---------------------------------------------------------------------------------

struct Row {
    std::string measure, subject, runs, median, min, max, ratio, goal, met;
};

std::vector<Row> g_rows;
std::vector<std::string> g_extraRows;  // already formatted, from --rows

const char* Met(bool ok) {
    return ok ? "yes" : "no";
}

void AddRow(Row row) {
    g_rows.push_back(std::move(row));
}

void PrintTable() {
    std::printf("| measure | subject | runs | median | min | max | ratio | goal | met |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    int met = 0, missed = 0;
    for (const Row& r : g_rows) {
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", r.measure.c_str(), r.subject.c_str(),
                    r.runs.c_str(), r.median.c_str(), r.min.c_str(), r.max.c_str(), r.ratio.c_str(), r.goal.c_str(),
                    r.met.c_str());
        if (r.met == "yes") ++met;
        if (r.met == "no") ++missed;
    }
    for (const std::string& line : g_extraRows) {
        std::printf("%s\n", line.c_str());
        if (line.find("| yes |") != std::string::npos) ++met;
        if (line.find("| no |") != std::string::npos) ++missed;
    }
    std::printf("\nGoals met: %d of %d.\n", met, met + missed);
    std::fflush(stdout);
}

// ---- processes and windows ---------------------------------------------------------------------

struct Child {
    HANDLE process = nullptr;
    DWORD pid = 0;
    explicit operator bool() const { return process != nullptr; }
};

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Child Start(const std::string& exe, const std::string& args) {
    std::string line = "\"" + exe + "\"";
    if (!args.empty()) line += " " + args;
    const std::string dir = DirectoryOf(exe);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!qvwin::StartProcessAgainIfLost(exe.c_str(), line, dir.empty() ? nullptr : dir.c_str(), 0, si, pi)) {
        Progress("qvbench: could not start %s (error %lu)", line.c_str(), GetLastError());
        return {};
    }
    CloseHandle(pi.hThread);
    return {pi.hProcess, pi.dwProcessId};
}

bool Ended(const Child& c) {
    return !c.process || WaitForSingleObject(c.process, 0) == WAIT_OBJECT_0;
}

void Close(Child& c) {
    if (c.process) CloseHandle(c.process);
    c = {};
}

// Ends a program that the benchmark started and waits until it has gone.
void Stop(Child& c) {
    if (!c.process) return;
    if (!Ended(c)) {
        TerminateProcess(c.process, 0);
        WaitForSingleObject(c.process, 5000);
    }
    Close(c);
}

int ScreenW() {
    return GetSystemMetrics(SM_CXSCREEN);
}
int ScreenH() {
    return GetSystemMetrics(SM_CYSCREEN);
}

// Visible and standing at least partly on the screen (the panel is built off screen first).
bool ShownOnScreen(HWND h) {
    if (!IsWindowVisible(h)) return false;
    RECT r{};
    if (!GetWindowRect(h, &r)) return false;
    return r.right > 0 && r.bottom > 0 && r.left < ScreenW() && r.top < ScreenH();
}

std::string TitleOf(HWND h) {
    char buffer[256] = {};
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
}

// A top-level window of class `className` with exactly this title, shown on the screen, other than
// `except`. Searched by class, which the wine server answers in one request however many windows
// the desktop has; a search by title reads every window's title.
HWND FindShown(const char* className, const std::string& title, HWND except = nullptr) {
    for (HWND h = FindWindowExA(nullptr, nullptr, className, nullptr); h;
         h = FindWindowExA(nullptr, h, className, nullptr))
        if (h != except && TitleOf(h) == title && ShownOnScreen(h)) return h;
    return nullptr;
}

// Polls `done` every --poll-ms milliseconds until it holds or `timeoutMs` passes; the time it took, or NAN.
double WaitFor(double startMs, double timeoutMs, const std::function<bool()>& done) {
    for (;;) {
        if (done()) return NowMs() - startMs;
        if (NowMs() - startMs > timeoutMs) return NAN;
        Sleep(static_cast<DWORD>(g_options.pollMs));
    }
}

// Closes what the panel's programs left running: the resident saver and any panel still open.
void CloseStrays(const std::vector<std::string>& titles) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        bool any = false;
        for (const std::string& title : titles) {
            HWND h = FindWindowA(nullptr, title.c_str());
            if (!h) continue;
            any = true;
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                TerminateProcess(p, 0);
                WaitForSingleObject(p, 2000);
                CloseHandle(p);
            }
        }
        if (!any) return;
        Sleep(20);
    }
}

// ---- processor time and memory -----------------------------------------------------------------

// Processor time of a started program in milliseconds.
double ProcessCpuMs(HANDLE p) {
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(p, &creation, &exit, &kernel, &user)) return NAN;
    auto ms = [](FILETIME f) {
        return static_cast<double>((static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// A whole file; /proc files report no size, so this reads until the end.
std::string ReadProcFile(const std::string& path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[16384];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(f);
    return text;
}

std::string ProcPath(unsigned long pid, const char* file) {
    return Format("Z:\\proc\\%lu\\%s", pid, file);
}

// Processor time of a Linux process in milliseconds: the sum over its threads of the nanoseconds on
// the processor from /proc/PID/task/TID/schedstat; NAN when it cannot be read. (Under Wine,
// GetProcessTimes of another process reports no time, so the figure comes from the Linux side.)
// The sum over the threads of a Linux process of `value`(one of its /proc/PID/task/TID/`file`), or
// NAN when none could be read.
template <typename Value>
double SumOverThreads(unsigned long pid, const char* file, Value value) {
    if (!pid) return NAN;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(Format("Z:\\proc\\%lu\\task\\*", pid).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return NAN;
    double sum = 0;
    bool any = false;
    do {
        if (data.cFileName[0] < '0' || data.cFileName[0] > '9') continue;
        const std::string text = ReadProcFile(Format("Z:\\proc\\%lu\\task\\%s\\%s", pid, data.cFileName, file));
        if (text.empty()) continue;
        sum += value(text);
        any = true;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return any ? sum : NAN;
}

double LinuxCpuMs(unsigned long pid) {
    return SumOverThreads(pid, "schedstat",
                          [](const std::string& sched) { return std::strtod(sched.c_str(), nullptr); }) /
           1e6;
}

// How often the process's threads went to sleep: every wait for a message, an object or the wine
// server's reply counts once. A program that waits without waking adds nothing.
double LinuxSleeps(unsigned long pid) {
    return SumOverThreads(pid, "status", [](const std::string& status) {
        const size_t at = status.find("\nvoluntary_ctxt_switches:");
        return at == std::string::npos ? 0.0 : std::strtod(status.c_str() + at + 26, nullptr);
    });
}

std::string EnvText(const char* name) {
    char buffer[1024] = {};
    const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name the kernel keeps for a Wine process that runs `exe` (15 characters at most), lower-cased.
std::string LinuxNameOf(const std::string& exe) {
    std::string name = Lower(exe.substr(exe.find_last_of('\\') + 1));
    if (name.size() > 15) name.resize(15);
    return name;
}

// Whether Linux process `pid` runs the program named `name` (LinuxNameOf) in this benchmark's
// prefix (QV_BENCH_PREFIX): other prefixes may run the same programs.
bool RunsHere(unsigned long pid, const std::string& name) {
    static const std::string wantedEnv = "WINEPREFIX=" + EnvText("QV_BENCH_PREFIX");
    std::string comm = Lower(ReadProcFile(ProcPath(pid, "comm")));
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
    if (comm != name) return false;
    const std::string env = ReadProcFile(ProcPath(pid, "environ"));
    return env.find(wantedEnv + '\0') != std::string::npos || env.find(wantedEnv + "/\0") != std::string::npos;
}

// The numbers of the Linux processes there are now.
std::set<unsigned long> LinuxPids() {
    std::set<unsigned long> pids;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return pids;
    do {
        if (data.cFileName[0] >= '0' && data.cFileName[0] <= '9')
            pids.insert(std::strtoul(data.cFileName, nullptr, 10));
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return pids;
}

// The Linux pid of the Wine process that runs `exe` in this benchmark's prefix, the newest when
// there are several; 0 when there is none.
unsigned long LinuxPidOf(const std::string& exe) {
    if (EnvText("QV_BENCH_PREFIX").empty()) return 0;
    const std::string name = LinuxNameOf(exe);
    unsigned long best = 0;
    unsigned long long bestStart = 0;
    for (unsigned long pid : LinuxPids()) {
        if (!RunsHere(pid, name)) continue;
        // Field 22 of stat: when the process started.
        const std::string stat = ReadProcFile(ProcPath(pid, "stat"));
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream in(stat.substr(close + 2));
        std::string field;
        unsigned long long start = 0;
        for (int i = 3; i <= 22 && (in >> field); ++i)
            if (i == 22) start = std::strtoull(field.c_str(), nullptr, 10);
        if (!best || start >= bestStart) {
            best = pid;
            bestStart = start;
        }
    }
    return best;
}

// The Linux pid of a program started after `before` was taken: only the processes that are new are
// looked at, so that the search asks little of the machine while the program starts.
unsigned long NewLinuxPid(const std::set<unsigned long>& before, const std::string& exe) {
    if (EnvText("QV_BENCH_PREFIX").empty()) return 0;
    const std::string name = LinuxNameOf(exe);
    unsigned long found = 0;
    for (unsigned long pid : LinuxPids())
        if (!before.count(pid) && RunsHere(pid, name)) found = std::max(found, pid);
    return found;
}

// Private resident memory of a Linux process in MiB (Private_Clean + Private_Dirty), or NAN.
double LinuxPrivateMiB(unsigned long pid) {
    if (!pid) return NAN;
    const std::string rollup = ReadProcFile(ProcPath(pid, "smaps_rollup"));
    double kib = 0;
    bool any = false;
    for (const char* key : {"Private_Clean:", "Private_Dirty:"}) {
        const size_t at = rollup.find(key);
        if (at == std::string::npos) continue;
        kib += std::strtod(rollup.c_str() + at + std::strlen(key), nullptr);
        any = true;
    }
    return any ? kib / 1024.0 : NAN;
}

unsigned long EnvPid(const char* name) {
    char buffer[32] = {};
    if (!GetEnvironmentVariableA(name, buffer, sizeof buffer)) return 0;
    return std::strtoul(buffer, nullptr, 10);
}

struct Memory {
    double peakWorkingSetMiB = NAN;
    double privateMiB = NAN;
};

bool g_privateFromLinux = false;  // PrivateUsage came back empty: the Linux figure is shown instead

// Peak working set and private bytes from GetProcessMemoryInfo; where Wine leaves PrivateUsage empty
// for another process, the private resident memory of its Linux process.
Memory MemoryOf(HANDLE p, unsigned long linuxPid) {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(p, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) return {};
    Memory m{static_cast<double>(pmc.PeakWorkingSetSize) / 1048576.0,
             static_cast<double>(pmc.PrivateUsage) / 1048576.0};
    if (pmc.PrivateUsage == 0) {
        m.privateMiB = LinuxPrivateMiB(linuxPid);
        g_privateFromLinux = true;
    }
    return m;
}

// ---- what is measured --------------------------------------------------------------------------

struct Titles {
    std::string masterControl, screenSaver, mediaPlayer;
};
Titles g_titles;

void ReadTitles() {
    // As the panel does: the version from TARVOLT.INI in the Windows directory.
    char version[100] = {};
    GetPrivateProfileStringA("** System Info **", "VERSION", "XXXXX", version, sizeof version, "TARVOLT.INI");
    const std::string base = std::string("NET ZEMO ") + version;
    const bool plain = std::strlen(version) >= 25;
    g_titles.masterControl = plain ? base : base + " - MASTER CONTROL";
    g_titles.screenSaver = plain ? base : base + " - SCREEN SAVER";
    g_titles.mediaPlayer = plain ? base : base + " - MULTIMEDIA PLAYER";
}

const char* const kBareTitle = "QV BENCH BARE";
const char* const kBareControlsTitle = "QV BENCH BARE CONTROLS";
const char* const kBusyTitle = "QV BENCH BUSY";
const char* const kSaverTitle = "SCREEN SAVER";
const char* const kVisibleTitle = "QV BENCH VISIBLE";
const char* const kVisibleClass = "QVBENCHVISIBLE";
const char* const kPanelClass = "QVBOXPANEL";

std::vector<std::string> StrayTitles() {
    return {kSaverTitle, g_titles.masterControl, g_titles.screenSaver, g_titles.mediaPlayer, kBareTitle,
            kBusyTitle,  bench::kBoxesTitle,     kVisibleTitle,        kBareControlsTitle};
}

struct Subject {
    std::string name;  // as the table shows it
    std::string exe;
    std::string args;
    std::string title;  // the window's title once it is shown
    bool isQvbox;
    const char* className = bench::kBenchClass;  // the window's class, when it is not QVBOX.EXE's panel
    const char* Class() const { return isQvbox ? kPanelClass : className; }
};

std::vector<Subject> IdleSubjects() {
    return {
        {"QVBOX.EXE, Master Control (\"\")", g_options.qvbox, "", g_titles.masterControl, true},
        {"QVBOX.EXE, \"Screen Saver\"", g_options.qvbox, "Screen Saver", g_titles.screenSaver, true},
        {"QVBOX.EXE, \"Extended Video Player\"", g_options.qvbox, "Extended Video Player", g_titles.mediaPlayer, true},
        {"QVBOX.EXE, \"Video\"", g_options.qvbox, "Video", g_titles.mediaPlayer, true},
        {"bare (GetMessage)", g_options.bare, "", kBareTitle, false},
        {"busy (PeekMessage, never waits)", g_options.busy, "", kBusyTitle, false},
    };
}

constexpr double kShowTimeoutMs = 15000;

// Starts the subject and waits for its window; the window, or nullptr (the program is then stopped).
HWND StartShown(const Subject& s, Child& child, double* elapsedMs = nullptr, HWND except = nullptr) {
    const double t0 = NowMs();
    child = Start(s.exe, s.args);
    if (!child) return nullptr;
    HWND shown = nullptr;
    const double took = WaitFor(t0, kShowTimeoutMs, [&] {
        shown = FindShown(s.Class(), s.title, except);
        return shown != nullptr || Ended(child);
    });
    if (!shown) {
        Progress("qvbench: %s showed no window titled \"%s\"", s.name.c_str(), s.title.c_str());
        Stop(child);
        return nullptr;
    }
    if (elapsedMs) *elapsedMs = took;
    return shown;
}

// ---- 1. idle cost, and memory after sitting open ----------------------------------------------

bool g_cpuFromWindows = false;  // some program's Linux process was not found: GetProcessTimes was used

struct IdleResult {
    std::vector<double> cpu, server;  // per cent of one core
    std::vector<double> sleeps;       // per 10 s
    std::vector<Memory> memory;
};

void MeasureIdle(std::vector<IdleResult>& results) {
    const std::vector<Subject> subjects = IdleSubjects();
    results.assign(subjects.size(), {});
    const unsigned long serverPid = EnvPid("QV_BENCH_WINESERVER_PID");
    // Runs interleaved, so that a slow spell of the machine touches every subject alike; the bare
    // window before and after the panel's layouts, so that a quieter or busier wine server late or
    // early in the run touches the reference as well.
    const size_t order[] = {4, 0, 1, 2, 3, 4, 5};
    for (int run = 0; run < g_options.idleRuns; ++run) {
        for (size_t i : order) {
            const Subject& s = subjects[i];
            Child child;
            if (!StartShown(s, child)) continue;
            Sleep(1500);  // let the start-up's painting and its announcements settle
            const unsigned long linuxPid = LinuxPidOf(s.exe);
            if (!linuxPid) g_cpuFromWindows = true;
            auto cpu = [&] { return linuxPid ? LinuxCpuMs(linuxPid) : ProcessCpuMs(child.process); };
            const double w0 = NowMs(), c0 = cpu();
            const double s0 = LinuxCpuMs(serverPid), z0 = LinuxSleeps(linuxPid);
            Sleep(static_cast<DWORD>(g_options.idleSeconds * 1000));
            const double c1 = cpu(), w1 = NowMs();
            const double s1 = LinuxCpuMs(serverPid), z1 = LinuxSleeps(linuxPid);
            const double wall = w1 - w0;
            IdleResult& r = results[i];
            r.cpu.push_back((c1 - c0) / wall * 100.0);
            if (!std::isnan(s0) && !std::isnan(s1)) r.server.push_back((s1 - s0) / wall * 100.0);
            if (!std::isnan(z0) && !std::isnan(z1)) r.sleeps.push_back((z1 - z0) / wall * 10000.0);
            r.memory.push_back(MemoryOf(child.process, linuxPid));
            Progress("idle %d/%d %-40s %6.3f%% (server %s%%, %s sleeps)", run + 1, g_options.idleRuns, s.name.c_str(),
                     r.cpu.back(), r.server.empty() ? "n/a" : Num(r.server.back(), 3).c_str(),
                     r.sleeps.empty() ? "n/a" : Num(r.sleeps.back(), 0).c_str());
            Stop(child);
            CloseStrays(StrayTitles());
            Sleep(200);
        }
    }

    const std::vector<Subject> names = IdleSubjects();
    const size_t bare = 4;
    const double bareCpu = Median(results[bare].cpu);
    const double bareServer = Median(results[bare].server);
    auto runsOf = [](const std::vector<double>& samples) {
        return Format("%zu × %d s", samples.size(), g_options.idleSeconds);
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const IdleResult& r = results[i];
        const double m = Median(r.cpu);
        const bool goal = names[i].isQvbox;
        AddRow({g_cpuFromWindows ? "1 idle: processor time of the program (GetProcessTimes), % of one core"
                                 : "1 idle: processor time of the program (its Linux process), % of one core",
                names[i].name, runsOf(r.cpu), Num(m, 3), Num(Min(r.cpu), 3), Num(Max(r.cpu), 3),
                i == bare ? "—" : Format("%+.3f pt vs bare", m - bareCpu), goal ? "≤ bare + 0.02 pt" : "reference",
                goal ? Met(m <= bareCpu + 0.02) : "—"});
    }
    for (size_t i = 0; i < names.size() && !results[bare].server.empty(); ++i) {
        const IdleResult& r = results[i];
        const double m = Median(r.server);
        AddRow({"1 idle: wine server meanwhile, % of one core", names[i].name, runsOf(r.server), Num(m, 3),
                Num(Min(r.server), 3), Num(Max(r.server), 3),
                i == bare ? "—" : Format("%+.3f pt vs bare", m - bareServer),
                names[i].isQvbox ? "≤ bare + 0.02 pt" : "reference",
                names[i].isQvbox ? Met(m <= bareServer + 0.02) : "—"});
    }
    // Every request to the wine server puts the program to sleep until the reply: none while idle
    // means that whatever the server spends meanwhile is not the program's.
    for (size_t i = 0; i < names.size() && !results[bare].sleeps.empty(); ++i) {
        const IdleResult& r = results[i];
        AddRow({"1 idle: times the program went to sleep (voluntary context switches of its Linux process), per 10 s",
                names[i].name, runsOf(r.sleeps), Num(Median(r.sleeps), 1), Num(Min(r.sleeps), 1), Num(Max(r.sleeps), 1),
                "—", "informative", "—"});
    }
}

// ---- the program's schedule: painted and idle ------------------------------------------------------

// One Linux thread's schedule from /proc/PID/schedstat: processor time, time waiting to run and the
// number of times it ran. A Wine program runs its windows on its main thread, whose figures these
// are (the programs measured here have no other). The file stays open: each look is one read,
// without a request to the wine server that the measured program needs.
class Schedule {
public:
    Schedule() = default;
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;
    ~Schedule() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    bool Open(unsigned long pid) {
        file_ = CreateFileA(ProcPath(pid, "schedstat").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file_ != INVALID_HANDLE_VALUE;
    }
    // Whether the thread ran since the last look (the first look: whether it could be read).
    bool Ran() {
        char now[sizeof last_] = {};
        DWORD n = 0;
        OVERLAPPED at{};
        if (!ReadFile(file_, now, sizeof now - 1, &n, &at) || n == 0) return false;
        const bool changed = n != lastLength_ || std::memcmp(now, last_, n) != 0;
        std::memcpy(last_, now, n);
        lastLength_ = n;
        return changed;
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    char last_[128] = {};
    DWORD lastLength_ = 0;
};

// A program counts as painted and idle once it has not run for this long after its window was shown:
// showing a window makes it paint before it waits, and the programs measured here do not wake
// while they sit open.
constexpr double kQuietMs = 100;

struct StartTimes {
    double shown = NAN;  // ms from the start to `shown` holding
    double idle = NAN;   // ms from the start to the program's last run before kQuietMs without one
};

// Watches the program started at `t0` (its Linux process new since `before`) until `shown` holds and
// the program then stays kQuietMs without running. `shown` is asked every --poll-ms milliseconds; the
// schedule every 50 µs.
StartTimes WatchUntilIdle(double t0, const std::string& exe, const std::set<unsigned long>& before, const Child& child,
                          const std::function<bool()>& shown, double timeoutMs) {
    StartTimes t;
    Schedule schedule;
    bool open = false;
    double lastRun = NAN, lastPidLook = -1e9, lastShownLook = -1e9;
    for (;;) {
        const double now = NowMs();
        if (now - t0 > timeoutMs) return t;
        if (!open && now - lastPidLook >= 2) {
            lastPidLook = now;
            if (const unsigned long pid = NewLinuxPid(before, exe)) open = schedule.Open(pid);
        }
        if (open && schedule.Ran()) lastRun = NowMs();
        if (std::isnan(t.shown)) {
            if (now - lastShownLook >= g_options.pollMs) {
                lastShownLook = now;
                if (shown())
                    t.shown = NowMs() - t0;
                else if (Ended(child))
                    return t;
            }
        } else if (!open) {
            if (now - t0 - t.shown > 1000) return t;  // the program's Linux process was not found
        } else if (!std::isnan(lastRun) && NowMs() - lastRun >= kQuietMs) {
            t.idle = std::max(lastRun - t0, t.shown);
            return t;
        }
        SpinUs(50);
    }
}

// Starts the subject and waits until its window is shown, and painted and idle; the program then runs
// on (the caller stops it). Nothing measured when it showed no window.
StartTimes StartUntilIdle(const Subject& s, Child& child, double timeoutMs = kShowTimeoutMs) {
    const std::set<unsigned long> before = LinuxPids();
    const double t0 = NowMs();
    child = Start(s.exe, s.args);
    if (!child) return {};
    const StartTimes t = WatchUntilIdle(
        t0, s.exe, before, child, [&] { return FindShown(s.Class(), s.title) != nullptr; }, timeoutMs);
    if (std::isnan(t.shown)) Progress("qvbench: %s showed no window titled \"%s\"", s.name.c_str(), s.title.c_str());
    return t;
}

struct Samples {
    std::vector<double> shown, idle;
    void Add(const StartTimes& t) {
        if (!std::isnan(t.shown)) shown.push_back(t.shown);
        if (!std::isnan(t.idle)) idle.push_back(t.idle);
    }
};

std::string Last(const std::vector<double>& v) {
    return v.empty() ? "-" : Num(v.back(), 1);
}

// One row of medians: `samples` of `count` runs, with `ratio` and whether `goal` holds (every run measured).
void AddTimeRow(const std::string& measure, const std::string& subject, const std::vector<double>& samples, int count,
                const std::string& ratio, const std::string& goal, std::optional<bool> met) {
    AddRow({measure, subject, Format("%zu of %d", samples.size(), count), Num(Median(samples), 1), Num(Min(samples), 1),
            Num(Max(samples), 1), ratio, goal, met ? Met(*met && static_cast<int>(samples.size()) == count) : "—"});
}

// Stops a program measured by StartUntilIdle and whatever it left running.
void StopMeasured(Child& child) {
    Stop(child);
    CloseStrays(StrayTitles());
    Sleep(150);
}

const char* const kIdleMeasure =
    "process creation to the window painted and idle (its last run before 100 ms without one), ms";
const char* const kShownMeasure = "process creation to the window shown with its title, ms";

// ---- 2. start-up -------------------------------------------------------------------------------

Subject QvboxSubject(const std::string& args = "") {
    return {"QVBOX.EXE", g_options.qvbox, args, g_titles.masterControl, true};
}
Subject VisibleSubject(const std::string& args = "") {
    return {"bare with what the panel shows", g_options.bareVisible, args, kVisibleTitle, false, kVisibleClass};
}

struct StartupResult {
    Samples qvbox, bare, visible, controls;
};

void MeasureStartup() {
    StartupResult r;
    const Subject qv = QvboxSubject();
    const Subject bare{"bare", g_options.bare, "", kBareTitle, false};
    const Subject visible = VisibleSubject();
    const Subject controls{"bare with the panel's controls", g_options.bareControls, "", kBareControlsTitle, false};
    const std::pair<const Subject*, Samples*> subjects[] = {
        {&qv, &r.qvbox}, {&bare, &r.bare}, {&visible, &r.visible}, {&controls, &r.controls}};
    for (int i = 0; i < g_options.starts; ++i) {
        for (const auto& [subject, samples] : subjects) {
            Child child;
            samples->Add(StartUntilIdle(*subject, child));
            StopMeasured(child);
        }
        Progress(
            "start-up %d/%d, painted and idle: QVBOX.EXE %s ms, bare %s ms, what the panel shows %s ms, "
            "the panel's controls %s ms",
            i + 1, g_options.starts, Last(r.qvbox.idle).c_str(), Last(r.bare.idle).c_str(),
            Last(r.visible.idle).c_str(), Last(r.controls.idle).c_str());
    }
    const int n = g_options.starts;
    for (bool idle : {true, false}) {
        const std::string measure = std::string("3 start-up: ") + (idle ? kIdleMeasure : kShownMeasure);
        auto of = [idle](const Samples& s) -> const std::vector<double>& { return idle ? s.idle : s.shown; };
        const double q = Median(of(r.qvbox)), b = Median(of(r.bare)), v = Median(of(r.visible)),
                     c = Median(of(r.controls));
        AddTimeRow(measure, "QVBOX.EXE (\"\")", of(r.qvbox), n,
                   Format("%.2f× what the panel shows (%.2f× bare)", q / v, q / b),
                   idle ? "≤ 1.05× what the panel shows" : "informative",
                   idle ? std::optional<bool>(q <= 1.05 * v) : std::nullopt);
        AddTimeRow(measure, "bare", of(r.bare), n, "—", "reference", std::nullopt);
        AddTimeRow(measure,
                   "bare with what the panel shows when it opens (its 5 top buttons with their pictures, 2 frames, "
                   "the icon, the focus on Close)",
                   of(r.visible), n, Format("%.2f× bare", v / b), "reference (the floor)", std::nullopt);
        AddTimeRow(measure, "bare with the panel's 32 controls", of(r.controls), n,
                   Format("%.2f× bare; %.2f× what the panel shows", c / b, c / v), "informative", std::nullopt);
    }
}

// ---- 3. handover -------------------------------------------------------------------------------

// Hand-overs between copies of `s`: a running copy, then `rounds` times a new copy started with
// `takeOverArgs`, measured until the running copy's window is gone and the new one is shown, and
// until then painted and idle as well.
Samples HandOvers(const Subject& s, const std::string& takeOverArgs, int rounds, const char* label) {
    Samples r;
    Child current;
    HWND window = StartShown(s, current);
    if (!window) return r;
    Sleep(700);
    Subject next = s;
    next.args = takeOverArgs;
    for (int i = 0; i < rounds; ++i) {
        const std::set<unsigned long> before = LinuxPids();
        const double t0 = NowMs();
        Child started = Start(next.exe, next.args);
        if (!started) break;
        HWND shown = nullptr;
        const StartTimes t = WatchUntilIdle(
            t0, next.exe, before, started,
            [&] {
                if (IsWindow(window)) return false;
                shown = FindShown(next.Class(), next.title, window);
                return shown != nullptr;
            },
            kShowTimeoutMs);
        if (std::isnan(t.shown)) {
            Progress("handover %s %d: no handover within %.0f s", label, i + 1, kShowTimeoutMs / 1000);
            Stop(started);
            break;
        }
        r.Add(t);
        // The old copy ends by itself once its window is gone.
        if (WaitForSingleObject(current.process, 5000) != WAIT_OBJECT_0)
            Progress("handover %s %d: old copy still running", label, i + 1);
        Stop(current);
        current = started;
        window = shown;
        Sleep(500);  // the saver that a closing panel starts settles
    }
    Stop(current);
    CloseStrays(StrayTitles());
    return r;
}

struct HandoverResult {
    Samples qvbox, visible, bare;
};

// Round after round of each kind, so that a slow spell of the machine touches them alike.
HandoverResult HandoverRounds(bool withBare, int rounds, int batch, const char* label) {
    HandoverResult r;
    const Subject bare{"bare", g_options.bare, "", kBareTitle, false};
    auto append = [](Samples& to, const Samples& from) {
        to.shown.insert(to.shown.end(), from.shown.begin(), from.shown.end());
        to.idle.insert(to.idle.end(), from.idle.begin(), from.idle.end());
    };
    for (int done = 0; done < rounds; done += batch) {
        const int n = std::min(batch, rounds - done);
        append(r.qvbox, HandOvers(QvboxSubject(), "", n, "QVBOX.EXE"));
        append(r.visible, HandOvers(VisibleSubject(), bench::kTakeOverArgument, n, "floor"));
        if (withBare) append(r.bare, HandOvers(bare, bench::kTakeOverArgument, n, "bare"));
        Progress("handover %s %d/%d, painted and idle: QVBOX.EXE %s ms, floor %s ms%s", label, done + n, rounds,
                 Last(r.qvbox.idle).c_str(), Last(r.visible.idle).c_str(),
                 withBare ? (", bare " + Last(r.bare.idle) + " ms").c_str() : "");
    }
    return r;
}

const char* const kHandoverIdleMeasure =
    "second copy started to the first copy's window gone and the new one painted and idle, ms";
const char* const kHandoverShownMeasure =
    "second copy started to the first copy's window gone and the new one shown, ms";
const char* const kHandoverFloor =
    "bare with what the panel shows, started with --take-over: finds the running one by its class and sends it "
    "WM_CLOSE (the floor)";

void MeasureHandover() {
    const int n = g_options.rounds;
    const HandoverResult r = HandoverRounds(true, n, 5, "");
    for (bool idle : {true, false}) {
        const std::string measure = std::string("3 handover: ") + (idle ? kHandoverIdleMeasure : kHandoverShownMeasure);
        auto of = [idle](const Samples& s) -> const std::vector<double>& { return idle ? s.idle : s.shown; };
        const double q = Median(of(r.qvbox)), v = Median(of(r.visible)), b = Median(of(r.bare));
        AddTimeRow(measure, "QVBOX.EXE", of(r.qvbox), n, Format("%.2f× the floor", q / v),
                   idle ? "≤ 1.1× the floor" : "informative", idle ? std::optional<bool>(q <= 1.1 * v) : std::nullopt);
        AddTimeRow(measure, kHandoverFloor, of(r.visible), n, "—", "reference", std::nullopt);
        AddTimeRow(measure, "bare, started with --take-over", of(r.bare), n, Format("the floor %.2f× this", v / b),
                   "informative", std::nullopt);
    }
}

// ---- 7. scale: a large settings file, many windows ------------------------------------------------

std::string WindowsDirectory() {
    char dir[MAX_PATH] = {};
    GetWindowsDirectoryA(dir, sizeof dir);
    return dir;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

constexpr size_t kLargeFileBytes = 1 << 20;

// The settings file as installed, followed by `line` (or, when empty, the file's own setting lines)
// repeated up to 1 MiB.
std::string LargeSettingsFile(const std::string& installed, const std::string& line) {
    std::string repeated = line;
    if (repeated.empty()) {
        std::istringstream in(installed);
        for (std::string l; std::getline(in, l);)
            if (l.find('=') != std::string::npos) repeated += l + "\n";
    }
    std::string file = installed;
    while (file.size() < kLargeFileBytes) file += repeated;
    file.resize(kLargeFileBytes);
    // Whole lines only.
    file.resize(file.rfind('\n') + 1);
    return file;
}

void MeasureLargeSettingsFiles() {
    const std::string path = WindowsDirectory() + "\\TARVOLT.INI";
    std::string installed;
    if (!ReadWholeFile(path, installed)) {
        Progress("qvbench: cannot read %s", path.c_str());
        return;
    }
    struct Variant {
        const char* name;
        const char* line;
        Samples times;
    };
    Variant variants[] = {
        {"unknown keys (UNKNOWN SETTING = 05)", "UNKNOWN SETTING = 05\r\n", {}},
        {"MINUTES TO WAIT = 05", "MINUTES TO WAIT = 05\r\n", {}},
        {"ANIMATION FILE = C:\\NETZEMO\\VIDEO.AVI", "ANIMATION FILE = C:\\NETZEMO\\VIDEO.AVI\r\n", {}},
        {"SAVER PATH = C:\\NETZEMO\\", "SAVER PATH = C:\\NETZEMO\\\r\n", {}},
        {"PLAY SOUNDTRACK = YES", "PLAY SOUNDTRACK = YES\r\n", {}},
        {"every setting line of the installed file", "", {}},
    };
    const int n = g_options.scaleStarts;
    for (int i = 0; i < n; ++i) {
        std::string progress;
        // Each round starts with another kind, so that none always follows the same one.
        const size_t count = std::size(variants);
        for (size_t k = 0; k < count; ++k) {
            Variant& v = variants[(k + static_cast<size_t>(i)) % count];
            if (!WriteWholeFile(path, LargeSettingsFile(installed, v.line))) {
                Progress("qvbench: cannot write %s", path.c_str());
                break;
            }
            Child child;
            v.times.Add(StartUntilIdle(QvboxSubject(), child, 60000));
            StopMeasured(child);
            progress += ' ';
            progress += Last(v.times.idle);
        }
        Progress("scale 1 MiB settings file %d/%d, painted and idle, in the order of the round:%s ms", i + 1, n,
                 progress.c_str());
    }
    WriteWholeFile(path, installed);
    const double reference = Median(variants[0].times.idle);
    const std::string measure = std::string("7 scale: a 1 MiB settings file of one repeated line: ") + kIdleMeasure;
    for (const Variant& v : variants) {
        const bool isReference = &v == &variants[0];
        const double m = Median(v.times.idle);
        AddTimeRow(measure, std::string("QVBOX.EXE, ") + v.name, v.times.idle, n,
                   isReference ? "—" : Format("%.2f× unknown keys", m / reference),
                   isReference ? "reference" : "≤ 1.5× unknown keys",
                   isReference ? std::nullopt : std::optional<bool>(m <= 1.5 * reference));
    }
}

constexpr int kNeighbourWindows = 1000;

void MeasureBesideManyWindows() {
    Child neighbour = Start(g_options.manyWindows, Format("%d", kNeighbourWindows));
    const std::string lastTitle = Format("QV BENCH WINDOW %d", kNeighbourWindows);
    if (!neighbour || std::isnan(WaitFor(NowMs(), 30000, [&] { return FindWindowA(nullptr, lastTitle.c_str()); }))) {
        Progress("qvbench: %s made no %d windows", g_options.manyWindows.c_str(), kNeighbourWindows);
        Stop(neighbour);
        return;
    }
    Sleep(500);
    const int n = g_options.scaleStarts;
    Samples qv, visible;
    for (int i = 0; i < n; ++i) {
        Child child;
        qv.Add(StartUntilIdle(QvboxSubject(), child));
        StopMeasured(child);
        visible.Add(StartUntilIdle(VisibleSubject(), child));
        StopMeasured(child);
        Progress("scale beside %d windows: start-up %d/%d, painted and idle: QVBOX.EXE %s ms, floor %s ms",
                 kNeighbourWindows, i + 1, n, Last(qv.idle).c_str(), Last(visible.idle).c_str());
    }
    const HandoverResult h = HandoverRounds(false, n, 5, "beside many windows");
    Stop(neighbour);
    CloseStrays(StrayTitles());

    const std::string beside =
        Format("7 scale: beside %d other top-level windows (hidden, of one other program), ", kNeighbourWindows);
    const double q = Median(qv.idle), v = Median(visible.idle);
    AddTimeRow(beside + "start-up: " + kIdleMeasure, "QVBOX.EXE (\"\")", qv.idle, n,
               Format("%.2f× what the panel shows", q / v), "≤ 1.2× what the panel shows beside them", q <= 1.2 * v);
    AddTimeRow(beside + "start-up: " + kIdleMeasure, "bare with what the panel shows", visible.idle, n, "—",
               "reference", std::nullopt);
    const double hq = Median(h.qvbox.idle), hv = Median(h.visible.idle);
    AddTimeRow(beside + "handover: " + kHandoverIdleMeasure, "QVBOX.EXE", h.qvbox.idle, n,
               Format("%.2f× the floor", hq / hv), "≤ 1.2× the floor beside them", hq <= 1.2 * hv);
    AddTimeRow(beside + "handover: " + kHandoverIdleMeasure, kHandoverFloor, h.visible.idle, n, "—", "reference",
               std::nullopt);
}

// ---- 4. reaction -------------------------------------------------------------------------------

// Posts the message and polls the window until it has the height (and the title, when one is given).
double React(HWND h, UINT message, WPARAM wp, int height, const std::string& title) {
    const double t0 = NowMs();
    PostMessageA(h, message, wp, 0);
    for (;;) {
        RECT r{};
        if (!GetWindowRect(h, &r)) return NAN;
        if (r.bottom - r.top == height && (title.empty() || TitleOf(h) == title)) return NowMs() - t0;
        if (NowMs() - t0 > 5000) return NAN;
        SpinUs(g_options.reactionPollUs);
    }
}

struct ReactionResult {
    Child qvbox, bare;  // still running, for the memory figures
    Child retitled;     // a second bare window, retitled and resized
    unsigned long qvboxLinuxPid = 0, bareLinuxPid = 0;
    std::vector<double> qv, ref, floor;  // floor: the bare window retitled and resized
};

void MeasureReaction(ReactionResult& result) {
    const Subject qv{"QVBOX.EXE", g_options.qvbox, "", g_titles.masterControl, true};
    const Subject bare{"bare", g_options.bare, "", kBareTitle, false};
    HWND panel = StartShown(qv, result.qvbox);
    HWND ref = StartShown(bare, result.bare);
    if (!panel || !ref) return;
    Sleep(1000);
    result.qvboxLinuxPid = LinuxPidOf(g_options.qvbox);
    result.bareLinuxPid = LinuxPidOf(g_options.bare);
    HWND floor = StartShown(bare, result.retitled, nullptr, ref);
    if (!floor) return;
    Sleep(500);
    RECT pr{}, br{};
    GetWindowRect(panel, &pr);
    GetWindowRect(ref, &br);
    const int panelBase = pr.bottom - pr.top, bareBase = br.bottom - br.top;
    constexpr WORD kCallSaver = 195;
    int failures = 0;
    // Side by side: the panel's click, the bare window moved and resized, and the same bare window
    // retitled as well (the least that any layout change of a panel does: a new caption and height).
    for (int i = 0; i < g_options.clicks && failures <= 3; ++i) {
        const bool tall = i % 2 == 0;  // a second click returns to Master Control
        const double q = React(panel, WM_COMMAND, kCallSaver, panelBase + (tall ? 145 : 0),
                               tall ? g_titles.screenSaver : g_titles.masterControl);
        Sleep(30);  // the panel repaints before the next click
        const double b =
            React(ref, bench::kBenchMoveMessage, tall ? 1 : 0, bareBase + (tall ? bench::kSectionHeight : 0), "");
        Sleep(30);
        const double f =
            React(floor, bench::kBenchRetitleMessage, tall ? 1 : 0, bareBase + (tall ? bench::kSectionHeight : 0),
                  tall ? std::string(kBareTitle) + bench::kTallTitleSuffix : kBareTitle);
        Sleep(30);
        if (std::isnan(q) || std::isnan(b) || std::isnan(f)) {
            ++failures;
            continue;
        }
        result.qv.push_back(q);
        result.ref.push_back(b);
        result.floor.push_back(f);
    }
    Progress("reaction: %zu clicks measured, %d failed", result.qv.size(), failures);
    if (result.qv.empty()) return;
    const double q50 = Percentile(result.qv, 50), q99 = Percentile(result.qv, 99);
    const double b50 = Percentile(result.ref, 50), b99 = Percentile(result.ref, 99);
    const double f50 = Percentile(result.floor, 50), f99 = Percentile(result.floor, 99);
    const bool all = static_cast<int>(result.qv.size()) == g_options.clicks;
    const std::string runs = Format("%zu of %d", result.qv.size(), g_options.clicks);
    const std::string measure = "4 layout change: posted click on \"&Call Saver\" to the new height and title, ms";
    AddRow({measure, "QVBOX.EXE, 50th percentile", runs, Num(q50, 2), Num(Min(result.qv), 2), Num(Max(result.qv), 2),
            Format("%.2f× bare retitled", q50 / f50), "≤ 1.2× bare retitled", Met(q50 <= 1.2 * f50 && all)});
    AddRow({measure, "QVBOX.EXE, 99th percentile", runs, Num(q99, 2), Num(Min(result.qv), 2), Num(Max(result.qv), 2),
            Format("%.2f× bare retitled", q99 / f99), "≤ 1.5× bare retitled's 99th", Met(q99 <= 1.5 * f99 && all)});
    const std::string floorMeasure =
        "4 layout change: bare, posted message to its window retitled, moved and resized, ms";
    AddRow({floorMeasure, "bare retitled, 50th percentile", runs, Num(f50, 2), Num(Min(result.floor), 2),
            Num(Max(result.floor), 2), "—", "reference", "—"});
    AddRow({floorMeasure, "bare retitled, 99th percentile", runs, Num(f99, 2), Num(Min(result.floor), 2),
            Num(Max(result.floor), 2), "—", "reference", "—"});
    const std::string bareMeasure = "4 layout change: bare, posted message to its window moved and resized, ms";
    AddRow({bareMeasure, "bare, 50th percentile", runs, Num(b50, 2), Num(Min(result.ref), 2), Num(Max(result.ref), 2),
            Format("QVBOX.EXE %.2f× this", q50 / b50), "informative", "—"});
    AddRow({bareMeasure, "bare, 99th percentile", runs, Num(b99, 2), Num(Min(result.ref), 2), Num(Max(result.ref), 2),
            Format("QVBOX.EXE %.2f× this", q99 / b99), "informative", "—"});
}

// ---- 2. a box after a click --------------------------------------------------------------------

struct BoxSearch {
    DWORD pid;
    HWND main, except, found;
};

BOOL CALLBACK HasDefaultButton(HWND child, LPARAM lp) {
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if ((style & WS_VISIBLE) && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        char cls[16] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Button") == 0) {
            *reinterpret_cast<bool*>(lp) = true;
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CALLBACK IsBox(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<BoxSearch*>(lp);
    if (h == s->main || h == s->except) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != s->pid || !ShownOnScreen(h)) return TRUE;
    bool ready = false;
    EnumChildWindows(h, HasDefaultButton, reinterpret_cast<LPARAM>(&ready));
    if (!ready) return TRUE;
    s->found = h;
    return FALSE;
}

// A box of the program: a top-level window of its process other than its main window (and `except`),
// shown on the screen, with its controls (its default push button visible among them).
HWND FindBox(DWORD pid, HWND main, HWND except = nullptr) {
    BoxSearch s{pid, main, except, nullptr};
    EnumWindows(IsBox, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Posts the click and polls until a box is shown; the time it took, or NAN. With `gone`, also when
// the window `except` was destroyed.
double OpenBox(HWND to, UINT message, WPARAM wp, LPARAM lp, DWORD pid, HWND main, HWND except, HWND& box,
               double* gone = nullptr) {
    const double t0 = NowMs();
    PostMessageA(to, message, wp, lp);
    for (;;) {
        if (gone && std::isnan(*gone) && !IsWindow(except)) *gone = NowMs() - t0;
        box = FindBox(pid, main, except);
        if (box) return NowMs() - t0;
        if (NowMs() - t0 > 10000) return NAN;
        SpinUs(g_options.reactionPollUs);
    }
}

// Answers the box with `command`, and any box that follows it with IDCANCEL, until none is left and
// the main window is back on the screen.
bool CloseBoxes(DWORD pid, HWND main, HWND box, WPARAM command) {
    PostMessageA(box, WM_COMMAND, command, 0);
    const double t0 = NowMs();
    double quietSince = NowMs();
    while (NowMs() - t0 < 5000) {
        Sleep(5);
        HWND next = FindBox(pid, main);
        if (next && next != box) {
            PostMessageA(next, WM_COMMAND, IDCANCEL, 0);
            box = next;
        }
        if (next || !ShownOnScreen(main))
            quietSince = NowMs();
        else if (NowMs() - quietSince > 100)
            return true;
    }
    return false;
}

struct BoxCase {
    const char* name;
    WORD panelCommand;  // 0: the "_Tarvolt" button of the options box
    WPARAM bareBox;
    WPARAM answer;  // how the box is answered once measured
};

void MeasureBoxes() {
    const BoxCase cases[] = {
        {"the password box", 104, bench::kBoxPassword, IDCANCEL},
        {"the Play Location box", 115, bench::kBoxPlayLocation, IDCANCEL},
        {"the close question", 181, bench::kBoxCloseQuestion, IDCANCEL},
        {"the options box", 182, bench::kBoxOptions, IDCANCEL},
        {"the maker's information box (\"_Tarvolt\" in the options box)", 0, bench::kBoxMessage, IDOK},
        {"the video file dialog", 111, bench::kBoxOpenFile, IDCANCEL},
    };
    constexpr size_t kCases = sizeof cases / sizeof cases[0];
    const Subject qv{"QVBOX.EXE", g_options.qvbox, "Screen Saver", g_titles.screenSaver, true};
    const Subject bare{"bare boxes", g_options.bareBoxes, "", bench::kBoxesTitle, false};
    Child qvChild, bareChild;
    HWND panel = StartShown(qv, qvChild);
    HWND ref = StartShown(bare, bareChild);
    if (!panel || !ref) {
        Stop(qvChild);
        Stop(bareChild);
        return;
    }
    Sleep(1500);                              // a person looks at the panel before the first click
    PostMessageA(panel, WM_COMMAND, 114, 0);  // the Sound rocker: a change, so that closing asks
    Sleep(200);
    std::vector<double> qvTimes[kCases], bareTimes[kCases];
    std::vector<double> optionsGone;  // from the "_Tarvolt" click to the options box destroyed
    int failures = 0;
    for (int round = 0; round < g_options.boxRounds && failures <= 3; ++round) {
        for (size_t i = 0; i < kCases && failures <= 3; ++i) {
            const BoxCase& c = cases[i];
            HWND box = nullptr;
            double q = NAN;
            if (c.panelCommand) {
                q = OpenBox(panel, WM_COMMAND, c.panelCommand, 0, qvChild.pid, panel, nullptr, box);
            } else {
                HWND options = nullptr;
                if (!std::isnan(OpenBox(panel, WM_COMMAND, 182, 0, qvChild.pid, panel, nullptr, options))) {
                    constexpr WORD kTarvolt = 102;  // the choice box's second button
                    // Clicked once the options box waits for input, as a person's click would be:
                    // it is visible before it has finished opening, and a sent message is only
                    // answered by its loop.
                    DWORD_PTR ignored = 0;
                    SendMessageTimeoutA(options, WM_NULL, 0, 0, SMTO_BLOCK, 2000, &ignored);
                    double gone = NAN;
                    q = OpenBox(options, WM_COMMAND, MAKEWPARAM(kTarvolt, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(options, kTarvolt)), qvChild.pid, panel, options,
                                box, &gone);
                    // The options box goes once the information box has taken its place.
                    const double click = NowMs() - q;
                    while (box && std::isnan(gone) && NowMs() - click < 2000) {
                        if (!IsWindow(options)) gone = NowMs() - click;
                        SpinUs(g_options.reactionPollUs);
                    }
                    if (!std::isnan(gone)) optionsGone.push_back(gone);
                }
            }
            if (box) CloseBoxes(qvChild.pid, panel, box, c.answer);
            box = nullptr;
            const double b = OpenBox(ref, bench::kBenchBoxMessage, c.bareBox, 0, bareChild.pid, ref, nullptr, box);
            if (box) CloseBoxes(bareChild.pid, ref, box, c.answer);
            if (std::isnan(q) || std::isnan(b)) {
                Progress("boxes %d: %s did not appear", round + 1, c.name);
                ++failures;
                continue;
            }
            qvTimes[i].push_back(q);
            bareTimes[i].push_back(b);
            Sleep(50);
        }
        Progress("boxes %d/%d: %s", round + 1, g_options.boxRounds,
                 qvTimes[kCases - 1].empty() ? "-"
                                             : Format("video dialog QVBOX.EXE %.1f ms, bare %.1f ms",
                                                      qvTimes[kCases - 1].back(), bareTimes[kCases - 1].back())
                                                   .c_str());
    }
    Stop(qvChild);
    Stop(bareChild);
    CloseStrays(StrayTitles());
    for (size_t i = 0; i < kCases; ++i) {
        const std::vector<double>& q = qvTimes[i];
        const std::vector<double>& b = bareTimes[i];
        if (q.empty() || b.empty()) continue;
        const double q50 = Percentile(q, 50), q99 = Percentile(q, 99), b50 = Percentile(b, 50), b99 = Percentile(b, 99);
        const bool all = static_cast<int>(q.size()) == g_options.boxRounds;
        const std::string measure = Format("2 box: posted click to %s shown with its controls, ms", cases[i].name);
        const std::string runs = Format("%zu of %d", q.size(), g_options.boxRounds);
        AddRow({measure, "QVBOX.EXE, 50th percentile", runs, Num(q50, 1), Num(Min(q), 1), Num(Max(q), 1),
                Format("%.2f× bare", q50 / b50), "≤ 1.2× bare", Met(q50 <= 1.2 * b50 && all)});
        AddRow({measure, "QVBOX.EXE, 99th percentile", runs, Num(q99, 1), Num(Min(q), 1), Num(Max(q), 1),
                Format("%.2f× bare", q99 / b99), "≤ 1.5× bare's 99th", Met(q99 <= 1.5 * b99 && all)});
        AddRow({measure, "bare, 50th percentile", runs, Num(b50, 1), Num(Min(b), 1), Num(Max(b), 1), "—", "reference",
                "—"});
        AddRow({measure, "bare, 99th percentile", runs, Num(b99, 1), Num(Min(b), 1), Num(Max(b), 1), "—", "reference",
                "—"});
        if (cases[i].bareBox == bench::kBoxMessage && !optionsGone.empty())
            AddRow({measure, "QVBOX.EXE, until the options box is gone (it goes once this box is up), 50th percentile",
                    Format("%zu of %d", optionsGone.size(), g_options.boxRounds), Num(Percentile(optionsGone, 50), 1),
                    Num(Min(optionsGone), 1), Num(Max(optionsGone), 1), "—", "informative", "—"});
        if (cases[i].bareBox == bench::kBoxOpenFile)
            AddRow({measure, "QVBOX.EXE, the first time", "1", Num(q.front(), 1), Num(q.front(), 1), Num(q.front(), 1),
                    Format("%.2f× bare's first (%s ms)", q.front() / b.front(), Num(b.front(), 1).c_str()),
                    "informative", "—"});
    }
}

// ---- 5. memory and size ------------------------------------------------------------------------

double FileMiB(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return NAN;
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / 1048576.0;
}

void AddMemoryRows(const std::vector<IdleResult>& idle, ReactionResult& reaction) {
    std::vector<double> qvWs, qvPriv, bareWs, barePriv;
    for (size_t i = 0; i < idle.size(); ++i)
        for (const Memory& m : idle[i].memory) {
            if (i < 4) {
                qvWs.push_back(m.peakWorkingSetMiB);
                qvPriv.push_back(m.privateMiB);
            } else if (i == 4) {
                bareWs.push_back(m.peakWorkingSetMiB);
                barePriv.push_back(m.privateMiB);
            }
        }
    const std::string idleRuns = Format("%zu / %zu", qvWs.size(), bareWs.size());
    auto add = [](const std::string& what, const std::string& runs, const std::vector<double>& q,
                  const std::vector<double>& b) {
        const double mq = Median(q), mb = Median(b);
        AddRow({"5 memory: " + what + ", MiB", "QVBOX.EXE", runs, Num(mq, 1), Num(Min(q), 1), Num(Max(q), 1),
                Format("%.2f× bare", mq / mb), "≤ 1.5× bare", Met(mq <= 1.5 * mb)});
        AddRow({"5 memory: " + what + ", MiB", "bare", runs, Num(mb, 1), Num(Min(b), 1), Num(Max(b), 1), "—",
                "reference", "—"});
    };
    const std::string privateName =
        g_privateFromLinux ? "private bytes (resident, of its Linux process)" : "private bytes";
    const std::string afterIdle = Format(" after %d s open (every layout)", g_options.idleSeconds);
    if (!qvWs.empty() && !bareWs.empty()) {
        add("peak working set" + afterIdle, idleRuns, qvWs, bareWs);
        add(privateName + afterIdle, idleRuns, qvPriv, barePriv);
    }
    if (reaction.qvbox && reaction.bare) {
        const Memory q = MemoryOf(reaction.qvbox.process, reaction.qvboxLinuxPid),
                     b = MemoryOf(reaction.bare.process, reaction.bareLinuxPid);
        const std::string runs = Format("after %zu clicks", reaction.qv.size());
        add("peak working set", runs, {q.peakWorkingSetMiB}, {b.peakWorkingSetMiB});
        add(privateName, runs, {q.privateMiB}, {b.privateMiB});
    }
    const double size = FileMiB(g_options.qvbox), bareSize = FileMiB(g_options.bare);
    AddRow({"5 executable size, MiB", "QVBOX.EXE", "1", Num(size, 2), Num(size, 2), Num(size, 2),
            Format("%.2f× bare (%s MiB)", size / bareSize, Num(bareSize, 2).c_str()), "≤ 2 MiB", Met(size <= 2.0)});
}

// ---- command line ------------------------------------------------------------------------------

void ReadRowsFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Progress("qvbench: cannot read %s", path.c_str());
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '|') g_extraRows.push_back(line);
    }
}

// ---- several whole runs ------------------------------------------------------------------------

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string inner = line.substr(1);  // past the leading "|"
    size_t at = 0;
    while (at < inner.size()) {
        const size_t bar = inner.find('|', at);
        if (bar == std::string::npos) break;
        std::string cell = inner.substr(at, bar - at);
        while (!cell.empty() && cell.front() == ' ') cell.erase(cell.begin());
        while (!cell.empty() && cell.back() == ' ') cell.pop_back();
        cells.push_back(cell);
        at = bar + 1;
    }
    return cells;
}

// The figure that orders a row's runs: its ratio when it has one, else its median.
double OrderingFigure(const Row& r) {
    char* end = nullptr;
    const double ratio = std::strtod(r.ratio.c_str(), &end);
    if (end != r.ratio.c_str()) return ratio;
    return std::strtod(r.median.c_str(), nullptr);
}

// Prints one table from the tables of several whole runs of the bench: each row is the run whose
// ratio (or, without one, median) is the median of the runs, with the minimum and maximum of all runs.
int MergeTables(const std::vector<std::string>& files) {
    std::vector<std::string> keys;
    std::vector<std::vector<Row>> byKey;
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            Progress("qvbench: cannot read %s", file.c_str());
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("| ", 0) != 0 || line.rfind("| measure |", 0) == 0) continue;
            const std::vector<std::string> c = Cells(line);
            if (c.size() != 9) continue;
            const Row row{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
            const std::string key = row.measure + "\n" + row.subject;
            size_t k = std::find(keys.begin(), keys.end(), key) - keys.begin();
            if (k == keys.size()) {
                keys.push_back(key);
                byKey.emplace_back();
            }
            byKey[k].push_back(row);
        }
    }
    for (std::vector<Row>& runs : byKey) {
        std::vector<Row> sorted = runs;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Row& a, const Row& b) { return OrderingFigure(a) < OrderingFigure(b); });
        Row chosen = sorted[(sorted.size() - 1) / 2];
        std::vector<double> mins, maxs;
        for (const Row& r : runs) {
            mins.push_back(std::strtod(r.min.c_str(), nullptr));
            maxs.push_back(std::strtod(r.max.c_str(), nullptr));
        }
        const size_t decimals =
            chosen.median.find('.') == std::string::npos ? 0 : chosen.median.size() - chosen.median.find('.') - 1;
        chosen.min = Num(Min(mins), static_cast<int>(decimals));
        chosen.max = Num(Max(maxs), static_cast<int>(decimals));
        std::string medians;
        for (const Row& r : runs) medians += (medians.empty() ? "" : ", ") + r.median;
        chosen.runs = Format("%zu whole runs (%s each); medians %s", runs.size(), chosen.runs.c_str(), medians.c_str());
        AddRow(chosen);
    }
    PrintTable();
    return 0;
}

bool ParseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--qvbox")
            g_options.qvbox = value();
        else if (a == "--bare")
            g_options.bare = value();
        else if (a == "--busy")
            g_options.busy = value();
        else if (a == "--rows")
            g_options.rowsFile = value();
        else if (a == "--idle-seconds")
            g_options.idleSeconds = std::atoi(value().c_str());
        else if (a == "--idle-runs")
            g_options.idleRuns = std::atoi(value().c_str());
        else if (a == "--starts")
            g_options.starts = std::atoi(value().c_str());
        else if (a == "--rounds")
            g_options.rounds = std::atoi(value().c_str());
        else if (a == "--clicks")
            g_options.clicks = std::atoi(value().c_str());
        else if (a == "--merge") {
            while (i + 1 < argc) g_options.merge.push_back(argv[++i]);
        } else if (a == "--box-rounds")
            g_options.boxRounds = std::atoi(value().c_str());
        else if (a == "--bare-boxes")
            g_options.bareBoxes = value();
        else if (a == "--bare-controls")
            g_options.bareControls = value();
        else if (a == "--bare-visible")
            g_options.bareVisible = value();
        else if (a == "--many-windows")
            g_options.manyWindows = value();
        else if (a == "--scale-starts")
            g_options.scaleStarts = std::atoi(value().c_str());
        else if (a == "--poll-ms")
            g_options.pollMs = std::atoi(value().c_str());
        else if (a == "--reaction-poll-us")
            g_options.reactionPollUs = std::atoi(value().c_str());
        else if (a == "--only") {
            std::stringstream list(value());
            std::string part;
            while (std::getline(list, part, ',')) g_options.only.insert(part);
        } else {
            std::fprintf(stderr, "qvbench: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ParseArguments(argc, argv)) return 2;
    if (!g_options.merge.empty()) return MergeTables(g_options.merge);
    ReadTitles();
    if (!g_options.rowsFile.empty()) ReadRowsFile(g_options.rowsFile);
    CloseStrays(StrayTitles());

    std::vector<IdleResult> idle;
    if (g_options.Runs("idle")) MeasureIdle(idle);
    if (g_options.Runs("boxes")) MeasureBoxes();
    if (g_options.Runs("startup")) MeasureStartup();
    if (g_options.Runs("handover")) MeasureHandover();
    if (g_options.Runs("scale")) {
        MeasureLargeSettingsFiles();
        MeasureBesideManyWindows();
    }
    ReactionResult reaction;
    if (g_options.Runs("reaction") || g_options.Runs("memory")) MeasureReaction(reaction);
    AddMemoryRows(idle, reaction);
    Stop(reaction.qvbox);
    Stop(reaction.bare);
    Stop(reaction.retitled);
    CloseStrays(StrayTitles());

    PrintTable();
    return 0;
}
