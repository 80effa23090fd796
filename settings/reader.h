// Reading the settings file into the settings record; its SAVER PATH and LOOPING lines bring up the panel.
#pragma once

#include "settings/text.h"

namespace qv {

void ReadSettingsFile(const Text& path);

}  // namespace qv
