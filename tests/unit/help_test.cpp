// The options box, the maker's information box and starting the partner's program.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/state.h"
#include "dialogs/help.h"
#include "dialogs/maker_info.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Drives the options box, the maker's box, the help call and the partner's program start against
// an in-memory platform, then compares what was shown and logged with fixed text. A test queues
// its answers with memplat::Script before calling the function that opens a box, since the steps
// run while that call is still in progress. They copy the box's lines, buttons and focus into
// locals, which are checked once the call returns. Tests that loop over cases call SetUp again for
// each one, so every pass starts with an empty log and the help file in place.
class Help : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The version has to be set before BuildTitles, which takes it as an argument.
        State().start.VersionText = "2.5b";
        qv::BuildTitles(State().panel, State().start.VersionText);
        qv::InitSettings(State().settings);
        // The path ends in a backslash because file names are joined straight onto it, giving
        // C:\NETZEMO\NET_ZEMO.HLP.
        State().settings.SaverPath = "C:\\NETZEMO\\";
        State().settings.AnimationFile = "C:\\VIDEOS\\INTRO.AVI";
        qv::ShowPanel(State().panel, State().settings, std::nullopt);
        memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
        // Cleared last, so that nothing logged while the panel was being set up counts as a result
        // of the test.
        memplat::S().log.clear();
    }
};

// The log entries that count as an outcome. "Destroy dialog" is not among them, so sequences
// checked with this list ignore boxes closing.
const Lines kActions = {"WinHelp", "InfoBox", "Start"};

// The maker box's text for version 2.5b: the version line, the company, then the table's values.
std::string MakerText() {
    return std::string("NET ZEMO 2.5b\r") + "Tarvolt Sofware, Inc.\r" + qv::MakerInfo.StreetAddress + "\r" +
           qv::MakerInfo.TownStatePostalCode + "\rFAX: " + qv::MakerInfo.FaxNumber +
           "\rE-mail: " + qv::MakerInfo.EmailAddress + "\rInternet: " + qv::MakerInfo.WebAddress;
}

// Answers follow the button order: 1 is help, 2 the maker, 3 the partner and 4 cancel, which only
// closes the box.
TEST_F(Help, OptionsBoxLeadsToHelpMakerOrPartnerOrNothing) {
    struct Case {
        int answer;
        Lines calls;
    };
    const std::string makerBox = "InfoBox panel \"NET ZEMO - Multimedia Viewer\" \"" + MakerText() + "\"";
    const Case cases[] = {
        {1, {"Destroy dialog", "WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3"}},
        // The maker's box takes the options box's place: that one goes once the new one is up.
        {2, {makerBox, "Destroy dialog"}},
        {3, {"Destroy dialog", "Start C:\\NETZEMO\\VANTREL.EXE C:\\VIDEOS\\INTRO.AVI"}},
        {4, {"Destroy dialog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        Lines lines, buttons;
        std::string preselected;
        // The locals are captured by reference, so this step fills them while ShowOptions is
        // waiting for its answer.
        memplat::Script({[&] {
            lines = BoxLines();
            buttons = BoxButtons();
            preselected = BoxDefault();
            AnswerChoice(c.answer)();
        }});
        qv::ShowOptions(State().help, State().panel, State().settings, State().start.VersionText);
        EXPECT_EQ(lines, (Lines{"OPTIONS:", "Info on NET ZEMO", "Info on Tarvolt Sofware, Inc.",
                                "Info on Vantrel Multimedia, Inc."}));
        EXPECT_EQ(buttons, (Lines{"NET &ZEMO", "&Tarvolt", "V&antrel", "&Cancel"}));
        EXPECT_EQ(preselected, "NET &ZEMO");
        // "Destroy dialog" is included here because its place matters: it comes before the help or
        // the partner's program, but after the maker's box.
        EXPECT_EQ(memplat::LogLines({"WinHelp", "InfoBox", "Start", "Destroy dialog"}), c.calls);
    }
}

// F1 in the options box opens the help and the box stays for its answer; without a help file the
// panel's message comes up over it, and afterwards the options box has the focus again and answers.
TEST_F(Help, F1InTheOptionsBoxOpensTheHelpAndTheBoxStays) {
    for (bool helpFile : {true, false}) {
        SCOPED_TRACE(helpFile ? "a help file" : "no help file");
        SetUp();
        if (!helpFile) memplat::S().files.erase("C:\\NETZEMO\\NET_ZEMO.HLP");
        Lines message, options;
        plat::Window focused{}, focusedAfter{};
        std::vector<Step> steps = {[&] {
            focused = plat::GetFocus();
            memplat::Key(focused, plat::VK_F1);
        }};
        // The message box needs an answer of its own, so a missing help file makes three steps
        // instead of two.
        if (!helpFile)
            steps.push_back([&] {
                message = BoxLines();
                AnswerChoice(1)();
            });
        steps.push_back([&] {
            options = BoxLines();
            focusedAfter = plat::GetFocus();
            AnswerChoice(4)();  // "_Cancel"
        });
        memplat::Script(steps);
        qv::ShowOptions(State().help, State().panel, State().settings, State().start.VersionText);
        // A step left over would mean that a box expected by the script never opened.
        EXPECT_EQ(memplat::ScriptStepsLeft(), 0u);
        // Cancelling adds no entry, so the single WinHelp line can only come from F1.
        EXPECT_SEQUENCE(kActions, (helpFile ? Lines{"WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3"} : Lines{}));
        EXPECT_EQ(message, helpFile ? Lines{} : Lines{"The help file C:\\NETZEMO\\NET_ZEMO.HLP could not be found."});
        EXPECT_EQ(options.front(), "OPTIONS:") << "the options box is still open";
        EXPECT_EQ(focusedAfter, focused);
    }
}

TEST_F(Help, MakerInfoShowsSevenLinesSeparatedByCarriageReturns) {
    std::string text, caption;
    memplat::S().onInformationBox = [&](const std::string& t, const std::string& c) {
        text = t;
        caption = c;
    };
    qv::ShowMakerInfo(State().panel, State().start.VersionText);
    EXPECT_EQ(caption, "NET ZEMO - Multimedia Viewer");
    EXPECT_EQ(text, MakerText());
    // Seven lines need six separators, so a carriage return after the last line would make the
    // count seven and fail.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 6);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(memplat::LogLines({"InfoBox"}).size(), 1u);
}

TEST_F(Help, PartnerProgramGetsTheMediaFileEvenWhenItIsEmpty) {
    struct Case {
        const char* mediaFile;
        const char* started;
    };
    // With an empty media file the blank after the program name remains, so the expected entry
    // ends in a space.
    const Case cases[] = {
        {"", "Start C:\\NETZEMO\\VANTREL.EXE "},
        {"D:\\CLIPS\\SEA.MPG", "Start C:\\NETZEMO\\VANTREL.EXE D:\\CLIPS\\SEA.MPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediaFile);
        SetUp();
        State().settings.AnimationFile = c.mediaFile;
        qv::StartPartnerInfo(State().settings);
        EXPECT_SEQUENCE(kActions, ({c.started}));
        // The log joins program and argument into one line; this checks that the program is kept
        // apart from the media file.
        EXPECT_EQ(memplat::S().started.at(0).program, "C:\\NETZEMO\\VANTREL.EXE");
    }
}

// Two calls in a row must give two entries: help that was already requested does not suppress the
// next request.
TEST_F(Help, EveryTopicOpensTheContentsOfTheProductHelp) {
    qv::ShowHelp(State().help, State().panel, State().settings);
    qv::ShowHelp(State().help, State().panel, State().settings);
    EXPECT_SEQUENCE(kActions,
                    ({"WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3", "WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3"}));
}

TEST_F(Help, AMissingHelpFileIsReportedByThePanelItself) {
    memplat::S().files.erase("C:\\NETZEMO\\NET_ZEMO.HLP");
    Lines lines, buttons;
    // Queued before ShowHelp, because the message box has to be answered before that call can
    // return.
    memplat::Script({[&] {
        lines = BoxLines();
        buttons = BoxButtons();
        AnswerChoice(1)();
    }});
    qv::ShowHelp(State().help, State().panel, State().settings);
    EXPECT_EQ(lines, (Lines{"The help file C:\\NETZEMO\\NET_ZEMO.HLP could not be found."}));
    EXPECT_EQ(buttons, (Lines{"&OK"}));
    EXPECT_SEQUENCE(kActions, ({})) << "the help program is not started";
}

}  // namespace
