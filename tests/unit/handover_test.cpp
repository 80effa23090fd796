// The hand-over between copies: what a running panel answers a newly started copy and what it does
// then, what the new copy does with each answer, and the session's end at log-off.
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
};

// ---- the running panel's answers ---------------------------------------------------------------

// Idle, it yields at once; with unsaved changes it brings its close question forward and the copy
// asks for the outcome; with a box of its own open it brings the box forward and stays.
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
        {"idle", {}, HandOverAnswer::Yield, 0, HandOverAnswer::Yield, true, false},
        {"unsaved, Yes", {qv::ID_SOUND_ROCKER}, HandOverAnswer::Asking, 1, HandOverAnswer::Yield, true, true},
        {"unsaved, No", {qv::ID_SOUND_ROCKER}, HandOverAnswer::Asking, 2, HandOverAnswer::Yield, true, false},
        {"unsaved, Cancel", {qv::ID_SOUND_ROCKER}, HandOverAnswer::Asking, 3, HandOverAnswer::Kept, false, false},
        // "Random", not the preselected button: a change, so that the later close asks.
        {"a choice box open", {qv::ID_PLAY_LOCATION}, HandOverAnswer::Busy, 2, HandOverAnswer::Kept, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HandOverAnswer answer{}, whileOpen{}, after{};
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
        if (!c.closes) {
            steps.push_back(Ask(HandOverRequest::Status, &after));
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
        if (!c.closes) {
            EXPECT_EQ(after, c.status);
        }
        EXPECT_EQ(Saved(), c.saved);
        // Kept: the panel stayed until the person closed it, and was asked again then.
        EXPECT_EQ(Count("Create Dialog"), (c.reply ? 1u : 0u) + (c.closes ? 0u : 1u));
        EXPECT_EQ(Count("Destroy panel"), 1u);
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
    EXPECT_EQ(qv::AnswerHandOver(State(), HandOverRequest::TakeOver), HandOverAnswer::NotReady);
    EXPECT_TRUE(qv::AnswerEndSession(State())) << "nothing to lose yet";
    qv::MarkStartupBox(State().handOver, true);
    EXPECT_EQ(qv::AnswerHandOver(State(), HandOverRequest::TakeOver), HandOverAnswer::Busy);
    EXPECT_TRUE(qv::AnswerEndSession(State())) << "a start-up message holds nothing to lose";
    EXPECT_EQ(Count("Forward"), 1u);
}

// A poll of the panel's own without a box (the wait for a stream program) hands the request on and
// the panel yields, as it does from its loop while a request to the help program is out; inside a
// system dialog's own loop (the video file dialog) the panel stays.
TEST_F(HandOver, AWaitOfItsOwnHandsTheRequestOnButASystemDialogsLoopHoldsIt) {
    HandOverAnswer answer{};
    const int code = RunWith("", {ClickPanel(qv::ID_TEST_STREAM),
                                  [] { memplat::Post(State().panel.window, qv::SiblingStartedMessage, 0, 0); },
                                  Ask(HandOverRequest::TakeOver, &answer)});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answer, HandOverAnswer::Yield);
    EXPECT_EQ(Count("Destroy panel"), 1u) << "the wait handed the request on";

    SetUp();
    memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
    memplat::S().helpAnswers = false;
    answer = {};
    RunWith("", {ClickPanel(qv::ID_HELP), Ask(HandOverRequest::TakeOver, &answer)});
    EXPECT_EQ(answer, HandOverAnswer::Yield) << "the help request out holds nothing";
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

// ---- the new copy's side ------------------------------------------------------------------------

// What the new copy does with each answer of the running panel: only a panel that yields (or has
// gone) is taken over; a copy that does not take over announces nothing and leaves the running saver.
TEST_F(HandOver, TheNewCopyTakesOverOnlyFromAPanelThatYields) {
    struct Case {
        const char* name;
        std::vector<HandOverAnswer> answers;  // in turn; the panel's window goes after the last
        bool goesOnItsOwn;                    // the old window goes while the copy waits
        bool takesOver;
    };
    const Case cases[] = {
        {"yields", {HandOverAnswer::Yield}, false, true},
        {"busy with a box", {HandOverAnswer::Busy}, false, false},
        {"asks, then Cancel", {HandOverAnswer::Asking, HandOverAnswer::Asking, HandOverAnswer::Kept}, false, false},
        {"asks, then Yes or No", {HandOverAnswer::Asking, HandOverAnswer::Asking}, true, true},
        {"still starting, then yields", {HandOverAnswer::NotReady, HandOverAnswer::Yield}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        qv::BuildTitles(State().panel, "1.0");  // another version: found all the same
        const plat::Window old = memplat::AddOtherCopysPanel(qv::PanelTitle(State().panel, qv::PanelLayout::Master));
        memplat::AddForeignWindow("SCREEN SAVER");
        auto answers = std::make_shared<std::deque<HandOverAnswer>>(c.answers.begin(), c.answers.end());
        memplat::S().handOverAnswer = [answers, old, &c](plat::Window, HandOverRequest) {
            const HandOverAnswer a = answers->front();
            if (answers->size() > 1)
                answers->pop_front();
            else if (c.goesOnItsOwn)
                memplat::RemoveForeignWindow(old);  // the question is answered: the panel goes
            if (a == HandOverAnswer::Yield) memplat::RemoveForeignWindow(old);
            return a;
        };
        const int code = RunWith("", c.takesOver ? std::vector<Step>{ClickPanel(qv::ID_CLOSE)} : std::vector<Step>{});
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Count("Create Panel"), c.takesOver ? 1u : 0u);
        EXPECT_EQ(Count("Broadcast 0x9999") > 0, c.takesOver) << "a copy that stays out announces nothing";
        EXPECT_EQ(Count("Send 'SCREEN SAVER' 0x0010") > 0, c.takesOver) << "and leaves the saver alone";
        EXPECT_EQ(Count("AllowForeground 'NET ZEMO 1.0 - MASTER CONTROL'"), 1u);
        EXPECT_FALSE(memplat::S().startupLockHeld);
    }
}

// Copies started together: one that is no longer the latest when it gets the lock, or becomes so
// while the running panel asks its question, ends without touching anything.
TEST_F(HandOver, ACopyStartedLaterTakesOverInsteadOfThisOne) {
    for (bool whileAsking : {false, true}) {
        SCOPED_TRACE(whileAsking ? "while the panel asks" : "at the lock");
        SetUp();
        qv::BuildTitles(State().panel, "XXXXX");
        memplat::AddOtherCopysPanel(qv::PanelTitle(State().panel, qv::PanelLayout::Master));
        memplat::S().handOverAnswer = [](plat::Window, HandOverRequest) {
            ++memplat::S().startNumber;  // another copy starts meanwhile
            return HandOverAnswer::Asking;
        };
        if (!whileAsking) memplat::S().laterStarts = 1;
        EXPECT_EQ(RunWith("", {}), 0);
        EXPECT_EQ(Count("AskHandOver"), whileAsking ? 1u : 0u);
        EXPECT_EQ(Count("Create Panel"), 0u);
        EXPECT_EQ(Count("Broadcast"), 0u);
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
