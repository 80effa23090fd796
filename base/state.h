// What start-up learns before anything else: the command line, its layout, the version and the screen.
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
    std::int16_t ScreenWidth = 0;
};

}  // namespace qv
