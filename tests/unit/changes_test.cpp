// The close question comes only when a value or a rocker differs from what the panel read.
#include <gtest/gtest.h>

#include "base/state.h"
#include "panel/controls.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

// Runs the whole program on a settings file in the in-memory file system and watches whether
// closing the panel brings up the save question. The helpers below only build steps; RunWith plays
// them in order, and each looks up its window when it is played, because no panel or box exists
// yet while the lists are put together. What counts is the difference from the values read at the
// start, not whether something was touched, so a change that is undone must close in silence.
const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

// Finds the dialog open at the moment of the call, so it is of use only inside a step.
plat::Window Box() {
    return memplat::TopLevel(plat::WindowClass::Dialog);
}
Step ClickInBox(std::uint16_t id) {
    return [id] { memplat::ClickId(Box(), id); };
}
Step EscInBox() {
    return [] { memplat::Key(Box(), plat::VK_ESCAPE); };
}
Step Arrow(std::uint16_t code) {
    return [code] { memplat::Scroll(State().panel.minutesSpin, code); };
}
Step KeyInMinutes(std::uint16_t vk) {
    return [vk] { memplat::Key(State().panel.minutesBox, vk); };
}
Step FocusMinutes() {
    return [] { plat::SetFocus(State().panel.minutesBox); };
}
// The step keeps the pointer, not the text, so the text must live until the step is played; string
// literals do.
Step TypeMinutes(const char* text) {
    return [text] { memplat::Type(State().panel.minutesBox, text); };
}

class Changes : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The lower-case "random" matters: choosing the preselected entry stores "Random", which
        // differs from what was read. "PRN/COM" is what Both stands for, so choosing that again
        // changes nothing.
        memplat::PutFile(kIni, MinimalSettingsFile() +
                                   "MINUTES TO WAIT = 05\r\n"
                                   "MOVE VIDEO WINDOW DURRING PLAY = random\r\n"
                                   "CHECK I/O PORTS = PRN/COM\r\n"
                                   "USE PASSWORD = NO\r\n");
    }
};

TEST_F(Changes, CloseAsksOnlyWhenAValueOrARockerDiffersFromWhatWasRead) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool asked;
    };
    const Step sound = ClickPanel(qv::ID_SOUND_ROCKER), saver = ClickPanel(qv::ID_SAVER_ROCKER);
    // Cancel in the password box does not take back its rocker: flipped once, it still brings the
    // question; flipped twice, it does not. The minutes are compared by value, so typing 05 over
    // the stored 05 is no change, while 07 is one.
    const Case cases[] = {
        {"nothing", {}, false},
        {"through the minutes box", {FocusMinutes(), ClickPanel(qv::ID_TEST)}, false},
        {"Sound twice", {sound, sound}, false},
        {"Saver twice", {saver, saver}, false},
        {"Sound once", {sound}, true},
        {"Saver once", {saver}, true},
        {"Play Location, Esc", {ClickPanel(qv::ID_PLAY_LOCATION), EscInBox()}, false},
        // The stored "random" becomes "Random": what was read differs.
        {"Play Location, the preselected Random", {ClickPanel(qv::ID_PLAY_LOCATION), AnswerChoice(2)}, true},
        {"System Mon, the preselected Both", {ClickPanel(qv::ID_SYSTEM_MON), AnswerChoice(3)}, false},
        {"Play Location, Center", {ClickPanel(qv::ID_PLAY_LOCATION), AnswerChoice(1)}, true},
        {"System Mon, Esc", {ClickPanel(qv::ID_SYSTEM_MON), EscInBox()}, false},
        {"System Mon, None", {ClickPanel(qv::ID_SYSTEM_MON), AnswerChoice(4)}, true},
        {"up and down", {Arrow(plat::SB_LINEUP), Arrow(plat::SB_LINEDOWN)}, false},
        {"up", {Arrow(plat::SB_LINEUP)}, true},
        {"the Up key", {FocusMinutes(), KeyInMinutes(plat::VK_UP)}, true},
        {"the value typed again", {FocusMinutes(), TypeMinutes("05"), ClickPanel(qv::ID_TEST)}, false},
        {"another value typed", {FocusMinutes(), TypeMinutes("07"), ClickPanel(qv::ID_TEST)}, true},
        {"the password rocker twice, Cancel",
         {ClickPanel(qv::ID_PASSWORD), ClickInBox(404), ClickInBox(404), ClickInBox(plat::IDCANCEL), AnswerChoice(1)},
         false},
        {"the password rocker once, Cancel",
         {ClickPanel(qv::ID_PASSWORD), ClickInBox(404), ClickInBox(plat::IDCANCEL), AnswerChoice(1)},
         true},
        {"the saver tested", {ClickPanel(qv::ID_TEST)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once for the whole test, so each row calls it again for a
        // fresh program and file. The count of one "Destroy panel" below also needs a log that
        // starts anew with each row.
        SetUp();
        std::vector<Step> steps = c.steps;
        steps.push_back(ClickPanel(qv::ID_CLOSE));
        std::vector<std::string> question;
        // Added to every row, even where no question is expected: if it is left over, none came.
        // The lines are read before answer 2, No, closes the box.
        steps.push_back([&] {
            question = BoxLines();
            AnswerChoice(2)();
        });
        EXPECT_EQ(RunWith("Screen Saver", steps), 0);
        // Without a question the panel closes before the answering step.
        EXPECT_EQ(memplat::ScriptStepsLeft(), c.asked ? 0u : 1u);
        // A step left over from a silent close must not be played in the next row's run.
        memplat::DropScript();
        if (c.asked) {
            EXPECT_EQ(question, (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
        }
        // With or without a question, the panel must have closed, and only once.
        EXPECT_EQ(memplat::LogLines({"Destroy panel"}).size(), 1u);
    }
}

// After Cancel the panel keeps its changes and asks again; undoing the change then asks nothing.
TEST_F(Changes, UndoingAChangeAfterCancelClosesWithoutAQuestion) {
    // The same step serves twice: the first flip makes the change and the second, after Cancel,
    // undoes it.
    const Step sound = ClickPanel(qv::ID_SOUND_ROCKER);
    std::vector<std::string> first;
    EXPECT_EQ(RunWith("", {sound, ClickPanel(qv::ID_CLOSE),
                           [&] {
                               // Read first, because answer 3, Cancel, takes the box away and
                               // leaves the panel open with its change.
                               first = BoxLines();
                               AnswerChoice(3)();
                           },
                           sound, ClickPanel(qv::ID_CLOSE)}),
              0);
    EXPECT_EQ(first.size(), 2u);
    // Both closes share one log, so a single dialog means that the second close asked nothing.
    EXPECT_EQ(memplat::LogLines({"Create Dialog"}).size(), 1u) << "one question only";
    // The whole text is compared with what SetUp wrote, so even a rewritten "random" would show.
    EXPECT_EQ(memplat::File(kIni), MinimalSettingsFile() +
                                       "MINUTES TO WAIT = 05\r\n"
                                       "MOVE VIDEO WINDOW DURRING PLAY = random\r\n"
                                       "CHECK I/O PORTS = PRN/COM\r\n"
                                       "USE PASSWORD = NO\r\n")
        << "nothing saved";
}

}  // namespace
