// Choosing the screen saver's video in the open-file dialog.
#pragma once

#include <cstdint>

#include <vector>

#include "base/text.h"
#include "panel/panel_state.h"
#include "settings/settings.h"

namespace qv {

// For command id 111: shows the dialog, offering the file types of `filters`, and stores the chosen
// file in the settings; returns the file-name part of the video in force afterwards. Any other id:
// returns an empty text.
Text SelectScreenSaverVideo(PanelState& panel, SettingsRecord& settings, const std::vector<Text>& filters,
                            std::uint16_t commandId);

}  // namespace qv
