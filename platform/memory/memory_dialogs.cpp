// The in-memory backend's file dialog and help: the test answers them.
#include "platform/memory/memory_internal.h"

namespace plat {

using memplat::FakeWindow;
using memplat::Find;
using memplat::Name;
using memplat::S;

std::optional<Text> GetOpenFileName(const OpenFileRequest& request) {
    memplat::Log("OpenFileDialog \"" + request.title + "\" in " + request.initialDirectory);
    if (S().openFileAnswer) return S().openFileAnswer(request);
    return std::nullopt;
}

bool WinHelp(Window owner, const Text& helpFile, unsigned command, int timeoutMs) {
    memplat::Log("WinHelp " + Name(owner) + " " + helpFile + " " + std::to_string(command));
    // The help program's own loop runs inside the call.
    if (S().onWinHelp) {
        S().inSystemLoop = true;
        S().onWinHelp();
        S().inSystemLoop = false;
    }
    if (S().helpAnswers) return true;
    S().clockMs += timeoutMs;
    return false;
}

}  // namespace plat
