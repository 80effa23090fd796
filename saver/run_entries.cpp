// The "Run" value entry by entry.
#include "saver/run_entries.h"

namespace qv {

namespace {

// Windows reads a tab in "Run" as it reads a blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsSeparator(char c) {
    return c == ',' || IsBlank(c);
}

// The end of the token that starts at `i`: up to the next separator, a quoted part taken whole.
size_t TokenEnd(const Text& run, size_t i) {
    while (i < run.size() && !IsSeparator(run[i])) {
        if (run[i] == '"') {
            const size_t close = run.find('"', i + 1);
            if (close == Text::npos) return run.size();
            i = close + 1;
        } else {
            ++i;
        }
    }
    return i;
}

bool IsSwitch(char c) {
    return c == '/' || c == '-';
}

// The pieces of the value in order: separator runs and entries, alternating.
struct Piece {
    Text text;
    bool entry = false;
    Text program;
};

std::vector<Piece> Pieces(const Text& run, const std::vector<RunEntry>& entries) {
    std::vector<Piece> out;
    size_t at = 0;
    for (const RunEntry& e : entries) {
        if (e.begin > at) out.push_back({run.substr(at, e.begin - at), false, {}});
        out.push_back({run.substr(e.begin, e.end - e.begin), true, e.program});
        at = e.end;
    }
    if (at < run.size()) out.push_back({run.substr(at), false, {}});
    return out;
}

}  // namespace

std::vector<RunEntry> RunEntries(const Text& run) {
    std::vector<RunEntry> out;
    size_t i = 0;
    while (i < run.size()) {
        if (IsSeparator(run[i])) {
            ++i;
            continue;
        }
        const size_t end = TokenEnd(run, i);
        // A switch after blanks belongs to the entry before it.
        if (!out.empty() && IsSwitch(run[i]) && out.back().end < i) {
            bool blanksOnly = true;
            for (size_t j = out.back().end; j < i; ++j) blanksOnly = blanksOnly && IsBlank(run[j]);
            if (blanksOnly) {
                out.back().end = end;
                i = end;
                continue;
            }
        }
        RunEntry e;
        e.begin = i;
        e.end = end;
        const size_t close = run[i] == '"' ? run.find('"', i + 1) : Text::npos;
        if (close != Text::npos && close + 1 < end) {
            // A quoted program with switches glued to it ("C:\A.EXE"/S): the program is the quoted part.
            e.program = run.substr(i + 1, close - i - 1);
        } else {
            for (size_t j = i; j < end; ++j)
                if (run[j] != '"') e.program += run[j];
        }
        out.push_back(e);
        i = end;
    }
    return out;
}

namespace {
// A path as an entry's program reads: quotes are no part of it.
Text WithoutQuotes(const Text& path) {
    Text out;
    for (char c : path)
        if (c != '"') out += c;
    return out;
}
}  // namespace

Text RunEntryFor(const Text& path) {
    const Text program = WithoutQuotes(path);
    for (char c : program)
        if (IsSeparator(c)) return "\"" + program + "\"";
    return program;
}

namespace {

// The paths as programs read them, in upper case, once for every entry to be compared.
std::vector<Text> WantedPrograms(const std::vector<Text>& paths) {
    std::vector<Text> out;
    for (const Text& p : paths)
        if (Text wanted = UpperCase(WithoutQuotes(p)); !wanted.empty()) out.push_back(wanted);
    return out;
}

}  // namespace

std::optional<Text> StartedFilePath(const Text& program) {
    Text path = program;
    for (char& c : path)
        if (c == '/') c = '\\';
    const bool rooted = !path.empty() && path[0] == '\\';
    const bool onDrive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    const bool bare = path.find_first_of(":\\") == Text::npos;
    // A colon past the drive's is in no file name Windows starts.
    if ((!rooted && !onDrive && !bare) || path.find(':', 2) != Text::npos) return std::nullopt;
    const size_t lastSeparator = path.rfind('\\');
    const Text name = path.substr(lastSeparator == Text::npos ? 0 : lastSeparator + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const Text file = UpperCase(name.find('.') == Text::npos ? name + ".EXE" : name);
    if (bare) return file;
    // The directory as Windows walks it: doubled backslashes and "." are nothing, ".." goes up. A
    // network path keeps its two backslashes in front.
    const bool network = path.size() >= 2 && path[1] == '\\' && rooted;
    Text out = onDrive ? UpperCase(path.substr(0, 2)) : Text(network ? "\\" : "");
    std::vector<Text> parts;
    size_t at = onDrive ? 3 : (network ? 2 : 1);
    while (at < lastSeparator + 1) {
        size_t end = path.find('\\', at);
        if (end == Text::npos || end > lastSeparator) end = lastSeparator;
        const Text part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(UpperCase(part));
        }
        at = end + 1;
    }
    for (const Text& part : parts) out += (out.empty() || out.back() != '\\' ? "\\" : "") + part;
    return out + "\\" + file;
}

std::optional<Text> StartedFileName(const Text& program) {
    const std::optional<Text> path = StartedFilePath(program);
    if (!path) return std::nullopt;
    const size_t separator = path->rfind('\\');
    return separator == Text::npos ? *path : path->substr(separator + 1);
}

namespace {

// What names the saver: the file names that its paths start and, for a path relative to some
// directory, which has none, the path's own letters.
struct SaverNames {
    std::vector<Text> names, relativePaths;
};

SaverNames NamesOf(const std::vector<Text>& paths) {
    SaverNames out;
    for (const Text& p : WantedPrograms(paths)) {
        if (std::optional<Text> name = StartedFileName(p))
            out.names.push_back(*name);
        else
            out.relativePaths.push_back(p);
    }
    return out;
}

bool StartsOneOf(const Text& program, const SaverNames& saver) {
    if (std::optional<Text> name = StartedFileName(program))
        for (const Text& n : saver.names)
            if (n == *name) return true;
    for (const Text& p : saver.relativePaths)
        if (UpperCase(program) == p) return true;
    return false;
}

}  // namespace

bool EntryNames(const RunEntry& entry, const std::vector<Text>& paths) {
    return StartsOneOf(entry.program, NamesOf(paths));
}

bool RunNamesSaver(const Text& run, const std::vector<Text>& saverPaths) {
    const SaverNames saver = NamesOf(saverPaths);
    for (const RunEntry& e : RunEntries(run))
        if (StartsOneOf(e.program, saver)) return true;
    return false;
}

std::vector<RunEntry> RunEntries(const Text& run, const std::vector<Text>& unquotedPaths) {
    std::vector<RunEntry> entries = RunEntries(run);
    std::vector<Text> spelled;  // the paths with blanks, in upper case
    for (const Text& w : WantedPrograms(unquotedPaths))
        if (w.find(' ') != Text::npos) spelled.push_back(w);
    if (spelled.empty()) return entries;
    std::vector<RunEntry> out;
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t b = entries[i].begin;
        size_t last = i;
        const Text* found = nullptr;
        for (const Text& w : spelled) {
            if (run.size() - b < w.size()) continue;
            if (UpperCase(run.substr(b, w.size())) != w) continue;
            // The path must end where an entry ends, or where its switches begin.
            const size_t e = b + w.size();
            size_t j = i;
            while (j < entries.size() && entries[j].end < e) ++j;
            if (j == entries.size() || entries[j].begin >= e || (entries[j].end != e && !IsBlank(run[e]))) continue;
            found = &w;
            last = j;
            break;
        }
        if (!found) {
            out.push_back(entries[i]);
            continue;
        }
        out.push_back({b, entries[last].end, run.substr(b, found->size())});
        i = last;
    }
    return out;
}

namespace {

// Whether the entry starts the program at one of `paths` itself, as Windows would read it: the same
// file, however its directory is spelled (a path relative to another directory by its letters). A
// program with blanks or commas is one only in quotes.
bool StartsPath(const Piece& piece, const std::vector<Text>& paths) {
    if (piece.program.find_first_of(", \t") != Text::npos && piece.text[0] != '"') return false;
    const std::optional<Text> started = StartedFilePath(piece.program);
    for (const Text& p : WantedPrograms(paths)) {
        const std::optional<Text> wanted = StartedFilePath(p);
        if (wanted ? started == wanted : UpperCase(piece.program) == p) return true;
    }
    return false;
}

// The pieces again, every entry that starts the saver taken out with one separator (the one after it
// when another entry follows, otherwise the one before), except the piece `keep`, which reads
// `keptText`. Nothing when no entry was taken out and nothing was put in.
std::optional<Text> WithoutSaverPieces(const std::vector<Piece>& pieces, const SaverNames& saver, size_t keep,
                                       const Text& keptText) {
    // The pieces kept so far; separators and entries alternate in it as in the value.
    std::vector<size_t> kept;
    bool changed = keep != Text::npos && pieces[keep].text != keptText;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i == keep || !pieces[i].entry || !StartsOneOf(pieces[i].program, saver)) {
            kept.push_back(i);
            continue;
        }
        changed = true;
        const bool separatorBefore = !kept.empty() && !pieces[kept.back()].entry;
        const bool separatorAfter = i + 1 < pieces.size();  // after an entry stands a separator
        const bool entryAfter = i + 2 < pieces.size();
        // A switch standing next would become the previous entry's if only blanks were left before it.
        const bool switchWouldJoin = entryAfter && separatorBefore && IsSwitch(pieces[i + 2].text[0]) &&
                                     pieces[kept.back()].text.find(',') == Text::npos;
        if (separatorAfter && (entryAfter || !separatorBefore) && !switchWouldJoin)
            ++i;  // the entry goes with the separator after it
        else if (separatorBefore)
            kept.pop_back();  // with the one before it
    }
    if (!changed) return std::nullopt;
    Text out;
    for (size_t k : kept) out += k == keep ? keptText : pieces[k].text;
    return out;
}

}  // namespace

std::optional<Text> RunWithOnlySaverEntry(const Text& run, const Text& entry, const std::vector<Text>& saverPaths) {
    if (entry.empty()) return std::nullopt;
    const SaverNames saver = NamesOf(saverPaths);
    const std::vector<Piece> pieces = Pieces(run, RunEntries(run, saverPaths));
    // The entry kept: the first that starts this saver, else the first of any saver, put right.
    size_t keep = Text::npos, firstSaver = Text::npos;
    for (size_t i = 0; i < pieces.size() && keep == Text::npos; ++i) {
        if (!pieces[i].entry || !StartsOneOf(pieces[i].program, saver)) continue;
        if (firstSaver == Text::npos) firstSaver = i;
        if (StartsPath(pieces[i], saverPaths)) keep = i;
    }
    if (keep != Text::npos) return WithoutSaverPieces(pieces, saver, keep, pieces[keep].text);
    if (firstSaver != Text::npos) return WithoutSaverPieces(pieces, saver, firstSaver, entry);
    return RunEntries(run).empty() ? entry : entry + "," + run;
}

std::optional<Text> RunWithoutSaverEntries(const Text& run, const std::vector<Text>& saverPaths) {
    const std::optional<Text> out =
        WithoutSaverPieces(Pieces(run, RunEntries(run, saverPaths)), NamesOf(saverPaths), Text::npos, {});
    if (!out) return std::nullopt;
    return out->empty() ? Text(" ") : *out;
}

}  // namespace qv
