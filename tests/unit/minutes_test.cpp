// The minutes spinner and box, driven through the event loop as a person would.
#include <gtest/gtest.h>

#include "base/state.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

class Minutes : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile());
    }
    static Step Arrow(std::uint16_t code) {
        return [code] { memplat::Scroll(qv::Panel.minutesSpin, code); };
    }
    static Step Typed(const char* text) {
        return [text] {
            plat::SetFocus(qv::Panel.minutesBox);
            memplat::Type(qv::Panel.minutesBox, text);
        };
    }
    // Runs the panel with `steps`, then records the box, the value and the focus, and closes with No.
    struct Seen {
        std::string box;
        int value;
        bool focusInBox;
    };
    Seen Run(std::vector<Step> steps) {
        Seen seen{};
        steps.push_back([&] {
            seen = {plat::GetWindowText(qv::Panel.minutesBox), qv::Settings.minutesToWait,
                    plat::GetFocus() == qv::Panel.minutesBox};
            plat::SetFocus(qv::Panel.closeButton);
        });
        steps.push_back(ClickPanel(qv::ID_CLOSE));
        steps.push_back(AnswerChoice(2));
        RunWith("Screen Saver", steps);
        return seen;
    }
};

TEST_F(Minutes, ArrowsStepWithinOneTo99AndShowTwoDigits) {
    struct Case {
        int start;
        std::uint16_t code;
        const char* box;
        int value;
    };
    const Case cases[] = {
        {99, plat::SB_LINEUP, "99", 99},  {1, plat::SB_LINEDOWN, "01", 1}, {9, plat::SB_LINEUP, "10", 10},
        {10, plat::SB_LINEDOWN, "09", 9}, {5, plat::SB_PAGEUP, "05", 5},   {5, plat::SB_THUMBPOSITION, "05", 5},
    };
    for (const Case& c : cases) {
        SetUp();
        Seen s = Run({[&] { qv::Settings.minutesToWait = static_cast<std::int16_t>(c.start); }, Arrow(c.code)});
        EXPECT_EQ(s.box, c.box) << c.start << " code " << c.code;
        EXPECT_EQ(s.value, c.value) << c.start << " code " << c.code;
    }
}

TEST_F(Minutes, AFileValueOutside1To99IsShownAndSteppedFromTheNearestBound) {
    struct Case {
        const char* inFile;
        std::uint16_t code;
        const char* box;
        int value;
    };
    const Case cases[] = {
        {"-5", plat::SB_LINEUP, "02", 2},  {"150", plat::SB_LINEDOWN, "98", 98}, {"150", plat::SB_LINEUP, "99", 99},
        {"0", plat::SB_LINEDOWN, "01", 1}, {"40000", plat::SB_PAGEUP, "99", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inFile);
        SetUp();
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile() + "MINUTES TO WAIT = " + c.inFile + "\r\n");
        Seen s = Run({Arrow(c.code)});
        EXPECT_EQ(s.box, c.box);
        EXPECT_EQ(s.value, c.value);
    }
    // A value that got outside the bounds otherwise is stepped from the nearest bound too.
    SetUp();
    Seen s = Run({[] { qv::Settings.minutesToWait = -5; }, Arrow(plat::SB_LINEUP)});
    EXPECT_EQ(s.box, "02");
}

TEST_F(Minutes, TypedTextIsTakenOverByAnArrowClick) {
    struct Case {
        const char* typed;
        std::uint16_t code;
        const char* box;
        int value;
        bool focusInBox;
    };
    const Case cases[] = {
        {"7", plat::SB_LINEUP, "08", 8, false},   {"7", plat::SB_LINEDOWN, "06", 6, false},
        {"0", plat::SB_LINEUP, "02", 2, true},  // invalid: the stored 1 is stepped, the focus stays
        {"2.9", plat::SB_LINEUP, "03", 3, false}, {"  12", plat::SB_LINEDOWN, "11", 11, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Seen s = Run({Typed(c.typed), Arrow(c.code)});
        EXPECT_EQ(s.box, c.box) << c.typed;
        EXPECT_EQ(s.value, c.value) << c.typed;
        EXPECT_EQ(s.focusInBox, c.focusInBox) << c.typed;
    }
}

TEST_F(Minutes, UpAndDownInTheBoxActAsTheArrows) {
    struct Case {
        bool inBox;
        std::uint16_t vk;
        const char* box;
        int value;
        bool focusInBox;
    };
    const Case cases[] = {
        {true, plat::VK_UP, "08", 8, false},
        {true, plat::VK_DOWN, "06", 6, false},
        {false, plat::VK_UP, "7", 1, false},  // Up on the Close button leaves the minutes alone
    };
    for (const Case& c : cases) {
        SetUp();
        Seen s = Run({Typed("7"), [&] {
                          if (!c.inBox) plat::SetFocus(qv::Panel.closeButton);
                          memplat::Key(c.inBox ? qv::Panel.minutesBox : qv::Panel.closeButton, c.vk);
                      }});
        EXPECT_EQ(s.box, c.box) << c.vk << " in box " << c.inBox;
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.focusInBox, c.focusInBox);
    }
}

TEST_F(Minutes, TypingAloneChangesOnlyTheBox) {
    for (const char* typed : {"7", "0", "100", "abc"}) {
        SetUp();
        Seen s = Run({Typed(typed)});
        EXPECT_EQ(s.box, typed);
        EXPECT_EQ(s.value, 1) << typed;
    }
    SetUp();
    Seen s = Run({Typed("abc"), Arrow(plat::SB_PAGEDOWN)});
    EXPECT_EQ(s.box, "01") << "a click in the shaft shows the stored value again";
}

TEST_F(Minutes, ScrollNotificationsFromOtherWindowsChangeNothing) {
    Seen s = Run({[] {
        memplat::Post(qv::Panel.panel, plat::WM_VSCROLL, plat::SB_LINEUP,
                      static_cast<std::intptr_t>(qv::Panel.closeButton.value));
    }});
    EXPECT_EQ(s.box, "01");
    EXPECT_EQ(s.value, 1);
}

TEST(MinutesParsing, OnlyOneTo99IsANumberOfMinutes) {
    memplat::Reset();
    plat::WindowSpec params;
    params.kind = plat::WindowClass::Edit;
    plat::Window box = plat::CreateWindow(params);
    struct Case {
        const char* text;
        int value;
    };
    for (Case c : {Case{"1", 1}, Case{"99", 99}, Case{"0", 999}, Case{"100", 999}, Case{"abc", 999}, Case{"-3", 999},
                   Case{" 42x", 42}}) {
        memplat::Type(box, c.text);
        EXPECT_EQ(qv::ParseMinutes(box), c.value) << c.text;
    }
}

}  // namespace
