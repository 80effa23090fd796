// Maps each panel command that is not a close request to its action.
#pragma once

#include "platform/platform.h"

namespace qv {

struct ProgramState;

// Acts on the command's ControlId.
void DispatchCommand(ProgramState& state, const plat::EventRecord& command);

}  // namespace qv
