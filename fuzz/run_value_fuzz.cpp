// Fuzzes the editor of the WIN.INI "Run" value that switches the screen saver on and off: the value
// and the program directory, in both directions, both as pure edits and through the in-memory WIN.INI.
//
// Input: the program directory, a NUL, then the "Run" value; without a NUL the whole input is the
// value and the directory is C:\NETZEMO\. In the value, byte 0x01 stands for the saver's path and
// 0x02 for it in lower case (the first 16 of them), so that mutations move the path around and
// repeat it cheaply.
#include <algorithm>
#include <map>
#include <optional>

#include "app/state.h"
#include "fuzz/fuzz_support.h"
#include "panel/buttons.h"
#include "protocol/messages.h"
#include "saver/install.h"
#include "settings/settings.h"

namespace {

using qv::Text;

bool IsSeparator(char c) { return c == ',' || c == ' '; }

struct Entry {
    size_t at;
    Text text;
};

// The entries of a "Run" value: the runs of characters between commas and blanks.
std::vector<Entry> Entries(const Text& run) {
    std::vector<Entry> out;
    for (size_t i = 0; i < run.size();) {
        if (IsSeparator(run[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < run.size() && !IsSeparator(run[end])) ++end;
        out.push_back({i, run.substr(i, end - i)});
        i = end;
    }
    return out;
}

std::map<Text, int> EntryCounts(const Text& run) {
    std::map<Text, int> counts;
    for (const Entry& e : Entries(run)) ++counts[e.text];
    return counts;
}

// The value with its first 16 markers replaced by the path (further ones stay as they are, which
// keeps the value within a few times the input's length).
Text Expand(const Text& raw, const Text& path) {
    Text out;
    int markers = 0;
    for (char c : raw) {
        if (c == '\x01' && markers < 16) {
            out += path;
            ++markers;
        } else if (c == '\x02' && markers < 16) {
            out += qv::LowerCase(path);
            ++markers;
        } else {
            out += c;
        }
    }
    return out;
}

// The pure edits and their properties.
void CheckEdits(const Text& directory, const Text& run) {
    const Text name = qv::SaverProgram;
    const Text path = qv::SaverCommandPath(directory, name);
    const bool joined = !directory.empty() && directory.back() == '\\';
    QV_FUZZ_CHECK(path == directory + (joined ? "" : "\\") + name);

    const Text upperRun = qv::UpperCase(run), upperPath = qv::UpperCase(path);
    const size_t at = upperRun.find(upperPath);
    const bool present = at != Text::npos;

    // Switched on: written only when the path is missing, in front of everything that was there.
    const std::optional<Text> on = qv::RunWithSaver(run, path);
    QV_FUZZ_CHECK(on.has_value() == !present);
    if (on) {
        QV_FUZZ_CHECK(*on == (run.size() > 2 ? path + "," + run : path));
        QV_FUZZ_CHECK(qv::RunWithSaver(*on, path) == std::nullopt);   // added once only
        // Adding then removing gives back the value without the path (a value of two characters or
        // fewer holds no program and comes back as the single blank that stands for nothing).
        const std::optional<Text> back = qv::RunWithoutSaver(*on, path);
        QV_FUZZ_CHECK(back.has_value());
        QV_FUZZ_CHECK(*back == (run.size() > 2 ? run : Text(" ")));
    }

    // Switched off: written only when the path is there; every entry of three characters or more
    // that does not overlap the path's first occurrence is still there, as often as it was.
    const std::optional<Text> off = qv::RunWithoutSaver(run, path);
    QV_FUZZ_CHECK(off.has_value() == present);
    if (!off) return;
    QV_FUZZ_CHECK(!off->empty());
    // At least the path's entry (the path without the separators it may begin with) is gone.
    const size_t entryLength = path.size() - std::min(path.find_first_not_of(", "), path.size() - 1);
    QV_FUZZ_CHECK(*off == " " || off->size() + entryLength <= run.size());
    std::map<Text, int> kept;
    for (const Entry& e : Entries(run))
        if (e.text.size() >= 3 && (e.at + e.text.size() <= at || e.at >= at + path.size())) ++kept[e.text];
    const std::map<Text, int> after = EntryCounts(*off);
    for (const auto& [entry, count] : kept) {
        auto it = after.find(entry);
        QV_FUZZ_CHECK(it != after.end() && it->second >= count);
    }
    // Switching on again puts the path back in front, keeping what switching off left.
    const std::optional<Text> again = qv::RunWithSaver(*off, path);
    if (again && off->size() > 2) QV_FUZZ_CHECK(again->size() == path.size() + 1 + off->size());
}

// The same edits through ApplySaverSwitch and the in-memory WIN.INI: the value written is the edit
// of the value read, and nothing is written when no edit is due.
void CheckThroughWinIni(const Text& directory, const Text& run, bool on) {
    qvfuzz::FreshProgram();
    qv::ResetSaverSwitchState();
    qv::BuildTitles("XXXXX");
    qv::InitSettings();
    qv::Settings.SaverPath = directory;
    memplat::PutFile(qv::Settings.WindowsDirectory + "\\WIN.INI", "[windows]\r\nload=\r\nRun=" + run + "\r\n");
    const Text path = qv::SaverCommandPath();
    const Text seen = plat::GetProfileString("WIN.INI", "Windows", "Run", " ", 1 << 20);
    std::optional<Text> expected;
    if (seen.size() < (100u << 10) - 1) expected = on ? qv::RunWithSaver(seen, path) : qv::RunWithoutSaver(seen, path);
    memplat::S().log.clear();
    qv::Rockers.saverRockerState = on ? 0 : 1;
    qv::ApplySaverSwitch(0);
    const auto written = memplat::LogLines({"WriteProfile WIN.INI [Windows] Run="});
    QV_FUZZ_CHECK(written.size() == (expected ? 1u : 0u));
    if (expected) QV_FUZZ_CHECK(written[0] == "WriteProfile WIN.INI [Windows] Run=" + *expected);
    qv::ResetSaverSwitchState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Text directory = "C:\\NETZEMO\\", raw;
    qvfuzz::SplitAt(qvfuzz::Bytes(data, size), '\0', directory, raw);
    const Text run = Expand(raw, qv::SaverCommandPath(directory, qv::SaverProgram));
    CheckEdits(directory, run);
    CheckThroughWinIni(directory, run, true);
    CheckThroughWinIni(directory, run, false);
    return 0;
}
