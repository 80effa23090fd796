// growth_bench: how the logic's time grows with its input, natively against the in-memory platform.
// The file-type list is built from WIN.INI texts of 10, 98 and 10,000 multimedia-extension entries
// (through the pure WinIniFileFilterList, the devices described from a map), and the settings file
// is read from 1 KiB, 64 KiB and 1 MiB (ReadSettingsBytes). Prints markdown table rows in qvbench's
// columns: time per input byte, and its ratio to the smallest input's; the goal is that the time per
// byte does not grow with the input (at most twice the smallest input's).
#include <algorithm>
#include <cstdarg>
#include <functional>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "media/filter_list.h"
#include "platform/memory/memory_platform.h"
#include "settings/settings.h"
#include "tests/data/canonical_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time per byte may vary this much between inputs before it counts as growing with the input.
constexpr double kGrowthLimit = 1.25;
constexpr int kRounds = 15;
constexpr double kSliceMs = 20.0;  // each input's work is repeated for at least this long per round

std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Extensions built only from letters that spell none of the words the list leaves out.
std::string Extension(size_t i) {
    static const char letters[] = "bcfghjklnrstvwxz";
    std::string e = "q";
    do {
        e += letters[i % 16];
        i /= 16;
    } while (i);
    return e;
}

const char* const kDevices[] = {"AVIVideo",  "QTWVideo",   "Animation", "Overlay",
                                "VideoDisc", "FlicPlayer", "Cinepak",   "Indeo"};

std::string WinIni(size_t entries) {
    // The section alone, so that the input grows only by entries.
    std::string s = "[mci extensions]\r\n";
    for (size_t i = 0; i < entries; ++i) s += Extension(i) + "=" + kDevices[i % 8] + "\r\n";
    return s;
}

const std::map<std::string, std::string>& DeviceMap() {
    static const std::map<std::string, std::string> map = {
        {"AVIVideo", "0001, Video for Windows"}, {"QTWVideo", "0002, QuickTime for Windows"},
        {"Animation", "0003, Animation Player"}, {"Overlay", "0004, Video Overlay"},
        {"VideoDisc", "0005, Videodisc Player"}, {"FlicPlayer", "0006, Autodesk Flic"},
        {"Cinepak", "0007, Cinepak Codec"},      {"Indeo", "0008, Indeo Video"},
        {"MPEG Files", "0009, MPEG Video"},
    };
    return map;
}

// As the profile function answers: the value, or the default of 100 spaces.
std::string Describe(const std::string& device) {
    auto it = DeviceMap().find(device);
    return it == DeviceMap().end() ? std::string(100, ' ') : it->second;
}

std::string SettingsText(size_t bytes) {
    static const std::string file = qvdata::CanonicalSettingsFile({
        {"ANIMATION FILE", "C:\\VIDEOS\\CLIP.AVI"},
        {"AUDIO FILENAME", ""},
        {"PLAY STARTING WARNING SOUND", ""},
        {"PLAY ENDING WARNING SOUND", ""},
        {"MINUTES TO WAIT", "05"},
        {"USE PASSWORD", "NO"},
        {"PASSWORD", ""},
        {"LOOPING", ""},
        {"MOVE VIDEO WINDOW DURRING PLAY", "Off"},
        {"VIDEO PLAY MODE", "Normal"},
        {"PLAY SOUNDTRACK", "YES"},
        {"GOVERNOR", "Off"},
        {"MCP Start PosX", "0"},
    });
    std::string s;
    while (s.size() < bytes) s += file;
    s.resize(bytes);
    return s;
}

// Time of one run of each input, measured in rounds: each round times every input in turn (so that a
// slow spell of the machine touches all of them alike) and gives each input's time per byte as a
// ratio to the smallest input's in the same round. The figures are the medians over the rounds.
struct Growth {
    std::vector<std::vector<double>> perByteNs;  // [input][round]
    std::vector<std::vector<double>> ratio;      // [input][round]
};

double NsPerRun(const std::function<void()>& work, const std::function<void()>& between) {
    long runs = 0;
    double spentNs = 0;
    while (spentNs < kSliceMs * 1e6) {
        between();
        const auto t0 = Clock::now();
        work();
        spentNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ++runs;
    }
    return spentNs / static_cast<double>(runs);
}

Growth Measure(const std::vector<size_t>& sizes, const std::vector<std::function<void()>>& work,
               const std::function<void()>& between) {
    Growth g;
    g.perByteNs.assign(sizes.size(), {});
    g.ratio.assign(sizes.size(), {});
    for (size_t i = 0; i < sizes.size(); ++i) NsPerRun(work[i], between);  // warm up
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> perByte;
        for (size_t i = 0; i < sizes.size(); ++i)
            perByte.push_back(NsPerRun(work[i], between) / static_cast<double>(sizes[i]));
        for (size_t i = 0; i < sizes.size(); ++i) {
            g.perByteNs[i].push_back(perByte[i]);
            g.ratio[i].push_back(perByte[i] / perByte[0]);
        }
    }
    return g;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintRows(const char* measure, const std::vector<std::string>& names, const std::vector<size_t>& sizes,
               const Growth& g) {
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::vector<double>& t = g.perByteNs[i];
        const std::vector<double>& r = g.ratio[i];
        const double ratio = Median(r);
        const bool goal = i > 0;
        const std::string ratioText =
            goal ? Format("%.2f× per byte of the smallest (%.2f–%.2f); input %.0f×", ratio,
                          *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()),
                          static_cast<double>(sizes[i]) / static_cast<double>(sizes[0]))
                 : std::string("—");
        std::printf("| %s | %s, %zu bytes | %d rounds, native | %.2f | %.2f | %.2f | %s | %s | %s |\n", measure,
                    names[i].c_str(), sizes[i], kRounds, Median(t), *std::min_element(t.begin(), t.end()),
                    *std::max_element(t.begin(), t.end()), ratioText.c_str(),
                    goal ? Format("per byte ≤ %.2f× the smallest", kGrowthLimit).c_str() : "reference",
                    goal ? (ratio <= kGrowthLimit ? "yes" : "no") : "—");
    }
}

void FilterListGrowth() {
    const std::vector<size_t> entries = {10, 98, 10000};
    std::vector<std::string> names, inis;
    std::vector<size_t> sizes;
    std::vector<std::function<void()>> work;
    static size_t sink = 0;
    for (size_t n : entries) inis.push_back(WinIni(n));
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string* ini = &inis[i];
        work.push_back([ini] { sink += qv::WinIniFileFilterList(*ini, Describe).size(); });
        names.push_back("file-type list, " + std::to_string(entries[i]) + " WIN.INI entries");
        sizes.push_back(ini->size());
    }
    PrintRows("6 growth: file-type list from WIN.INI, ns per input byte", names, sizes, Measure(sizes, work, [] {}));
    if (sink == 0) std::fprintf(stderr, "growth_bench: empty list\n");
}

void SettingsGrowth() {
    const std::vector<size_t> kib = {1, 64, 1024};
    std::vector<std::string> names, texts;
    std::vector<size_t> sizes;
    std::vector<std::function<void()>> work;
    // The panel exists, as when the program reads its settings file at start-up.
    memplat::Reset();
    qv::ProgramState state;
    qv::BuildTitles(state.panel, "2.0");
    qv::InitSettings(state.settings);
    qv::ReadSettingsBytes(state, SettingsText(1024));
    for (size_t k : kib) texts.push_back(SettingsText(k * 1024));
    for (size_t i = 0; i < kib.size(); ++i) {
        const std::string* text = &texts[i];
        work.push_back([text, &state] { qv::ReadSettingsBytes(state, *text); });
        names.push_back("settings file, " + std::to_string(kib[i]) + " KiB");
        sizes.push_back(text->size());
    }
    // The in-memory platform logs every call; the log is emptied between runs, outside the timed part.
    PrintRows("6 growth: settings file read, ns per input byte", names, sizes,
              Measure(sizes, work, [] { memplat::S().log.clear(); }));
}

}  // namespace

int main() {
    FilterListGrowth();
    SettingsGrowth();
    return 0;
}
