// The event loop: polls one message at a time, tests it in a fixed order, and runs the close prompt.
#pragma once

namespace qv {

struct ProgramState;

void RunEventLoop(ProgramState& state);

}  // namespace qv
