// The WIN.INI "Run" value as a list of entries: finding, adding and removing the saver's entry.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace qv {

// One entry of "Run": a program, quoted or not, with the switches ("/S", "-X") that follow it after
// blanks. `begin` and `end` bound its characters in the value.
struct RunEntry {
    size_t begin = 0;
    size_t end = 0;
    Text program;  // without its quotes
};

// Entries are separated by runs of commas, blanks and tabs; a quoted program is one entry, blanks and
// commas inside the quotes included, and switches glued to its closing quote are the entry's.
std::vector<RunEntry> RunEntries(const Text& run);

// The entry that names `path`: quoted when the path holds a comma or a blank.
Text RunEntryFor(const Text& path);

// The same, except that where entries separated by blanks spell one of `unquotedPaths` (a path with
// blanks written without quotes, as earlier versions of the panel did), they count as one entry of it.
std::vector<RunEntry> RunEntries(const Text& run, const std::vector<Text>& unquotedPaths);

// The file, in upper case, that Windows starts for an entry's program: an absolute path (a drive and
// a backslash, or a leading backslash; "/" reads as "\") with its directory as Windows walks it
// (doubled backslashes and "." are nothing, ".." goes up), or a bare name, which Windows searches
// for; ".EXE" added when the name has no extension. Nothing for a path relative to another directory
// or drive.
std::optional<Text> StartedFilePath(const Text& program);
// The file name part of StartedFilePath, whatever its directory.
std::optional<Text> StartedFileName(const Text& program);

// Whether the entry starts the program that one of `paths` names: the same file name in any
// directory (the product has one saver program), compared without regard to letter case.
bool EntryNames(const RunEntry& entry, const std::vector<Text>& paths);
// Whether an entry of "Run", read as Windows reads it, starts the saver that one of `saverPaths` names.
bool RunNamesSaver(const Text& run, const std::vector<Text>& saverPaths);

// Switched on: "Run" holding exactly one entry that starts the saver at one of `saverPaths` itself.
// The first such entry stays as it is; without one, the first entry naming the saver in another
// directory (or in a spelling Windows cannot start) is replaced in its place by `entry`; every other
// entry naming the saver is taken out as switching off does; without any, `entry` goes in front,
// joined by a comma (alone when the value holds no entry). The rest stays byte for byte. Nothing when
// "Run" already holds exactly that.
std::optional<Text> RunWithOnlySaverEntry(const Text& run, const Text& entry, const std::vector<Text>& saverPaths);
// Switched off: every entry that starts the saver (EntryNames; one of `saverPaths` unquoted with
// blanks too) taken out with one separator (the one after it when another entry follows, otherwise
// the one before); the rest stays byte for byte, and a value left with nothing becomes a single
// blank. Nothing when no entry names the saver.
std::optional<Text> RunWithoutSaverEntries(const Text& run, const std::vector<Text>& saverPaths);

}  // namespace qv
