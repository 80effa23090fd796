// The media file-type filter list: a fixed list on the NT family; otherwise the extensions of
// WIN.INI's multimedia-extensions section grouped by their devices' descriptions.
#include "media/filter_list.h"

#include <algorithm>

#include "platform/platform.h"

namespace qv {

namespace {

constexpr const char* kMpegDescription = "MPEG Files";
constexpr const char* kMpegPatterns = "*.MP?;*.M?5;*.DAT";
constexpr const char* kPlacedMarker = "XXXX";
constexpr const char* kMorePrefix = "More ";
constexpr size_t kMaxEntries = 98;
constexpr size_t kMaxDescriptionCount = 25;
constexpr size_t kPatternListRoom = 12;  // a list takes another pattern only while shorter than this
constexpr size_t kShownDescription = 19;

struct ExtensionRow {
    Text description;
    Text pattern;
};

struct FilterPair {
    Text description;
    Text patterns;
};

// Lines as a text file reader sees them: each ends at a line feed, a carriage return before it is
// dropped, and a single Ctrl-Z as the file's last character ends the file.
std::vector<Text> TextFileLines(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
    std::vector<Text> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const bool lastLine = end == std::string_view::npos;
        if (lastLine) end = bytes.size();
        size_t length = end - start;
        if (!lastLine && length > 0 && bytes[end - 1] == '\r') --length;
        lines.emplace_back(bytes.substr(start, length));
        start = end + 1;
    }
    return lines;
}

Text TrimSpaces(const Text& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == Text::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool StartsWith(const Text& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Words whose mention anywhere in a line leaves that line out: the types that the fixed pairs cover
// or that the player does not play.
const char* const kIgnoredWords[] = {
    "corelmov", "jpg=", "pic=", "awa=", "awm=", "mmm=", "gdanim", "mmmovie", "sound", "midi",      "wav",       "audio",
    "m15",      "m75",  "mpg",  "mpe",  "mpa",  "mp2",  "mpv",    "dat",     "mpeg",  "zemovideo", "sequencer",
};

enum class LineKind { Ignored, SectionEnd, Entry };

LineKind Classify(const Text& line) {
    if (!line.empty() && line[0] == ';') return LineKind::Ignored;
    // Any header ends the section, whatever it names: Windows 3.1 follows it with [Compatibility],
    // whose name holds "mpa".
    if (!line.empty() && line[0] == '[') return LineKind::SectionEnd;
    const Text lower = LowerCase(line);
    for (const char* word : kIgnoredWords)
        if (Contains(lower, word)) return LineKind::Ignored;
    if (line.empty() || line[0] == ' ') return LineKind::Ignored;
    return LineKind::Entry;
}

ExtensionRow ParseEntry(const Text& line, const DeviceDescriptionLookup& describe) {
    const size_t equals = line.find('=');
    const Text keyPart = equals == Text::npos ? line : line.substr(0, equals + 1);
    Text device = equals == Text::npos ? Text{} : line.substr(equals + 1);
    const Text pattern = "*." + UpperCase(keyPart.substr(0, keyPart.size() - 1));
    if (pattern == "*.AV") device = kMpegDescription;

    const Text answer = describe(device);
    const size_t count = std::min(answer.size(), kMaxDescriptionCount);
    Text description = device;
    if (count > 2) {
        description = answer.substr(0, count);
        const size_t comma = description.find(", ");
        if (comma != Text::npos) description = description.substr(comma + 2);
    }
    return {TrimSpaces(description), TrimSpaces(pattern)};
}

// Reads the multimedia-extensions section; nothing when there is none or its header ends the file.
std::vector<ExtensionRow> ReadExtensionTable(std::string_view winIni, const DeviceDescriptionLookup& describe) {
    std::vector<ExtensionRow> table;
    const std::vector<Text> lines = TextFileLines(winIni);
    size_t i = 0;
    while (i < lines.size() && !Contains(UpperCase(lines[i]), "[MCI EXTENSIONS]")) ++i;
    for (++i; i < lines.size(); ++i) {
        const LineKind kind = Classify(lines[i]);
        if (kind == LineKind::SectionEnd) break;
        if (kind == LineKind::Entry) table.push_back(ParseEntry(lines[i], describe));
        if (table.size() == kMaxEntries) break;
    }
    return table;
}

FilterPair& PairAt(std::vector<FilterPair>& pairs, size_t index) {
    if (pairs.size() <= index) pairs.resize(index + 1);
    return pairs[index];
}

// Fills one pair from the rows not yet placed; a row that no longer fits names the next pair.
void FillPair(std::vector<ExtensionRow>& table, std::vector<FilterPair>& pairs, size_t current) {
    PairAt(pairs, current + 1);
    FilterPair& pair = pairs[current];
    FilterPair& next = pairs[current + 1];
    for (ExtensionRow& row : table) {
        if (row.description == kPlacedMarker) continue;
        if (pair.description.empty()) {
            pair = {row.description, row.pattern};
            row.description = kPlacedMarker;
        } else if (row.description == pair.description) {
            if (pair.patterns.size() >= kPatternListRoom) {
                if (!StartsWith(row.description, kMorePrefix)) row.description = kMorePrefix + row.description;
                next.description = row.description;
            } else {
                if (!pair.patterns.empty()) pair.patterns += ';';
                pair.patterns += row.pattern;
                row.description = kPlacedMarker;
            }
        }
    }
}

}  // namespace

std::vector<Text> NtFileFilterList() {
    return {kMpegDescription,
            kMpegPatterns,
            "Video For Windows",
            "*.AVI",
            "Quicktime Files",
            "*.MOV",
            "All Files",
            "*.*",
            ""};
}

std::vector<Text> WinIniFileFilterList(std::string_view winIni, const DeviceDescriptionLookup& describe) {
    std::vector<ExtensionRow> table = ReadExtensionTable(winIni, describe);

    // Each pass fills one pair; the MPEG pair may take none of the rows, and every later pass places
    // at least one, so two passes more than rows place them all.
    std::vector<FilterPair> pairs = {{kMpegDescription, kMpegPatterns}};
    size_t current = 0;
    for (size_t pass = 0; pass < table.size() + 2; ++pass) {
        FillPair(table, pairs, current);
        Text& description = pairs[current].description;
        if (description.size() > kShownDescription) description.resize(kShownDescription);
        if (!description.empty()) PairAt(pairs, ++current);
        // Once every row is placed, the passes left change nothing.
        if (std::all_of(table.begin(), table.end(),
                        [](const ExtensionRow& r) { return r.description == kPlacedMarker; }))
            break;
    }
    // The closing pairs go after the last pair with a description.
    const size_t closing = pairs[current].description.empty() ? current : current + 1;
    pairs.resize(closing);

    std::vector<Text> list;
    for (const FilterPair& pair : pairs) {
        list.push_back(pair.description);
        list.push_back(pair.patterns);
    }
    list.insert(list.end(), {"Audio Files", "*.WAV;*.MID;*.SND", "All Files", "*.*", ""});
    return list;
}

std::vector<Text> BuildFileFilterList(const Text& windowsDirectory) {
    if (plat::GetWinFlags() & plat::WF_WINNT) return NtFileFilterList();
    // A WIN.INI that cannot be read counts as one without the section.
    const std::string winIni = plat::ReadWholeFile(windowsDirectory + "\\WIN.INI").value_or("");
    return WinIniFileFilterList(winIni, [](const Text& device) {
        return plat::GetProfileString("MPLAYER.INI", "Devices", device, Text(100, ' '), 100);
    });
}

}  // namespace qv
