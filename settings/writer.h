// Writing the settings record as the 29-line settings file.
#pragma once

namespace qv {

// Target 1 writes the test settings file; any other the settings file, then clears SettingsChanged.
// Returns whether the file was saved; on failure the old file is left as it was.
bool WriteSettingsFile(int target);

}  // namespace qv
