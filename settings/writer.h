// Writing the settings record as the 29-line settings file, replacing the old file in one step.
#pragma once

#include <string>

#include "base/text.h"

namespace qv {

// The file's bytes for the settings as they are now, with `minutesText` as the minutes.
std::string SettingsFileBytes(const Text& minutesText);
// The targets of WriteSettingsFile.
namespace WriteTarget {
inline constexpr int SettingsFile = 0;      // TARVOLT.INI
inline constexpr int TestSettingsFile = 1;  // QV_TEST.INI, which the saver's test shows
}  // namespace WriteTarget
// TestSettingsFile writes the test settings file; any other target the settings file, then clears
// SettingsChanged. Returns whether the file was saved; on failure the old file is left as it was.
bool WriteSettingsFile(int target, const Text& minutesText);
// Writes `bytes` to a new file beside `path` and moves it over `path`; the old file stays on failure.
bool ReplaceFileContent(const Text& path, const std::string& bytes);

}  // namespace qv
