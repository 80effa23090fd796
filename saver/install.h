// Switching the product's screen saver on or off in the Windows configuration when the panel closes.
#pragma once

namespace qv {

// Sends WM_CLOSE to every window titled "SCREEN SAVER" while one exists, for at most `budgetMs`.
// Returns whether one was found.
bool CloseRunningSavers(int budgetMs);

// Installs and starts, or closes and removes, the saver according to the Saver rocker.
void ApplySaverSwitch(int saved);
// Whether a later "No" at the close prompt sets the Saver rocker on.
bool SaverStateForLaterClose();

}  // namespace qv
