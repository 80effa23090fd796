// The keyboard rules that the Win32 backend applies to the program's windows: Tab's reading order,
// the next stop of Tab and Shift+Tab, Alt with a letter that several buttons share, arrow directions.
#include <gtest/gtest.h>

#include "platform/keyboard_rules.h"

namespace {

TEST(KeyboardRules, TabWalksRowsFromTheTopEachFromTheLeft) {
    // Given in creation order, as a layout leaves them: the lower row first, a row's boxes mixed.
    const std::vector<qv::Box> boxes = {
        {10, 60, 90, 80},      // 0: second row, left
        {200, 10, 260, 30},    // 1: first row, right: the row's first box, as its top is the highest
        {100, 60, 180, 80},    // 2: second row, right
        {110, 10, 190, 40},    // 3: first row, middle
        {10, 12, 90, 40},      // 4: first row, left, a little lower than the row's first box
        {300, 41, 340, 55},    // 5: below the first row's first box: a row of its own
        {300, 100, 340, 120},  // 6: third row
    };
    const std::vector<size_t> expected = {4, 3, 1, 5, 0, 2, 6};
    EXPECT_EQ(plat::ReadingOrder(boxes), expected);
    EXPECT_TRUE(plat::ReadingOrder({}).empty());
}

TEST(KeyboardRules, TabAndShiftTabGoRoundTheStops) {
    struct Case {
        size_t count;
        std::optional<size_t> at;
        bool backward;
        size_t next;
    };
    const Case cases[] = {
        {4, 1, false, 2},  {4, 3, false, 0}, {4, 0, true, 3},  {4, 2, true, 1},
        {4, {}, false, 0}, {4, {}, true, 3}, {1, 0, false, 0}, {1, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::NextTabStop(c.count, c.at, c.backward), c.next)
            << c.count << " stops, at " << (c.at ? std::to_string(*c.at) : "none") << (c.backward ? ", back" : "");
}

TEST(KeyboardRules, AnAccessLetterPressesItsOnlyButtonOrMovesAmongThoseThatShareIt) {
    struct Case {
        const char* name;
        std::vector<size_t> sharing;
        std::optional<size_t> focus;
        std::optional<size_t> stop;  // none: no button has the letter
        bool press;
    };
    const Case cases[] = {
        {"no button", {}, 2, {}, false},
        {"one button, focus elsewhere", {3}, 1, 3, true},
        {"one button, focused", {3}, 3, 3, true},
        {"shared, focus before them", {1, 4, 6}, 0, 1, false},
        {"shared, focus on the first", {1, 4, 6}, 1, 4, false},
        {"shared, focus between", {1, 4, 6}, 5, 6, false},
        {"shared, focus on the last", {1, 4, 6}, 6, 1, false},
        {"shared, no focus", {1, 4, 6}, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto action = plat::ChooseAccessKeyStop(c.sharing, c.focus);
        ASSERT_EQ(action.has_value(), c.stop.has_value());
        if (!action) continue;
        EXPECT_EQ(action->stop, *c.stop);
        EXPECT_EQ(action->press, c.press);
    }
}

TEST(KeyboardRules, ArrowKeysPointTheirWay) {
    EXPECT_EQ(plat::ArrowDirection(0x25), qv::Direction::Left);
    EXPECT_EQ(plat::ArrowDirection(0x26), qv::Direction::Up);
    EXPECT_EQ(plat::ArrowDirection(0x27), qv::Direction::Right);
    EXPECT_EQ(plat::ArrowDirection(0x28), qv::Direction::Down);
    EXPECT_EQ(plat::ArrowDirection(0x09), std::nullopt) << "Tab";
    EXPECT_EQ(plat::ArrowDirection(0x24), std::nullopt) << "Home";
}

}  // namespace
