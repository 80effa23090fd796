// What the settings file held when the panel read it, so that a save never silently replaces another
// program's version of it (or a file that could not be read) with the panel's settings.
#pragma once

#include "base/text.h"
#include "platform/platform.h"
#include "settings/file_form.h"

namespace qv {

// Reads the file; while another program holds it open, tries again for a short while.
plat::FileRead ReadFileWhenFree(const Text& path);

// What start-up read, kept for the save.
struct SettingsFileRead {
    bool known = false;  // start-up has read (or tried to read) the file
    plat::FileRead read;
    SettingsFileForm form;  // what a read file was written in
};

// The file on disk against what start-up read.
enum class SettingsFileState {
    Unchanged,       // the same bytes, or still no file
    Changed,         // other bytes, or a file where there was none
    Deleted,         // start-up read it, and it is gone
    InUse,           // another program holds it open now, so that it cannot be read
    Unreadable,      // it cannot be read now
    ReadFailedThen,  // start-up found it held by another program or could not read it
};
SettingsFileState CheckSettingsFile(const SettingsFileRead& atStart, const Text& path);

// Whether start-up found the file held by another program or could not read it.
bool SettingsFileReadFailed(const SettingsFileRead& atStart);

}  // namespace qv
