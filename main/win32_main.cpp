// QVBOX.EXE's entry point: hands the command line after the program name, and the program's state
// record, to the program.
#include "app/program_state.h"
#include "app/startup.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    qv::ProgramState state;
    return qv::RunProgram(state, commandLine ? commandLine : "");
}
