// Switching the product's screen saver on and off: the "Run" entry, the built-in saver's switches,
// starting and closing the saver, and the state a later close uses.
#include <gtest/gtest.h>

#include <optional>

#include "base/state.h"
#include "base/text.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "saver/install.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Puts a "Run" value into a WIN.INI held by the test platform, flips the rocker through Apply and
// compares the logged platform calls, in order, with the sequence that ExpectedOn or ExpectedOff
// builds. Switching on edits "Run", turns the built-in saver off, looks for a running saver and
// then starts one; switching off closes running savers first and edits "Run" afterwards. The
// program state and the log are shared by all steps of a test, so the table tests call SetUp again
// for each case. Boxes are answered by steps queued before the call that opens them.
const std::string P = "C:\\NETZEMO\\QVSAVER.EXE";
const char* const kWinIni = "C:\\WINDOWS\\WIN.INI";
// The kinds of logged call that are compared as one sequence. With reads, writes, window searches
// and starts in one list, a call that moves past another kind fails the test, not just a missing
// one.
const Lines kPrefixes = {"GetProfile", "WriteProfile", "Start", "FindWindow", "Send"};

class SaverSwitch : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Reset both before and after a test, so that neither startOn nor the state kept for a
        // later close is carried into another case.
        State().saverSwitch = {};
        StandPanel("C:\\NETZEMO\\");
        memplat::S().endStartedPrograms = true;  // a started saver is not waited for here
        // Emptied last, so that calls made while the panel is being set up do not count in the
        // expected sequences.
        memplat::S().log.clear();
    }
    void TearDown() override {
        State().saverSwitch = {};
        ProgramTest::TearDown();
    }

    // Nothing passed means that no WIN.INI is put at all, while an empty string gives a file whose
    // "Run" is empty. The tests tell these two apart. The keys around "Run" give the edit
    // neighbours within the section.
    static void PutRun(const std::optional<std::string>& run) {
        const std::string text = "[windows]\r\nload=\r\nRun=" + run.value_or("") + "\r\nBeep=yes\r\n";
        // A text that the code page cannot hold is stored as it stands instead of being converted.
        if (run) memplat::PutFile(kWinIni, plat::AnsiFromText(text).value_or(text));  // in the code page
    }
    // A flip of the rocker from the other state.
    static void Apply(bool on, qv::CloseSave saved = qv::CloseSave::NotSaved) {
        // startOn is the state found at start-up. Setting it to the opposite of the wanted state
        // makes this call a real change of the switch rather than a close that finds the rocker as
        // it was.
        State().saverSwitch.startOn = !on;
        State().panel.saverRockerState = on ? qv::RockerState::On : qv::RockerState::Off;
        qv::ApplySaverSwitch(State().saverSwitch, State().panel, State().settings, State().fileRead, saved);
    }
    // Builds the log of switching on. The run argument is the value written, or nothing where
    // "Run" is already right and must not be written; the calls after it come in either case. The
    // started argument is the program as the log spells it, which has quotes when the path holds a
    // blank.
    static Lines ExpectedOn(int reads, const std::optional<std::string>& run, const std::string& started = P) {
        // The parentheses matter: they choose the constructor that repeats a line, so 2 gives two
        // equal read lines. Braces would not compile to the same list.
        Lines out(reads, "GetProfile WIN.INI [Windows] Run");
        if (run) out.push_back("WriteProfile WIN.INI [Windows] Run=" + *run);
        // The built-in saver's settings are read and, as they are not yet off, written.
        out.push_back("GetProfile SYSTEM.INI [boot] SCRNSAVE.EXE");
        out.push_back("WriteProfile SYSTEM.INI [boot] SCRNSAVE.EXE=none");
        out.push_back("GetProfile WIN.INI [Windows] ScreenSaveActive");
        out.push_back("WriteProfile WIN.INI [Windows] ScreenSaveActive=0");
        // The search comes right before the start, because a saver that is already up must not be
        // started a second time. None is up in the tests that use this list.
        out.push_back("FindWindow \"SCREEN SAVER\"");
        // The blank at the end separates the program from its arguments, which are empty here.
        out.push_back("Start " + started + " ");
        return out;
    }
    // Builds the log of switching off. The search for a running saver comes before the first read
    // of "Run", and a single search line means that none was found. The built-in saver's settings
    // do not appear, so switching off must leave them alone.
    static Lines ExpectedOff(int reads, const std::optional<std::string>& run) {
        Lines out = {"FindWindow \"SCREEN SAVER\""};
        out.insert(out.end(), reads, "GetProfile WIN.INI [Windows] Run");
        if (run) out.push_back("WriteProfile WIN.INI [Windows] Run=" + *run);
        return out;
    }
};

std::string Lower(const std::string& s) {
    return qv::LowerCase(s);
}

const std::string kLongOther = "C:\\TOOLS\\" + std::string(100, 'A') + ".EXE";  // 113 characters
// The edge of the first read: a value of 99 characters already takes a second one, as a value that
// just fills the buffer looks the same as one that was cut short.
const std::string kExactly99 = "C:\\" + std::string(92, 'B') + ".EXE";          // 99 characters
const std::string kTooLong = std::string(110000, 'C');                          // no buffer holds it

// One value of "Run" with the result of both directions. An absent result means that the value is
// left unwritten, which differs from writing the same text again. Where the saver was the only
// entry, a single blank is written, as in the row "the path alone".
struct RunCase {
    const char* name;
    std::optional<std::string> run;  // nothing: no WIN.INI at all
    std::optional<std::string> on;   // "Run" written when switched on; nothing: not written
    std::optional<std::string> off;  // "Run" written when switched off
    int reads = 1;                   // reads of "Run" until it fitted the buffer
    bool tooLong = false;            // told that "Run" could not be changed
};

// A new entry goes to the front with a comma, so "C:\A.EXE" becomes the saver's path, a comma and
// "C:\A.EXE". An entry that is already right stays where it is. Removal takes one neighbouring
// separator along: from "CLOCK.EXE, " and the path only "CLOCK.EXE" is left, and between two
// others one separator remains. A value of separators alone counts as empty.
const RunCase kRunCases[] = {
    {"missing", std::nullopt, P, std::nullopt},
    {"empty", "", P, std::nullopt},
    {"separators only", " ,", P, std::nullopt},
    {"two characters", "X,", P + ",X,", std::nullopt},
    {"another program", "C:\\A.EXE", P + ",C:\\A.EXE", std::nullopt},
    {"the path alone", P, std::nullopt, " "},
    {"the path in other letter case", Lower(P), std::nullopt, " "},
    {"first", P + ",C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
    {"last", "C:\\A.EXE," + P, std::nullopt, "C:\\A.EXE"},
    {"between two others", "C:\\A.EXE," + P + ",C:\\B.EXE", std::nullopt, "C:\\A.EXE,C:\\B.EXE"},
    {"between, blank separators", "C:\\A.EXE " + P + " C:\\B.EXE", std::nullopt, "C:\\A.EXE C:\\B.EXE"},
    {"between, comma and blank", "C:\\A.EXE, " + P + ", C:\\B.EXE", std::nullopt, "C:\\A.EXE, C:\\B.EXE"},
    {"last after comma and blank", "CLOCK.EXE, " + P, std::nullopt, "CLOCK.EXE"},
    {"path and a separator", P + ",", std::nullopt, " "},
    {"path and a short entry after", P + ",X", std::nullopt, "X"},
    {"a short entry before the path", "X," + P, std::nullopt, "X"},
    {"three characters before", "AB," + P, std::nullopt, "AB"},
    {"first with exactly three after", P + ",AB", std::nullopt, "AB"},
    {"first with four after", P + ",ABC", std::nullopt, "ABC"},
    {"last but one, a short entry after", "C:\\A.EXE," + P + ",X", std::nullopt, "C:\\A.EXE,X"},
    // Switched on, "Run" starts the saver once: the first entry stays, the others go.
    {"twice", P + ",C:\\A.EXE," + Lower(P), P + ",C:\\A.EXE", "C:\\A.EXE"},
    {"twice in a row", "C:\\A.EXE," + P + "," + P + ",C:\\B.EXE", "C:\\A.EXE," + P + ",C:\\B.EXE",
     "C:\\A.EXE,C:\\B.EXE"},
    {"a longer name that begins with the path", P + ".OLD", P + "," + P + ".OLD", std::nullopt},
    {"the longer name beside the path", P + ".OLD," + P, std::nullopt, P + ".OLD"},
    {"a longer name that ends with the path", "D:" + P, P + ",D:" + P, std::nullopt},
    {"with a switch", P + " /S,C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
    {"with two switches, last", "C:\\A.EXE " + Lower(P) + " /s -x", std::nullopt, "C:\\A.EXE"},
    {"a switch after a comma is an entry", P + ",/S", std::nullopt, "/S"},
    {"quoted", "\"" + P + "\",C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
    {"quoted with a switch, last", "C:\\A.EXE,\"" + Lower(P) + "\" /S", std::nullopt, "C:\\A.EXE"},
    {"another quoted entry with blanks stays whole", "\"C:\\MY TOOLS\\A.EXE\" " + P, std::nullopt,
     "\"C:\\MY TOOLS\\A.EXE\""},
    // Every spelling that Windows starts the saver's program from counts as its entry; the others stay
    // byte for byte.
    {"a doubled backslash", "C:\\A.EXE,C:\\NETZEMO\\\\QVSAVER.EXE", std::nullopt, "C:\\A.EXE"},
    {"slashes", "C:/NETZEMO/QVSAVER.EXE, C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
    {"no extension", "C:\\NETZEMO\\QVSAVER C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
    {"quoted with a switch glued to it", "\"" + P + "\"/S,C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
    {"a dot directory", "C:\\NETZEMO\\.\\QVSAVER.EXE", std::nullopt, " "},
    {"after a tab", "C:\\A.EXE\t" + P, std::nullopt, "C:\\A.EXE"},
    {"a tab between the others stays", "C:\\A.EXE\t" + P + "\tC:\\B.EXE", std::nullopt, "C:\\A.EXE\tC:\\B.EXE"},
    // The saver's program named in another directory, or by its bare name, is put right in its place.
    {"the bare name", "QVSAVER.EXE,C:\\A.EXE", P + ",C:\\A.EXE", "C:\\A.EXE"},
    {"in another directory", "C:\\WINDOWS\\QVSAVER.EXE,C:\\A.EXE", P + ",C:\\A.EXE", "C:\\A.EXE"},
    {"in another directory, between others", "C:\\A.EXE D:\\OLD\\QVSAVER.EXE,C:\\B.EXE",
     "C:\\A.EXE " + P + ",C:\\B.EXE", "C:\\A.EXE C:\\B.EXE"},
    {"in another directory, with a switch", "D:\\OLD\\QVSAVER.EXE /S", P, " "},
    {"in another directory, then the path", "D:\\OLD\\QVSAVER.EXE,C:\\A.EXE," + P, "C:\\A.EXE," + P, "C:\\A.EXE"},
    {"two other directories", "D:\\OLD\\QVSAVER.EXE C:\\A.EXE E:\\QVSAVER", P + " C:\\A.EXE", "C:\\A.EXE"},
    {"a parent directory spelled out", "C:\\WINDOWS\\..\\NETZEMO\\QVSAVER.EXE", std::nullopt, " "},
    {"a directory that only ends like it", "C:\\OLD\\NETZEMO\\QVSAVER.EXE", P, " "},
    {"the same name under another directory", "NETZEMO\\QVSAVER.EXE", P + ",NETZEMO\\QVSAVER.EXE", std::nullopt},
    {"another drive's current directory", "D:QVSAVER.EXE", P + ",D:QVSAVER.EXE", std::nullopt},
    {"another program with that name's start", "C:\\NETZEMO\\QVSAVERX.EXE", P + ",C:\\NETZEMO\\QVSAVERX.EXE",
     std::nullopt},
    {"exactly 99 characters", kExactly99, P + "," + kExactly99, std::nullopt, 2},
    {"longer than 99, without the path", kLongOther, P + "," + kLongOther, std::nullopt, 2},
    {"longer than 99, the path past the 99th", kLongOther + "," + P + ",C:\\B.EXE", std::nullopt,
     kLongOther + ",C:\\B.EXE", 2},
    {"too long to be read whole", kTooLong, std::nullopt, std::nullopt, 11, true},
};

TEST_F(SaverSwitch, RunValuesInBothDirections) {
    const Lines kTooLongTold = {"A setting of the Windows configuration could not be saved.", kWinIni, "[Windows] Run",
                                "It is too long to be changed."};
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        for (bool on : {true, false}) {
            // Each direction needs a fresh start, since the first one may have changed "Run" and
            // the log.
            SetUp();
            PutRun(c.run);
            std::vector<Lines> told;
            // Only the row with the overlong value brings up a box, so only there is a step
            // queued. In the other rows the list of boxes told must stay empty.
            if (c.tooLong)
                memplat::Script({[&] {
                    told.push_back(BoxLines());
                    AnswerChoice(1)();
                }});
            // An overlong "Run" does not stop the rest: after eleven reads and no write, switching
            // on still turns the built-in saver off and starts the product's saver.
            Apply(on);
            if (on)
                EXPECT_SEQUENCE(kPrefixes, (ExpectedOn(c.reads, c.on)));
            else
                EXPECT_SEQUENCE(kPrefixes, (ExpectedOff(c.reads, c.off)));
            EXPECT_EQ(told, c.tooLong ? std::vector<Lines>{kTooLongTold} : std::vector<Lines>{});
        }
    }
}

TEST_F(SaverSwitch, RunKeyMissingFromAnExistingFileCountsAsEmpty) {
    // The same key stands in another section, so an edit that searched the whole file for "Run"
    // would find the wrong value. The missing key must be read as empty and added under [windows],
    // with the [Desktop] one untouched.
    memplat::PutFile(kWinIni, "[windows]\r\nload=\r\n[Desktop]\r\nRun=C:\\ELSEWHERE.EXE\r\n");
    Apply(true);
    EXPECT_SEQUENCE(kPrefixes, (ExpectedOn(1, P)));
    EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "", 500), P);
    EXPECT_EQ(plat::GetProfileString("WIN.INI", "Desktop", "Run", "", 500), "C:\\ELSEWHERE.EXE");
}

// Checks the two text edits directly, without files or the rocker. Adding and then removing must
// give back the very same text: "ABC" becomes the path, a comma and "ABC", and then "ABC" again.
TEST_F(SaverSwitch, AddingAndRemovingGivesBackTheOtherEntries) {
    const std::string others[] = {
        "C:\\A.EXE", "C:\\A.EXE,C:\\B.EXE", "C:\\A.EXE C:\\B.EXE", "ABC", kLongOther, kLongOther + "," + kLongOther,
    };
    for (const std::string& v : others) {
        const std::optional<std::string> with = qv::RunWithSaver(v, P);
        ASSERT_TRUE(with.has_value()) << v;
        // An empty optional means that there is nothing to change, so adding to a value that holds
        // the saver must not produce a second entry.
        EXPECT_EQ(qv::RunWithSaver(*with, P), std::nullopt) << "added once only: " << v;
        EXPECT_EQ(qv::RunWithoutSaver(*with, P), v);
    }
    // Without a path there is no entry to look for, and both edits report no change rather than an
    // empty text.
    EXPECT_EQ(qv::RunWithSaver("X", ""), std::nullopt) << "no path, no edit";
    EXPECT_EQ(qv::RunWithoutSaver("ABC", ""), std::nullopt);
}

TEST_F(SaverSwitch, SwitchingOffClosesRunningSaversWhetherOrNotRunHoldsThePath) {
    struct Case {
        const char* name;
        std::string run;
        std::optional<std::string> written;
    };
    const Case cases[] = {
        {"path in Run", "C:\\A.EXE," + P, "C:\\A.EXE"},
        {"path not in Run", "C:\\A.EXE", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PutRun(c.run);
        memplat::AddForeignWindow("SCREEN SAVER");
        // Two windows with the same title make sure that the closing goes on after the first one
        // is gone.
        memplat::AddForeignWindow("SCREEN SAVER");
        Apply(false);
        // 0x0010 is WM_CLOSE. Both savers get it before "Run" is read, whether or not "Run" names
        // the saver.
        Lines expected = {"Send 'SCREEN SAVER' 0x0010 0 0", "Send 'SCREEN SAVER' 0x0010 0 0",
                          "GetProfile WIN.INI [Windows] Run"};
        if (c.written) expected.push_back("WriteProfile WIN.INI [Windows] Run=" + *c.written);
        // The window searches are left out of this comparison, so their number is not fixed here.
        // Start is among the prefixes to show that nothing is started.
        EXPECT_SEQUENCE(Lines({"Send", "GetProfile", "WriteProfile", "Start"}), (expected));
        EXPECT_FALSE(plat::FindWindowByTitle("SCREEN SAVER"));
    }
}

TEST_F(SaverSwitch, ASaverThatWillNotCloseIsGivenUpAfterFiveSeconds) {
    PutRun(P);
    memplat::AddForeignWindow("SCREEN SAVER", /*closesOnWmClose=*/false);
    // The waiting is measured on the test platform's own clock. At least 5000 ms must pass, and
    // less than 100 ms more.
    const auto before = memplat::S().clockMs;
    Apply(false);
    EXPECT_GE(memplat::S().clockMs - before, 5000);
    EXPECT_LT(memplat::S().clockMs - before, 5100);
    // A saver that stays open does not keep the switch from being made: its entry still goes. As
    // it was the only one, a blank is left.
    EXPECT_SEQUENCE({"WriteProfile"}, ({"WriteProfile WIN.INI [Windows] Run= "}));
}

TEST_F(SaverSwitch, ADirectoryWithABlankIsWrittenInItsShortFormAndRemovedInEither) {
    const std::string longPath = "C:\\NET ZEMO\\QVSAVER.EXE", shortPath = "C:\\NETZEM~1\\QVSAVER.EXE";
    const std::string quoted = "\"" + longPath + "\"";
    // The run text is tried in both directions. hasShortForm decides what a new entry looks like:
    // the short path where there is one, otherwise the long path in quotes, because an unquoted
    // blank would split it into two entries.
    struct Case {
        const char* name;
        bool hasShortForm;
        std::string run;
        std::optional<std::string> on, off;
    };
    // Either form counts as the saver's entry, so with both present switching on keeps the first
    // and drops the second. The first word of the long path alone, "C:\NET", is some other entry
    // and stays in both directions.
    const Case cases[] = {
        {"short form written", true, "C:\\A.EXE", shortPath + ",C:\\A.EXE", std::nullopt},
        {"no short form: quoted", false, "C:\\A.EXE", quoted + ",C:\\A.EXE", std::nullopt},
        {"short form there", true, "C:\\A.EXE," + shortPath, std::nullopt, "C:\\A.EXE"},
        {"short form in small letters", true, qv::LowerCase(shortPath), std::nullopt, " "},
        {"quoted long form there", true, quoted + ",C:\\A.EXE", std::nullopt, "C:\\A.EXE"},
        {"both forms", true, quoted + " C:\\A.EXE " + shortPath, quoted + " C:\\A.EXE", "C:\\A.EXE"},
        // Unquoted, as earlier versions wrote it, the long form is two entries to Windows that start
        // nothing: switching on puts the form Windows can start in its place, switching off takes both
        // words out.
        {"unquoted long form", true, longPath, shortPath, " "},
        {"unquoted long form with a switch, between others", false, "C:\\A.EXE," + longPath + " /S,C:\\B.EXE",
         "C:\\A.EXE," + quoted + ",C:\\B.EXE", "C:\\A.EXE,C:\\B.EXE"},
        {"only its first word", true, "C:\\NET C:\\A.EXE", shortPath + ",C:\\NET C:\\A.EXE", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool on : {true, false}) {
            SetUp();
            // Set after SetUp, which stands the panel up with a directory that has no blank.
            State().settings.SaverPath = "C:\\NET ZEMO\\";
            // The short form is filed under the long path in capitals, so the lookup does not
            // depend on letter case.
            if (c.hasShortForm) memplat::S().shortPaths[memplat::Upper(longPath)] = shortPath;
            PutRun(c.run);
            Apply(on);
            if (on) {
                // The log shows the started path in quotes because of its blank, while the
                // recorded program below is the plain path. Neither is the short form, which is
                // meant for "Run" alone.
                EXPECT_SEQUENCE(kPrefixes, (ExpectedOn(1, c.on, quoted)));
                ASSERT_EQ(memplat::S().started.size(), 1u);
                EXPECT_EQ(memplat::S().started[0].program, longPath) << "the saver itself is started by its path";
            } else {
                EXPECT_SEQUENCE(kPrefixes, (ExpectedOff(1, c.off)));
            }
        }
    }
}

// Windows reads "Run" in its code page: a saver's path that the code page cannot hold goes in as its
// short form, while the saver itself is started by its path as written. Entries are compared in any
// letter case, the Latin-1 letters' too.
TEST_F(SaverSwitch, RunGetsAnEntryTheCodePageCanHoldAndNamesAreComparedInAnyCase) {
    // Stands for a path with no spelling of its own in the code page, so the short form is the
    // only one of the two that "Run" can take.
    const std::string cyrillic = "C:\\Программы\\QVSAVER.EXE", shortPath = "C:\\PROGRA~1\\QVSAVER.EXE";
    State().settings.SaverPath = "C:\\Программы\\";
    memplat::S().shortPaths[memplat::Upper(cyrillic)] = shortPath;
    PutRun("C:\\A.EXE");
    Apply(true);
    EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "", 500), shortPath + ",C:\\A.EXE");
    ASSERT_EQ(memplat::S().started.size(), 1u);
    EXPECT_EQ(memplat::S().started[0].program, cyrillic);

    SetUp();
    State().settings.SaverPath = "C:\\NET ZEMO D'ÉTÉ\\";
    // The entry differs from the setting in letter case, É against é included, and its unquoted
    // blanks spread it over three words. All three have to go together, leaving just the other
    // program.
    PutRun("C:\\A.EXE,c:\\net zemo d'été\\qvsaver.exe");
    Apply(false);
    EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "", 500), "C:\\A.EXE");
}

TEST_F(SaverSwitch, AFailedWriteOfTheWindowsConfigurationIsToldAndTheOtherWritesStillHappen) {
    const std::string kFailed = "A setting of the Windows configuration could not be saved.";
    struct Case {
        const char* name;
        // The configuration file whose writes fail; an empty name means that none does.
        const char* unwritable;
        bool on;
        // One box for each failed write, in the order of the writes. With WIN.INI failing while
        // switching on there are two, and the write to SYSTEM.INI between them still takes place.
        std::vector<Lines> told;
    };
    const Case cases[] = {
        {"SYSTEM.INI, switching on", "SYSTEM.INI", true, {{kFailed, "C:\\WINDOWS\\SYSTEM.INI", "[boot] SCRNSAVE.EXE"}}},
        {"WIN.INI, switching on",
         "WIN.INI",
         true,
         {{kFailed, kWinIni, "[Windows] Run"}, {kFailed, kWinIni, "[Windows] ScreenSaveActive"}}},
        {"WIN.INI, switching off", "WIN.INI", false, {{kFailed, kWinIni, "[Windows] Run"}}},
        {"nothing fails", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Chosen so that both directions have something to write: the path is absent before
        // switching on and present before switching off.
        PutRun(c.on ? "C:\\A.EXE" : "C:\\A.EXE," + P);
        if (*c.unwritable) memplat::S().unwritableProfiles.insert(c.unwritable);
        std::vector<Lines> told;
        // Four steps are more than the two boxes expected at most, so a surplus box is answered
        // and recorded, and then shows up as a difference in the list.
        memplat::Script(std::vector<Step>(4, [&] {
            told.push_back(BoxLines());
            AnswerChoice(1)();
        }));
        Apply(c.on);
        memplat::DropScript();  // the steps past the boxes told are spare
        EXPECT_EQ(told, c.told);
        // A failed write is logged like one that succeeds, so the expected sequence is the same in
        // the rows with a failure as in the row without one.
        if (c.on)
            EXPECT_SEQUENCE(kPrefixes, (ExpectedOn(1, P + ",C:\\A.EXE")));
        else
            EXPECT_SEQUENCE(kPrefixes, (ExpectedOff(1, "C:\\A.EXE")));
    }
}

TEST_F(SaverSwitch, SaverCommandPathAddsABackslashOnlyWhereTheDirectoryLacksOne) {
    struct Case {
        const char* directory;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\NETZEMO\\", "C:\\NETZEMO\\QVSAVER.EXE"},
        {"C:\\NETZEMO", "C:\\NETZEMO\\QVSAVER.EXE"},
        {"C:\\", "C:\\QVSAVER.EXE"},
        {"C:\\NETZEMO\\ ", "C:\\NETZEMO\\QVSAVER.EXE"},  // blanks at the end are no part of it
        {"C:\\NETZEMO \t", "C:\\NETZEMO\\QVSAVER.EXE"},
        {"\\\\SERVER\\NZ", "\\\\SERVER\\NZ\\QVSAVER.EXE"},
        {"\\\\SERVER\\NZ\\", "\\\\SERVER\\NZ\\QVSAVER.EXE"},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::SaverCommandPath(c.directory, "QVSAVER.EXE"), c.path) << c.directory;
    // The second form takes the directory from the settings and has to add the missing backslash
    // in the same way.
    State().settings.SaverPath = "D:\\NZ";
    EXPECT_EQ(qv::SaverCommandPath(State().settings), "D:\\NZ\\QVSAVER.EXE") << "from the settings";
}

// After a save the later state comes from asking the rocker button, and without one from startOn.
// The rocker is off in all four rows, so a later state of on can only have come from startOn.
TEST_F(SaverSwitch, ALaterCloseUsesTheRockersCheckStateAfterASave) {
    struct Case {
        bool startOn;
        qv::CloseSave saved;
        bool laterOn;
    };
    const Case cases[] = {
        {true, qv::CloseSave::NotSaved, true},
        {false, qv::CloseSave::NotSaved, false},
        {true, qv::CloseSave::Saved, false},  // an owner-drawn button reports 0 to BM_GETCHECK
        {false, qv::CloseSave::Saved, false},
    };
    // Closes with the rocker off and leaves startOn to the caller, which Apply would overwrite.
    auto closeOff = [](qv::CloseSave saved) {
        State().panel.saverRockerState = qv::RockerState::Off;
        qv::ApplySaverSwitch(State().saverSwitch, State().panel, State().settings, State().fileRead, saved);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "startOn=" << c.startOn << " saved=" << (c.saved == qv::CloseSave::Saved));
        SetUp();
        State().saverSwitch.startOn = c.startOn;
        closeOff(c.saved);
        EXPECT_EQ(qv::SaverStateForLaterClose(State().saverSwitch), c.laterOn);
        Lines expected = {"FindWindow \"SCREEN SAVER\""};
        // 0x00F0 is BM_GETCHECK. The button is asked only when the close saved, and before the
        // search for running savers, which takes place in all four rows.
        if (c.saved == qv::CloseSave::Saved) expected.insert(expected.begin(), "Send ctl:saver_rocker 0x00F0 0 0");
        EXPECT_SEQUENCE(Lines({"Send", "FindWindow"}), (expected));
    }
    // A close without a save goes back to what start-up found.
    State().saverSwitch.startOn = true;
    // The first close leaves a later state of off. The second must replace it with startOn, which
    // therefore has to survive the save unchanged.
    closeOff(qv::CloseSave::Saved);
    closeOff(qv::CloseSave::NotSaved);
    EXPECT_TRUE(qv::SaverStateForLaterClose(State().saverSwitch));
}

}  // namespace
