// The launchers of the product's other programs: their command lines, the test settings file before
// the saver's test, the player's start, and the panel stepping out of the stream programs' way.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/state.h"
#include "dialogs/help.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "protocol/command_lines.h"
#include "protocol/messages.h"
#include "saver/launchers.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Checks what the launchers ask of the in-memory platform: its log of calls, filtered by line
// prefix, is compared in order with the expected lines. Where a launcher waits for the program it
// started, the launch call does not return until the wait is over, so the other side is scripted
// beforehand as steps that post messages, end the program or answer a box. Table-driven tests call
// SetUp again for each case, because the log, the started programs and the panel's place carry
// over from one launch to the next.
const char* const kHidden = "Move panel -800,10 100x100";
const char* const kRestored = "Move panel 101,10 437x66";

// Stands a panel whose program directory is C:\NETZEMO\, the directory the expected command lines
// begin with unless a test sets another one.
class Launchers : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StandPanel("C:\\NETZEMO\\");
        // Standing the panel leaves log lines of its own. They are dropped here so that a sequence
        // holds only what the launcher under test did.
        memplat::S().log.clear();
    }
    // Read at the moment of use: SetUp stands the panel anew, so a handle stored in a case table
    // could belong to an earlier panel. The tables write "#" or leave the handle off, and the
    // tests fill it in after SetUp.
    static std::string Handle() { return std::to_string(State().panel.window.value); }
    // A step that marks the log, so the sequence shows what the test did between the program's calls.
    static Step Note(const std::string& what, Step action) {
        // The marker is logged before the action, so whatever the program does in answer comes
        // after it in the sequence. Both captures are copies, since the step runs long after this
        // call has returned.
        return [what, action] {
            memplat::S().log.push_back("-- " + what);
            action();
        };
    }
    // The window is looked up when the step runs, not when it is made. The case tables are built
    // before the loop calls SetUp, and their steps must still reach the panel of the current case.
    static Step ToPanel(std::uint16_t message) {
        return [message] { memplat::Post(State().panel.window, message, 0, 0); };
    }
    // Posts the same message number to a different window of the thread. A wait that looked only
    // at the number, and not at the window it was sent to, would take it for its own.
    static Step ToIme(std::uint16_t message) {
        return [message] { memplat::Post(plat::FindWindowByTitle("Default IME"), message, 0, 0); };
    }
    // Ends the first program started since SetUp. at(0) throws if nothing has been started, so the
    // step belongs only in a script that runs after a launch.
    static Step EndTheProgram() {
        return [] { memplat::EndProgram(memplat::S().started.at(0).id); };
    }
};

// The handle travels to the other program as text. 0xFFFFFFFF must come out as 4294967295 and not
// as -1, and the largest value needs all twenty digits, which also rules out narrowing to 32 bits
// on the way.
TEST(CommandLines, WindowHandlesAreUnsignedDecimal) {
    struct Case {
        std::uintptr_t handle;
        const char* text;
    };
    const Case cases[] = {
        {4660, "4660"},
        {0, "0"},
        {7, "7"},
        {0xFFFFFFFFu, "4294967295"},
        {std::numeric_limits<std::uintptr_t>::max(), "18446744073709551615"},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::WindowHandleText(c.handle), c.text);
    EXPECT_EQ(qv::StreamPrefsStart("C:\\NZ\\", 4660).argument, "4660");
    EXPECT_EQ(qv::StreamPrefsStart("C:\\NZ\\", 4660).program, "C:\\NZ\\QVNTSCP.EXE");
    EXPECT_EQ(qv::PartnerInfoStart("C:\\NZ\\", "").program, "C:\\NZ\\VANTREL.EXE");
}

TEST_F(Launchers, EachLauncherStartsItsProgramWithItsArgument) {
    // The full command line and the program path are held apart, because a launcher hands over
    // both and they differ as soon as the path needs quotes.
    struct Case {
        const char* name;
        const char* directory;
        const char* mediaFile;
        void (*launch)();
        std::string commandLine;  // "#" stands for the panel's handle
        std::string program;
    };
    // A blank in the directory puts quotes around the program's path only; the argument follows as
    // it is, even when it holds blanks itself. With no media file the argument is empty, and the
    // blank that separates it from the program still stands at the end of the line.
    const Case cases[] = {
        {"test saver", "C:\\NETZEMO\\", "", LaunchTestSaver, "C:\\NETZEMO\\QVSAVER.EXE TEST",
         "C:\\NETZEMO\\QVSAVER.EXE"},
        {"play, no media file", "C:\\NETZEMO\\", "", LaunchPlay, "C:\\NETZEMO\\QVPLAYER.EXE ",
         "C:\\NETZEMO\\QVPLAYER.EXE"},
        {"play a media file", "C:\\NETZEMO\\", "D:\\CLIPS\\SEA.MPG", LaunchPlay,
         "C:\\NETZEMO\\QVPLAYER.EXE D:\\CLIPS\\SEA.MPG", "C:\\NETZEMO\\QVPLAYER.EXE"},
        {"test stream", "C:\\NETZEMO\\", "", LaunchTestStream, "C:\\NETZEMO\\QVPIPE.EXE C:\\NETZEMO\\test.xpg",
         "C:\\NETZEMO\\QVPIPE.EXE"},
        {"stream preferences", "C:\\NETZEMO\\", "", LaunchStreamPrefs, "C:\\NETZEMO\\QVNTSCP.EXE #",
         "C:\\NETZEMO\\QVNTSCP.EXE"},
        {"test saver, blank in the directory", "C:\\NET ZEMO\\", "", LaunchTestSaver,
         "\"C:\\NET ZEMO\\QVSAVER.EXE\" TEST", "C:\\NET ZEMO\\QVSAVER.EXE"},
        {"play, blank in the directory", "C:\\NET ZEMO\\", "D:\\MY CLIPS\\SEA.MPG", LaunchPlay,
         "\"C:\\NET ZEMO\\QVPLAYER.EXE\" D:\\MY CLIPS\\SEA.MPG", "C:\\NET ZEMO\\QVPLAYER.EXE"},
        {"test stream, blank in the directory", "C:\\NET ZEMO\\", "", LaunchTestStream,
         "\"C:\\NET ZEMO\\QVPIPE.EXE\" C:\\NET ZEMO\\test.xpg", "C:\\NET ZEMO\\QVPIPE.EXE"},
        {"stream preferences, blank in the directory", "C:\\NET ZEMO\\", "", LaunchStreamPrefs,
         "\"C:\\NET ZEMO\\QVNTSCP.EXE\" #", "C:\\NET ZEMO\\QVNTSCP.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty list of started programs; the check for exactly one start
        // below depends on it.
        SetUp();
        State().settings.SaverPath = c.directory;
        State().settings.AnimationFile = c.mediaFile;
        c.launch();
        std::string expected = c.commandLine;
        // Only the stream preferences lines hold a "#"; the others are compared as written.
        if (size_t at = expected.find('#'); at != std::string::npos) expected.replace(at, 1, Handle());
        EXPECT_SEQUENCE({"Start"}, ({"Start " + expected}));
        ASSERT_EQ(memplat::S().started.size(), 1u);
        // The path given beside the command line has no quotes even for C:\NET ZEMO\, so the
        // system need not work out where the program's name ends.
        EXPECT_EQ(memplat::S().started[0].program, c.program) << "the program is named, not guessed";
    }
}

// With no settings file the program directory is the Windows directory, which has no backslash at
// its end: every name joined to it gets one, and the stored value stays as it is.
TEST_F(Launchers, EveryNameJoinedToTheDefaultDirectoryGetsABackslash) {
    struct Case {
        const char* name;
        void (*launch)();
        std::string logged;  // "#" stands for the panel's handle
    };
    const Case cases[] = {
        {"test saver", LaunchTestSaver, "Start C:\\WINDOWS\\QVSAVER.EXE TEST"},
        {"play", LaunchPlay, "Start C:\\WINDOWS\\QVPLAYER.EXE "},
        {"test stream", LaunchTestStream, "Start C:\\WINDOWS\\QVPIPE.EXE C:\\WINDOWS\\test.xpg"},
        {"stream preferences", LaunchStreamPrefs, "Start C:\\WINDOWS\\QVNTSCP.EXE #"},
        {"partner program", LaunchPartner, "Start C:\\WINDOWS\\VANTREL.EXE "},
        {"help", [] { qv::ShowHelp(State().help, State().panel, State().settings); },
         "WinHelp panel C:\\WINDOWS\\NET_ZEMO.HLP 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        qv::InitSettings(State().settings);
        ASSERT_EQ(State().settings.SaverPath, "C:\\WINDOWS");
        // The two stream launchers wait for a message from the program they started. A program
        // that has already ended lets them return without a script.
        memplat::S().endStartedPrograms = true;
        memplat::PutFile("C:\\WINDOWS\\NET_ZEMO.HLP", "help");  // a missing help file is told instead
        c.launch();
        std::string expected = c.logged;
        if (size_t at = expected.find('#'); at != std::string::npos) expected.replace(at, 1, Handle());
        // Both prefixes are asked for in each case, so a launcher that also opened the help, or
        // the help that also started a program, would fail.
        EXPECT_SEQUENCE(Lines({"Start", "WinHelp"}), ({expected}));
        EXPECT_EQ(State().settings.SaverPath, "C:\\WINDOWS") << "the stored value is left alone";
    }
    EXPECT_EQ(qv::ProgramFilePath("C:\\NETZEMO\\", "QVSAVER.EXE"), "C:\\NETZEMO\\QVSAVER.EXE") << "no second backslash";
}

TEST_F(Launchers, TestSaverWritesTheTestFileFirstAndLeavesTheSettingsFileAlone) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "with changes" : "without changes");
        SetUp();
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", "as it was");
        // Records the state that later counts as unchanged. It has to come before the edit below,
        // or the edit would be part of the record and the last check of the loop could not see it.
        qv::TakeUnchangedState(State());
        if (changed) State().settings.CheckIoPorts = "COM";
        qv::TestSaver(State().panel, State().settings, State().fileRead.form, State().start.VersionText);
        // No test file yet: the written one gets its name whole, in one step.
        EXPECT_SEQUENCE(Lines({"CreateFile", "ReplaceFile", "NameFile", "Start"}),
                        ({"CreateFile C:\\WINDOWS\\QV_TEST.INI.NEW",
                          "NameFile C:\\WINDOWS\\QV_TEST.INI.NEW -> C:\\WINDOWS\\QV_TEST.INI",
                          "Start C:\\NETZEMO\\QVSAVER.EXE TEST"}));
        EXPECT_FALSE(memplat::File("C:\\WINDOWS\\QV_TEST.INI.NEW")) << "no temporary file is left";
        EXPECT_EQ(memplat::File("C:\\WINDOWS\\TARVOLT.INI"), "as it was");
        // value_or turns a missing file into an empty text, so the check fails with a message and
        // does not read an empty optional.
        EXPECT_NE(memplat::File("C:\\WINDOWS\\QV_TEST.INI").value_or("").find("SAVER PATH = C:\\NETZEMO\\\r\n"),
                  std::string::npos);
        // Writing the test file must not count as saving: in the changed case the panel still
        // differs from its record, so the changes are not taken for saved ones.
        EXPECT_EQ(qv::PanelDiffersFromUnchanged(State()), changed) << "the panel's changes stay unsaved";
    }
}

// A test file that cannot be written, or that is marked read-only, is told and left as it was, mark
// and all, and no saver starts with the old settings.
TEST_F(Launchers, TestSaverThatCannotSaveTheTestFileSaysSoAndStartsNothing) {
    const char* const kTest = "C:\\WINDOWS\\QV_TEST.INI";
    struct Case {
        const char* name;
        bool readOnly;
        Lines lines, buttons;
    };
    // A failed replace can be tried again, so that box has two buttons; a read-only file offers
    // only the way back.
    const Case cases[] = {
        {"the replace fails",
         false,
         {"The settings could not be saved.", kTest, "Your changes are still in the panel."},
         {"&Try again", "&Back to the panel"}},
        {"marked read-only",
         true,
         {"The settings file is marked read-only and was not saved.", kTest, "Your changes are still in the panel."},
         {"&Back to the panel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::PutFile(kTest, "old test");
        if (c.readOnly) {
            memplat::S().readOnly.insert(memplat::Upper(kTest));
        } else {
            // Makes a single replace fail. The old file has to survive it, which shows that the
            // new text was not written over it directly.
            memplat::S().fault = memplat::FileFault::Replace;
            memplat::S().faultCount = 1;
        }
        Lines lines, buttons;
        // The box holds TestSaver until it is answered, so it is read and answered from a script
        // step. The texts are copied out and compared after the call.
        memplat::Script({[&] {
            lines = BoxLines();
            buttons = BoxButtons();
            // Choices count from 1 and the way back is the last button, so the number of buttons
            // is its choice: 2 after a failed replace, 1 for a read-only file.
            AnswerChoice(static_cast<int>(buttons.size()))();  // "Back to the panel"
        }});
        qv::TestSaver(State().panel, State().settings, State().fileRead.form, State().start.VersionText);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(memplat::LogLines({"Start"}).empty());
        EXPECT_EQ(memplat::File(kTest), "old test");
        EXPECT_EQ(plat::IsReadOnlyFile(kTest), c.readOnly);
    }
}

TEST_F(Launchers, PlayMediaFileWaitsUntilThePlayerIsReadyAndKeepsTheUsersCommands) {
    // Both messages are queued before the launch, so they are already waiting when the player's
    // wait begins.
    memplat::ClickId(State().panel.window, qv::ID_TEST);
    memplat::Post(State().panel.window, qv::StreamPrefsMessage, 0, 0);
    qv::PlayMediaFile(State().settings);
    EXPECT_SEQUENCE(Lines({"Start", "WaitIdle"}), ({"Start C:\\NETZEMO\\QVPLAYER.EXE ", "WaitIdle 100 50"}));
    // Had the wait dispatched the queued click on ID_TEST, the saver would have been started as a
    // second program.
    EXPECT_EQ(memplat::S().started.size(), 1u) << "nothing else is carried out during the wait";
    ASSERT_EQ(memplat::S().queue.size(), 2u) << "a click during the wait stays for the event loop";
    // The click is still at the front, so the wait has not changed the order either.
    EXPECT_EQ(memplat::S().queue.front().wParam, qv::ID_TEST);
}

TEST_F(Launchers, APlayerThatHasEndedIsNotWaitedFor) {
    memplat::S().endStartedPrograms = true;
    qv::PlayMediaFile(State().settings);
    // WaitIdle is among the prefixes although no such line is expected; its absence is what the
    // test proves. The same holds for the next test.
    EXPECT_SEQUENCE(Lines({"Start", "WaitIdle"}), ({"Start C:\\NETZEMO\\QVPLAYER.EXE "}));
}

TEST_F(Launchers, APlayerThatCannotStartIsNotWaitedFor) {
    // The attempt is logged even when the start fails, so a Start line alone does not mean that a
    // program is running.
    memplat::S().everyProgramStarts = false;
    memplat::Post(State().panel.window, qv::StreamPrefsMessage, 0, 0);
    qv::PlayMediaFile(State().settings);
    EXPECT_SEQUENCE(Lines({"Start", "WaitIdle"}), ({"Start C:\\NETZEMO\\QVPLAYER.EXE "}));
    EXPECT_EQ(memplat::S().queue.size(), 1u) << "nothing polled";
}

// In the first stage the panel stays in place until the program says it has started; in the second
// it is out of sight until the program finishes or ends. The markers show in which stage each
// message arrived and whether the panel moved for it.
TEST_F(Launchers, TheStreamProgramsWaitInTwoStages) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Lines sequence;  // after the Start line
    };
    // A message that does not fit the stage is used up without a move: its marker is followed
    // directly by the next one. A program that ends in the first stage causes no move at all,
    // since the panel never left its place.
    const Case cases[] = {
        {"start, then finish",
         {Note("start", ToPanel(qv::SiblingStartedMessage)), Note("finish", ToPanel(qv::SiblingFinishedMessage))},
         {"-- start", kHidden, "-- finish", kRestored}},
        {"a finish before the start is ignored",
         {Note("finish", ToPanel(qv::SiblingFinishedMessage)), Note("start", ToPanel(qv::SiblingStartedMessage)),
          Note("finish", ToPanel(qv::SiblingFinishedMessage))},
         {"-- finish", "-- start", kHidden, "-- finish", kRestored}},
        {"a second start changes nothing",
         {Note("start", ToPanel(qv::SiblingStartedMessage)), Note("start", ToPanel(qv::SiblingStartedMessage)),
          Note("finish", ToPanel(qv::SiblingFinishedMessage))},
         {"-- start", kHidden, "-- start", "-- finish", kRestored}},
        {"the program ends without finishing",
         {Note("start", ToPanel(qv::SiblingStartedMessage)), Note("end", EndTheProgram())},
         {"-- start", kHidden, "-- end", kRestored}},
        {"the program ends before it starts", {Note("end", EndTheProgram())}, {"-- end"}},
        {"copies for another window of the thread do not count",
         {Note("start to IME", ToIme(qv::SiblingStartedMessage)), Note("start", ToPanel(qv::SiblingStartedMessage)),
          Note("finish to IME", ToIme(qv::SiblingFinishedMessage)),
          Note("finish", ToPanel(qv::SiblingFinishedMessage))},
         {"-- start to IME", "-- start", kHidden, "-- finish to IME", "-- finish", kRestored}},
    };
    struct Launcher {
        const char* name;
        void (*launch)();
        std::string start;
    };
    const Launcher launchers[] = {
        {"test stream", LaunchTestStream, "Start C:\\NETZEMO\\QVPIPE.EXE C:\\NETZEMO\\test.xpg"},
        {"stream preferences", LaunchStreamPrefs, "Start C:\\NETZEMO\\QVNTSCP.EXE "},
    };
    // Both launchers must behave alike, so each goes through all the cases.
    for (const Launcher& l : launchers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.name) + ": " + c.name);
            SetUp();
            // The script has to be in place before the launch, which returns only when the wait is
            // over.
            memplat::Script(c.steps);
            l.launch();
            // The panel's handle is the argument of the stream preferences alone, and it is known
            // only after SetUp.
            Lines expected = {l.start + (l.launch == LaunchStreamPrefs ? Handle() : "")};
            expected.insert(expected.end(), c.sequence.begin(), c.sequence.end());
            EXPECT_SEQUENCE(Lines({"-- ", "Move panel", "Start"}), (expected));
            // A wait that missed its message would run on to the limit of five seconds. The
            // sequence could still look right, so the clock is checked too.
            EXPECT_LT(memplat::S().clockMs, 5000) << "nothing waited for the time limit";
        }
    }
}

// A newly started copy's announcement ends either stage of the wait: the panel comes back and the
// announcement is posted again for the event loop. The panel's own handle, or a copy for another
// window of the thread, is no announcement.
TEST_F(Launchers, ANewlyStartedCopyEndsTheWaitAndIsHandedOnToTheEventLoop) {
    // The steps' own posts leave no line in the log, so this one can only come from the program
    // handing the message on.
    const std::string handedOn = "Post panel 0x9999 0 0";
    // ToPanel posts the message with 0 in its first parameter, which counts as a new copy. Here
    // that parameter is the panel's own handle, and the wait must go on until the finish.
    const Step ownHandle = [] {
        memplat::Post(State().panel.window, qv::PanelSyncMessage, State().panel.window.value, 0);
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Lines sequence;  // after the Start line
    };
    // In the second case the message is handed on before the panel moves back. In the first the
    // panel had not moved yet, so no move follows.
    const Case cases[] = {
        {"before the start message", {Note("new copy", ToPanel(qv::PanelSyncMessage))}, {"-- new copy", handedOn}},
        {"while out of the way",
         {Note("start", ToPanel(qv::SiblingStartedMessage)), Note("new copy", ToPanel(qv::PanelSyncMessage))},
         {"-- start", kHidden, "-- new copy", handedOn, kRestored}},
        {"the panel's own handle",
         {Note("start", ToPanel(qv::SiblingStartedMessage)), Note("own", ownHandle),
          Note("finish", ToPanel(qv::SiblingFinishedMessage))},
         {"-- start", kHidden, "-- own", "-- finish", kRestored}},
        {"a copy for another window of the thread",
         {Note("start", ToPanel(qv::SiblingStartedMessage)), Note("to IME", ToIme(qv::PanelSyncMessage)),
          Note("finish", ToPanel(qv::SiblingFinishedMessage))},
         {"-- start", kHidden, "-- to IME", "-- finish", kRestored}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::Script(c.steps);
        qv::TestStream(State().panel, State().settings);
        Lines expected = {"Start C:\\NETZEMO\\QVPIPE.EXE C:\\NETZEMO\\test.xpg"};
        expected.insert(expected.end(), c.sequence.begin(), c.sequence.end());
        EXPECT_SEQUENCE(Lines({"-- ", "Move panel", "Start", "Post panel"}), (expected));
    }
}

TEST_F(Launchers, TheStartMessageIsWaitedForFiveSeconds) {
    struct Case {
        const char* name;
        // Milliseconds after the launch at which the start message is posted; -1 means that it is
        // not posted.
        int postAtMs;
        Lines sequence;
    };
    // At 5000 the message is still posted, hence the marker, but the time is up and the panel does
    // not move. No further idle call follows, so the finish is not posted either.
    const Case cases[] = {
        {"within the time", 4000, {"-- start", kHidden, "-- finish", kRestored}},
        {"at five seconds", 5000, {"-- start"}},
        {"never", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto t0 = plat::NowMs();
        bool started = false, finished = false;
        // Runs while the program polls and posts by the clock, where a script would go by turns.
        // The start and the finish lie in separate branches, so the finish comes at a later idle
        // call than the start.
        memplat::S().onIdle = [&] {
            const auto now = plat::NowMs() - t0;
            // The clock moves on in steps and may pass the exact millisecond, so the comparison is
            // "at or after", and the flag keeps the message from being posted twice.
            if (!started && c.postAtMs >= 0 && now >= c.postAtMs) {
                started = true;
                Note("start", ToPanel(qv::SiblingStartedMessage))();
            } else if (started && !finished) {
                finished = true;
                Note("finish", ToPanel(qv::SiblingFinishedMessage))();
            }
        };
        qv::TestStream(State().panel, State().settings);
        Lines expected = {"Start C:\\NETZEMO\\QVPIPE.EXE C:\\NETZEMO\\test.xpg"};
        expected.insert(expected.end(), c.sequence.begin(), c.sequence.end());
        EXPECT_SEQUENCE(Lines({"-- ", "Move panel", "Start"}), (expected));
        // The case at 4000 ends with its finish message. The other two must last the full five
        // seconds, with at most 100 ms for the last poll.
        if (c.postAtMs != 4000) {
            EXPECT_GE(plat::NowMs() - t0, 5000);
            EXPECT_LT(plat::NowMs() - t0, 5100);
        }
    }
}

TEST_F(Launchers, AStreamProgramThatCannotStartReturnsAtOnce) {
    memplat::S().everyProgramStarts = false;
    // This step would run at the first poll. That it is still left at the end shows that no wait
    // was begun.
    memplat::Script({Note("start", ToPanel(qv::SiblingStartedMessage))});
    const auto t0 = plat::NowMs();
    qv::OpenStreamPreferences(State().panel, State().settings);
    EXPECT_SEQUENCE(Lines({"-- ", "Move panel", "Start"}), ({"Start C:\\NETZEMO\\QVNTSCP.EXE " + Handle()}));
    EXPECT_EQ(plat::NowMs(), t0) << "not one poll";
    EXPECT_EQ(memplat::ScriptStepsLeft(), 1u) << "no poll gave the step its turn";
    // The step was left over on purpose and is taken away, so that it cannot run later.
    memplat::DropScript();
}

}  // namespace
