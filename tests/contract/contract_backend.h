// What the contract tests need from the backend under test besides platform.h: a clean start per
// test, and another program's handle on a file.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace contract {

// The in-memory backend starts each test from an empty fake; the Win32 one needs nothing.
void ResetBackend();
// "memory" or "win32", for the test output.
const char* BackendName();

// Another program opens the file for reading, sharing reads only, until ReleaseHeldFiles; false
// when it could not.
bool HoldForReading(const std::string& path);
void ReleaseHeldFiles();

// The program's own top-level windows, top first, as the window system orders them.
std::vector<plat::Window> OwnTopLevelWindows();

}  // namespace contract
