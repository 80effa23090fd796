// The contract tests' hooks for the in-memory backend.
#include "tests/contract/contract_backend.h"

#include "platform/memory/memory_platform.h"

namespace contract {

void ResetBackend() { memplat::Reset(); }
const char* BackendName() { return "memory"; }

}  // namespace contract
