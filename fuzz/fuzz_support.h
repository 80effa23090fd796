// Shared set-up for the fuzz targets: a fresh program on the in-memory platform for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/startup.h"
#include "platform/memory/memory_platform.h"

namespace qvfuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void FreshProgram() {
    memplat::Reset();
    qv::ResetProgramState();
}

}  // namespace qvfuzz
