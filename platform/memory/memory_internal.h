// What the in-memory backend's files share: the log and the window and queue helpers that the
// fake's windows and the test-side actions both use. The state itself is memplat::State (S()).
#pragma once

#include <string>

#include "platform/memory/memory_platform.h"

namespace memplat {

// "0x%04X", as the log writes message numbers.
std::string Hex(unsigned v);
void Log(const std::string& line);
// The program's Panel and Dialog windows (not another program's).
bool IsDialogStyle(const FakeWindow& w);
// The top-level window that `w` is or belongs to.
FakeWindow* TopAncestor(plat::Window w);
// Gives the window a handle and keeps it; a top-level one goes on top.
plat::Window NewWindow(FakeWindow w);
void Enqueue(plat::Window target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Lets `waitMs` of the fake's clock pass with the queue empty (at least 1 ms): the timers due run,
// and the test's script takes its turn when `giveTurn`.
void PassIdleTime(int waitMs, bool giveTurn);
// One typed character, as an edit box takes it at the end of its text.
void TypeChar(FakeWindow& edit, char c);

}  // namespace memplat
