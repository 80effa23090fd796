// Maps each panel command that is not a close request to its action.
#pragma once

namespace qv {

// Acts on the current event's ControlId.
void DispatchCommand();

}  // namespace qv
