// The contract tests' hooks for the in-memory backend.
#include "tests/contract/contract_backend.h"

#include "platform/memory/memory_platform.h"

namespace contract {

// Backs the contract tests' hooks with the one state behind memplat::S(): a held file is an
// upper-cased path in readElsewhere until ReleaseHeldFiles empties the set, and the window list
// follows zOrder, leaving out the windows marked foreign.
void ResetBackend() {
    memplat::Reset();
}
const char* BackendName() {
    return "memory";
}

bool HoldForReading(const std::string& path) {
    // A path without a file is refused before the set is touched, so a false result holds nothing.
    if (!memplat::File(path)) return false;
    memplat::S().readElsewhere.insert(memplat::Upper(path));
    return true;
}
void ReleaseHeldFiles() {
    memplat::S().readElsewhere.clear();
}

std::vector<plat::Window> OwnTopLevelWindows() {
    std::vector<plat::Window> windows;
    for (auto h : memplat::S().zOrder)
        if (!memplat::S().windows[h].foreign) windows.push_back(memplat::S().windows[h].handle);
    return windows;
}

}  // namespace contract
