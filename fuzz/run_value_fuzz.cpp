// Fuzzes the editor of the WIN.INI "Run" value that switches the screen saver on and off: the value
// and the program directory, in both directions, both as pure edits and through the in-memory WIN.INI.
//
// Input: the program directory, a NUL, then the "Run" value; without a NUL the whole input is the
// value and the directory is C:\NETZEMO\. In the value, bytes 0x01 to 0x04 stand for the saver's
// path, plain, in lower case, quoted and with a switch (the first 16 of them), so that mutations move
// the entry around and repeat it cheaply.
#include <algorithm>
#include <map>
#include <optional>

#include "base/state.h"
#include "fuzz/fuzz_support.h"
#include "panel/buttons.h"
#include "protocol/messages.h"
#include "saver/install.h"
#include "saver/run_entries.h"
#include "settings/settings.h"

namespace {

using qv::Text;

// The entries as switching off sees them (a path with blanks written unquoted counts as one).
std::vector<qv::RunEntry> OffEntries(const Text& run, const Text& path) {
    return qv::RunEntries(run, {path});
}

// Whether an entry starts the saver's program (the same file name in any directory, however spelled).
bool Names(const qv::RunEntry& e, const Text& path) {
    return qv::EntryNames(e, {path});
}

// The texts of the entries that do not name the saver, counted.
std::map<Text, int> OtherEntries(const Text& run, const Text& path) {
    std::map<Text, int> counts;
    for (const qv::RunEntry& e : OffEntries(run, path))
        if (!Names(e, path)) ++counts[run.substr(e.begin, e.end - e.begin)];
    return counts;
}

bool AnyNames(const std::vector<qv::RunEntry>& entries, const Text& path) {
    for (const qv::RunEntry& e : entries)
        if (Names(e, path)) return true;
    return false;
}
// Whether switching on finds the saver (only an entry that Windows can start counts).
bool NamesSaver(const Text& run, const Text& path) {
    return AnyNames(qv::RunEntries(run), path);
}
// Whether switching off finds it.
bool NamesSaverOff(const Text& run, const Text& path) {
    return AnyNames(OffEntries(run, path), path);
}

// The value with its first 16 markers replaced: 0x01 by the path, 0x02 by it in lower case, 0x03 by
// it quoted, 0x04 by it with a switch (further ones stay as they are, which keeps the value within a
// few times the input's length).
Text Expand(const Text& raw, const Text& path) {
    Text out;
    int markers = 0;
    for (char c : raw) {
        const bool marker = c >= '\x01' && c <= '\x04' && markers < 16;
        if (!marker) {
            out += c;
            continue;
        }
        ++markers;
        if (c == '\x01') out += path;
        if (c == '\x02') out += qv::LowerCase(path);
        if (c == '\x03') out += "\"" + path + "\"";
        if (c == '\x04') out += path + " /S";
    }
    return out;
}

Text WithoutLeadingSeparators(const Text& run) {
    const size_t first = run.find_first_not_of(", \t");  // a tab separates as a blank does
    return first == Text::npos ? Text{} : run.substr(first);
}

// The pure edits and their properties.
void CheckEdits(const Text& directory, const Text& run) {
    const Text name = qv::SaverProgram;
    const Text path = qv::SaverCommandPath(directory, name);
    Text trimmed = directory;  // blanks at its end are no part of the directory
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    const bool joined = !trimmed.empty() && trimmed.back() == '\\';
    if (!trimmed.empty()) QV_FUZZ_CHECK(path == trimmed + (joined ? "" : "\\") + name);

    const bool present = NamesSaver(run, path);  // an entry that Windows can start names it
    const bool anyEntry = !qv::RunEntries(run).empty();
    const Text entry = qv::RunEntryFor(path);

    // Switched on: afterwards exactly one entry names the saver, every other entry is there byte for
    // byte, as often as it was, and a second edit changes nothing. Without a saver entry before, the
    // saver's goes in front of everything that was there; with the saver's own entry alone, nothing is
    // written.
    const std::optional<Text> on = qv::RunWithSaver(run, path);
    const Text after = on ? *on : run;
    size_t saverEntries = 0;
    for (const qv::RunEntry& e : OffEntries(after, path)) saverEntries += Names(e, path) ? 1 : 0;
    QV_FUZZ_CHECK(saverEntries == 1);
    QV_FUZZ_CHECK(OtherEntries(after, path) == OtherEntries(run, path));
    QV_FUZZ_CHECK(qv::RunWithSaver(after, path) == std::nullopt);
    const std::vector<qv::RunEntry> before = OffEntries(run, path);
    if (before.size() == 1 && run.substr(before[0].begin, before[0].end - before[0].begin) == entry)
        QV_FUZZ_CHECK(!on.has_value());
    if (!NamesSaverOff(run, path)) {
        QV_FUZZ_CHECK(on.has_value());
        QV_FUZZ_CHECK(*on == (anyEntry ? entry + "," + run : entry));
        QV_FUZZ_CHECK(NamesSaver(*on, path));
        // Adding then removing gives back the value (without separators in front of its first entry;
        // a value without entries comes back as the single blank that stands for nothing).
        const std::optional<Text> back = qv::RunWithoutSaver(*on, path);
        QV_FUZZ_CHECK(back.has_value());
        QV_FUZZ_CHECK(*back == (anyEntry ? WithoutLeadingSeparators(run) : Text(" ")));
    }

    // Switched off: written only when an entry names the saver (quoted, or unquoted with its blanks);
    // afterwards none does, and every other entry is still there byte for byte, as often as it was.
    const std::optional<Text> off = qv::RunWithoutSaver(run, path);
    QV_FUZZ_CHECK(off.has_value() == NamesSaverOff(run, path));
    QV_FUZZ_CHECK(!present || off.has_value());
    if (!off) return;
    QV_FUZZ_CHECK(!off->empty());
    QV_FUZZ_CHECK(off->size() < run.size() || *off == " ");
    QV_FUZZ_CHECK(!NamesSaverOff(*off, path));
    QV_FUZZ_CHECK(OtherEntries(*off, path) == OtherEntries(run, path));
    // Switching on again puts the saver back in front.
    QV_FUZZ_CHECK(qv::RunWithSaver(*off, path).has_value());
}

// The same edits through ApplySaverSwitch and the in-memory WIN.INI: the value written is the edit
// of the value read, and nothing is written when no edit is due.
void CheckThroughWinIni(const Text& directory, const Text& run, bool on) {
    qvfuzz::FreshProgram();
    qvfuzz::State().saverSwitch = {};
    qv::BuildTitles(qvfuzz::State().panel, "XXXXX");
    qv::InitSettings(qvfuzz::State().settings);
    qvfuzz::State().settings.SaverPath = directory;
    memplat::PutFile(qvfuzz::State().settings.WindowsDirectory + "\\WIN.INI",
                     "[windows]\r\nload=\r\nRun=" + run + "\r\n");
    const Text path = qv::SaverCommandPath(qvfuzz::State().settings);
    const Text seen = plat::GetProfileString("WIN.INI", "Windows", "Run", " ", 1 << 20);
    std::optional<Text> expected;
    if (seen.size() < (100u << 10) - 1) expected = on ? qv::RunWithSaver(seen, path) : qv::RunWithoutSaver(seen, path);
    memplat::S().log.clear();
    qvfuzz::State().saverSwitch.startOn = !on;  // a flip of the rocker
    qvfuzz::State().panel.saverRockerState = on ? qv::RockerState::On : qv::RockerState::Off;
    qv::ApplySaverSwitch(qvfuzz::State().saverSwitch, qvfuzz::State().panel, qvfuzz::State().settings,
                         qvfuzz::State().fileRead, qv::CloseSave::NotSaved);
    const auto written = memplat::LogLines({"WriteProfile WIN.INI [Windows] Run="});
    QV_FUZZ_CHECK(written.size() == (expected ? 1u : 0u));
    if (expected) QV_FUZZ_CHECK(written[0] == "WriteProfile WIN.INI [Windows] Run=" + *expected);
    qvfuzz::State().saverSwitch = {};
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
