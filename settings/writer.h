// Writing the settings record as the 29-line settings file, replacing the old file in one step.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/platform.h"

namespace qv {

struct SettingsRecord;
struct SettingsFileForm;

// A line of the file's layout: its fixed text and the value that follows it (empty for a line without).
struct LayoutLine {
    Text prefix;
    Text value;
};
// The file's 29 lines for the settings in `s`, with `minutesText` as the minutes and `version` as the
// version: the key table's lines in its order.
std::vector<LayoutLine> SettingsFileLayout(const SettingsRecord& s, const Text& minutesText, const Text& version);
// Those lines as the file's text, each ended by CR LF.
std::string SettingsFileBytes(const SettingsRecord& s, const Text& minutesText, const Text& version);
// What a save writes: the settings, the minutes as the box shows them, the version, and the form that
// the file was read in.
struct SettingsToWrite {
    const SettingsRecord& settings;
    Text minutesText;
    Text version;
    const SettingsFileForm& form;
};
// The targets of WriteSettingsFile.
enum class WriteTarget {
    SettingsFile,      // TARVOLT.INI
    TestSettingsFile,  // QV_TEST.INI, which the saver's test shows
};
// Why a save wrote nothing.
enum class WriteFault {
    None,
    LineBreak,        // a value holds a line break: it would add lines of its own to the file
    Unrepresentable,  // a changed value holds a character that the file's encoding cannot hold
    ReadOnly,         // the file carries the read-only mark
    Missing,          // the file's folder is not there
    InUse,            // another program holds the file open
    NoAccess,         // the file may not be written
    DiskFull,
    Other,
};
struct WriteResult {
    WriteFault fault = WriteFault::None;
    Text key;  // for LineBreak and Unrepresentable: the key of the line whose value holds it
    explicit operator bool() const { return fault == WriteFault::None; }
};
// Writes the test settings file or the settings file. On failure nothing is written and the old file
// is left as it was, its mark too.
WriteResult WriteSettingsFile(const SettingsToWrite& what, WriteTarget target);
// The file's bytes in the encoding the settings file was read in (its byte-order mark first), each value
// the panel did not change as it was read.
WriteResult BytesInTheFilesEncoding(const SettingsToWrite& what, std::string& bytes);
// Writes `bytes` to a new file beside `path` and moves it over `path`; the old file stays on failure.
WriteResult ReplaceFileContent(const Text& path, const std::string& bytes);

}  // namespace qv
