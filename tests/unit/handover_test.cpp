// The hand-over between copies: what a running panel answers a newly started copy and what it does
// then, what the new copy does with each answer, the copies that die on the way, and the session's
// end at log-off.
#include <gtest/gtest.h>

#include <deque>
#include <utility>

#include "app/handover.h"
#include "base/state.h"
#include "panel/controls.h"
#include "protocol/messages.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using plat::HandOverAnswer;
using plat::HandOverRequest;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

class HandOver : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        memplat::PutFile(kIni, MinimalSettingsFile());
    }
    static size_t Count(const std::string& prefix) { return memplat::LogLines({prefix}).size(); }
    static bool Saved() { return Count("ReplaceFile C:\\WINDOWS\\TARVOLT.INI.NEW -> C:\\WINDOWS\\TARVOLT.INI") == 1; }
    // A step that asks the running panel as a newly started copy does and keeps the answer.
    static Step Ask(HandOverRequest request, HandOverAnswer* answer) {
        return [request, answer] { *answer = memplat::RequestHandOver(request); };
    }
    // The new copy's panel is ready, then shown: the running panel steps aside, then ends.
    static Step NewPanelShown(std::vector<HandOverAnswer>* answers) {
        return [answers] {
            answers->push_back(memplat::RequestHandOver(HandOverRequest::StepAside));
            answers->push_back(memplat::RequestHandOver(HandOverRequest::End));
        };
    }
    static const std::vector<HandOverAnswer>& SteppedAsideAndEnded() {
        static const std::vector<HandOverAnswer> answers = {HandOverAnswer::Released, HandOverAnswer::Yield};
        return answers;
    }
};

// ---- the running panel's answers ---------------------------------------------------------------

// Idle, it yields at once; with unsaved changes it brings its close question forward and the copy
// asks for the outcome; with a box of its own open it brings the box forward and stays. A panel that
// closes does its close, then waits on the screen for the new copy's panel, steps aside while that
// is shown, and only then ends.
TEST_F(HandOver, TheRunningPanelYieldsAsksFirstOrStaysWithItsBox) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> clicks;  // before the request
        HandOverAnswer answer;
        int reply;              // to the close question (0: none) or, for a box, to the box
        HandOverAnswer status;  // asked once the question or box is answered
        bool closes, saved;
    };
    const Case cases[] = {
        {"idle", {}, HandOverAnswer::Yield, 0, HandOverAnswer::Released, true, false},
        {"unsaved, Yes", {qv::ID_SOUND_ROCKER}, HandOverAnswer::Asking, 1, HandOverAnswer::Released, true, true},
        {"unsaved, No", {qv::ID_SOUND_ROCKER}, HandOverAnswer::Asking, 2, HandOverAnswer::Released, true, false},
        {"unsaved, Cancel", {qv::ID_SOUND_ROCKER}, HandOverAnswer::Asking, 3, HandOverAnswer::Kept, false, false},
        // "Random", not the preselected button: a change, so that the later close asks.
        {"a choice box open", {qv::ID_PLAY_LOCATION}, HandOverAnswer::Busy, 2, HandOverAnswer::Kept, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HandOverAnswer answer{}, whileOpen{}, after{};
        std::vector<HandOverAnswer> ends;
        std::string asked, front;
        std::vector<Step> steps;
        for (std::uint16_t id : c.clicks) steps.push_back(ClickPanel(id));
        steps.push_back(Ask(HandOverRequest::TakeOver, &answer));
        if (c.reply) {
            steps.push_back([&] {
                asked = BoxLines().front();
                front = memplat::Name(plat::Window{memplat::S().zOrder.front()});
                whileOpen = memplat::RequestHandOver(HandOverRequest::Status);
                AnswerChoice(c.reply)();
            });
        }
        const bool box = c.answer == HandOverAnswer::Busy;
        steps.push_back(Ask(HandOverRequest::Status, &after));
        if (c.closes) {
            steps.push_back([] { EXPECT_TRUE(plat::IsWindow(State().panel.window)) << "gone before the new panel"; });
            steps.push_back(NewPanelShown(&ends));
        } else {
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            steps.push_back(AnswerChoice(2));
        }
        const int code = RunWith("", steps);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(answer, c.answer);
        if (c.reply) {
            EXPECT_EQ(front, "dialog") << "the open box is in front";
            EXPECT_EQ(asked, box ? "Video playback location:" : "You have made changes.");
            EXPECT_EQ(whileOpen, box ? HandOverAnswer::Kept : HandOverAnswer::Asking);
        }
        EXPECT_EQ(after, c.status);
        EXPECT_EQ(Saved(), c.saved);
        // Kept: the panel stayed until the person closed it, and was asked again then.
        EXPECT_EQ(Count("Create Dialog"), (c.reply ? 1u : 0u) + (c.closes ? 0u : 1u));
        EXPECT_EQ(Count("Destroy panel"), 1u);
        if (c.closes) {
            EXPECT_EQ(ends, SteppedAsideAndEnded());
            EXPECT_SEQUENCE(std::vector<std::string>({"Hide panel", "Destroy panel", "Wake"}),
                            ({"Wake 2", "Hide panel", "Destroy panel"}))
                << "the copy is told once the close is done; the panel goes off the screen, then ends";
        }
    }
}

// While start-up is not done the panel asks the copy to come back; while it asks about an unreadable
// settings file it stays, with that question in front. The question comes once the lock is let go.
TEST_F(HandOver, ABusySettingsFileAtStartHoldsNoOtherCopyBack) {
    memplat::S().heldOpenUntilMs[memplat::Upper(kIni)] = 1000000;
    HandOverAnswer answer{};
    std::string asked;
    RunWith("", {[&] {
                     asked = BoxLines().front();
                     answer = memplat::RequestHandOver(HandOverRequest::TakeOver);
                     AnswerChoice(1)();
                 },
                 ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(asked, "The settings file could not be read.");
    EXPECT_EQ(answer, HandOverAnswer::Busy);
    EXPECT_SEQUENCE(
        std::vector<std::string>({"Unlock", "Create Dialog dialog", "Forward"}),
        ({"Unlock", "Create Dialog dialog \"NET ZEMO XXXXX - MASTER CONTROL\" 128,162 384x155 style=0x80C80000",
          "Forward dialog"}));
}

// Between the panel's creation and its event loop nothing is decided yet: the copy is asked to come
// back, unless a box of the start-up is open.
TEST_F(HandOver, BeforeItsEventLoopRunsThePanelAsksTheCopyToComeBack) {
    StandPanel();
    const std::uint32_t asker = memplat::StartLaterCopy();
    EXPECT_EQ(qv::AnswerHandOver(State(), {HandOverRequest::TakeOver, asker}), HandOverAnswer::NotReady);
    EXPECT_TRUE(qv::AnswerEndSession(State())) << "nothing to lose yet";
    qv::MarkStartupBox(State().handOver, true);
    EXPECT_EQ(qv::AnswerHandOver(State(), {HandOverRequest::TakeOver, asker}), HandOverAnswer::Busy);
    EXPECT_TRUE(qv::AnswerEndSession(State())) << "a start-up message holds nothing to lose";
    EXPECT_EQ(Count("Forward"), 1u);
}

// A poll of the panel's own without a box (the wait for a stream program) hands the request on and
// the panel yields, as it does from its loop while a request to the help program is out; inside a
// system dialog's own loop (the video file dialog) the panel stays.
TEST_F(HandOver, AWaitOfItsOwnHandsTheRequestOnButASystemDialogsLoopHoldsIt) {
    HandOverAnswer answer{};
    std::vector<HandOverAnswer> ends;
    const int code = RunWith("", {ClickPanel(qv::ID_TEST_STREAM),
                                  [] { memplat::Post(State().panel.window, qv::SiblingStartedMessage, 0, 0); },
                                  Ask(HandOverRequest::TakeOver, &answer), NewPanelShown(&ends)});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answer, HandOverAnswer::Yield);
    EXPECT_EQ(ends, SteppedAsideAndEnded());
    EXPECT_EQ(Count("Destroy panel"), 1u) << "the wait handed the request on";

    SetUp();
    memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
    memplat::S().helpAnswers = false;
    answer = {};
    ends.clear();
    RunWith("", {ClickPanel(qv::ID_HELP), Ask(HandOverRequest::TakeOver, &answer), NewPanelShown(&ends)});
    EXPECT_EQ(answer, HandOverAnswer::Yield) << "the help request out holds nothing";
    EXPECT_EQ(ends, SteppedAsideAndEnded());
    EXPECT_EQ(Count("Destroy panel"), 1u);

    SetUp();
    bool asked = false;
    answer = {};
    memplat::S().openFileAnswer = [&](const plat::OpenFileRequest&) -> std::optional<std::string> {
        if (!std::exchange(asked, true)) answer = memplat::RequestHandOver(HandOverRequest::TakeOver);
        return std::nullopt;
    };
    RunWith("", {ClickPanel(qv::ID_SELECT_VIDEO), [] { EXPECT_TRUE(plat::IsWindow(State().panel.window)); },
                 ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(answer, HandOverAnswer::Busy);
    EXPECT_EQ(Count("Destroy panel"), 1u);
}

// ---- a new copy that dies, or gives up --------------------------------------------------------

// The copy that asked dies before its panel is on the screen: the panel stays, with what the person
// chose of its changes. Asked while the question is open, any answer keeps the panel ("Yes" still
// saves, "No" drops nothing, so the next close asks again); once the panel waits for the new panel,
// or has stepped aside for it, it comes back. A copy started after it that still runs goes on in its
// place.
TEST_F(HandOver, APanelWhoseNewCopyDiesBeforeItsPanelIsShownStays) {
    enum class Dies { WhileAsked, WhileReleased, WhileSteppedAside };
    struct Case {
        const char* name;
        Dies dies;
        int reply;  // to the close question: 1 Yes, 2 No
        bool saved, asksAgain;
        size_t announced;  // PanelSyncMessage broadcasts: the start's, the save's, the person's close
    };
    const Case cases[] = {
        {"dies while asked, then No", Dies::WhileAsked, 2, false, true, 2},
        {"dies while asked, then Yes", Dies::WhileAsked, 1, true, false, 3},
        {"dies once the close is done", Dies::WhileReleased, 1, true, false, 3},
        {"dies while the panel stands aside", Dies::WhileSteppedAside, 1, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::uint32_t copy = 0;
        HandOverAnswer answer{}, stepped{};
        std::vector<Step> steps = {ClickPanel(qv::ID_SOUND_ROCKER), [&] {
                                       copy = memplat::StartLaterCopy();
                                       answer = memplat::RequestHandOver(HandOverRequest::TakeOver, copy);
                                   }};
        if (c.dies == Dies::WhileAsked) steps.push_back([&] { memplat::EndCopy(copy); });
        steps.push_back(AnswerChoice(c.reply));
        if (c.dies == Dies::WhileSteppedAside)
            steps.push_back([&] { stepped = memplat::RequestHandOver(HandOverRequest::StepAside, copy); });
        if (c.dies != Dies::WhileAsked) steps.push_back([&] { memplat::EndCopy(copy); });
        steps.push_back([] { EXPECT_TRUE(memplat::Find(State().panel.window)->visible) << "not on the screen"; });
        steps.push_back(ClickPanel(qv::ID_CLOSE));
        if (c.asksAgain) steps.push_back(AnswerChoice(2));
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_EQ(answer, HandOverAnswer::Asking);
        if (c.dies == Dies::WhileSteppedAside) {
            EXPECT_EQ(stepped, HandOverAnswer::Released);
            EXPECT_SEQUENCE(std::vector<std::string>({"Hide panel", "Show panel"}),
                            ({"Show panel", "Hide panel", "Show panel"}));
        }
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Count("Create Dialog"), c.asksAgain ? 2u : 1u);
        EXPECT_EQ(Count("Broadcast 0x9999"), c.announced) << "a No for a copy that has died closes nothing";
        EXPECT_EQ(Count("Destroy panel"), 1u) << "closed once, by the person";
    }

    // Two copies asked; the later one dies: the earlier one, still running, takes the panel over.
    SetUp();
    std::uint32_t earlier = 0, later = 0;
    std::vector<HandOverAnswer> answers;
    RunWith("", {[&] {
                     earlier = memplat::StartLaterCopy();
                     later = memplat::StartLaterCopy();
                     answers.push_back(memplat::RequestHandOver(HandOverRequest::TakeOver, later));
                 },
                 [&] {
                     memplat::EndCopy(later);
                     answers.push_back(memplat::RequestHandOver(HandOverRequest::TakeOver, earlier));
                     answers.push_back(memplat::RequestHandOver(HandOverRequest::StepAside, earlier));
                     answers.push_back(memplat::RequestHandOver(HandOverRequest::End, earlier));
                 }});
    EXPECT_EQ(answers, (std::vector<HandOverAnswer>{HandOverAnswer::Yield, HandOverAnswer::Released,
                                                    HandOverAnswer::Released, HandOverAnswer::Yield}));
    EXPECT_EQ(Count("Destroy panel"), 1u);
}

// A request of a copy that has given up since it asked (it waited for a hung panel, say) is no
// request: the panel answers it and does nothing, nor does the announcement it never sent arrive.
TEST_F(HandOver, ARequestOfACopyThatHasGivenUpIsNotActedOn) {
    HandOverAnswer answer{};
    RunWith("", {ClickPanel(qv::ID_SOUND_ROCKER),
                 [&] {
                     const std::uint32_t copy = memplat::StartLaterCopy();
                     memplat::SettleCopy(copy, false);
                     answer = memplat::RequestHandOver(HandOverRequest::TakeOver, copy);
                 },
                 ClickPanel(qv::ID_CLOSE), AnswerChoice(2)});
    EXPECT_EQ(answer, HandOverAnswer::Kept);
    EXPECT_EQ(Count("Create Dialog"), 1u) << "only the person's close asked";
}

// A copy started to open the streaming preferences meets the panel busy (a box open, or Cancel to its
// question): the panel opens them once, as soon as the box is closed; a panel that yields leaves
// them to the new copy.
TEST_F(HandOver, AStreamCopyThatMeetsABusyPanelHasThePreferencesOpenedOnceTheBoxCloses) {
    struct Case {
        const char* name;
        std::vector<Step> before;  // up to the request
        int reply;                 // the box's answer: the options box's Cancel, the question's Cancel or No
        size_t opened;
    };
    const Case cases[] = {
        {"the options box open", {ClickPanel(qv::ID_OPTIONS)}, 4, 1},
        {"Cancel to the question", {ClickPanel(qv::ID_SOUND_ROCKER)}, 3, 1},
        {"No to the question: it yields", {ClickPanel(qv::ID_SOUND_ROCKER)}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        size_t whileOpen = 0;
        std::vector<HandOverAnswer> ends;
        std::vector<Step> steps = c.before;
        steps.push_back([] { memplat::RequestHandOver(HandOverRequest::TakeOver, 0, true); });
        steps.push_back([&] {
            whileOpen = Count("Start");
            AnswerChoice(c.reply)();
        });
        if (c.opened) {
            steps.push_back([] { memplat::EndProgram(memplat::S().started.back().id); });
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            if (c.reply == 3) steps.push_back(AnswerChoice(2));
        } else {
            steps.push_back(NewPanelShown(&ends));
        }
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_EQ(whileOpen, 0u) << "nothing is started while the box is open";
        EXPECT_EQ(Count("Start C:\\NETZEMO\\QVNTSCP.EXE"), c.opened);
        EXPECT_EQ(Count("Broadcast 0xAAAA"), 0u) << "only this panel opens them";
    }
}

// ---- the new copy's side ------------------------------------------------------------------------

// What the new copy does with each answer of the running panel: only a panel that has done its close
// is taken over, and it is asked to step aside just before the new panel shows and to end just after;
// a copy that does not take over announces nothing and leaves the running saver; one whose panel
// hangs gives up (exit code 1); a window that knows no hand-over is closed by the announcement.
TEST_F(HandOver, TheNewCopyTakesOverOnlyFromAPanelThatHasDoneItsClose) {
    struct Case {
        const char* name;
        std::vector<HandOverAnswer> answers;  // in turn, the last one again; Released also to StepAside
        bool goesOnItsOwn;                    // the old window goes once the last answer is given
        bool takesOver;
        int exitCode;
    };
    const Case cases[] = {
        {"yields", {HandOverAnswer::Yield, HandOverAnswer::Released}, false, true, 0},
        {"busy with a box", {HandOverAnswer::Busy}, false, false, 0},
        {"asks, then Cancel", {HandOverAnswer::Asking, HandOverAnswer::Asking, HandOverAnswer::Kept}, false, false, 0},
        {"asks, then Yes or No",
         {HandOverAnswer::Asking, HandOverAnswer::Asking, HandOverAnswer::Released},
         false,
         true,
         0},
        {"still starting, then yields",
         {HandOverAnswer::NotReady, HandOverAnswer::Yield, HandOverAnswer::Released},
         false,
         true,
         0},
        {"hangs", {HandOverAnswer::NoReply}, false, false, 1},
        {"knows no hand-over", {HandOverAnswer::None}, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        qv::BuildTitles(State().panel, "1.0");  // another version: found all the same
        const plat::Window old = memplat::AddOtherCopysPanel(qv::PanelTitle(State().panel, qv::PanelLayout::Master));
        memplat::AddForeignWindow("SCREEN SAVER");
        auto answers = std::make_shared<std::deque<HandOverAnswer>>(c.answers.begin(), c.answers.end());
        memplat::S().handOverAnswer = [answers, old, &c](plat::Window, const plat::HandOverAsk& ask) {
            if (ask.request == HandOverRequest::StepAside) return HandOverAnswer::Released;
            if (ask.request == HandOverRequest::End) {
                // It ends once it has answered.
                memplat::At(memplat::S().clockMs, [old] { memplat::RemoveForeignWindow(old); });
                return HandOverAnswer::Yield;
            }
            const HandOverAnswer a = answers->front();
            if (answers->size() > 1)
                answers->pop_front();
            else if (c.goesOnItsOwn)
                memplat::RemoveForeignWindow(old);
            return a;
        };
        const int code = RunWith("", c.takesOver ? std::vector<Step>{ClickPanel(qv::ID_CLOSE)} : std::vector<Step>{});
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(Count("Create Panel"), c.takesOver ? 1u : 0u);
        EXPECT_EQ(Count("Broadcast 0x9999") > 0, c.takesOver) << "a copy that stays out announces nothing";
        EXPECT_EQ(Count("Send 'SCREEN SAVER' 0x0010") > 0, c.takesOver) << "and leaves the saver alone";
        EXPECT_EQ(Count("AllowForeground 'NET ZEMO 1.0 - MASTER CONTROL'"), 1u);
        EXPECT_FALSE(memplat::S().startupLockHeld);
        if (c.takesOver && !c.goesOnItsOwn) {
            EXPECT_SEQUENCE(
                std::vector<std::string>({"AskHandOver 'NET ZEMO 1.0 - MASTER CONTROL' 3",
                                          "AskHandOver 'NET ZEMO 1.0 - MASTER CONTROL' 4", "Show panel", "Settle",
                                          "Unlock"}),
                ({"AskHandOver 'NET ZEMO 1.0 - MASTER CONTROL' 3 -> 6", "Show panel",
                  "AskHandOver 'NET ZEMO 1.0 - MASTER CONTROL' 4 -> 1", "Unlock", "Settle 1 with its panel"}));
        }
        if (!c.takesOver) {
            EXPECT_SEQUENCE({"Settle"}, ({"Settle 1 without a panel"})) << "earlier copies end too";
        }
    }
}

// A copy does not give way to a later one that is not alive: while a later copy still starts it
// waits; once that copy has shown its panel it ends, touching nothing; when that copy dies it takes
// its turn back. A copy that becomes a later one's predecessor while the running panel asks lets the
// later one ask instead.
TEST_F(HandOver, ACopyGivesWayOnlyToALaterCopyThatStillRuns) {
    enum class Later { ShowsItsPanel, Dies };
    struct Case {
        const char* name;
        bool whileAsking;  // the later copy starts while the running panel asks its question
        Later later;
        bool takesOver;
    };
    const Case cases[] = {
        {"started before the lock, shows its panel", false, Later::ShowsItsPanel, false},
        {"started before the lock, dies", false, Later::Dies, true},
        {"started while the panel asks, shows its panel", true, Later::ShowsItsPanel, false},
        {"started while the panel asks, dies", true, Later::Dies, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        qv::BuildTitles(State().panel, "XXXXX");
        const plat::Window old = memplat::AddOtherCopysPanel(qv::PanelTitle(State().panel, qv::PanelLayout::Master));
        auto later = std::make_shared<std::uint32_t>(0);
        const auto settleOrDie = [later, &c] {
            memplat::At(memplat::S().clockMs + 500, [later, &c] {
                if (c.later == Later::Dies)
                    memplat::EndCopy(*later);
                else
                    memplat::SettleCopy(*later, true);
            });
        };
        auto asked = std::make_shared<int>(0);
        memplat::S().handOverAnswer = [later, asked, old, settleOrDie, &c](plat::Window, const plat::HandOverAsk& ask) {
            if (ask.request == HandOverRequest::StepAside) return HandOverAnswer::Released;
            if (ask.request == HandOverRequest::End) {
                memplat::RemoveForeignWindow(old);
                return HandOverAnswer::Yield;
            }
            if (c.whileAsking && ++*asked == 1) {
                *later = memplat::StartLaterCopy();  // another copy starts meanwhile
                settleOrDie();
                return HandOverAnswer::Asking;
            }
            return HandOverAnswer::Released;
        };
        if (!c.whileAsking) {
            memplat::S().laterStarts = 1;
            *later = 2;
            settleOrDie();
        }
        EXPECT_EQ(RunWith("", c.takesOver ? std::vector<Step>{ClickPanel(qv::ID_CLOSE)} : std::vector<Step>{}), 0);
        EXPECT_EQ(Count("Create Panel"), c.takesOver ? 1u : 0u);
        EXPECT_EQ(Count("Broadcast") > 0, c.takesOver) << "announced only by a copy that goes on";
        EXPECT_EQ(Count("AskHandOver"), (c.whileAsking ? 1u : 0u) + (c.takesOver ? 3u : 0u));
        EXPECT_FALSE(memplat::S().startupLockHeld);
    }
}

// ---- log-off ------------------------------------------------------------------------------------

// With nothing unsaved the session may end; with unsaved changes not yet: the close question comes
// forward, and its answer acts as at a close.
TEST_F(HandOver, LogOffAsksAboutUnsavedChangesAsTheCloseDoes) {
    struct Case {
        const char* name;
        bool change;
        int answer;
        bool fine, saved, closes;
    };
    const Case cases[] = {
        {"nothing unsaved", false, 0, true, false, false},
        {"unsaved, Yes", true, 1, false, true, true},
        {"unsaved, Cancel", true, 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool fine = false;
        std::string asked;
        std::vector<Step> steps;
        if (c.change) steps.push_back(ClickPanel(qv::ID_SOUND_ROCKER));
        steps.push_back([&] { fine = memplat::QueryEndSession(); });
        if (c.answer)
            steps.push_back([&] {
                asked = BoxLines().front();
                AnswerChoice(c.answer)();
            });
        if (!c.closes) {
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            if (c.change) steps.push_back(AnswerChoice(2));
        }
        RunWith("", steps);
        EXPECT_EQ(fine, c.fine);
        if (c.answer) {
            EXPECT_EQ(asked, "You have made changes.");
        }
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Count("Destroy panel"), 1u);
    }
}

// With a box open the session's end is held only by what would be lost: unsaved changes, or a
// password typed into the password box. Any other box lets it end, and stays as it was.
TEST_F(HandOver, LogOffIsHeldOnlyByWhatWouldBeLost) {
    const auto box = [] { return memplat::TopLevel(plat::WindowClass::Dialog); };
    const auto field = [box](std::uint16_t id) { return plat::GetDlgItem(box(), id); };
    const Step esc = [box] { memplat::Key(box(), plat::VK_ESCAPE); };
    const Step cancelPassword = [field] { memplat::Click(field(plat::IDCANCEL)); };
    const Step close = ClickPanel(qv::ID_CLOSE);
    struct Case {
        const char* name;
        std::vector<std::uint16_t> clicks;  // on the panel, the last one opens the box
        std::function<void()> inBox;        // done in the box before the session asks
        bool fine;
        std::vector<Step> after;  // leave the box, then the panel
    };
    const Case cases[] = {
        {"the options box", {qv::ID_OPTIONS}, {}, true, {AnswerChoice(4), close}},
        {"a choice box", {qv::ID_CALL_SAVER, qv::ID_PLAY_LOCATION}, {}, true, {esc, close}},
        {"a choice box, with unsaved changes",
         {qv::ID_SOUND_ROCKER, qv::ID_CALL_SAVER, qv::ID_PLAY_LOCATION},
         {},
         false,
         {esc, close, AnswerChoice(2)}},
        // "Password was not changed." follows Cancel.
        {"the password box, nothing typed", {qv::ID_PASSWORD}, {}, true, {cancelPassword, AnswerChoice(1), close}},
        {"the password box, a password typed",
         {qv::ID_PASSWORD},
         [field] { memplat::Type(field(qv::ID_NEW_PASSWORD), "zebra7"); },
         false,
         {cancelPassword, AnswerChoice(1), close}},
        {"the password box, its rocker flipped",
         {qv::ID_PASSWORD},
         [field] { memplat::Click(field(qv::ID_USE_PASSWORD_ROCKER)); },
         false,
         {cancelPassword, AnswerChoice(1), close, AnswerChoice(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool fine = !c.fine;
        std::string front;
        std::vector<Step> steps;
        for (std::uint16_t id : c.clicks) steps.push_back(ClickPanel(id));
        if (c.inBox) steps.push_back(c.inBox);
        steps.push_back([&] {
            const size_t forwardBefore = Count("Forward");
            fine = memplat::QueryEndSession();
            front = memplat::Name(plat::Window{memplat::S().zOrder.front()});
            EXPECT_EQ(Count("Forward") - forwardBefore, c.fine ? 0u : 1u) << "only a held end brings the box forward";
        });
        steps.insert(steps.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_EQ(memplat::ScriptStepsLeft(), 0u);
        EXPECT_EQ(fine, c.fine);
        EXPECT_EQ(front, "dialog") << "the box is still open in front";
        EXPECT_EQ(Count("Destroy panel"), 1u);
    }
    // The maker's information box, the system's own.
    SetUp();
    bool fine = false;
    memplat::S().onInformationBox = [&](const std::string&, const std::string&) { fine = memplat::QueryEndSession(); };
    EXPECT_EQ(RunWith("", {ClickPanel(qv::ID_OPTIONS), AnswerChoice(2), ClickPanel(qv::ID_CLOSE)}), 0);
    EXPECT_TRUE(fine);
}

}  // namespace
