// The settings file at start-up and at close: reading it, with the panel brought up and shown what the
// lines set, and the save at "Yes", with the boxes that say what went wrong.
#pragma once

#include <optional>
#include <string>

#include "base/text.h"

namespace qv {

struct ProgramState;

// The reader's progress onto the panel, from the start of a read to its end.
struct SettingsReading {
    // The panel is laid out for the command line once; later lines that show the panel leave that layout.
    bool layoutApplied = false;
    // What lines read before the panel was built set on its controls, for the panel once it stands.
    std::optional<Text> minutesBeforePanel;
    bool soundBeforePanel = false;
};

// Reads the file, and says so when it is there but cannot be read.
void ReadSettingsFile(ProgramState& state, const Text& path);
// The same without saying anything: false when the file is there but cannot be read, which
// TellSettingsFileUnread then says.
bool ReadSettingsFileWithoutAsking(ProgramState& state, const Text& path);
void TellSettingsFileUnread(const ProgramState& state, const Text& path);
// Reads settings from the program's own text (UTF-8), line by line, applying each line's setting and
// its effect on the panel.
void ReadSettingsBytes(ProgramState& state, const std::string& bytes);
// Shows on the panel, once it is built, the minutes and the Sound rocker that lines read before it set.
void ShowSettingsReadBeforePanel(ProgramState& state);

// Kept: the other program's version stays and nothing is written; Back: nothing is written and the
// panel stays open with its changes.
enum class SaveOutcome { Saved, Kept, Back };
// The save at "Yes": when the settings file is not what the panel read, says so and asks first; when
// the save fails, says why, with "Try again" where the cause may pass and a way back to the panel.
SaveOutcome SaveSettingsAtClose(ProgramState& state);

}  // namespace qv
