// Program-wide start-up state: the command line, the version and titles, and the two flags of the run.
#pragma once

#include <cstdint>
#include <optional>

#include "base/layout.h"
#include "base/text.h"

namespace qv {

struct StartupState {
    Text StartCommand;
    // The layout the command line names, read from it once at the start.
    std::optional<PanelLayout> StartLayout;
    Text VersionText;
    Text Titles[kPanelLayoutCount];  // the panel's title in each layout, by PanelLayout
    std::int16_t ScreenWidth = 0;
    bool SaverWasRunning = false;
    bool SettingsChanged = false;
    // Set by the start-up once it knows that no other copy's panel is up, so that the first ShowPanel
    // need not look through every program's windows for one again.
    bool NoOtherPanel = false;
};

extern StartupState Program;

inline Text& PanelTitle(PanelLayout layout) {
    return Program.Titles[static_cast<int>(layout)];
}

}  // namespace qv
