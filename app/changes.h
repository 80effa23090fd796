// What counts as a change for the close question: the settings, the minutes box's text and the
// Saver rocker, against what they were when the panel was read or last saved.
#pragma once

#include "base/text.h"
#include "settings/settings.h"

namespace qv {

struct ProgramState;

// Everything a save writes that the person can change: the record (the Sound rocker and the
// password box's values among its fields), the minutes as the box shows them, and the Saver rocker,
// which the close applies.
struct PanelSnapshot {
    SettingsRecord settings;
    Text minutesText;
    RockerState saverRocker = RockerState::On;
    friend bool operator==(const PanelSnapshot&, const PanelSnapshot&) = default;
};

// Takes what the panel holds now as its unchanged state: once start-up is done, and after a save.
void TakeUnchangedState(ProgramState& state);
// Whether a value or a rocker differs from the unchanged state (a rocker flipped twice does not).
bool PanelDiffersFromUnchanged(const ProgramState& state);

}  // namespace qv
