// The panel's keyboard rules on plain boxes: the reading order that Tab walks, the next stop of Tab
// and Shift+Tab, which of the buttons sharing an access letter Alt+letter takes, and the direction
// of an arrow key. Header-only: the Win32 backend applies them to its windows, the unit tests hold
// them to their cases.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/direction.h"

namespace plat {

// The indices of `boxes` in reading order: rows from the top, each row from the left. A box whose
// top lies above the bottom of a row's first box is in that row.
inline std::vector<size_t> ReadingOrder(const std::vector<qv::Box>& boxes) {
    std::vector<size_t> items(boxes.size());
    for (size_t i = 0; i < items.size(); ++i) items[i] = i;
    std::stable_sort(items.begin(), items.end(), [&](size_t a, size_t b) { return boxes[a].top < boxes[b].top; });
    for (size_t i = 0; i < items.size();) {
        size_t end = i + 1;
        while (end < items.size() && boxes[items[end]].top < boxes[items[i]].bottom) ++end;
        std::stable_sort(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(end),
                         [&](size_t a, size_t b) { return boxes[a].left < boxes[b].left; });
        i = end;
    }
    return items;
}

// Where Tab (or Shift+Tab, `backward`) goes among `count` stops from stop `at`: the next one, after
// the last the first; from no stop, the first (Shift+Tab: the last).
inline size_t NextTabStop(size_t count, std::optional<size_t> at, bool backward) {
    if (!at || *at >= count) return backward ? count - 1 : 0;
    return backward ? (*at + count - 1) % count : (*at + 1) % count;
}

// Alt with a letter, given the stops in reading order that carry it (`sharing`, ascending) and the
// focused stop: one button alone is pressed; among several the focus moves to the next after the
// focused one, after the last (or from none of the stops) to the first.
struct AccessKeyAction {
    size_t stop = 0;
    bool press = false;  // press it; otherwise move the focus to it
};
inline std::optional<AccessKeyAction> ChooseAccessKeyStop(const std::vector<size_t>& sharing,
                                                          std::optional<size_t> focus) {
    if (sharing.empty()) return std::nullopt;
    if (sharing.size() == 1) return AccessKeyAction{sharing.front(), true};
    if (focus)
        for (size_t i : sharing)
            if (i > *focus) return AccessKeyAction{i, false};
    return AccessKeyAction{sharing.front(), false};
}

// The direction of an arrow key (VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN); nothing for another key.
inline constexpr unsigned kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
inline std::optional<qv::Direction> ArrowDirection(unsigned key) {
    switch (key) {
        case kVkLeft: return qv::Direction::Left;
        case kVkRight: return qv::Direction::Right;
        case kVkUp: return qv::Direction::Up;
        case kVkDown: return qv::Direction::Down;
        default: return std::nullopt;
    }
}

}  // namespace plat
