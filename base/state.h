// Program-wide start-up state: the command line, the version and titles, and the two flags of the run.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace qv {

struct StartupState {
    Text StartCommand;
    Text VersionText;
    Text MasterControlTitle;
    Text ScreenSaverTitle;
    Text MediaPlayerTitle;
    std::int16_t ScreenWidth = 0;
    bool SaverWasRunning = false;
    bool SettingsChanged = false;
    // Set by the start-up once it knows that no other copy's panel is up, so that the first ShowPanel
    // need not look through every program's windows for one again.
    bool NoOtherPanel = false;
};

extern StartupState Program;

}  // namespace qv
