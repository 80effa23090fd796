// What the settings file held when the panel read it, so that a save never silently replaces another
// program's version of it (or a file that could not be read) with the panel's settings.
#pragma once

#include "base/text.h"
#include "platform/platform.h"

namespace qv {

// Reads the file; while another program holds it open, tries again for a short while.
plat::FileRead ReadFileWhenFree(const Text& path);

// Remembers what the start-up read found; forgotten with ForgetSettingsFileRead (a new run, a test).
void RememberSettingsFileRead(const plat::FileRead& read);
void ForgetSettingsFileRead();

// The file on disk against what start-up read.
enum class SettingsFileState {
    Unchanged,       // the same bytes, or still no file
    Changed,         // other bytes, or a file where there was none
    Deleted,         // start-up read it, and it is gone
    InUse,           // another program holds it open now, so that it cannot be read
    Unreadable,      // it cannot be read now
    ReadFailedThen,  // start-up found it held by another program or could not read it
};
SettingsFileState CheckSettingsFile(const Text& path);

// Whether start-up found the file held by another program or could not read it.
bool SettingsFileReadFailed();

}  // namespace qv
