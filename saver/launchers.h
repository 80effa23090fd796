// Starting the product's other programs from the panel, and stepping out of the stream programs' way.
#pragma once

#include "base/text.h"
#include "panel/panel_state.h"
#include "platform/platform.h"
#include "settings/file_form.h"
#include "settings/settings.h"

namespace qv {

// Writes the test settings file (the settings in the form the settings file was read in, with the
// minutes box's text and `version`), then starts the screen saver in test mode.
void TestSaver(const PanelState& panel, const SettingsRecord& settings, const SettingsFileForm& form,
               const Text& version);
// Starts the player with the selected media file.
void PlayMediaFile(const SettingsRecord& settings);
// Starts the stream test program and steps out of its way while it runs.
void TestStream(PanelState& panel, const SettingsRecord& settings);
// Starts the streaming preferences program with the panel's handle and steps out of its way.
void OpenStreamPreferences(PanelState& panel, const SettingsRecord& settings);
// Hides the panel while a started stream program runs and restores it when it finishes. A newly
// started copy's announcement ends the wait too; it is posted again for the event loop, which then
// closes the panel as a hand-over.
void AwaitSiblingFinish(PanelState& panel, plat::Process program);

}  // namespace qv
