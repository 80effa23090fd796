// Switching the product's screen saver on or off in the Windows configuration when the panel closes.
#pragma once

#include <optional>

#include "base/text.h"
#include "panel/panel_state.h"
#include "platform/platform.h"
#include "settings/file_guard.h"
#include "settings/settings.h"

namespace qv {

// Sends WM_CLOSE to every window titled "SCREEN SAVER" while one exists, for at most `budgetMs`.
// Returns whether one was found.
bool CloseRunningSavers(int budgetMs);

// The argument of ApplySaverSwitch: whether the close prompt has just written the settings file.
enum class CloseSave { NotSaved, Saved };
// What the switch remembers from start-up to the close.
struct SaverSwitchState {
    bool saverWasRunning = false;  // start-up closed a running saver
    bool startOn = false;          // what start-up found: the state that a close leaves as it is
    bool useRockerCheck = false;   // set by a close that saved: the rocker's check state counts
    bool rockerCheck = false;
    plat::Process startedSaver{};  // the saver that a close started, until AwaitStartedSaver
};
// Whether the saver is switched on as start-up finds it: "Run" starts it (saver/run_entries.h), a
// saver ran (`saverFound`), or one is still starting. Kept in `sw` as the state that an unchanged
// close leaves as it is.
bool FindSaverSwitchState(SaverSwitchState& sw, const SettingsRecord& settings, bool saverFound);
// Makes the Windows configuration and the running programs agree with the panel's Saver rocker, at
// every close: on, "Run" starts the saver of the program directory (once), the built-in saver is off
// and the saver runs; off, no saver runs and "Run" starts none. Only what differs is written, so a
// configuration that agrees stays byte for byte. With settings that could not be read (`atStart`) the
// program directory is not known: nothing is written, a saver that start-up closed is started again,
// and savers are closed while the switch is off.
void ApplySaverSwitch(SaverSwitchState& sw, const PanelState& panel, const SettingsRecord& settings,
                      const SettingsFileRead& atStart, CloseSave saved);
// Waits, for at most `budgetMs`, until the saver that ApplySaverSwitch started has its window or has
// ended; returns whether it has (and then forgets it). A copy that takes over looks for running
// savers once this panel's window, and then its program, has gone; a saver still without its window
// would be taken for switched off. ApplySaverSwitch waits a first while before the panel goes.
bool AwaitStartedSaver(SaverSwitchState& sw, int budgetMs);
// Whether a later "No" at the close prompt sets the Saver rocker on: the state found at start, or
// after a close that saved, the rocker's check state then.
bool SaverStateForLaterClose(const SaverSwitchState& sw);

// The saver's path as it stands in "Run" and is started: program directory, backslash, file name,
// without doubling a backslash the directory already ends with.
Text SaverCommandPath(const Text& programDirectory, const Text& saverFileName);
Text SaverCommandPath(const SettingsRecord& settings);

// The edits of the WIN.INI "Run" value, entry by entry (saver/run_entries.h); nothing when "Run" is
// to be left as it is.
// Switched on: "Run" with exactly one entry that starts the saver's path (RunWithOnlySaverEntry).
std::optional<Text> RunWithSaver(const Text& run, const Text& saverPath);
// Switched off: every entry naming the saver taken out with one separator; a single blank when nothing
// else is left.
std::optional<Text> RunWithoutSaver(const Text& run, const Text& saverPath);

}  // namespace qv
