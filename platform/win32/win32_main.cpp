// QVBOX.EXE's entry point: hands the command line after the program name to the program.
#include "app/startup.h"
#include "platform/platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The logic calls into the platform backend, but the link lists the backend's library before the
// logic's; naming one backend function here brings the backend into the link first.
[[gnu::used]] static bool (*const kPlatformBackend)(plat::EventRecord&, int) = &plat::PollMessage;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    return qv::RunProgram(commandLine ? commandLine : "");
}
