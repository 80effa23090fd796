// The event loop's tests in their order, and the close prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "protocol/messages.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using plat::WindowClass;

namespace {

// Runs the whole program on a simulated platform and checks how its event loop closes the panel,
// saves changes, announces itself to other programs and waits for messages. Each test hands
// RunWith a list of steps that play the user or another program; they are carried out in order,
// one per wait, and the log, the files and State() are examined afterwards. A step that answers a
// box must follow the one that opens it, and the steps must bring the panel to a close, because
// RunWith returns only when the program ends.
const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

class EventLoop : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        memplat::PutFile(kIni, MinimalSettingsFile());
        memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
    }
    // Builds a step and posts nothing yet. The panel's handle is looked up when the step runs,
    // since the panel does not exist while the list is being put together.
    static Step PostToPanel(std::uint16_t message, std::uintptr_t wParam = 0) {
        return [message, wParam] { memplat::Post(State().panel.window, message, wParam, 0); };
    }
    // Matches by prefix, so "Create Dialog" counts every dialog, whatever its title.
    static size_t Count(const std::string& prefix) { return memplat::LogLines({prefix}).size(); }
    // Settings are written to the .NEW file, which then replaces the real one. The log records a
    // replacement even when it fails, so this means exactly one attempt; it suits the tests that
    // inject no file fault.
    static bool Saved() { return Count("ReplaceFile C:\\WINDOWS\\TARVOLT.INI.NEW -> C:\\WINDOWS\\TARVOLT.INI") == 1; }
};

TEST_F(EventLoop, ClosePromptAsksAboutChangesAndActsOnEachAnswer) {
    struct Case {
        const char* name;
        // Answers are button numbers in the order shown: 1 is Yes, 2 is No, 3 is Cancel. With {3,
        // 2} the first close leaves the panel open and the second ends the program.
        std::vector<int> answers;  // one per close, the last one ends the program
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
            // The answer is copied into the step because the loop variable is gone by the time the
            // step runs; the vectors are taken by reference and live until RunWith has returned.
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
        // One default is recorded per box, so the length checks the number of questions as well:
        // {3, 2} must give "&Yes" twice.
        EXPECT_EQ(defaults, std::vector<std::string>(c.answers.size(), "&Yes"));
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Count("Broadcast 0x9999"), 2u) << "the announcement and one on closing; none after Cancel";
        EXPECT_EQ(Count("Destroy panel"), 1u);
        // The flipped sound setting must be in the file after Yes and must not be there after No.
        EXPECT_EQ(memplat::File(kIni)->find("PLAY SOUNDTRACK = NO") != std::string::npos, c.saved);
    }
}

// Each of these requests has to reach the same close path. With nothing changed, that means no
// dialog, no save and a single destroyed panel.
TEST_F(EventLoop, CloseRequestsWithoutChangesCloseWithoutAQuestion) {
    struct Case {
        const char* name;
        Step request;
    };
    const Case cases[] = {
        {"Close button", ClickPanel(qv::ID_CLOSE)},
        {"Esc", [] { memplat::Key(State().panel.closeButton, plat::VK_ESCAPE); }},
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

// Another panel's announcement closes the panel, as a newer copy's request does; with unsaved changes
// it asks its close question first. Its own handle is ignored.
TEST_F(EventLoop, AnotherPanelsAnnouncementClosesAskingFirstAboutUnsavedChangesButOurOwnHandleIsIgnored) {
    struct Case {
        const char* name;
        bool change;
        int answer;  // to the close question; 0: none is asked
        bool closes, saved;
    };
    const Case cases[] = {
        {"nothing unsaved", false, 0, true, false},
        {"unsaved, Yes", true, 1, true, true},
        {"unsaved, No", true, 2, true, false},
        {"unsaved, Cancel", true, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<Step> steps;
        if (c.change) steps.push_back(ClickPanel(qv::ID_SOUND_ROCKER));
        // The announcement carries the sender's handle in wParam. The panel's own handle comes
        // first and must leave it open, which the next step checks; the 0 posted after that counts
        // as another panel.
        steps.push_back(
            [] { memplat::Post(State().panel.window, qv::PanelSyncMessage, State().panel.window.value, 0); });
        steps.push_back([] { EXPECT_TRUE(plat::IsWindow(State().panel.window)) << "own handle ignored"; });
        steps.push_back(PostToPanel(qv::PanelSyncMessage, 0));
        if (c.answer) steps.push_back(AnswerChoice(c.answer));
        // After Cancel the panel is still open, so two more steps close it by hand and answer No;
        // without them the program would not end.
        if (!c.closes) steps.push_back(ClickPanel(qv::ID_CLOSE));
        if (!c.closes) steps.push_back(AnswerChoice(2));
        RunWith("", steps);
        // Cancel leads to two dialogs, one for the announcement and one for the closing by hand.
        // The other changed cases show one, and the unchanged case none.
        EXPECT_EQ(Count("Create Dialog"), c.change ? (c.closes ? 1u : 2u) : 0u);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Count("Broadcast 0x9999"), 2u) << "it announces its own close in turn";
        EXPECT_EQ(Count("Destroy panel"), 1u);
    }
}

TEST_F(EventLoop, AnnouncementReachingAnotherWindowOfTheThreadIsIgnored) {
    plat::Window ime = plat::FindWindowByTitle("Default IME");
    // The wParam of 0 would close the panel if this message were taken for its own, so the panel
    // still being open shows that the receiving window is checked.
    RunWith("", {[ime] { memplat::Post(ime, qv::PanelSyncMessage, 0, 0); },
                 [] { EXPECT_TRUE(plat::IsWindow(State().panel.window)); }, ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(Count("Destroy panel"), 1u);
}

// Message numbers are compared whole, and close requests and commands count only when they reach the
// panel itself: none of these closes the panel, starts a program or drops the unsaved change.
TEST_F(EventLoop, OnlyThePanelsOwnMessagesCount) {
    struct Case {
        const char* name;
        bool toIme;  // posted to the thread's IME window instead of the panel
        std::uint32_t message;
        std::uintptr_t wParam;
    };
    // The first four numbers match a real message only in their low 16 bits: 0x19999 would be cut
    // to 0x9999, 0x1AAAA to 0xAAAA, 0x10111 to WM_COMMAND and 0x10112 to WM_SYSCOMMAND. The last
    // two entries are real messages sent to the wrong window.
    const Case cases[] = {
        {"0x19999, not the announcement", false, 0x19999, 0},
        {"0x1AAAA, not the stream request", false, 0x1AAAA, 0},
        {"0x10111 with IDCANCEL, not a command", false, 0x10111, plat::IDCANCEL},
        {"0x10112 with SC_CLOSE, not the system menu", false, 0x10112, plat::SC_CLOSE},
        {"IDCANCEL to the IME window", true, plat::WM_COMMAND, plat::IDCANCEL},
        {"system menu Close to the IME window", true, plat::WM_SYSCOMMAND, plat::SC_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Starts as false so that the test also fails if the step that sets it never runs.
        bool open = false;
        std::vector<std::string> asked;
        // The change is made first, so a message wrongly taken as a close request would bring up
        // the question, which the later check for an open dialog would notice.
        RunWith("", {ClickPanel(qv::ID_SOUND_ROCKER),
                     [&c] {
                         const plat::Window to =
                             c.toIme ? plat::FindWindowByTitle("Default IME") : State().panel.window;
                         memplat::Post(to, c.message, c.wParam, 0);
                     },
                     [&] { open = plat::IsWindow(State().panel.window) && !memplat::TopLevel(WindowClass::Dialog); },
                     ClickPanel(qv::ID_CLOSE),
                     [&] {
                         asked = BoxLines();
                         AnswerChoice(2)();
                     }});
        EXPECT_TRUE(open) << "the panel closed or began to close";
        EXPECT_EQ(asked, (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}))
            << "the change was still there at close";
        EXPECT_TRUE(memplat::LogLines({"Start"}).empty()) << "nothing is started";
        EXPECT_EQ(Count("Broadcast 0x9999"), 2u) << "the announcement and the one close";
        EXPECT_EQ(Count("Destroy panel"), 1u);
    }
}

// A panel out of the way of a stream program closes for a newly started copy: it comes back, asks
// nothing, drops its change and announces its close.
TEST_F(EventLoop, APanelWaitingForAStreamProgramLetsAHandOverThrough) {
    const int code = RunWith(
        "", {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_TEST_STREAM), PostToPanel(qv::SiblingStartedMessage),
             PostToPanel(qv::PanelSyncMessage),
             // The unsaved change is asked about first: No.
             AnswerChoice(2),
             // Only reached when the announcement was lost: the program ends, the
             // panel is closed by hand.
             [] { memplat::EndProgram(memplat::S().started.at(0).id); }, ClickPanel(qv::ID_CLOSE), AnswerChoice(2)});
    EXPECT_EQ(code, 0);
    // The second move takes the panel off the screen to x = -800; the third brings it back to its
    // first position and size, and only then is it destroyed.
    EXPECT_SEQUENCE(
        std::vector<std::string>({"Move panel", "Destroy panel"}),
        ({"Move panel 101,10 437x66", "Move panel -800,10 100x100", "Move panel 101,10 437x66", "Destroy panel"}));
    EXPECT_EQ(Count("Create Dialog"), 1u) << "one question";
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Count("Broadcast 0x9999"), 2u);
    EXPECT_EQ(memplat::ScriptStepsLeft(), 3u) << "the hand-over ended the panel, not the fallback steps";
    // Throws away the three fallback steps, which must not run once the hand-over has worked.
    memplat::DropScript();
}

// Going through the minutes box is no change: closing asks nothing.
TEST_F(EventLoop, FocusOnTheMinutesBoxAloneIsNoChange) {
    EXPECT_EQ(RunWith("Screen Saver", {[] { plat::SetFocus(State().panel.minutesBox); }, ClickPanel(qv::ID_CLOSE)}), 0);
    EXPECT_EQ(Count("Create Dialog"), 0u) << "no question";
    EXPECT_EQ(Count("Destroy panel"), 1u);
}

// The focus test runs on the empty event that follows each wake as well: typing that the focus
// leaves without a message of the panel's own is settled there.
TEST_F(EventLoop, TheMinutesBoxIsSettledOnTheEmptyEventAfterAWait) {
    // Replaces the file from SetUp with one that also sets the minutes to 05, so that the settled
    // value can be told apart from the stored one.
    memplat::PutFile(kIni, MinimalSettingsFile() + "MINUTES TO WAIT = 05\r\n");
    std::string shown;
    RunWith(
        "Screen Saver",
        {[] { plat::SetFocus(State().panel.minutesBox); }, [] { memplat::Type(State().panel.minutesBox, "0"); },
         [] { plat::SetFocus(State().panel.closeButton); },
         [&] { shown = plat::GetWindowText(State().panel.minutesBox); }, ClickPanel(qv::ID_CLOSE), AnswerChoice(2)});
    // The typed "0" has become "01": neither kept as typed nor put back to the 05 from the file.
    // This counts as a change, which is why the steps end by answering No to the close question.
    EXPECT_EQ(shown, "01");
}

// An open panel, and a choice box over it, wait for the next message without a time limit: nothing
// wakes them while no message comes.
TEST_F(EventLoop, IdleLoopsWaitForTheNextMessageWithoutATimeLimit) {
    // The -1 values make the checks fail if a step that should fill them in never runs.
    int timedBefore = -1, untimedBefore = -1;
    int timedInPanel = -1, untimedInPanel = -1, timedInBox = -1, untimedInBox = -1;
    // Stores both counters as the new starting point. It is used twice, once with only the panel
    // open and once with the choice box over it.
    auto mark = [&] {
        timedBefore = memplat::S().timedWaits;
        untimedBefore = memplat::S().untimedWaits;
    };
    auto Idle = [] {};
    RunWith("", {mark, Idle, Idle,
                 [&] {
                     timedInPanel = memplat::S().timedWaits - timedBefore;
                     untimedInPanel = memplat::S().untimedWaits - untimedBefore;
                 },
                 ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), mark, Idle, Idle,
                 [&] {
                     timedInBox = memplat::S().timedWaits - timedBefore;
                     untimedInBox = memplat::S().untimedWaits - untimedBefore;
                     AnswerChoice(2)();
                 }});
    EXPECT_EQ(timedInPanel, 0);
    // If mark runs during wait n, the two Idle steps take waits n+1 and n+2 and the reading takes
    // n+3, which makes a difference of 3. A larger number would mean that the loop woke up without
    // a message.
    EXPECT_EQ(untimedInPanel, 3) << "one wait per turn of the script";
    EXPECT_EQ(timedInBox, 0);
    EXPECT_EQ(untimedInBox, 3);
}

TEST_F(EventLoop, F1OpensTheHelpContents) {
    RunWith("", {[] { memplat::Key(State().panel.closeButton, plat::VK_F1); }, ClickPanel(qv::ID_CLOSE)});
    // Two calls are expected: one for the F1 key, and one as the panel closes.
    EXPECT_SEQUENCE({"WinHelp"},
                    ({"WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3", "WinHelp panel C:\\NETZEMO\\TARVOLT.HLP 2"}));
}

TEST_F(EventLoop, StreamOnTheCommandLineIsBroadcastOnce) {
    size_t beforeFirstWait = 0;
    // The first step runs during the first wait, so the count it takes covers only what the
    // program did before waiting. The second step ends the started program so that the panel can
    // be closed afterwards.
    RunWith("open Stream now", {[&] { beforeFirstWait = Count("Broadcast 0xAAAA 0 0"); },
                                [] { memplat::EndProgram(memplat::S().started.back().id); }, ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(beforeFirstWait, 1u) << "the first iteration broadcasts, before anything waits";
    EXPECT_EQ(Count("Broadcast 0xAAAA 0 0"), 1u);
    EXPECT_EQ(Count("Start C:\\NETZEMO\\QVNTSCP.EXE"), 1u) << "the panel receives it and opens the preferences once";
    // The start command must be used up by the broadcast; if it stayed, later turns of the loop
    // would broadcast it again.
    EXPECT_EQ(State().start.StartCommand, "");
}

TEST_F(EventLoop, NoAfterSwitchingTheSaverOnDiscardsTheSwitch) {
    // The flip takes effect at once in the panel, so answering No has to undo it actively and not
    // merely skip the save.
    RunWith("", {ClickPanel(qv::ID_SAVER_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(2)});
    EXPECT_EQ(State().panel.saverRockerState, qv::RockerState::Off) << "no saver was running at start";
}

// Receivers re-read the settings file when a panel closes, so "Yes" tells them once the file is
// complete, and a save that failed tells them nothing until "Try again" has saved it.
TEST_F(EventLoop, YesTellsTheOtherProgramsAfterTheFileIsWrittenAndAFailedSaveTellsNothing) {
    const std::string replace = "ReplaceFile C:\\WINDOWS\\TARVOLT.INI.NEW -> C:\\WINDOWS\\TARVOLT.INI";
    const std::string sync = "Broadcast 0x9999 0 0";
    struct Case {
        const char* name;
        int failures;  // saves that fail before one goes through
        std::vector<std::string> sequence;
    };
    // The first broadcast is the announcement at the start. In the second case nothing may be
    // broadcast between the failed replacement and the successful one, because receivers would
    // then read the old file.
    const Case cases[] = {
        {"saved at once", 0, {sync, replace, sync}},
        {"saved at the second try", 1, {sync, replace, "-- failed", replace, sync}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::S().fault = memplat::FileFault::Replace;
        // With a count of 0 the fault never strikes; with 1 it hits the first replacement and lets
        // the second one through.
        memplat::S().faultCount = c.failures;
        std::vector<Step> steps = {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(1)};
        if (c.failures) {
            steps.push_back([] {
                // Puts a marker in the log at the moment the failure box is open, so the sequence
                // shows what came before the retry and what came after.
                memplat::S().log.push_back("-- failed");
                EXPECT_EQ(BoxButtons(), (std::vector<std::string>{"&Try again", "&Back to the panel"}));
                AnswerChoice(1)();
            });
        }
        RunWith("", steps);
        EXPECT_SEQUENCE(std::vector<std::string>({"ReplaceFile C:\\WINDOWS\\TARVOLT", "Broadcast 0x9999", "-- "}),
                        (c.sequence));
    }
}

// A panel closed by a newly started copy, its question answered "No", drops a flip of its Saver
// rocker with its other unsaved changes: WIN.INI and the running saver end up as "No" leaves them.
TEST_F(EventLoop, AHandOverDiscardsAnUnsavedSaverRockerFlipAsNoDoes) {
    const std::vector<std::string> effects = {"Start", "WriteProfile", "Send 'SCREEN SAVER'"};
    for (bool saverRunning : {false, true}) {
        SCOPED_TRACE(saverRunning ? "a saver was running" : "no saver was running");
        std::vector<std::string> afterNo, afterHandOver;
        // The same flip is discarded in two ways, first by the Close button and then by another
        // panel's announcement. What each run does after the flip is collected separately and must
        // match.
        for (bool handOver : {false, true}) {
            SetUp();
            memplat::PutFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\nRun=C:\\OTHER.EXE\r\n");
            // A window with this title makes the program believe that a saver is already running
            // when it starts.
            if (saverRunning) memplat::AddForeignWindow("SCREEN SAVER");
            // The marker separates the effects of the flip itself from those of the closing; only
            // lines after it are compared.
            std::vector<Step> steps = {ClickPanel(qv::ID_SAVER_ROCKER),
                                       [] { memplat::S().log.push_back("-- flipped"); }};
            if (handOver) {
                steps.push_back(PostToPanel(qv::PanelSyncMessage, 0));
                steps.push_back(AnswerChoice(2));
            } else {
                steps.push_back(ClickPanel(qv::ID_CLOSE));
                steps.push_back(AnswerChoice(2));
            }
            RunWith("", steps);
            EXPECT_EQ(Count("Destroy panel"), 1u);
            const std::vector<std::string> all = memplat::S().log;
            const auto flipped = std::find(all.begin(), all.end(), "-- flipped");
            ASSERT_NE(flipped, all.end());
            std::vector<std::string>& seen = handOver ? afterHandOver : afterNo;
            for (auto it = flipped; it != all.end(); ++it)
                for (const std::string& prefix : effects)
                    if (it->rfind(prefix, 0) == 0) seen.push_back(*it);
        }
        EXPECT_EQ(afterHandOver, afterNo);
        // The path ends in a space because the log puts the arguments after it, and here there are
        // none.
        const bool started = std::find(afterHandOver.begin(), afterHandOver.end(), "Start C:\\NETZEMO\\QVSAVER.EXE ") !=
                             afterHandOver.end();
        EXPECT_EQ(started, saverRunning) << "the saver runs again only if it ran before";
        // The rocker as it stood: on with a saver running, which Run then starts too.
        EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "?", 500),
                  saverRunning ? "C:\\NETZEMO\\QVSAVER.EXE,C:\\OTHER.EXE" : "C:\\OTHER.EXE")
            << "the Windows configuration agrees with the rocker as it stood";
    }
}

TEST_F(EventLoop, AFailedSaveKeepsThePanelOpenWithItsChanges) {
    // Only the first replacement fails, so the second close can save without the test having to
    // remove the fault.
    memplat::S().fault = memplat::FileFault::Replace;
    memplat::S().faultCount = 1;
    std::vector<std::string> message;
    RunWith("", {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(1),
                 [&] {
                     message = BoxLines();
                     AnswerChoice(2)();  // "Back to the panel"
                 },
                 [] { EXPECT_TRUE(plat::IsWindow(State().panel.window)); }, ClickPanel(qv::ID_CLOSE), AnswerChoice(1)});
    EXPECT_EQ(message, (std::vector<std::string>{"The settings could not be saved.", "C:\\WINDOWS\\TARVOLT.INI",
                                                 "Your changes are still in the panel."}));
    EXPECT_EQ(Count("Destroy panel"), 1u);
    EXPECT_NE(memplat::File(kIni)->find("PLAY SOUNDTRACK = NO"), std::string::npos) << "the second save went through";
    EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
}

// Whatever step of the save fails, the user hears what happened, the file stays as it was, Esc goes
// back to the panel with its changes and a later save goes through; a target that is busy only briefly
// saves at once.
TEST_F(EventLoop, EveryKindOfSaveFaultIsReportedAndKeepsThePanelOpenWithItsChanges) {
    using F = memplat::FileFault;
    using Lines = std::vector<std::string>;
    // A file that may not be written offers no retry, only the way back. The other failures can
    // pass, so they offer both buttons.
    const Lines again = {"&Try again", "&Back to the panel"}, back = {"&Back to the panel"};
    struct Case {
        const char* name;
        F fault;
        // Three busy results must not fail the save, so it has to try at least a fourth time
        // before giving up; -1 keeps the file busy however often it tries.
        int times;   // how often the fault strikes; -1 for the whole first save
        bool fails;  // whether the first save fails
        Lines message, buttons;
    };
    const Case cases[] = {
        {"create",
         F::Create,
         1,
         true,
         {"You may not write the settings file.", kIni, "Your changes are still in the panel."},
         back},
        {"write",
         F::Write,
         1,
         true,
         {"The disk is full: the settings file was not saved.", kIni, "Make room on the disk, then try again."},
         again},
        {"flush",
         F::Flush,
         1,
         true,
         {"The disk is full: the settings file was not saved.", kIni, "Make room on the disk, then try again."},
         again},
        {"close",
         F::Close,
         1,
         true,
         {"The settings could not be saved.", kIni, "Your changes are still in the panel."},
         again},
        {"replace",
         F::Replace,
         1,
         true,
         {"The settings could not be saved.", kIni, "Your changes are still in the panel."},
         again},
        {"target held open",
         F::Busy,
         -1,
         true,
         {"Another program is using the settings file.", kIni, "Close that program, then try again."},
         again},
        {"target held open briefly", F::Busy, 3, false, {}, {}},
    };
    const std::string old = MinimalSettingsFile();
    const std::vector<std::string> question = {"You have made changes.", "Do you wish to save them?"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::S().fault = c.fault;
        memplat::S().faultCount = c.times;
        // The starting values are mostly the opposite of what is expected, such as a leftover
        // temporary file, a closed panel and the sound on, so a step that is skipped cannot pass
        // unnoticed.
        struct Seen {
            std::vector<std::string> message, buttons, secondQuestion;
            std::string defaultButton;
            std::optional<std::string> file;
            bool temporaryLeft = true, panelOpen = false;
            qv::RockerState sound = qv::RockerState::On;
            bool changed = false;
        } seen;
        std::vector<Step> steps = {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(1)};
        if (c.fails) {
            steps.push_back([&] {
                seen.message = BoxLines();
                seen.buttons = BoxButtons();
                seen.defaultButton = BoxDefault();
                // The file is read while the message is still on the screen, before the later save
                // can overwrite it.
                seen.file = memplat::File(kIni);
                seen.temporaryLeft = memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value();
                // Needed above all for the fault with a count of -1, which would otherwise block
                // the second save too.
                memplat::S().fault = F::None;  // the cause has gone away
                memplat::Key(memplat::TopLevel(plat::WindowClass::Dialog), plat::VK_ESCAPE);
            });
            // Runs after Esc has closed the message, and looks at both the flipped setting and the
            // comparison that decides whether closing asks a question.
            steps.push_back([&] {
                seen.panelOpen = plat::IsWindow(State().panel.window);
                seen.sound = State().settings.soundRockerState;
                seen.changed = qv::PanelDiffersFromUnchanged(State());
            });
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            steps.push_back([&] {
                seen.secondQuestion = BoxLines();
                AnswerChoice(1)();
            });
        }
        EXPECT_EQ(RunWith("", steps), 0);
        if (c.fails) {
            EXPECT_EQ(seen.message, c.message);
            EXPECT_EQ(seen.buttons, c.buttons);
            // The way back is the default even where a retry is offered, so confirming the box
            // without choosing does not start another save.
            EXPECT_EQ(seen.defaultButton, "&Back to the panel");
            EXPECT_EQ(seen.file, old) << "the failed save left the old file byte for byte";
            EXPECT_FALSE(seen.temporaryLeft) << "the failed save left its temporary file";
            EXPECT_TRUE(seen.panelOpen);
            EXPECT_EQ(seen.sound, qv::RockerState::Off) << "the Sound change is still there";
            EXPECT_TRUE(seen.changed);
            EXPECT_EQ(seen.secondQuestion, question) << "closing again asks again";
        }
        // A failed save gives three dialogs; a file that is busy only briefly gives just the first
        // question.
        EXPECT_EQ(Count("Create Dialog"), c.fails ? 3u : 1u) << "the question, the message, the question again";
        EXPECT_EQ(Count("Destroy panel"), 1u);
        const std::optional<std::string> saved = memplat::File(kIni);
        ASSERT_TRUE(saved);
        // The line breaks on both sides make sure that the setting stands on a line of its own and
        // is not part of a longer one.
        EXPECT_NE(saved->find("\r\nPLAY SOUNDTRACK = NO\r\n"), std::string::npos) << "the change was saved in the end";
        EXPECT_EQ(*saved, SavedBytes()) << "the whole file, as the writer lays it out";
        EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
    }
}

}  // namespace
