// The start-up sequence: its order, titles, placement, the takeover and the running screen saver.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using plat::WindowClass;

namespace {

// The tests run the program from start to end with RunWith, whose steps act on the open panel and
// normally finish by clicking Close. What happened is then read from the log of window-system
// calls, from values the steps copied while the panel was open, and from the simulated clock.
// Other windows, programs and timed events have to be set up before RunWith, because the start-up
// meets them on its way.
class Startup : public ProgramTest {};

const std::vector<std::string> kOrderPrefixes = {
    "Ctl3d",
    "Lock",
    "Unlock",
    "Broadcast",
    "FindWindow \"SCREEN SAVER\"",
    "Create Panel",
    "Move panel",
    "Show panel",
    "BringToTop panel",
    "Paint panel",
    "SetFocus",
    "ProgramStarting",
    "WinHelp",
    "Destroy panel",
    "DeleteBitmap POWR_OUT",
};

TEST_F(Startup, WithoutSettingsFileShowsTheMasterControlPanelAndClosesSilently) {
    EXPECT_EQ(RunWith("", {ClickPanel(qv::ID_CLOSE)}), 0);
    EXPECT_SEQUENCE(
        kOrderPrefixes,
        ({
            "Ctl3dRegister",
            "Ctl3dAutoSubclass",
            "Lock",
            "Broadcast 0x9999 0 0",
            "FindWindow \"SCREEN SAVER\"",
            "Create Panel panel \"NET ZEMO - Master Control - Version 2.0\" -600,10 437x66 style=0x80CA0000",
            "Ctl3dSubclassDlg panel 0xFFFF",
            "Move panel 101,10 437x66",
            "SetFocus ctl:close",  // once, before the panel is shown
            "Show panel",
            "BringToTop panel",
            "Paint panel",
            "Unlock",  // once the panel is on the screen, a copy started later finds it
            // The saver state, whose rocker is out of view, once the panel is painted and before the
            // event loop answers anyone.
            "ProgramStarting QVSAVER.EXE",
            "Broadcast 0x9999 0 0",
            "FindWindow \"SCREEN SAVER\"",  // the Saver rocker is off: running savers are closed
            "Destroy panel",
            "DeleteBitmap POWR_OUT",
            "Ctl3dUnregister",
        }));
    EXPECT_TRUE(memplat::LogLines({"Create Dialog"}).empty()) << "no question without changes";
    EXPECT_SEQUENCE({"SetText panel"}, ({"SetText panel \"NET ZEMO XXXXX - MASTER CONTROL\""}));
}

// Where the Saver rocker is in view, its state is known before the panel is painted.
TEST_F(Startup, TheScreenSaverLayoutShowsTheSaverStateInItsFirstPaint) {
    memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile());
    EXPECT_EQ(RunWith("Screen Saver", {ClickPanel(qv::ID_CLOSE)}), 0);
    const std::vector<std::string> prefixes = {"ProgramStarting", "Pictures ctl:saver_rocker", "Show panel",
                                               "Paint panel"};
    EXPECT_SEQUENCE(prefixes, ({"Pictures ctl:saver_rocker 5,6", "ProgramStarting QVSAVER.EXE",
                                "Pictures ctl:saver_rocker 6,5", "Show panel", "Paint panel"}));
}

TEST_F(Startup, TitlesDropTheirSuffixesFrom25Characters) {
    const std::string v24(24, 'v'), v25(25, 'v');
    // The limit concerns the version text, not the whole title: with 24 characters all three
    // suffixes stay, though the titles then differ in length (50, 48 and 53 characters). With 25
    // all three go.
    qv::BuildTitles(State().panel, v24);
    EXPECT_EQ(qv::PanelTitle(State().panel, qv::PanelLayout::Master), "NET ZEMO " + v24 + " - MASTER CONTROL");
    EXPECT_EQ(qv::PanelTitle(State().panel, qv::PanelLayout::Saver), "NET ZEMO " + v24 + " - SCREEN SAVER");
    EXPECT_EQ(qv::PanelTitle(State().panel, qv::PanelLayout::ExtendedPlayer),
              "NET ZEMO " + v24 + " - MULTIMEDIA PLAYER");
    qv::BuildTitles(State().panel, v25);
    EXPECT_EQ(qv::PanelTitle(State().panel, qv::PanelLayout::Master), "NET ZEMO " + v25);
    EXPECT_EQ(qv::PanelTitle(State().panel, qv::PanelLayout::Saver), "NET ZEMO " + v25);
    EXPECT_EQ(qv::PanelTitle(State().panel, qv::PanelLayout::ExtendedPlayer), "NET ZEMO " + v25);
}

TEST_F(Startup, VersionComesFromTheSettingsFile) {
    // The version stands below a section heading, which the reader must pass over. The title is
    // set only once, already with 2.5b, so the file has been read by then.
    memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile() + "[** System Info **]\r\nVERSION=2.5b\r\n");
    RunWith("", {ClickPanel(qv::ID_CLOSE)});
    EXPECT_SEQUENCE({"SetText panel"}, ({"SetText panel \"NET ZEMO 2.5b - MASTER CONTROL\""}));
}

TEST_F(Startup, PanelIsCentredAtTheTopWhateverTheFileSays) {
    struct Case {
        int screen;
        int left;
    };
    // The left edge is half the difference between the screen and the panel's width of 437: (640 -
    // 437) / 2 = 101 and (1024 - 437) / 2 = 293. For 436 the division -1 / 2 rounds towards zero
    // and gives 0, where a shift would give -1. For 435 the result is -1, and a negative one is
    // replaced by 10.
    for (Case c : {Case{640, 101}, Case{436, 0}, Case{435, 10}, Case{1024, 293}})
        EXPECT_EQ(qv::CentredPanelLeft(c.screen), c.left) << c.screen;

    // The position in the file is read, but the start-up's own placement wins over it.
    memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI",
                     MinimalSettingsFile() + "MCP Start PosX = 300\r\nMCP Start PosY = 77\r\n");
    RunWith("", {ClickPanel(qv::ID_CLOSE)});
    EXPECT_SEQUENCE({"Move panel"}, ({"Move panel 101,10 437x66"}));
}

TEST_F(Startup, TallerCaptionsMakeTheBasePanelTaller) {
    // The two values have separate effects, as the next test shows by changing only the second.
    // The panel's own frame makes it 7 taller, 66 + 7 = 73, while the frame of a captioned window
    // picks the larger controls, here a minutes box of 20x20 instead of 17x17.
    memplat::S().captionedClientHeight = 66;  // a frame excess of 7
    memplat::S().panelNonClientHeight = 28;
    RunWith("", {ClickPanel(qv::ID_CLOSE)});
    EXPECT_SEQUENCE({"Move panel"}, ({"Move panel 101,10 437x73"}));
    EXPECT_SEQUENCE({"Create Edit ctl:minutes_box"},
                    ({"Create Edit ctl:minutes_box \"01\" 309,115 20x20 style=0x50012080"}));
    EXPECT_SEQUENCE({"Create Static ctl:media_file"},
                    ({"Create Static ctl:media_file \"Media File is \" 221,70 206x20 style=0x5000408C"}));
}

TEST_F(Startup, ThePanelIsSizedFromItsOwnCaptionAndBorder) {
    // A thin-framed caption 4 pixels taller than on Windows 3.1 while a sizable window's frame is
    // standard, as under Wine: the client areas keep their heights, the small variants stay.
    memplat::S().panelNonClientHeight = 25;
    // Started this way the panel opens in its tall layout and gets that size while still off the
    // screen. The first click on Call Saver folds it to the base height, 66 + 4 = 70, and the
    // second unfolds it to 215 again.
    RunWith("Screen Saver", {ClickPanel(qv::ID_CALL_SAVER), ClickPanel(qv::ID_CALL_SAVER), ClickPanel(qv::ID_CLOSE)});
    EXPECT_SEQUENCE({"Move panel"}, ({"Move panel -600,10 437x215", "Move panel 101,10 437x215",
                                      "Move panel 101,10 437x70", "Move panel 101,10 437x215"}));
    EXPECT_SEQUENCE({"Create Edit ctl:minutes_box"},
                    ({"Create Edit ctl:minutes_box \"01\" 311,115 17x17 style=0x50012080"}));
}

TEST_F(Startup, PictureButtonsAreTabStopsWithTheirCaptionsAccessLetters) {
    std::vector<std::uint16_t> tabStops;
    std::vector<std::string> captions;
    // The controls exist only while the panel is open, so the step collects both lists before the
    // close.
    RunWith("", {[&] {
                     // This walks over all windows there are, so the parent check is needed to
                     // leave out those that do not belong to the panel. They do not come in order
                     // of their ids, hence the sorting before the comparison.
                     for (const auto& [handle, w] : memplat::S().windows)
                         if (w.parent == State().panel.window && (w.style & plat::WS_TABSTOP)) tabStops.push_back(w.id);
                     for (std::uint16_t id :
                          {qv::ID_CALL_PLAYER, qv::ID_CALL_SAVER, qv::ID_OPTIONS, qv::ID_HELP, qv::ID_CLOSE,
                           qv::ID_TEST, qv::ID_SELECT_VIDEO, qv::ID_PASSWORD, qv::ID_PLAY_LOCATION, qv::ID_SYSTEM_MON,
                           qv::ID_PLAY, qv::ID_TEST_STREAM, qv::ID_STREAM_PREFS})
                         captions.push_back(memplat::FindControl(State().panel.window, id)->text);
                 },
                 ClickPanel(qv::ID_CLOSE)});
    // The window system sees the captions, access marks and all.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Call Player", "&Call Saver", "&Options", "Help&?", "&Close",
                                                  "&Test", "Select &Video", "P&assword", "Play &Location",
                                                  "&System Mon", "&Play", "Test Stream", "Stream Prefs"}));
    // The 15 picture buttons and the minutes box; the spinner is reached through the box's Up and Down.
    std::sort(tabStops.begin(), tabStops.end());
    // These are 16 ids, the 15 buttons and the minutes box. An added control with the tab-stop
    // style makes this fail until its id is listed.
    EXPECT_EQ(tabStops, (std::vector<std::uint16_t>{102, 104, 111, 113, 114, 115, 121, 123, 181, 182, 183, 184, 186,
                                                    190, 195, 196}));
}

TEST_F(Startup, RunningSaversAreClosedAndTheSaverRockerStartsOn) {
    // Two savers are added so that a start-up which closed only the first one it found would fail
    // the count of two close messages below.
    memplat::AddForeignWindow("SCREEN SAVER");
    memplat::AddForeignWindow("SCREEN SAVER");
    std::string rocker;
    // The rocker's pictures are copied in a step because the control is gone after the close; the
    // state flags outlive it and are checked afterwards.
    RunWith("", {[&] { rocker = memplat::FindControl(State().panel.window, qv::ID_SAVER_ROCKER)->pictures; },
                 ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(memplat::LogLines({"Send 'SCREEN SAVER' 0x0010"}).size(), 2u);
    EXPECT_TRUE(State().saverSwitch.saverWasRunning);
    EXPECT_EQ(rocker, "5,6") << "ROCK_OUT at rest: on";
    EXPECT_EQ(State().panel.saverRockerState, qv::RockerState::On);
}

// The counterpart of the test above: with no saver window to find, both the flag and the rocker
// say off.
TEST_F(Startup, WithoutARunningSaverTheSaverRockerStartsOff) {
    std::string rocker;
    RunWith("", {[&] { rocker = memplat::FindControl(State().panel.window, qv::ID_SAVER_ROCKER)->pictures; },
                 ClickPanel(qv::ID_CLOSE)});
    EXPECT_FALSE(State().saverSwitch.saverWasRunning);
    EXPECT_EQ(rocker, "6,5");
    EXPECT_EQ(State().panel.saverRockerState, qv::RockerState::Off);
}

TEST_F(Startup, ASaverThatNeverClosesIsGivenUpAfterFiveSeconds) {
    // This window ignores the close message, so the start-up can only wait. The bounds of 5000 and
    // 6000 ms show that it waits the full time, gives up and goes on to open the panel.
    memplat::AddForeignWindow("SCREEN SAVER", /*closesOnWmClose=*/false);
    const auto before = memplat::S().clockMs;
    RunWith("", {ClickPanel(qv::ID_CLOSE)});
    EXPECT_GE(memplat::S().clockMs - before, 5000);
    EXPECT_LT(memplat::S().clockMs - before, 6000);
    EXPECT_TRUE(memplat::LogLines({"Destroy panel"}).size() == 1) << "the panel still ran";
}

TEST_F(Startup, APanelOfAnotherCopyIsWaitedForAtMostThreeSeconds) {
    // The other copy is recognised by its panel's title, so the titles are built first with XXXXX,
    // the version text of a start without a settings file.
    qv::BuildTitles(State().panel, "XXXXX");
    memplat::Find(memplat::AddOtherCopysPanel(qv::PanelTitle(State().panel, qv::PanelLayout::Master)))
        ->closesOnWmClose = false;
    const auto before = memplat::S().clockMs;
    // No steps are given, as no panel opens to run them on. The result 1 sets this refusal apart
    // from the 0 of a normal end.
    EXPECT_EQ(RunWith("", {}), 1) << "no second panel beside one that never closes";
    EXPECT_GE(memplat::S().clockMs - before, 3000);
    // The lock must be given back on this early way out too, or the next copy could not get past
    // it.
    EXPECT_FALSE(memplat::S().startupLockHeld);
}

// A panel that switches the saver on at close keeps its window for up to 2 s, and its program for up
// to 5 s, until that saver has its window (or has ended): a copy taking over looks for running savers
// once both have gone.
TEST_F(Startup, AClosingPanelEndsOnceTheSaverItSwitchedOnHasItsWindow) {
    enum class Saver { WindowAfter300Ms, WindowAfter2500Ms, EndsAtOnce, NeverShowsAWindow };
    struct Case {
        const char* name;
        Saver saver;
        std::vector<std::string> sequence;
        std::int64_t leastMs, mostMs;  // from the saver's start to the program's end
    };
    const std::string start = "Start C:\\NETZEMO\\QVSAVER.EXE ";
    // A window after 300 ms falls within the 2 s the panel stays, so it comes before "Destroy
    // panel". One after 2500 ms is too late for that but within the program's 5 s, so it falls
    // between "Destroy panel" and "Ctl3dUnregister". A saver that has ended is not waited for, and
    // one that shows nothing uses up the whole 5 s.
    const Case cases[] = {
        {"window after 300 ms",
         Saver::WindowAfter300Ms,
         {start, "-- saver window", "Destroy panel", "Ctl3dUnregister"},
         300,
         400},
        {"window after 2.5 s",
         Saver::WindowAfter2500Ms,
         {start, "Destroy panel", "-- saver window", "Ctl3dUnregister"},
         2500,
         2600},
        {"ends at once", Saver::EndsAtOnce, {start, "Destroy panel", "Ctl3dUnregister"}, 0, 50},
        {"never shows a window", Saver::NeverShowsAWindow, {start, "Destroy panel", "Ctl3dUnregister"}, 5000, 5100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile());
        memplat::AddForeignWindow("SCREEN SAVER");  // running at start: the rocker starts on
        std::int64_t startedAt = -1;
        // Called at the moment the program starts the saver, so the times below count from there.
        // A saver that is to end at once is ended in here, before the panel begins to wait for it.
        memplat::S().onStart = [&](const memplat::StartedProgram& p) {
            startedAt = memplat::S().clockMs;
            if (c.saver == Saver::EndsAtOnce) memplat::EndProgram(p.id);
            if (c.saver == Saver::WindowAfter300Ms || c.saver == Saver::WindowAfter2500Ms)
                memplat::At(startedAt + (c.saver == Saver::WindowAfter300Ms ? 300 : 2500), [] {
                    memplat::AddForeignWindow("SCREEN SAVER");
                    // The test writes its own line into the log of calls, so the sequence check
                    // can place the saver's window among them.
                    memplat::S().log.push_back("-- saver window");
                });
        };
        EXPECT_EQ(RunWith("", {ClickPanel(qv::ID_CLOSE)}), 0);
        EXPECT_SEQUENCE(std::vector<std::string>({"Start", "Destroy panel", "-- ", "Ctl3dUnregister"}), (c.sequence));
        // The value -1 means that no saver was started; the time checks below would then measure
        // nothing of use.
        ASSERT_GE(startedAt, 0);
        EXPECT_GE(memplat::S().clockMs - startedAt, c.leastMs);
        EXPECT_LE(memplat::S().clockMs - startedAt, c.mostMs);
    }
}

// A copy that takes over looks for running savers only once the old panel's program has ended, so
// a saver that the old panel switched on on its way out counts as running; the wait is bounded.
TEST_F(Startup, ACopyTakingOverLooksForSaversOnceTheOldPanelHasEnded) {
    struct Case {
        const char* name;
        bool oldPanelEnds;
        bool saverRunning;  // what the new panel's Saver rocker is to show
    };
    const Case cases[] = {
        {"the old panel starts a saver and ends", true, true},
        {"the old panel's program never ends", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        qv::BuildTitles(State().panel, "XXXXX");
        const plat::Window old = memplat::AddOtherCopysPanel(qv::PanelTitle(State().panel, qv::PanelLayout::Master));
        memplat::S().handOverAnswer = [](plat::Window, const plat::HandOverAsk&) {
            return plat::HandOverAnswer::Yield;
        };
        const std::uintptr_t oldProgram = memplat::AddForeignProcess();
        memplat::Find(old)->process = oldProgram;
        // The old panel's way out: its window goes, the saver it switched on shows its window
        // later, and then its program ends.
        memplat::At(100, [old] { memplat::RemoveForeignWindow(old); });
        if (c.oldPanelEnds) {
            memplat::At(400, [] { memplat::AddForeignWindow("SCREEN SAVER"); });
            memplat::At(450, [oldProgram] { memplat::EndForeignProcess(oldProgram); });
        }
        std::int64_t shownAt = -1;
        std::string rocker;
        EXPECT_EQ(RunWith("", {[&] {
                                   shownAt = memplat::S().clockMs;
                                   rocker = memplat::FindControl(State().panel.window, qv::ID_SAVER_ROCKER)->pictures;
                               },
                               ClickPanel(qv::ID_CLOSE)}),
                  0);
        EXPECT_EQ(State().saverSwitch.saverWasRunning, c.saverRunning);
        EXPECT_EQ(rocker, c.saverRunning ? "5,6" : "6,5");
        EXPECT_LT(shownAt, 100 + 6000 + 200) << "the wait for the old program is bounded";
        EXPECT_SEQUENCE({"SetFocus"}, ({"SetFocus ctl:close"})) << "the focus on &Close, as after a normal start";
    }
}

TEST_F(Startup, InitSettingsDerivesThePathsFromTheWindowsDirectory) {
    // A value that differs from the default is set first, so that an InitSettings which reset the
    // position would be noticed.
    State().settings.PanelLeft = 42;
    qv::InitSettings(State().settings);
    EXPECT_EQ(State().settings.SettingsFilePath, "C:\\WINDOWS\\TARVOLT.INI");
    EXPECT_EQ(State().settings.TestSettingsFilePath, "C:\\WINDOWS\\QV_TEST.INI");
    // The saver path is the directory as it stands, without a closing backslash, while the two
    // file paths have a backslash and a name added.
    EXPECT_EQ(State().settings.SaverPath, "C:\\WINDOWS");
    EXPECT_EQ(State().settings.SaverProgramName, "QVSAVER.EXE");
    EXPECT_EQ(State().settings.minutesToWait, 1);
    EXPECT_EQ(State().settings.minutesMax, 99);
    EXPECT_EQ(State().settings.PanelLeft, 42) << "start-up's placement is kept";
    EXPECT_EQ(State().settings.soundRockerState, qv::RockerState::On);
    // With an empty directory the backslash is still put before the name, so the path starts at
    // the root of the current drive. Calling InitSettings again replaces the paths of the first
    // call.
    memplat::S().windowsDirectory = "";
    qv::InitSettings(State().settings);
    EXPECT_EQ(State().settings.SettingsFilePath, "\\TARVOLT.INI");
}

}  // namespace
