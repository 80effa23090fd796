// Choosing the screen saver's video in the open-file dialog.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace qv {

// For command id 111: shows the dialog and stores the chosen file; returns the file-name part of the
// video in force afterwards. Any other id: returns an empty text.
Text SelectScreenSaverVideo(std::uint16_t commandId);

}  // namespace qv
