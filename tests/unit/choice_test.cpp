// The choice box: its text and button parsing, and answers without a button.
#include <gtest/gtest.h>

#include "base/state.h"
#include "dialogs/choice.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// A bar ends a line and a backslash makes the next character plain, so a\|b is the single line
// a|b. A backslash at the very end has nothing to act on and stays. An empty text gives one empty
// line, not an empty list.
TEST(ChoiceParsing, TextSplitsAtBarsAndBackslashesMakeCharactersLiteral) {
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"one", {"one"}},   {"a|b|c", {"a", "b", "c"}},     {"a||b", {"a", "", "b"}},
        {"a\\|b", {"a|b"}}, {"C:\\\\X\\\\Y", {"C:\\X\\Y"}}, {"end\\", {"end\\"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::ChoiceLines(c.text), c.lines) << c.text;
    // A line is cut at 1000 characters: 1200 go in and 1000 come out.
    EXPECT_EQ(qv::ChoiceLines(std::string(1200, 'x')).front().size(), 1000u);
    // The escaping helper must undo exactly what the parser does. A path with a bar inside and a
    // backslash at its end comes back as one unchanged line.
    EXPECT_EQ(qv::ChoiceLines(qv::LiteralChoiceText("C:\\A|B\\")), (Lines{"C:\\A|B\\"}));
}

// An underscore marks the access key and becomes an ampersand. An ampersand in the caption is
// doubled so that it shows as itself, and of ten buttons the first eight count.
TEST(ChoiceParsing, ButtonsSplitAtBarsWithAccessKeysAndAtMostEight) {
    EXPECT_EQ(qv::ChoiceButtons("Yes|No|Cancel"), (Lines{"Yes", "No", "Cancel"}));
    EXPECT_EQ(qv::ChoiceButtons("NET _ZEMO|_Tarvolt|V_antrel|_Cancel"),
              (Lines{"NET &ZEMO", "&Tarvolt", "V&antrel", "&Cancel"}));
    EXPECT_EQ(qv::ChoiceButtons("R&D"), (Lines{"R&&D"}));
    EXPECT_EQ(qv::ChoiceButtons("1|2|3|4|5|6|7|8|9|10").size(), 8u);
}

// Answers count from 1. A Cancel button is found even with an access key mark, which gives 4 in
// the second list. Without one the default passed in is the answer, here 2.
TEST(ChoiceParsing, ClosingWithoutAButtonAnswersCancelOrTheDefault) {
    EXPECT_EQ(qv::ChoiceCancelAnswer(qv::ChoiceButtons("Yes|No|Cancel"), 1), 3);
    EXPECT_EQ(qv::ChoiceCancelAnswer(qv::ChoiceButtons("NET _ZEMO|_Tarvolt|V_antrel|_Cancel"), 1), 4);
    EXPECT_EQ(qv::ChoiceCancelAnswer(qv::ChoiceButtons("Center|Random|Tiled|Full"), 2), 2);
}

class ChoiceBox : public ProgramTest {};

TEST_F(ChoiceBox, ShowsIconLinesAndButtonsAndAnswersEachWayOfClosing) {
    struct Case {
        const char* name;
        Step act;
        int expected;
    };
    auto box = [] { return memplat::TopLevel(plat::WindowClass::Dialog); };
    // The box is asked with default 2 and has no Cancel button, so Enter, Esc and the system menu
    // all answer 2. The click takes 3, so it cannot be mistaken for the default.
    const Case cases[] = {
        {"click", AnswerChoice(3), 3},
        {"Enter", [box] { memplat::Key(box(), 0x0D); }, 2},
        {"Esc", [box] { memplat::Key(box(), plat::VK_ESCAPE); }, 2},
        {"system menu", [box] { memplat::Post(box(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memplat::Reset();
        // Sets the title by hand, as this test stands no panel up. The box is expected to show it
        // as its caption.
        qv::PanelTitle(State().panel, qv::PanelLayout::Master) = "NET ZEMO XXXXX - MASTER CONTROL";
        plat::Icon icon = plat::Icon::None;
        std::string caption;
        // The icon and caption are read before the row's action, because the action closes the box
        // and its windows go with it.
        memplat::Script({[&] {
            // SS_ICON shares its bits with other static styles, so all of its bits are compared. A
            // test for any common bit would also match right-aligned text.
            for (auto& [h, w] : memplat::S().windows)
                if (w.parent == box() && (w.style & plat::SS_ICON) == plat::SS_ICON) icon = w.icon;
            caption = memplat::Find(box())->text;
            c.act();
        }});
        EXPECT_EQ(qv::AskChoice(State().panel, plat::Icon::Question, "Video playback location:| - Always Centered", 2,
                                "Center|Random|Tiled|Full"),
                  c.expected);
        EXPECT_EQ(icon, plat::Icon::Question);
        EXPECT_EQ(caption, "NET ZEMO XXXXX - MASTER CONTROL");
        EXPECT_FALSE(memplat::TopLevel(plat::WindowClass::Dialog)) << "the box is gone";
    }
}

// The message is queued before the box is asked for. The answer has to come from the script's
// step, and the queue must be empty afterwards.
TEST_F(ChoiceBox, DrainsWaitingMessagesBeforeItShows) {
    plat::Window ime = plat::FindWindowByTitle("Default IME");
    memplat::Post(ime, plat::WM_COMMAND, 101, 0);  // would answer the box if it were still waiting
    memplat::Script({AnswerChoice(1)});
    EXPECT_EQ(qv::AskChoice(State().panel, plat::Icon::Exclamation, "x", 1, "_OK|Other"), 1);
    EXPECT_TRUE(memplat::S().queue.empty());
}

}  // namespace
