// The program's start-up sequence: announce, take over from a running panel, read the settings,
// show the panel, run the event loop and release what was acquired.
#pragma once

#include "base/text.h"

namespace qv {

// Runs the whole program for this command line; returns the exit code.
int RunProgram(const Text& commandLine);

// The three window titles for a version text.
void BuildTitles(const Text& versionText);
// Where the panel's left edge goes on a screen of this width.
int CentredPanelLeft(int screenWidth);

// Puts all program-wide state back to the state at program start (for tests).
void ResetProgramState();

}  // namespace qv
