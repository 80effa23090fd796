// What the contract tests need from the backend under test besides platform.h: a clean start per test.
#pragma once

namespace contract {

// The in-memory backend starts each test from an empty fake; the Win32 one needs nothing.
void ResetBackend();
// "memory" or "win32", for the test output.
const char* BackendName();

}  // namespace contract
