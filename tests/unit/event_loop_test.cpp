// The event loop's tests in their order, and the close prompt.
#include <gtest/gtest.h>

#include <optional>

#include "app/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "protocol/messages.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using plat::WindowClass;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

class EventLoop : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        memplat::PutFile(kIni, MinimalSettingsFile());
        memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
    }
    static Step PostToPanel(std::uint16_t message, std::uintptr_t wParam = 0) {
        return [message, wParam] { memplat::Post(qv::Panel.panel, message, wParam, 0); };
    }
    static size_t Count(const std::string& prefix) { return memplat::LogLines({prefix}).size(); }
    static bool Saved() { return Count("ReplaceFile C:\\WINDOWS\\TARVOLT.INI.NEW -> C:\\WINDOWS\\TARVOLT.INI") == 1; }
};

TEST_F(EventLoop, ClosePromptAsksAboutChangesAndActsOnEachAnswer) {
    struct Case {
        const char* name;
        std::vector<int> answers;   // one per close, the last one ends the program
        bool saved;
    };
    const Case cases[] = {
        {"Yes", {1}, true},
        {"No", {2}, false},
        {"Cancel, then No", {3, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<std::string> lines, buttons, defaults;
        std::vector<Step> steps = {ClickPanel(qv::ID_SOUND_ROCKER)};
        for (int answer : c.answers) {
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            steps.push_back([&, answer] {
                lines = BoxLines();
                buttons = BoxButtons();
                defaults.push_back(BoxDefault());
                AnswerChoice(answer)();
            });
        }
        RunWith("", steps);
        EXPECT_EQ(lines, (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
        EXPECT_EQ(buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
        EXPECT_EQ(defaults, std::vector<std::string>(c.answers.size(), "&Yes"));
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Count("Broadcast 0x9999"), 2u) << "the announcement and one on closing; none after Cancel";
        EXPECT_EQ(Count("Destroy panel"), 1u);
        EXPECT_EQ(memplat::File(kIni)->find("PLAY SOUNDTRACK = NO") != std::string::npos, c.saved);
    }
}

TEST_F(EventLoop, CloseRequestsWithoutChangesCloseWithoutAQuestion) {
    struct Case {
        const char* name;
        Step request;
    };
    const Case cases[] = {
        {"Close button", ClickPanel(qv::ID_CLOSE)},
        {"Esc", [] { memplat::Key(qv::Panel.closeButton, plat::VK_ESCAPE); }},
        {"system menu Close", PostToPanel(plat::WM_SYSCOMMAND, plat::SC_CLOSE)},
        {"WM_CLOSE from outside", PostToPanel(plat::WM_CLOSE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ(RunWith("", {c.request}), 0);
        EXPECT_EQ(Count("Create Dialog"), 0u);
        EXPECT_EQ(Count("Destroy panel"), 1u);
        EXPECT_FALSE(Saved());
    }
}

TEST_F(EventLoop, AnotherPanelsAnnouncementClosesWithoutAskingButOurOwnHandleIsIgnored) {
    std::vector<Step> steps = {
        ClickPanel(qv::ID_SOUND_ROCKER),
        [] { memplat::Post(qv::Panel.panel, qv::PanelSyncMessage, qv::Panel.panel.value, 0); },
        [] { EXPECT_TRUE(plat::IsWindow(qv::Panel.panel)) << "own handle ignored"; },
        PostToPanel(qv::PanelSyncMessage, 0),
    };
    RunWith("", steps);
    EXPECT_EQ(Count("Create Dialog"), 0u) << "unsaved changes are dropped without a question";
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Count("Broadcast 0x9999"), 2u) << "it announces its own close in turn";
    EXPECT_EQ(Count("Destroy panel"), 1u);
}

TEST_F(EventLoop, AnnouncementReachingAnotherWindowOfTheThreadIsIgnored) {
    plat::Window ime = plat::FindWindowByTitle("Default IME");
    RunWith("", {[ime] { memplat::Post(ime, qv::PanelSyncMessage, 0, 0); },
                 [] { EXPECT_TRUE(plat::IsWindow(qv::Panel.panel)); }, ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(Count("Destroy panel"), 1u);
}

TEST_F(EventLoop, FocusOnTheMinutesBoxCountsAsAChange) {
    std::string asked;
    RunWith("", {[] { plat::SetFocus(qv::Panel.minutesBox); }, ClickPanel(qv::ID_CLOSE),
                 [&] {
                     asked = BoxLines().front();
                     AnswerChoice(2)();
                 }});
    EXPECT_EQ(asked, "You have made changes.");
}

TEST_F(EventLoop, F1OpensTheHelpContents) {
    RunWith("", {[] { memplat::Key(qv::Panel.closeButton, plat::VK_F1); }, ClickPanel(qv::ID_CLOSE)});
    EXPECT_SEQUENCE({"WinHelp"}, ({"WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3", "WinHelp panel C:\\NETZEMO\\TARVOLT.HLP 2"}));
}

TEST_F(EventLoop, StreamOnTheCommandLineIsBroadcastOnce) {
    RunWith("open Stream now", {ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(Count("Broadcast 0xAAAA 0 0"), 1u);
    EXPECT_EQ(qv::Program.StartCommand, "");
}

TEST_F(EventLoop, NoAfterSwitchingTheSaverOnDiscardsTheSwitch) {
    RunWith("", {ClickPanel(qv::ID_SAVER_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(2)});
    EXPECT_EQ(qv::Rockers.saverRockerState, 1) << "no saver was running at start";
}

TEST_F(EventLoop, AFailedSaveKeepsThePanelOpenWithItsChanges) {
    memplat::S().fault = memplat::FileFault::Replace;
    memplat::S().faultCount = 1;
    std::vector<std::string> message;
    RunWith("", {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(1),
                 [&] {
                     message = BoxLines();
                     AnswerChoice(1)();
                 },
                 [] { EXPECT_TRUE(plat::IsWindow(qv::Panel.panel)); }, ClickPanel(qv::ID_CLOSE), AnswerChoice(1)});
    EXPECT_EQ(message, (std::vector<std::string>{"The settings could not be saved.", "C:\\WINDOWS\\TARVOLT.INI"}));
    EXPECT_EQ(Count("Destroy panel"), 1u);
    EXPECT_NE(memplat::File(kIni)->find("PLAY SOUNDTRACK = NO"), std::string::npos) << "the second save went through";
    EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
}

// Whatever step of the save fails, the user hears of it, the file stays as it was, the panel stays
// open with its changes and a later save goes through; a target that is busy only briefly saves at once.
TEST_F(EventLoop, EveryKindOfSaveFaultIsReportedAndKeepsThePanelOpenWithItsChanges) {
    using F = memplat::FileFault;
    struct Case {
        const char* name;
        F fault;
        int times;    // how often the fault strikes; -1 for the whole first save
        bool fails;   // whether the first save fails
    };
    const Case cases[] = {
        {"create", F::Create, 1, true},    {"write", F::Write, 1, true},
        {"flush", F::Flush, 1, true},      {"close", F::Close, 1, true},
        {"replace", F::Replace, 1, true},  {"target held open", F::Busy, -1, true},
        {"target held open briefly", F::Busy, 3, false},
    };
    const std::string old = MinimalSettingsFile();
    const std::vector<std::string> question = {"You have made changes.", "Do you wish to save them?"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::S().fault = c.fault;
        memplat::S().faultCount = c.times;
        struct Seen {
            std::vector<std::string> message, secondQuestion;
            std::optional<std::string> file;
            bool temporaryLeft = true, panelOpen = false;
            std::uint8_t sound = 0;
            bool changed = false;
        } seen;
        std::vector<Step> steps = {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(1)};
        if (c.fails) {
            steps.push_back([&] {
                seen.message = BoxLines();
                seen.file = memplat::File(kIni);
                seen.temporaryLeft = memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value();
                memplat::S().fault = F::None;   // the cause has gone away
                AnswerChoice(1)();
            });
            steps.push_back([&] {
                seen.panelOpen = plat::IsWindow(qv::Panel.panel);
                seen.sound = qv::Settings.soundRockerState;
                seen.changed = qv::Program.SettingsChanged;
            });
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            steps.push_back([&] {
                seen.secondQuestion = BoxLines();
                AnswerChoice(1)();
            });
        }
        EXPECT_EQ(RunWith("", steps), 0);
        if (c.fails) {
            EXPECT_EQ(seen.message, (std::vector<std::string>{"The settings could not be saved.", kIni}));
            EXPECT_EQ(seen.file, old) << "the failed save left the old file byte for byte";
            EXPECT_FALSE(seen.temporaryLeft) << "the failed save left its temporary file";
            EXPECT_TRUE(seen.panelOpen);
            EXPECT_EQ(seen.sound, 1) << "the Sound change is still there";
            EXPECT_TRUE(seen.changed);
            EXPECT_EQ(seen.secondQuestion, question) << "closing again asks again";
        }
        EXPECT_EQ(Count("Create Dialog"), c.fails ? 3u : 1u) << "the question, the message, the question again";
        EXPECT_EQ(Count("Destroy panel"), 1u);
        const std::optional<std::string> saved = memplat::File(kIni);
        ASSERT_TRUE(saved);
        EXPECT_NE(saved->find("\r\nPLAY SOUNDTRACK = NO\r\n"), std::string::npos) << "the change was saved in the end";
        EXPECT_EQ(*saved, qv::SettingsFileBytes()) << "the whole file, as the writer lays it out";
        EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
    }
}

}  // namespace
