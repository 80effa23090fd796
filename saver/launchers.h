// Starting the product's other programs from the panel, and stepping out of the stream programs' way.
#pragma once

#include "platform/platform.h"

namespace qv {

// Writes the test settings file, then starts the screen saver in test mode.
void TestSaver();
// Starts the player with the selected media file.
void PlayMediaFile();
// Starts the stream test program and steps out of its way while it runs.
void TestStream();
// Starts the streaming preferences program with the panel's handle and steps out of its way.
void OpenStreamPreferences();
// Hides the panel while a started stream program runs and restores it when it finishes. A newly
// started copy's announcement ends the wait too; it is posted again for the event loop, which then
// closes the panel as a hand-over.
void AwaitSiblingFinish(plat::Process program);

}  // namespace qv
