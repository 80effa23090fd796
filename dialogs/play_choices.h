// The play-location and system-monitor choices of the screen saver.
#pragma once

namespace qv {

// Asks where the saver's video plays and stores it in MoveVideoWindow.
void ChoosePlayLocation();
// Asks which ports the saver's system monitor watches and stores it in CheckIoPorts.
void ChooseSystemMonitor();

}  // namespace qv
