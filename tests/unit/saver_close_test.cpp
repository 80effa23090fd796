// The Saver rocker from start to close, on the whole program: the state it starts in, closes that
// change nothing leaving the Windows configuration byte for byte, the three ways of discarding a flip
// closing alike, and the product's programs found from an empty program directory.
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

// Whatever the panel found, a close that changed nothing of the saver switch (no flip, two flips, a
// save of other settings) leaves WIN.INI and SYSTEM.INI as they were, byte for byte.
TEST_F(SaverClose, ACloseWithoutAFlipLeavesTheWindowsConfigurationByteForByte) {
    struct Start {
        const char* name;
        std::string run;
        std::string saverPath;
        bool saverWindow;
        bool settingsBusy;
    };
    const Start starts[] = {
        {"the saver in Run, none running", kSaver + ",C:\\OTHER\\TOOL.EXE", "C:\\NETZEMO\\", false, false},
        {"the settings file busy", kSaver, "C:\\NETZEMO\\", false, true},
        {"SAVER PATH elsewhere than Run", kSaver, "C:\\WINDOWS\\", false, false},
        {"a saver running, Run without it", "C:\\OTHER\\TOOL.EXE", "C:\\NETZEMO\\", true, false},
        {"no saver anywhere", "C:\\OTHER\\TOOL.EXE", "C:\\NETZEMO\\", false, false},
        {"the saver in Run too long to change", std::string(120000, 'X') + "," + kSaver, "C:\\NETZEMO\\", false, false},
    };
    struct Close {
        const char* name;
        std::vector<Step> steps;
        bool saves;  // the close question comes and is answered "Yes"
    };
    const Close closes[] = {
        {"no change", {ClickPanel(qv::ID_CLOSE)}, false},
        // Two flips are no change: the panel closes without a question.
        {"two flips",
         {ClickPanel(qv::ID_SAVER_ROCKER), ClickPanel(qv::ID_SAVER_ROCKER), ClickPanel(qv::ID_CLOSE)},
         false},
        {"the Sound rocker and Yes",
         {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), AnswerChoice(1)},
         true},
    };
    for (const Start& s : starts) {
        for (const Close& c : closes) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.name);
            SetUp();
            PutConfiguration(s.run, s.saverPath);
            if (s.saverWindow) memplat::AddForeignWindow("SCREEN SAVER");
            std::vector<Step> steps = c.steps;
            if (s.settingsBusy) {
                memplat::S().heldOpenUntilMs[memplat::Upper(kSettings)] = 1 << 30;
                steps.insert(steps.begin(), AnswerChoice(1));  // the settings could not be read
                // A save asks first whether to overwrite the file it could not read: keep it.
                if (c.saves) steps.push_back(AnswerChoice(2));
            }
            EXPECT_EQ(RunWith("", steps), 0);
            EXPECT_EQ(memplat::File(kWinIni), WinIniWithRun(s.run));
            EXPECT_EQ(memplat::File(kSystemIni), kSystemIniBytes);
            EXPECT_TRUE(memplat::LogLines({"WriteProfile"}).empty());
        }
    }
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
            EXPECT_EQ(memplat::File(kWinIni), WinIniWithRun("C:\\OTHER.EXE"));
            EXPECT_EQ(memplat::File(kSystemIni), kSystemIniBytes);
            effects.push_back(EffectsAfter("flipped"));
        }
        EXPECT_EQ(effects[1], effects[0]) << "a hand-over closes as No does";
        EXPECT_EQ(effects[2], effects[0]) << "Keep closes as No does";
        // The saver that start-up closed runs again, and nothing else is started.
        EXPECT_EQ(effects[0], saverRunning ? Lines{"Start " + kSaver + " "} : Lines{});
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
