// The panel's unchanged state, and the comparison with it.
#include "app/changes.h"

#include "app/program_state.h"
#include "panel/minutes.h"

namespace qv {

namespace {

PanelSnapshot Snapshot(const ProgramState& state) {
    return {state.settings, MinutesBoxText(state.panel, state.settings), state.panel.saverRockerState};
}

}  // namespace

void TakeUnchangedState(ProgramState& state) {
    state.unchanged = Snapshot(state);
}

bool PanelDiffersFromUnchanged(const ProgramState& state) {
    return !(Snapshot(state) == state.unchanged);
}

}  // namespace qv
