// What counts as a change for the close question: the settings, the minutes box's text and the
// Saver rocker, against what they were when the panel was read or last saved.
#pragma once

namespace qv {

// Takes what the panel holds now as its unchanged state: once start-up is done, and after a save.
void TakeUnchangedState();
// Whether a value or a rocker differs from the unchanged state (a rocker flipped twice does not).
bool PanelDiffersFromUnchanged();

}  // namespace qv
