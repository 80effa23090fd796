// QVBOX.EXE's entry point: hands the command line after the program name to the program.
#include "app/startup.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    return qv::RunProgram(commandLine ? commandLine : "");
}
