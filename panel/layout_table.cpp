// The layout table.
#include "panel/layout_table.h"

#include <iterator>

#include "resources/resources.h"

namespace qv {

namespace {

// Holds the panel's layouts as constant data, from which the mode switch titles, sizes and fills
// the section below the top row. Leaving a layout does not move its controls back, so a places
// table has to list whatever another layout may have left wrongly placed within its view.
constexpr ControlPlace kSaverPlaces[] = {
    {ID_PLAY, 10, kHidden},          {ID_TEST, 10, 10},
    {ID_SYSTEM_MON, 10, 55},         {ID_PLAY_LOCATION, 115, 55},
    {ID_MINUTES_SPIN, 410, 55},      {ID_MINUTES_BOX, kMinutesBoxX, 65},
    {ID_START_AFTER, 221, 65},       {ID_MINUTES_LABEL, 330, 65},
    {ID_FRAME_MINUTES, 220, 55},     {ID_FRAME_STREAM, 220, kHidden},
    {ID_STREAM_LABEL, 221, kHidden}, {ID_TEST_STREAM, 10, kHidden},
    {ID_STREAM_PREFS, 115, kHidden},
};

// Names the same 13 controls as the saver's table, so either layout can follow the other.
constexpr ControlPlace kExtendedPlayerPlaces[] = {
    {ID_TEST, 10, kHidden},           {ID_PLAY, 10, 10},
    {ID_SYSTEM_MON, 10, kHidden},     {ID_PLAY_LOCATION, 115, kHidden},
    {ID_MINUTES_SPIN, 410, kHidden},  {ID_MINUTES_BOX, kMinutesBoxX, kHidden},
    {ID_START_AFTER, 221, kHidden},   {ID_MINUTES_LABEL, 330, kHidden},
    {ID_FRAME_MINUTES, 220, kHidden}, {ID_FRAME_STREAM, 220, 56},
    {ID_STREAM_LABEL, 221, 65},       {ID_TEST_STREAM, 10, 55},
    {ID_STREAM_PREFS, 115, 55},
};

// Two moves are enough: with the default metrics the client area ends at 45 + 55 = 100, above the
// row that starts at 50 + 55 = 105.
constexpr ControlPlace kVideoPlayerPlaces[] = {
    {ID_TEST, 10, kHidden},
    {ID_PLAY, 10, 10},
};

// The two player layouts share their title and their button. The Extended Player's section is the
// player's 55 and the stream row's 45.
constexpr LayoutRow kLayouts[] = {
    {PanelLayout::Master, " - MASTER CONTROL", 0, {}, 0, POWR_OUT, POWR_OUT},
    {PanelLayout::Saver, " - SCREEN SAVER", 145, kSaverPlaces, ID_CALL_SAVER, SAVE_OUT, SAVE_IN},
    {PanelLayout::ExtendedPlayer, " - MULTIMEDIA PLAYER", 100, kExtendedPlayerPlaces, ID_CALL_PLAYER, VIDO_OUT,
     VIDO_IN},
    {PanelLayout::VideoPlayer, " - MULTIMEDIA PLAYER", 55, kVideoPlayerPlaces, ID_CALL_PLAYER, VIDO_OUT, VIDO_IN},
};

constexpr bool InLayoutOrder() {
    for (int i = 0; i < kPanelLayoutCount; ++i)
        if (static_cast<int>(kLayouts[i].layout) != i) return false;
    return true;
}
// LayoutRowOf indexes by the enum value, so a misplaced row would give another layout's data.
static_assert(std::size(kLayouts) == kPanelLayoutCount && InLayoutOrder(), "one row per layout, in PanelLayout order");

}  // namespace

std::span<const LayoutRow> LayoutRows() {
    return kLayouts;
}

const LayoutRow& LayoutRowOf(PanelLayout layout) {
    return kLayouts[static_cast<int>(layout)];
}

std::optional<PanelLayout> LayoutCalledBy(std::uint16_t controlId) {
    // Master's row has callButton 0 and would otherwise match.
    if (controlId == 0) return std::nullopt;
    // ID_CALL_PLAYER gives ExtendedPlayer, whose row stands before VideoPlayer's.
    for (const LayoutRow& row : kLayouts)
        if (row.callButton == controlId) return row.layout;
    return std::nullopt;
}

}  // namespace qv
