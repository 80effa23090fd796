// A box holds the panel while it is open and fits its title; arrow keys lead where they point.
#include <gtest/gtest.h>

#include "base/direction.h"
#include "base/state.h"
#include "dialogs/choice.h"
#include "panel/controls.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

class BoxHold : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StandPanel();
        memplat::S().log.clear();
    }
};

TEST_F(BoxHold, TheChoiceBoxHoldsThePanelUntilItIsAnswered) {
    bool panelHeld = false;
    memplat::Script({[&] { panelHeld = !memplat::Find(State().panel.window)->enabled; }, AnswerChoice(1)});
    qv::AskChoice(State().panel, plat::Icon::Question, "Save?", 1, "_Yes|_No");
    EXPECT_TRUE(panelHeld) << "the panel takes no input while the box is open";
    EXPECT_TRUE(memplat::Find(State().panel.window)->enabled) << "and all of it again afterwards";
    // Given back before the box goes, so that the activation returns to the panel.
    const std::vector<std::string> prefixes = {"BeginModal", "EndModal", "Show dialog", "Destroy dialog"};
    EXPECT_SEQUENCE(prefixes, ({"BeginModal dialog", "Show dialog", "EndModal dialog", "Destroy dialog"}));
}

TEST_F(BoxHold, TheChoiceBoxIsWideEnoughForItsTitle) {
    struct Case {
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"NET ZEMO 2.0 - SCREEN SAVER", "Save changes?"},  // the title is the wider
        {"X", "A line of text that is far wider than the title of this box"},
    };
    for (const Case& c : cases) {
        plat::SetWindowText(State().panel.window, c.title);
        int width = 0;
        memplat::Script({[&] { width = memplat::Find(memplat::TopLevel(plat::WindowClass::Dialog))->rect.Width(); },
                         AnswerChoice(1)});
        qv::AskChoice(State().panel, plat::Icon::Question, c.text, 1, "_Yes|_No|Cancel");
        EXPECT_GE(width, plat::MeasureTitleWidth(c.title)) << c.title;
        EXPECT_GE(width, plat::MeasureText(c.text).Width()) << c.text;
    }
}

TEST(ArrowKeys, LeadToTheControlInTheirDirectionOrNowhere) {
    // The Screen Saver layout's lower section: rows of buttons and the two rockers.
    const std::vector<qv::Box> boxes = {
        {10, 60, 105, 95},     // 0 Test
        {115, 60, 210, 95},    // 1 Select Video
        {10, 105, 105, 140},   // 2 System Mon
        {115, 105, 210, 140},  // 3 Play Location
        {10, 149, 105, 184},   // 4 Password
        {216, 153, 261, 178},  // 5 sound rocker
        {380, 153, 425, 178},  // 6 saver rocker
        {311, 115, 328, 132},  // 7 minutes box
    };
    struct Case {
        size_t from;
        qv::Direction direction;
        std::optional<size_t> to;
    };
    using qv::Direction;
    const Case cases[] = {
        {3, Direction::Down, 5},  // below Play Location, nearest: the sound rocker, not System Mon
        {3, Direction::Left, 2},
        {3, Direction::Up, 1},
        {3, Direction::Right, 7},
        {4, Direction::Right, 5},
        {4, Direction::Up, 2},
        {5, Direction::Right, 6},
        {6, Direction::Right, std::nullopt},
        {0, Direction::Up, std::nullopt},
        {4, Direction::Down, std::nullopt},
        {2, Direction::Down, 4},
        {7, Direction::Left, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::NearestInDirection(boxes, c.from, c.direction), c.to)
            << "from " << c.from << " direction " << static_cast<int>(c.direction);
}

}  // namespace
