// The layout a command line's words name.
#include "base/layout.h"

namespace qv {

std::optional<PanelLayout> LayoutNamedBy(const Text& words) {
    const Text w = UpperCase(words);
    if (Contains(w, "SCREEN") || Contains(w, "SAVER")) return PanelLayout::Saver;
    if (Contains(w, "EXTENDED")) return PanelLayout::ExtendedPlayer;
    if (Contains(w, "VIDEO") || Contains(w, "PLAYER")) return PanelLayout::VideoPlayer;
    return std::nullopt;
}

}  // namespace qv
