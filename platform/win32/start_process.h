// CreateProcess that starts the program again when Wine loses it while loading it. Shared by the
// Win32 backend, the end-to-end tests and the benchmark, which all start programs under Wine.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace qvwin {

// Wine now and then loses a new process before it has finished loading: CreateProcess then fails
// with ERROR_INTERNAL_ERROR and none of the program's code has run, so starting it again is safe.
// `application` may be null (the command line names the program); `lost`, when given, is told of
// each start that is made again. On failure GetLastError() is the last attempt's error.
inline bool StartProcessAgainIfLost(const char* application, const std::string& commandLine, const char* directory,
                                    DWORD flags, STARTUPINFOA& startup, PROCESS_INFORMATION& info,
                                    void (*lost)(const std::string& commandLine) = nullptr, int attempts = 3) {
    for (int attempt = 1;; ++attempt) {
        // CreateProcess may write into the command line, so each attempt gets a fresh copy.
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        info = {};
        if (CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, flags, nullptr, directory, &startup,
                           &info))
            return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt >= attempts) return false;
        if (lost) lost(commandLine);
    }
}

// The same with the wide CreateProcess, which passes every character of the names as written.
inline bool StartProcessAgainIfLost(const wchar_t* application, const std::wstring& commandLine,
                                    const wchar_t* directory, DWORD flags, STARTUPINFOW& startup,
                                    PROCESS_INFORMATION& info, int attempts = 3) {
    for (int attempt = 1;; ++attempt) {
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        info = {};
        if (CreateProcessW(application, line.data(), nullptr, nullptr, FALSE, flags, nullptr, directory, &startup,
                           &info))
            return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt >= attempts) return false;
    }
}

}  // namespace qvwin
