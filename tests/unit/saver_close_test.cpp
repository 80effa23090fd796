// The Saver rocker from start to close, on the whole program: the state it starts in, every close
// making the Windows configuration agree with it (a configuration that agrees left byte for byte), the
// three ways of discarding a flip closing alike, and the product's programs found from an empty
// program directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/state.h"
#include "dialogs/help.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "protocol/messages.h"
#include "saver/install.h"
#include "saver/launchers.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

const char* const kWinIni = "C:\\WINDOWS\\WIN.INI";
const char* const kSystemIni = "C:\\WINDOWS\\SYSTEM.INI";
const char* const kSettings = "C:\\WINDOWS\\TARVOLT.INI";
const std::string kSaver = "C:\\NETZEMO\\QVSAVER.EXE";
const std::string kSystemIniBytes = "[boot]\r\nSCRNSAVE.EXE=logon.scr\r\n";

std::string WinIniWithRun(const std::string& run) {
    return "[windows]\r\nRun=" + run + "\r\nScreenSaveActive=1\r\n";
}

class SaverClose : public ProgramTest {
protected:
    // WIN.INI with this "Run", SYSTEM.INI, and a settings file naming `saverPath`.
    static void PutConfiguration(const std::string& run, const std::string& saverPath = "C:\\NETZEMO\\") {
        memplat::PutFile(kWinIni, WinIniWithRun(run));
        memplat::PutFile(kSystemIni, kSystemIniBytes);
        memplat::PutFile(kSettings, MinimalSettingsFile(saverPath));
    }
    static Step Note(const std::string& what) {
        return [what] { memplat::S().log.push_back("-- " + what); };
    }
    // What the program did to the configuration and the running programs after the note.
    static Lines EffectsAfter(const std::string& note) {
        const Lines& all = memplat::S().log;
        auto from = std::find(all.begin(), all.end(), "-- " + note);
        Lines out;
        for (; from != all.end(); ++from)
            for (const char* prefix : {"Start", "WriteProfile", "Send 'SCREEN SAVER'"})
                if (from->rfind(prefix, 0) == 0) out.push_back(*from);
        return out;
    }
};

// The rocker starts on when "Run" starts the saver, in whatever spelling, or a saver ran or is starting.
TEST_F(SaverClose, TheRockerStartsOnWhenRunStartsTheSaverOrASaverRan) {
    struct Case {
        const char* name;
        std::string run;
        bool saverWindow;
        bool on;
        bool saverStarting = false;  // a saver's program runs without its window yet
    };
    const Case cases[] = {
        {"nothing", "C:\\OTHER\\TOOL.EXE", false, false},
        {"a saver still starting, not in Run", "C:\\OTHER\\TOOL.EXE", false, true, true},
        {"the saver in Run, none running", kSaver + ",C:\\OTHER\\TOOL.EXE", false, true},
        {"another spelling of it", "C:\\OTHER\\TOOL.EXE C:/netzemo/QVSAVER", false, true},
        {"the saver's program in another directory", "C:\\WINDOWS\\QVSAVER.EXE", false, true},
        {"a saver running, not in Run", "C:\\OTHER\\TOOL.EXE", true, true},
        {"a longer name", kSaver + ".OLD", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PutConfiguration(c.run);
        if (c.saverWindow) memplat::AddForeignWindow("SCREEN SAVER");
        if (c.saverStarting) memplat::S().startingPrograms.insert("QVSAVER.EXE");
        std::optional<bool> on;
        RunWith("", {[&] { on = State().panel.saverRockerState == qv::RockerState::On; }, ClickPanel(qv::ID_CLOSE)});
        EXPECT_EQ(on, c.on);
    }
}

// Every close that leaves the rocker as it stood (no change, two flips, a save of other settings, a
// flip dropped by "No", a hand-over or "Keep") makes the Windows configuration and the running saver
// agree with it, and writes only what differs: a configuration that agrees stays byte for byte.
TEST_F(SaverClose, EveryCloseMakesWindowsAgreeWithTheRockerWritingOnlyWhatDiffers) {
    struct Start {
        const char* name;
        std::string run, active, scrnsave;  // "Run", ScreenSaveActive, SCRNSAVE.EXE
        std::string saverPath;
        bool saverWindow, settingsBusy;
        // What the close leaves, and the saver it starts ("" for none).
        std::string runAfter, activeAfter, scrnsaveAfter, started;
    };
    const std::string tool = "C:\\OTHER\\TOOL.EXE";
    const std::string tooLong = std::string(120000, 'X') + "," + kSaver;
    const Start starts[] = {
        {"the saver in Run, Windows' own saver switched on since", kSaver + "," + tool, "1", "ssstars.scr",
         "C:\\NETZEMO\\", false, false, kSaver + "," + tool, "0", "none", kSaver},
        {"a saver running, Run empty", "", "0", "none", "C:\\NETZEMO\\", true, false, kSaver, "0", "none", kSaver},
        {"Run naming a directory the product left", tool + " D:\\OLD\\QVSAVER.EXE,C:\\X.EXE", "0", "none",
         "C:\\NETZEMO\\", false, false, tool + " " + kSaver + ",C:\\X.EXE", "0", "none", kSaver},
        {"SAVER PATH elsewhere than Run", kSaver, "0", "none", "C:\\WINDOWS\\", false, false,
         "C:\\WINDOWS\\QVSAVER.EXE", "0", "none", "C:\\WINDOWS\\QVSAVER.EXE"},
        {"everything agrees, switched on", kSaver + "," + tool, "0", "NONE", "C:\\NETZEMO\\", false, false,
         kSaver + "," + tool, "0", "NONE", kSaver},
        {"everything agrees, switched off", tool, "1", "logon.scr", "C:\\NETZEMO\\", false, false, tool, "1",
         "logon.scr", ""},
        // Nothing is applied without the settings: the saver's directory is not known.
        {"the settings file busy", kSaver, "1", "logon.scr", "C:\\NETZEMO\\", false, true, kSaver, "1", "logon.scr",
         ""},
        // Not read, so not seen: the rocker starts off, and Run is left as it is without a word.
        {"the saver in Run too long to change", tooLong, "1", "logon.scr", "C:\\NETZEMO\\", false, false, tooLong, "1",
         "logon.scr", ""},
    };
    const Step flip = ClickPanel(qv::ID_SAVER_ROCKER), close = ClickPanel(qv::ID_CLOSE);
    const Step otherVersion = [] { memplat::PutFile(kSettings, MinimalSettingsFile("D:\\ELSEWHERE\\")); };
    struct Close {
        const char* name;
        std::vector<Step> steps;
        bool saves;  // "Yes" is answered: a busy file asks once more
    };
    const Close closes[] = {
        {"no change", {close}, false},
        {"two flips", {flip, flip, close}, false},
        {"the Sound rocker and Yes", {ClickPanel(qv::ID_SOUND_ROCKER), close, AnswerChoice(1)}, true},
        {"a flip and No", {flip, close, AnswerChoice(2)}, false},
        {"a flip and a hand-over, No",
         {flip, [] { memplat::Post(State().panel.window, qv::PanelSyncMessage, 0, 0); }, AnswerChoice(2)},
         false},
        // The file changed meanwhile, or could not be read at start: "Keep the other version".
        {"a flip and Keep", {flip, otherVersion, close, AnswerChoice(1), AnswerChoice(2)}, false},
    };
    for (const Start& s : starts) {
        for (const Close& c : closes) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.name);
            SetUp();
            const std::string winIni = "[windows]\r\nRun=" + s.run + "\r\nScreenSaveActive=" + s.active + "\r\n";
            const std::string systemIni = "[boot]\r\nSCRNSAVE.EXE=" + s.scrnsave + "\r\n";
            memplat::PutFile(kWinIni, winIni);
            memplat::PutFile(kSystemIni, systemIni);
            memplat::PutFile(kSettings, MinimalSettingsFile(s.saverPath));
            if (s.saverWindow) memplat::AddForeignWindow("SCREEN SAVER");
            memplat::S().endStartedPrograms = true;
            std::vector<Step> steps = c.steps;
            if (s.settingsBusy) {
                memplat::S().heldOpenUntilMs[memplat::Upper(kSettings)] = 1 << 30;
                steps.insert(steps.begin(), AnswerChoice(1));  // the settings could not be read
                // A save asks first whether to overwrite the file it could not read: keep it.
                if (c.saves) steps.push_back(AnswerChoice(2));
            }
            EXPECT_EQ(RunWith("", steps), 0);
            EXPECT_EQ(memplat::ScriptStepsLeft(), 0u) << "a question was not asked";
            EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "?", 1 << 20), s.runAfter);
            EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "ScreenSaveActive", "?", 100), s.activeAfter);
            EXPECT_EQ(plat::GetProfileString("SYSTEM.INI", "boot", "SCRNSAVE.EXE", "?", 100), s.scrnsaveAfter);
            if (s.runAfter == s.run && s.activeAfter == s.active && s.scrnsaveAfter == s.scrnsave) {
                EXPECT_EQ(memplat::File(kWinIni), winIni);
                EXPECT_EQ(memplat::File(kSystemIni), systemIni);
                EXPECT_TRUE(memplat::LogLines({"WriteProfile"}).empty());
            }
            EXPECT_EQ(memplat::LogLines({"Start"}), s.started.empty() ? Lines{} : Lines{"Start " + s.started + " "});
        }
    }
}

// A saver that already runs, or is still making its window, is not started again by a close.
TEST_F(SaverClose, ACloseStartsNoSecondSaver) {
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "a saver window up" : "a saver still starting");
        SetUp();
        PutConfiguration(kSaver);
        std::vector<Step> steps = {ClickPanel(qv::ID_CLOSE)};
        // Started after the panel's start-up closed the savers it found.
        steps.insert(steps.begin(), [window] {
            if (window)
                memplat::AddForeignWindow("SCREEN SAVER");
            else
                memplat::S().startingPrograms.insert("QVSAVER.EXE");
        });
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_TRUE(memplat::LogLines({"Start"}).empty());
        EXPECT_EQ(plat::GetProfileString("SYSTEM.INI", "boot", "SCRNSAVE.EXE", "?", 100), "none");
    }
}

// Switched off, a close leaves no saver in Run and none running, whoever put it there meanwhile.
TEST_F(SaverClose, SwitchedOffACloseLeavesNoSaverInRunOrRunning) {
    PutConfiguration("C:\\OTHER\\TOOL.EXE");
    EXPECT_EQ(RunWith("", {[] {
                               plat::WriteProfileString("WIN.INI", "Windows", "Run",
                                                        "D:\\OLD\\QVSAVER.EXE,C:\\OTHER\\TOOL.EXE");
                               memplat::AddForeignWindow("SCREEN SAVER");
                           },
                           ClickPanel(qv::ID_CLOSE)}),
              0);
    EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "?", 500), "C:\\OTHER\\TOOL.EXE");
    EXPECT_FALSE(plat::FindWindowByTitle("SCREEN SAVER"));
    EXPECT_EQ(memplat::File(kSystemIni), kSystemIniBytes);
}

// With the settings file unreadable at start the saver's directory is not known: even a flip of the
// rocker, saved over the file, leaves the Windows configuration alone.
TEST_F(SaverClose, SettingsThatCouldNotBeReadNeverChangeTheSaverSwitch) {
    for (bool startOn : {false, true}) {
        SCOPED_TRACE(startOn ? "flipped off" : "flipped on");
        SetUp();
        const std::string run = startOn ? kSaver : "C:\\OTHER\\TOOL.EXE";
        PutConfiguration(run);
        memplat::S().heldOpenUntilMs[memplat::Upper(kSettings)] = 1 << 30;
        // Told that it could not be read; flipped; Yes; overwrite it.
        EXPECT_EQ(RunWith("", {AnswerChoice(1), ClickPanel(qv::ID_SAVER_ROCKER), ClickPanel(qv::ID_CLOSE),
                               AnswerChoice(1), AnswerChoice(1)}),
                  0);
        EXPECT_NE(memplat::File(kSettings), MinimalSettingsFile()) << "the panel's settings were saved";
        EXPECT_EQ(memplat::File(kWinIni), WinIniWithRun(run));
        EXPECT_EQ(memplat::File(kSystemIni), kSystemIniBytes);
    }
}

// "No", a hand-over by a newly started copy and "Keep the other version" all drop a flip of the rocker
// with the other unsaved changes: the configuration and the running programs end up alike.
TEST_F(SaverClose, NoHandOverAndKeepCloseAlike) {
    for (bool saverRunning : {false, true}) {
        SCOPED_TRACE(saverRunning ? "a saver was running" : "no saver was running");
        std::vector<Lines> effects;
        for (const char* how : {"No", "hand-over", "Keep"}) {
            SCOPED_TRACE(how);
            SetUp();
            PutConfiguration("C:\\OTHER.EXE");
            if (saverRunning) memplat::AddForeignWindow("SCREEN SAVER");
            std::vector<Step> steps = {ClickPanel(qv::ID_SAVER_ROCKER), Note("flipped")};
            const std::string how_ = how;
            if (how_ == "No") steps.insert(steps.end(), {ClickPanel(qv::ID_CLOSE), AnswerChoice(2)});
            // A panel with unsaved changes asks before it yields to a new copy: "No".
            if (how_ == "hand-over")
                steps.insert(steps.end(), {[] { memplat::Post(State().panel.window, qv::PanelSyncMessage, 0, 0); },
                                           AnswerChoice(2)});
            if (how_ == "Keep")
                steps.insert(steps.end(), {[] { memplat::PutFile(kSettings, MinimalSettingsFile("D:\\ELSEWHERE\\")); },
                                           ClickPanel(qv::ID_CLOSE), AnswerChoice(1), AnswerChoice(2)});
            EXPECT_EQ(RunWith("", steps), 0);
            // The rocker as it stood: switched on by the running saver, which Run now starts too.
            EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "?", 500),
                      saverRunning ? kSaver + ",C:\\OTHER.EXE" : "C:\\OTHER.EXE");
            if (!saverRunning) {
                EXPECT_EQ(memplat::File(kWinIni), WinIniWithRun("C:\\OTHER.EXE"));
                EXPECT_EQ(memplat::File(kSystemIni), kSystemIniBytes);
            }
            effects.push_back(EffectsAfter("flipped"));
        }
        EXPECT_EQ(effects[1], effects[0]) << "a hand-over closes as No does";
        EXPECT_EQ(effects[2], effects[0]) << "Keep closes as No does";
        // With a saver running at start, the rocker stood on: Run gets the saver, Windows' own saver goes
        // off, and the saver that start-up closed runs again. Nothing else is started.
        const Lines agreeing = {"WriteProfile WIN.INI [Windows] Run=" + kSaver + ",C:\\OTHER.EXE",
                                "WriteProfile SYSTEM.INI [boot] SCRNSAVE.EXE=none",
                                "WriteProfile WIN.INI [Windows] ScreenSaveActive=0", "Start " + kSaver + " "};
        EXPECT_EQ(effects[0], saverRunning ? agreeing : Lines{});
    }
}

// An empty SAVER PATH leaves bare names, which are looked for as Windows looks for them: beside the
// running program first, then along the system's search.
TEST_F(SaverClose, AnEmptyProgramDirectoryFindsTheProgramsBesideTheRunningOne) {
    struct Case {
        const char* name;
        void (*launch)();
        std::string logged;
    };
    const Case cases[] = {
        {"test saver", LaunchTestSaver, "Start C:\\NETZEMO\\QVSAVER.EXE TEST"},
        {"play", LaunchPlay, "Start C:\\NETZEMO\\QVPLAYER.EXE "},
        {"test stream", LaunchTestStream, "Start C:\\NETZEMO\\QVPIPE.EXE C:\\NETZEMO\\test.xpg"},
        {"partner program, only on the system's search", LaunchPartner, "Start C:\\WINDOWS\\SYSTEM32\\VANTREL.EXE "},
        {"help", [] { qv::ShowHelp(State().help, State().panel, State().settings); },
         "WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StandPanel();
        State().settings.SaverPath = "";
        memplat::S().endStartedPrograms = true;
        for (const char* name : {"QVSAVER.EXE", "QVPLAYER.EXE", "QVPIPE.EXE", "test.xpg", "NET_ZEMO.HLP"})
            memplat::PutFile(std::string("C:\\NETZEMO\\") + name, "x");
        memplat::PutFile("C:\\WINDOWS\\SYSTEM32\\VANTREL.EXE", "x");
        memplat::PutFile("C:\\WINDOWS\\VANTREL.EXE", "x");
        c.launch();
        EXPECT_SEQUENCE(Lines({"Start", "WinHelp"}), ({c.logged}));
        EXPECT_EQ(State().settings.SaverPath, "") << "the stored value is left alone";
    }
    // Switched on, "Run" gets the saver's full path, which Windows can start from anywhere.
    SetUp();
    StandPanel();
    State().settings.SaverPath = "";
    memplat::S().endStartedPrograms = true;
    memplat::PutFile("C:\\NETZEMO\\QVSAVER.EXE", "x");
    memplat::PutFile(kWinIni, WinIniWithRun("C:\\OTHER.EXE"));
    State().saverSwitch.startOn = false;
    State().panel.saverRockerState = qv::RockerState::On;
    qv::ApplySaverSwitch(State().saverSwitch, State().panel, State().settings, State().fileRead, qv::CloseSave::Saved);
    EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "Run", "", 500), kSaver + ",C:\\OTHER.EXE");
    EXPECT_SEQUENCE(Lines({"Start"}), ({"Start " + kSaver + " "}));
    // Nowhere to be found, the bare name stays.
    EXPECT_EQ(qv::SaverCommandPath("", "QVSAVER.NEW"), "QVSAVER.NEW");
}

// The help program is told to close only help that the panel opened. Opening it is not waited for:
// with a help program that never answers, the panel goes on at once, and at the close it waits a
// bounded while for the request still out and then makes none to close the help.
TEST_F(SaverClose, HelpIsClosedOnlyWhenOpenedAndOnlyTheCloseWaitsForIt) {
    memplat::PutFile(kSettings, MinimalSettingsFile());
    memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
    RunWith("", {ClickPanel(qv::ID_CLOSE)});
    EXPECT_TRUE(memplat::LogLines({"WinHelp"}).empty()) << "no help was opened";

    SetUp();
    memplat::PutFile(kSettings, MinimalSettingsFile());
    memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
    memplat::S().helpAnswers = false;
    std::int64_t asked = 0, opened = 0;
    RunWith("", {[&] { asked = memplat::S().clockMs; }, ClickPanel(qv::ID_HELP), [&] { opened = memplat::S().clockMs; },
                 ClickPanel(qv::ID_CLOSE)});
    EXPECT_SEQUENCE({"WinHelp"}, ({"WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3"}))
        << "no request to close the help while the one to open it is out";
    EXPECT_LT(opened - asked, 100) << "opening does not wait";
    EXPECT_LE(memplat::S().clockMs - opened, 2000 + 1000) << "closing waits at most 2 s";
}

}  // namespace
