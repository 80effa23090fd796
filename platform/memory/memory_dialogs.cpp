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
    // A request still out (the help program never answers) is waited for within the time, and while
    // it is out no other is made.
    if (S().helpRequestOut) {
        S().clockMs += timeoutMs;
        return false;
    }
    memplat::Log("WinHelp " + Name(owner) + " " + helpFile + " " + std::to_string(command));
    // A wait runs a loop of its own, in which other programs' sent messages are handled.
    if (timeoutMs > 0 && S().onWinHelp) {
        S().inSystemLoop = true;
        S().onWinHelp();
        S().inSystemLoop = false;
    }
    if (S().helpAnswers) return timeoutMs > 0;
    S().helpRequestOut = true;
    S().clockMs += timeoutMs;
    return false;
}

}  // namespace plat
