// Where an arrow key leads: the control that lies in the key's direction from the focused one.
// Header-only: the window backends use it as well as the program.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qv {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum class Direction { Left, Right, Up, Down };

namespace direction_detail {

// The box turned so that `direction` points right: then only one case needs reasoning.
inline Box Turned(const Box& b, Direction direction) {
    switch (direction) {
        case Direction::Right: return b;
        case Direction::Left: return {-b.right, b.top, -b.left, b.bottom};
        case Direction::Down: return {b.top, b.left, b.bottom, b.right};
        case Direction::Up: return {-b.bottom, b.left, -b.top, b.right};
    }
    return b;
}

}  // namespace direction_detail

// The index of the box that an arrow key in `direction` leads to from boxes[from]: among the boxes
// that lie wholly beyond the focused box's edge on that side, one in line with it (overlapping it
// across the direction) comes first, the nearest; otherwise the nearest by distance with the offset
// across the direction counted twice. Nothing when no box lies that way.

inline std::optional<size_t> NearestInDirection(const std::vector<Box>& boxes, size_t from, Direction direction) {
    if (from >= boxes.size()) return std::nullopt;
    const Box f = direction_detail::Turned(boxes[from], direction);
    std::optional<size_t> best;
    bool bestInLine = false;
    long bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == from) continue;
        const Box c = direction_detail::Turned(boxes[i], direction);
        if (c.left < f.right) continue;  // not wholly beyond the edge
        const bool inLine = c.top < f.bottom && c.bottom > f.top;
        const long ahead = c.left - f.right;
        const long across = std::abs((c.top + c.bottom) - (f.top + f.bottom)) / 2;
        const long score = inLine ? ahead : ahead + 2 * across;
        if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = i;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace qv
