// QVBOX.EXE's entry point: hands the command line after the program name, in UTF-8 as every text of
// the program, and the program's state record, to the program.
#include "app/program_state.h"
#include "app/startup.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

// The wide command line without the program's name and the blanks after it, as WinMain's would be.
std::string ArgumentsAfterProgramName() {
    const wchar_t* p = GetCommandLineW();
    if (!p) return {};
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {
        }
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    const int length = lstrlenW(p);
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, p, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, p, length, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    qv::ProgramState state;
    return qv::RunProgram(state, ArgumentsAfterProgramName());
}
