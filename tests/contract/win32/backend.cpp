// The contract tests' hooks for the Win32 backend.
#include "tests/contract/contract_backend.h"

namespace contract {

void ResetBackend() {}
const char* BackendName() { return "win32"; }

}  // namespace contract
