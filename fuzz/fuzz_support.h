// Shared set-up for the fuzz targets: a fresh program on the in-memory platform for each input, and a
// property check that names what failed before it stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app/startup.h"
#include "platform/memory/memory_platform.h"

namespace qvfuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::unique_ptr<qv::ProgramState>& StateHolder() {
    static std::unique_ptr<qv::ProgramState> state = std::make_unique<qv::ProgramState>();
    return state;
}

// The program's record for the input being run.
inline qv::ProgramState& State() {
    return *StateHolder();
}

// A fresh platform and a fresh record for each input.
inline void FreshProgram() {
    memplat::Reset();
    StateHolder() = std::make_unique<qv::ProgramState>();
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

// The part of `input` before the first `separator`, and the rest after it; without a separator the
// whole input is the second part and `first` keeps its default.
inline void SplitAt(const std::string& input, char separator, std::string& first, std::string& second) {
    const std::size_t at = input.find(separator);
    if (at == std::string::npos) {
        second = input;
        return;
    }
    first = input.substr(0, at);
    second = input.substr(at + 1);
}

// Lines ended by a line feed (the line feed and a carriage return before it dropped); a last line
// without a line feed counts.
inline std::vector<std::string> LfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string::npos ? text.size() : lf;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace qvfuzz

// Stops the run with the failed condition's text, file and line.
#define QV_FUZZ_CHECK(condition) ((condition) ? (void)0 : ::qvfuzz::Fail(#condition, __FILE__, __LINE__))
