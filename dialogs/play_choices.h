// The play-location and system-monitor choices of the screen saver.
#pragma once

#include "panel/panel_state.h"
#include "settings/settings.h"

namespace qv {

// Asks where the saver's video plays and stores it in MoveVideoWindow.
void ChoosePlayLocation(const PanelState& panel, SettingsRecord& settings);
// Asks which ports the saver's system monitor watches and stores it in CheckIoPorts.
void ChooseSystemMonitor(const PanelState& panel, SettingsRecord& settings);

}  // namespace qv
