// Boxes that cannot be made (the window system refuses the window): the system's message box asks
// instead, and where no box can be shown at all the person still has a way out of the panel.
#include <gtest/gtest.h>

#include "base/state.h"
#include "dialogs/choice.h"
#include "dialogs/play_choices.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

class BoxFallback : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        memplat::PutFile(kIni, MinimalSettingsFile());
        memplat::S().unmakeableBoxes = -1;
    }
    static size_t Count(const std::string& prefix) { return memplat::LogLines({prefix}).size(); }
    static bool Saved() { return Count("ReplaceFile C:\\WINDOWS\\TARVOLT.INI.NEW -> C:\\WINDOWS\\TARVOLT.INI") == 1; }
    // The system's box answers each question with the next of `answers`; what it was asked is kept.
    void SystemBoxAnswers(std::vector<int> answers) {
        memplat::S().systemChoiceAnswer = [this, answers, n = size_t{0}](const plat::Text& text,
                                                                         plat::SystemButtons buttons) mutable {
            asked_.push_back({text, buttons});
            return n < answers.size() ? answers[n++] : 0;
        };
    }
    std::vector<std::pair<plat::Text, plat::SystemButtons>> asked_;
};

TEST_F(BoxFallback, TheCloseQuestionIsAskedInTheSystemsBoxWithItsButtons) {
    struct Case {
        const char* name;
        std::vector<int> answers;  // one per close, the last one ends the program
        bool saved;
    };
    const Case cases[] = {{"Yes", {1}, true}, {"No", {2}, false}, {"Cancel, then No", {3, 2}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        asked_.clear();
        SystemBoxAnswers(c.answers);
        std::vector<Step> steps = {ClickPanel(qv::ID_SOUND_ROCKER)};
        for (size_t i = 0; i < c.answers.size(); ++i) steps.push_back(ClickPanel(qv::ID_CLOSE));
        EXPECT_EQ(RunWith("", steps), 0);
        ASSERT_EQ(asked_.size(), c.answers.size());
        EXPECT_EQ(asked_[0].first, "You have made changes.\nDo you wish to save them?");
        EXPECT_EQ(asked_[0].second, plat::SystemButtons::YesNoCancel);
        EXPECT_EQ(Count("SystemChoice \"NET ZEMO XXXXX - MASTER CONTROL\""), c.answers.size()) << "titled as the box";
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Count("Destroy panel"), 1u);
    }
}

// With a change, no close request may be refused for good: the first keeps the panel and its changes
// (the person hears a beep), the next closes it without saving.
TEST_F(BoxFallback, WithNoBoxAtAllTheFirstCloseKeepsThePanelAndTheNextClosesWithoutSaving) {
    struct Case {
        const char* name;
        Step request;
    };
    const Case cases[] = {
        {"Close", ClickPanel(qv::ID_CLOSE)},
        {"Esc", [] { memplat::Key(State().panel.closeButton, plat::VK_ESCAPE); }},
        {"WM_CLOSE", [] { memplat::Post(State().panel.window, plat::WM_CLOSE); }},
        {"log-off", [] { EXPECT_FALSE(memplat::QueryEndSession()) << "a change is unsaved"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool openAfterFirst = false;
        size_t beeps = 0;
        EXPECT_EQ(RunWith("", {ClickPanel(qv::ID_SOUND_ROCKER), c.request,
                               [&] {
                                   openAfterFirst = plat::IsWindow(State().panel.window);
                                   beeps = Count("Beep");
                               },
                               c.request}),
                  0);
        EXPECT_TRUE(openAfterFirst) << "the first request closed the panel";
        EXPECT_EQ(beeps, 1u);
        EXPECT_FALSE(Saved());
        EXPECT_EQ(memplat::File(kIni), MinimalSettingsFile()) << "nothing is written";
        EXPECT_EQ(Count("SystemChoice"), 2u) << "the system's box was tried each time";
    }
}

TEST_F(BoxFallback, AChoiceTheSystemsBoxCannotOfferIsToldAndChangesNothing) {
    qv::BuildTitles(State().panel, "XXXXX");
    State().settings.MoveVideoWindow = "Random";
    for (bool systemBoxShows : {true, false}) {
        SCOPED_TRACE(systemBoxShows ? "the system's box shows" : "no box shows");
        asked_.clear();
        SystemBoxAnswers(systemBoxShows ? std::vector<int>{1} : std::vector<int>{});
        qv::ChoosePlayLocation(State().panel, State().settings);
        EXPECT_EQ(State().settings.MoveVideoWindow, "Random");
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].second, plat::SystemButtons::Ok);
        EXPECT_NE(asked_[0].first.find("Video playback location:\n - Always Centered"), std::string::npos);
        EXPECT_NE(asked_[0].first.find("This choice cannot be offered now; nothing is changed."), std::string::npos);
    }
    // A box of the program's own again once it can be made.
    memplat::S().unmakeableBoxes = 0;
    asked_.clear();
    memplat::Script({AnswerChoice(3)});
    qv::ChoosePlayLocation(State().panel, State().settings);
    EXPECT_EQ(State().settings.MoveVideoWindow, "Tiled");
    EXPECT_TRUE(asked_.empty());
}

}  // namespace
