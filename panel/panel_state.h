// What the panel keeps while it runs: its windows, its measures, its layout and titles, its pictures
// and the Saver rocker.
#pragma once

#include <optional>

#include "base/layout.h"
#include "base/text.h"
#include "panel/button_images.h"
#include "panel/geometry.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

struct PanelState {
    // The panel window (the program's window number 2) and the controls kept at hand.
    plat::Window window{};
    plat::Window closeButton{};
    plat::Window minutesSpin{};
    plat::Window minutesBox{};
    plat::Window saverRocker{};

    PanelMetrics metrics;
    PanelLayout layout = PanelLayout::Master;  // the layout shown
    Text titles[kPanelLayoutCount];            // the panel's title in each layout, by PanelLayout
    // Set by the start-up once it knows that no other copy's panel is up, so that the first ShowPanel
    // need not look through every program's windows for one again.
    bool noOtherPanel = false;
    // On: the screen saver is switched on. The Sound rocker's state is a setting.
    RockerState saverRockerState = RockerState::On;
    plat::Bitmap pictures[ButtonImageCount] = {};  // loaded when the panel is built
    std::optional<plat::Rect> hiddenFrom;          // where the panel was before it stepped out of sight
    plat::Window passwordBox{};                    // the password box while it is open
};

inline Text& PanelTitle(PanelState& panel, PanelLayout layout) {
    return panel.titles[static_cast<int>(layout)];
}
inline const Text& PanelTitle(const PanelState& panel, PanelLayout layout) {
    return panel.titles[static_cast<int>(layout)];
}

}  // namespace qv
