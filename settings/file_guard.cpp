// Guarding the settings file against a save over another program's changes.
#include "settings/file_guard.h"

namespace qv {

namespace {

// As the save waits for a target held open, the read waits for a file held open (a virus scanner,
// an editor saving), but not as long as another program may keep it.
constexpr int kRetryMs = 20, kRetryBudgetMs = 500;

bool Unreadable(plat::ReadStatus s) {
    return s == plat::ReadStatus::Busy || s == plat::ReadStatus::Failed;
}

}  // namespace

plat::FileRead ReadFileWhenFree(const Text& path) {
    for (int waited = 0;; waited += kRetryMs) {
        plat::FileRead r = plat::ReadFileChecked(path);
        if (r.status != plat::ReadStatus::Busy || waited >= kRetryBudgetMs) return r;
        plat::SleepMs(kRetryMs);
    }
}

SettingsFileState CheckSettingsFile(const SettingsFileRead& atStart, const Text& path) {
    // Without a read at start-up (the panel's logic run on its own) there is nothing to compare.
    if (!atStart.known) return SettingsFileState::Unchanged;
    if (Unreadable(atStart.read.status)) return SettingsFileState::ReadFailedThen;
    const plat::FileRead now = ReadFileWhenFree(path);
    if (now.status == plat::ReadStatus::Busy) return SettingsFileState::InUse;
    if (now.status == plat::ReadStatus::Failed) return SettingsFileState::Unreadable;
    if (now.status == plat::ReadStatus::Missing)
        return atStart.read.status == plat::ReadStatus::Missing ? SettingsFileState::Unchanged
                                                                : SettingsFileState::Deleted;
    return atStart.read.status == plat::ReadStatus::Read && now.bytes == atStart.read.bytes
               ? SettingsFileState::Unchanged
               : SettingsFileState::Changed;
}

bool SettingsFileReadFailed(const SettingsFileRead& atStart) {
    return Unreadable(atStart.read.status);
}

}  // namespace qv
