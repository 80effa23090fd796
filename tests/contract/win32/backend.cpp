// The contract tests' hooks for the Win32 backend.
#include "tests/contract/contract_backend.h"

#include <windows.h>

#include <vector>

namespace contract {

namespace {
// Holds files by real handles: HoldForReading opens one and keeps it in g_held, and it stays open
// until ReleaseHeldFiles closes every handle and empties the list.
std::vector<HANDLE> g_held;
}  // namespace

void ResetBackend() {}
const char* BackendName() {
    return "win32";
}

bool HoldForReading(const std::string& path) {
    // Sharing is for reading only, so while the handle is open another open for writing or
    // deleting fails with a sharing violation.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    g_held.push_back(h);
    return true;
}

void ReleaseHeldFiles() {
    for (HANDLE h : g_held) CloseHandle(h);
    g_held.clear();
}

std::vector<plat::Window> OwnTopLevelWindows() {
    std::vector<plat::Window> windows;
    // The callback runs before EnumThreadWindows returns, so the local vector's address can travel
    // through LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<plat::Window>*>(lp)->push_back(
                plat::Window{reinterpret_cast<std::uintptr_t>(h)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace contract
