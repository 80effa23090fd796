// The program's start-up sequence: announce, take over from a running panel, read the settings,
// show the panel, run the event loop and release what was acquired.
#pragma once

#include "base/text.h"
#include "panel/panel_state.h"

namespace qv {

struct ProgramState;

// Runs the whole program for this command line in `state`, a fresh record; returns the exit code.
int RunProgram(ProgramState& state, const Text& commandLine);
// The panel's titles for a version text.
void BuildTitles(PanelState& panel, const Text& versionText);
// Where the panel's left edge goes on a screen of this width.
int CentredPanelLeft(int screenWidth);

}  // namespace qv
