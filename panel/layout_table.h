// The panel's layouts, one row each: title suffix, height below the top row, control places and the
// Call button that shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/layout.h"
#include "panel/buttons.h"

namespace qv {

// Where a layout puts one control.
struct ControlPlace {
    std::uint16_t id;
    std::int16_t x;  // kMinutesBoxX: the minutes box's x in the current metrics
    std::int16_t y;  // below the top row (from the metrics' rowBase); kHidden: out of view
};
inline constexpr std::int16_t kMinutesBoxX = -1;
inline constexpr std::int16_t kHidden = -1;
inline constexpr int kHiddenTop = 600;  // a y below every panel height

struct LayoutRow {
    PanelLayout layout;
    const char* titleSuffix;     // after the product name and version
    std::int16_t sectionHeight;  // below the top row; 0: none
    std::span<const ControlPlace> places;
    // The top-row button shown pressed while the layout is up (0: none); asking for a layout whose
    // button is pressed already goes back to Master Control. The button asks for the first layout
    // in the table that has it.
    std::uint16_t callButton;
    ButtonImage released;
    ButtonImage pressed;
};

// Every layout, in PanelLayout order.
std::span<const LayoutRow> LayoutRows();
const LayoutRow& LayoutRowOf(PanelLayout layout);
// The layout that a top-row button asks for; none for any other control.
std::optional<PanelLayout> LayoutCalledBy(std::uint16_t controlId);

}  // namespace qv
