// qvbench.exe: measures QVBOX.EXE beside the reference programs (the bare window that waits in
// GetMessage, the limit; the busy one that polls without waiting; the bare boxes, which open the
// bare equivalents of the panel's boxes) in one run, and prints one markdown table: idle cost, the
// boxes a click opens, start-up, handover, reaction to a click, memory and executable size.
// Each figure is the median of its runs with the minimum and maximum, and a ratio to the bare program
// measured in the same run. Rows of a native growth benchmark can be added from a file (--rows).
//
//   qvbench.exe [--qvbox PATH] [--bare PATH] [--busy PATH] [--bare-boxes PATH] [--bare-controls PATH]
//               [--rows FILE]
//               [--idle-seconds N] [--idle-runs N] [--box-rounds N] [--starts N] [--rounds N]
//               [--clicks N] [--poll-ms N] [--reaction-poll-us N]
//               [--only idle,boxes,startup,handover,reaction,memory]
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
#include <functional>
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
    std::string rowsFile;
    int idleSeconds = 10;
    int idleRuns = 3;
    int starts = 20;
    int rounds = 20;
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

// A top-level window with exactly this title, shown on the screen, other than `except`.
HWND FindShown(const std::string& title, HWND except = nullptr) {
    for (HWND h = FindWindowExA(nullptr, nullptr, nullptr, title.c_str()); h;
         h = FindWindowExA(nullptr, h, nullptr, title.c_str()))
        if (h != except && ShownOnScreen(h)) return h;
    return nullptr;
}

std::string TitleOf(HWND h) {
    char buffer[256] = {};
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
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

// The Linux pid of the Wine process that runs `exe` in this benchmark's prefix (QV_BENCH_PREFIX),
// the newest when there are several; 0 when there is none. Other prefixes may run the same programs.
unsigned long LinuxPidOf(const std::string& exe) {
    const std::string prefix = EnvText("QV_BENCH_PREFIX");
    if (prefix.empty()) return 0;
    const std::string wantedEnv = "WINEPREFIX=" + prefix;
    std::string name = Lower(exe.substr(exe.find_last_of('\\') + 1));
    if (name.size() > 15) name.resize(15);  // the kernel keeps 15 characters of a process name
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    unsigned long best = 0;
    unsigned long long bestStart = 0;
    do {
        if (data.cFileName[0] < '0' || data.cFileName[0] > '9') continue;
        const unsigned long pid = std::strtoul(data.cFileName, nullptr, 10);
        std::string comm = Lower(ReadProcFile(ProcPath(pid, "comm")));
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
        if (comm != name) continue;
        const std::string env = ReadProcFile(ProcPath(pid, "environ"));
        if (env.find(wantedEnv + '\0') == std::string::npos && env.find(wantedEnv + "/\0") == std::string::npos)
            continue;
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
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return best;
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

std::vector<std::string> StrayTitles() {
    return {kSaverTitle, g_titles.masterControl, g_titles.screenSaver, g_titles.mediaPlayer, kBareTitle,
            kBusyTitle,  bench::kBoxesTitle};
}

struct Subject {
    std::string name;  // as the table shows it
    std::string exe;
    std::string args;
    std::string title;  // the window's title once it is shown
    bool isQvbox;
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
        shown = FindShown(s.title, except);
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

// ---- 2. start-up -------------------------------------------------------------------------------

struct StartupResult {
    std::vector<double> qvbox, bare, controls;  // controls: the bare window with the panel's controls
};

StartupResult MeasureStartup() {
    StartupResult result;
    const Subject qv{"QVBOX.EXE", g_options.qvbox, "", g_titles.masterControl, true};
    const Subject bare{"bare", g_options.bare, "", kBareTitle, false};
    const Subject controls{"bare with the panel's controls", g_options.bareControls, "", kBareControlsTitle, false};
    for (int i = 0; i < g_options.starts; ++i) {
        for (const Subject* s : {&qv, &bare, &controls}) {
            Child child;
            double took = NAN;
            if (StartShown(*s, child, &took))
                (s->isQvbox ? result.qvbox : s == &bare ? result.bare : result.controls).push_back(took);
            Sleep(300);  // the program finishes painting before it is ended
            Stop(child);
            CloseStrays(StrayTitles());
            Sleep(200);
        }
        Progress("start-up %d/%d: QVBOX.EXE %s ms, bare %s ms, bare with controls %s ms", i + 1, g_options.starts,
                 result.qvbox.empty() ? "-" : Num(result.qvbox.back(), 1).c_str(),
                 result.bare.empty() ? "-" : Num(result.bare.back(), 1).c_str(),
                 result.controls.empty() ? "-" : Num(result.controls.back(), 1).c_str());
    }
    const double q = Median(result.qvbox), b = Median(result.bare);
    const std::string measure = "3 start-up: process creation to the window shown with its title, ms";
    AddRow({measure, "QVBOX.EXE (\"\")", Format("%zu of %d", result.qvbox.size(), g_options.starts), Num(q, 1),
            Num(Min(result.qvbox), 1), Num(Max(result.qvbox), 1), Format("%.2f× bare", q / b), "≤ 1.2× bare",
            Met(q <= 1.2 * b && static_cast<int>(result.qvbox.size()) == g_options.starts)});
    AddRow({measure, "bare", Format("%zu of %d", result.bare.size(), g_options.starts), Num(b, 1),
            Num(Min(result.bare), 1), Num(Max(result.bare), 1), "—", "reference", "—"});
    const double c = Median(result.controls);
    AddRow({measure, "bare with the panel's 32 controls", Format("%zu of %d", result.controls.size(), g_options.starts),
            Num(c, 1), Num(Min(result.controls), 1), Num(Max(result.controls), 1),
            Format("%.2f× bare; QVBOX.EXE %.2f× this", c / b, q / c), "informative", "—"});
    return result;
}

// ---- 3. handover -------------------------------------------------------------------------------

void MeasureHandover(double startupMedian, double bareStartupMedian) {
    const Subject qv{"QVBOX.EXE", g_options.qvbox, "", g_titles.masterControl, true};
    std::vector<double> times;
    Child current;
    HWND panel = StartShown(qv, current);
    if (!panel) return;
    Sleep(1000);
    for (int i = 0; i < g_options.rounds; ++i) {
        const double t0 = NowMs();
        Child next = Start(qv.exe, qv.args);
        if (!next) break;
        HWND shown = nullptr;
        const double took = WaitFor(t0, kShowTimeoutMs, [&] {
            if (IsWindow(panel)) return false;
            shown = FindShown(qv.title, panel);
            return shown != nullptr;
        });
        if (std::isnan(took)) {
            Progress("handover %d: no handover within %.0f s", i + 1, kShowTimeoutMs / 1000);
            Stop(next);
            break;
        }
        times.push_back(took);
        Progress("handover %d/%d: %.1f ms", i + 1, g_options.rounds, took);
        // The old copy ends by itself once its panel is gone.
        if (WaitForSingleObject(current.process, 5000) != WAIT_OBJECT_0)
            Progress("handover %d: old copy still running", i + 1);
        Stop(current);
        current = next;
        panel = shown;
        Sleep(700);  // the saver that a closing panel starts, and the new panel's painting, settle
    }
    Stop(current);
    CloseStrays(StrayTitles());
    const double m = Median(times);
    AddRow({"3 handover: second copy started to the first copy's panel gone and the new one shown, ms", "QVBOX.EXE",
            Format("%zu of %d", times.size(), g_options.rounds), Num(m, 1), Num(Min(times), 1), Num(Max(times), 1),
            Format("%.2f× start-up (%.2f× bare start-up)", m / startupMedian, m / bareStartupMedian), "≤ 1.3× start-up",
            Met(m <= 1.3 * startupMedian && static_cast<int>(times.size()) == g_options.rounds)});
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
    StartupResult startup;
    if (g_options.Runs("startup") || g_options.Runs("handover")) startup = MeasureStartup();
    if (g_options.Runs("handover")) MeasureHandover(Median(startup.qvbox), Median(startup.bare));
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
