// The minutes spinner and box, driven through the event loop as a person would.
#include <gtest/gtest.h>

#include <optional>

#include "base/state.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "protocol/messages.h"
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
        return [code] { memplat::Scroll(State().panel.minutesSpin, code); };
    }
    // The focus comes into the box, then the person types (each is a turn of the event loop).
    static std::vector<Step> Typed(const char* text) {
        return {[] { plat::SetFocus(State().panel.minutesBox); },
                [text] { memplat::Type(State().panel.minutesBox, text); }};
    }
    static std::vector<Step> Then(std::vector<Step> steps, std::vector<Step> more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    }
    // Runs the panel with `steps`, then records the box, the value and the focus, and closes as a newly
    // started copy makes it close: a panel with changes asks first, and is answered "No".
    struct Seen {
        std::string box;
        int value;
        bool focusInBox;
    };
    Seen Run(std::vector<Step> steps) {
        Seen seen{};
        steps.push_back([&] {
            seen = {plat::GetWindowText(State().panel.minutesBox), State().settings.minutesToWait,
                    plat::GetFocus() == State().panel.minutesBox};
        });
        steps.push_back([] { memplat::Post(State().panel.window, qv::PanelSyncMessage, 0, 0); });
        steps.push_back(AnswerChoice(2));
        RunWith("Screen Saver", steps);
        // Without a change the panel yields at once, and the answer is left.
        EXPECT_LE(memplat::ScriptStepsLeft(), 1u);
        memplat::DropScript();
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
        Seen s = Run({[&] { State().settings.minutesToWait = static_cast<std::int16_t>(c.start); }, Arrow(c.code)});
        EXPECT_EQ(s.box, c.box) << c.start << " code " << c.code;
        EXPECT_EQ(s.value, c.value) << c.start << " code " << c.code;
    }
}

TEST_F(Minutes, AFileValueOutside1To99IsShownAsReadAndSteppedFromTheNearestBound) {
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
        std::string before;
        Seen s = Run({[&] { before = plat::GetWindowText(State().panel.minutesBox); }, Arrow(c.code)});
        EXPECT_EQ(before, c.inFile) << "shown as read";
        EXPECT_EQ(s.box, c.box);
        EXPECT_EQ(s.value, c.value);
    }
    // A value that got outside the bounds otherwise is stepped from the nearest bound too.
    SetUp();
    Seen s = Run({[] { State().settings.minutesToWait = -5; }, Arrow(plat::SB_LINEUP)});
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
        {"0", plat::SB_LINEUP, "02", 2, true},  // no number of minutes: the stored 1 is stepped, the focus stays
        {"", plat::SB_LINEUP, "02", 2, true},     {"12", plat::SB_LINEDOWN, "11", 11, false},
        {"99", plat::SB_LINEUP, "99", 99, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Seen s = Run(Then(Typed(c.typed), {Arrow(c.code)}));
        EXPECT_EQ(s.box, c.box) << c.typed;
        EXPECT_EQ(s.value, c.value) << c.typed;
        EXPECT_EQ(s.focusInBox, c.focusInBox) << c.typed;
    }
}

// Up and Down step the minutes each time they are pressed, taking over what was typed first, and the
// focus stays in the box for the next press.
TEST_F(Minutes, UpAndDownInTheBoxStepEachPressAndKeepTheFocus) {
    struct Case {
        bool inBox;
        std::vector<std::uint16_t> keys;
        const char* box;
        int value;
        bool focusInBox;
    };
    using plat::VK_DOWN, plat::VK_UP;
    const Case cases[] = {
        {true, {VK_UP}, "08", 8, true},
        {true, {VK_DOWN}, "06", 6, true},
        {true, {VK_UP, VK_UP, VK_UP, VK_DOWN}, "09", 9, true},
        {false, {VK_UP}, "7", 7, false},  // Up on the Close button: only the typing, taken over on leaving
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<Step> steps = Typed("7");
        if (!c.inBox) steps.push_back([] { plat::SetFocus(State().panel.closeButton); });
        for (std::uint16_t vk : c.keys)
            steps.push_back(
                [&c, vk] { memplat::Key(c.inBox ? State().panel.minutesBox : State().panel.closeButton, vk); });
        Seen s = Run(steps);
        EXPECT_EQ(s.box, c.box) << c.keys.size() << " keys, in box " << c.inBox;
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.focusInBox, c.focusInBox);
    }
}

// The box takes two digits; while the focus stays in it, typing changes only the box.
TEST_F(Minutes, TheBoxTakesTwoDigitsAndTypingAloneChangesOnlyTheBox) {
    struct Case {
        const char* typed;
        const char* box;
    };
    for (Case c : {Case{"7", "7"}, Case{"0", "0"}, Case{"100", "10"}, Case{"abc", ""}, Case{"4a-5", "45"}}) {
        SetUp();
        Seen s = Run(Typed(c.typed));
        EXPECT_EQ(s.box, c.box) << c.typed;
        EXPECT_EQ(s.value, 1) << c.typed;
    }
    SetUp();
    // The box tells the panel of each change with a command of its own id, which settles nothing.
    Seen typed = Run(Then(Typed("0"), {[] {
                              constexpr std::uintptr_t kChanged = 0x0300u << 16;
                              memplat::Post(State().panel.window, plat::WM_COMMAND, kChanged | qv::ID_MINUTES_BOX,
                                            static_cast<std::intptr_t>(State().panel.minutesBox.value));
                          }}));
    EXPECT_EQ(typed.box, "0");
    SetUp();
    Seen s = Run(Then(Typed("0"), {Arrow(plat::SB_PAGEDOWN)}));
    EXPECT_EQ(s.box, "01") << "a click in the shaft shows the stored value again";
}

// When the focus leaves the box, what was typed there is settled: a number from 1 to 99 becomes the
// minutes as typed, a 0 becomes 01, an emptied box shows again what it held (or the stepped minutes);
// a text the person did not change stays as read.
TEST_F(Minutes, LeavingTheBoxSettlesWhatWasTyped) {
    struct Case {
        const char* inFile;
        std::vector<Step> before;  // after the focus came into the box
        const char* typed;
        const char* box;
        int value;
    };
    const Step up = [] { memplat::Key(State().panel.minutesBox, plat::VK_UP); };
    const Case cases[] = {
        {"05", {}, "7", "7", 7},        {"05", {}, "0", "01", 1},   {"05", {}, "00", "01", 1},
        {"05", {}, "", "05", 5},        {"05", {up}, "", "06", 6},  {"150", {}, nullptr, "150", 150},
        {"abc", {}, nullptr, "abc", 0}, {"0", {}, nullptr, "0", 0}, {"abc", {}, "", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inFile << " typed " << (c.typed ? c.typed : "nothing"));
        SetUp();
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile() + "MINUTES TO WAIT = " + c.inFile + "\r\n");
        std::vector<Step> steps = {[] { plat::SetFocus(State().panel.minutesBox); }};
        steps.insert(steps.end(), c.before.begin(), c.before.end());
        if (c.typed) steps.push_back([&c] { memplat::Type(State().panel.minutesBox, c.typed); });
        steps.push_back([] { plat::SetFocus(State().panel.closeButton); });  // Tab, or a click elsewhere
        Seen s = Run(steps);
        EXPECT_EQ(s.box, c.box);
        EXPECT_EQ(s.value, c.value);
    }
}

// A command that comes while the focus is still in the box (Esc, Alt and a letter) settles the typing
// before it acts: a typed 0 is never saved.
TEST_F(Minutes, ACommandWhileTheBoxHasTheFocusSettlesTheTypingFirst) {
    struct Case {
        const char* name;
        Step command;
        bool closes;       // whether the command is the close request
        const char* file;  // the file that holds the typed minutes afterwards
    };
    const Case cases[] = {
        {"Esc, then Yes", [] { memplat::Key(State().panel.minutesBox, plat::VK_ESCAPE); }, true,
         "C:\\WINDOWS\\TARVOLT.INI"},
        {"the saver tested", ClickPanel(qv::ID_TEST), false, "C:\\WINDOWS\\QV_TEST.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile() + "MINUTES TO WAIT = 05\r\n");
        std::vector<Step> steps = Typed("0");
        steps.push_back(c.command);
        // Closing: the question (the typed minutes are a change) answered with Yes.
        if (!c.closes) steps.push_back(ClickPanel(qv::ID_CLOSE));
        steps.push_back(AnswerChoice(1));
        RunWith("Screen Saver", steps);
        const std::optional<std::string> saved = memplat::File(c.file);
        ASSERT_TRUE(saved);
        EXPECT_NE(saved->find("\r\nMINUTES TO WAIT = 01\r\n"), std::string::npos) << *saved;
    }
}

TEST_F(Minutes, ScrollNotificationsFromOtherWindowsChangeNothing) {
    Seen s = Run({[] {
        memplat::Post(State().panel.window, plat::WM_VSCROLL, plat::SB_LINEUP,
                      static_cast<std::intptr_t>(State().panel.closeButton.value));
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
