// The panel's layouts, and which one the words of a command line name.
#pragma once

#include <cstdint>
#include <optional>

#include "base/text.h"

namespace qv {

enum class PanelLayout : std::uint8_t { Master, Saver, ExtendedPlayer, VideoPlayer };
inline constexpr int kPanelLayoutCount = 4;

// The layout that `words` name, tested upper-cased in this order: "SCREEN" or "SAVER", then
// "EXTENDED", then "VIDEO" or "PLAYER"; none of them: no layout (the shown one stays).
std::optional<PanelLayout> LayoutNamedBy(const Text& words);

}  // namespace qv
