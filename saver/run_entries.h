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

// Entries are separated by runs of commas and blanks; a quoted program is one entry, blanks and
// commas inside the quotes included.
std::vector<RunEntry> RunEntries(const Text& run);

// The entry that names `path`: quoted when the path holds a comma or a blank.
Text RunEntryFor(const Text& path);

// The same, except that where entries separated by blanks spell one of `unquotedPaths` (a path with
// blanks written without quotes, as earlier versions of the panel did), they count as one entry of it.
std::vector<RunEntry> RunEntries(const Text& run, const std::vector<Text>& unquotedPaths);

// Whether the entry's program is one of `paths`, compared without regard to letter case.
bool EntryNames(const RunEntry& entry, const std::vector<Text>& paths);

// Switched on: `entry` put in front of the other entries, unless an entry already names one of
// `saverPaths`; `entry` alone when the value holds no entry.
std::optional<Text> RunWithSaverEntry(const Text& run, const Text& entry, const std::vector<Text>& saverPaths);
// Switched off: every entry naming one of `saverPaths` (unquoted with blanks too) taken out with one
// separator (the one after it when another entry follows, otherwise the one before); the rest stays
// byte for byte, and a value left with nothing becomes a single blank. Nothing when no entry names the
// saver.
std::optional<Text> RunWithoutSaverEntries(const Text& run, const std::vector<Text>& saverPaths);

}  // namespace qv
