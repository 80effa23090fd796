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

// The file name, in upper case, of the program that Windows starts for an entry's program: the last
// part of an absolute path (a drive and a backslash, or a leading backslash; "/" reads as "\"),
// whatever its directory is spelled like, or of a bare name, which Windows searches for; ".EXE" added
// when the name has no extension. Nothing for a path relative to another directory or drive.
std::optional<Text> StartedFileName(const Text& program);

// Whether the entry starts the program that one of `paths` names: the same file name in any
// directory (the product has one saver program), compared without regard to letter case.
bool EntryNames(const RunEntry& entry, const std::vector<Text>& paths);
// Whether an entry of "Run", read as Windows reads it, starts the saver that one of `saverPaths` names.
bool RunNamesSaver(const Text& run, const std::vector<Text>& saverPaths);

// Switched on: `entry` put in front of the other entries, unless an entry already starts the saver
// (RunNamesSaver); `entry` alone when the value holds no entry.
std::optional<Text> RunWithSaverEntry(const Text& run, const Text& entry, const std::vector<Text>& saverPaths);
// Switched off: every entry that starts the saver (EntryNames; one of `saverPaths` unquoted with
// blanks too) taken out with one
// separator (the one after it when another entry follows, otherwise the one before); the rest stays
// byte for byte, and a value left with nothing becomes a single blank. Nothing when no entry names the
// saver.
std::optional<Text> RunWithoutSaverEntries(const Text& run, const std::vector<Text>& saverPaths);

}  // namespace qv
