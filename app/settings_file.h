// The settings file at start-up and at close: reading it, with the panel brought up and shown what the
// lines set, and the save at "Yes", with the boxes that say what went wrong.
#pragma once

#include <string>

#include "base/text.h"

namespace qv {

// Reads the file, and says so when it is there but cannot be read.
void ReadSettingsFile(const Text& path);
// The same without saying anything: false when the file is there but cannot be read, which
// TellSettingsFileUnread then says.
bool ReadSettingsFileWithoutAsking(const Text& path);
void TellSettingsFileUnread(const Text& path);
// Reads settings from the file's bytes, line by line, applying each line's setting and its effect on
// the panel.
void ReadSettingsBytes(const std::string& bytes);
// Shows on the panel, once it is built, the minutes and the Sound rocker that lines read before it set.
void ShowSettingsReadBeforePanel();

enum class SaveOutcome { Saved, Kept, Failed };
// The save at "Yes": when the settings file is not what the panel read, asks first whether to
// overwrite it or keep the other version (Kept: nothing is written).
SaveOutcome SaveSettingsAtClose();

}  // namespace qv
