// The panel's layouts as sequences of moves and texts, and stepping out of sight and back.
#include <gtest/gtest.h>

#include "base/state.h"
#include "panel/controls.h"
#include "panel/geometry.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

// Lays out a standing panel by mode words and compares the logged moves, the title, the height and
// the pictures of the two layout buttons. A request works on the layout the panel already has:
// naming the open layout again, or one player layout while the other is open, closes it to the
// bare panel of height 66, so the tests call SetUp wherever a case must begin there. The last test
// of all, and the one with two quick clicks, run the whole program with a settings file instead of
// a panel stood by the fixture.
const std::vector<std::string> kLayoutPrefixes = {"Move ", "SetText panel", "Pictures ctl:call_saver",
                                                  "Pictures ctl:call_player"};

class PanelModes : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StandPanel();
        // Building the panel logs moves too; without this they would stand before those of the
        // layout.
        memplat::S().log.clear();
    }
    static plat::Rect PanelRect() { return plat::GetWindowRect(State().panel.window); }
    static std::string Title() { return plat::GetWindowText(State().panel.window); }
    // Control rectangles are relative to the panel, while PanelRect is in screen coordinates. The
    // result of the search is used unchecked, so the id must be that of a control on the panel.
    static plat::Rect ControlAt(std::uint16_t id) { return memplat::FindControl(State().panel.window, id)->rect; }
};

// Controls that do not belong to the layout are not hidden but moved to 600, far below the lower
// edge of a panel 211 high. The panel itself grows last, when the controls are already in their
// places.
TEST_F(PanelModes, ScreenSaverLayoutMovesItsControlsInOrderAndGrowsThePanel) {
    qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy("Screen Saver"));
    EXPECT_SEQUENCE(kLayoutPrefixes, ({
                                         "SetText panel \"NET ZEMO XXXXX - SCREEN SAVER\"",
                                         "Pictures ctl:call_saver 22,21",
                                         "Move ctl:frame_lower_outer 0,55 435x134",
                                         "Move ctl:frame_lower_inner 1,56 433x132",
                                         "Move ctl:play 10,600 95x35",
                                         "Move ctl:test 10,60 95x35",
                                         "Move ctl:system_mon 10,105 95x35",
                                         "Move ctl:play_location 115,105 95x35",
                                         "Move ctl:minutes_spin 410,105 20x35",
                                         "Move ctl:minutes_box 311,115 17x17",
                                         "Move ctl:start_after 221,115 85x25",
                                         "Move ctl:minutes_label 330,115 75x20",
                                         "Move ctl:frame_minutes 220,105 185x35",
                                         "Move ctl:frame_stream 220,600 210x33",
                                         "Move ctl:stream_label 221,600 208x20",
                                         "Move ctl:test_stream 10,600 95x35",
                                         "Move ctl:stream_prefs 115,600 95x35",
                                         "Move panel 101,10 437x211",
                                     }));
    EXPECT_EQ(State().panel.layout, qv::PanelLayout::Saver);
}

TEST_F(PanelModes, PlayerLayoutsShowTheirControls) {
    qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy("Extended Video Player"));
    EXPECT_EQ(Title(), "NET ZEMO XXXXX - MULTIMEDIA PLAYER");
    EXPECT_EQ(PanelRect().Height(), 166);
    EXPECT_EQ(ControlAt(qv::ID_PLAY).top, 60);
    EXPECT_EQ(ControlAt(qv::ID_TEST_STREAM).top, 105);
    EXPECT_EQ(ControlAt(qv::ID_STREAM_LABEL).top, 115);
    // These controls belong to the saver layout alone. One forgotten by the player layout would
    // lie over the player's own controls.
    for (std::uint16_t saverOnly : {qv::ID_TEST, qv::ID_SYSTEM_MON, qv::ID_PLAY_LOCATION, qv::ID_MINUTES_SPIN,
                                    qv::ID_MINUTES_BOX, qv::ID_START_AFTER, qv::ID_MINUTES_LABEL, qv::ID_FRAME_MINUTES})
        EXPECT_EQ(ControlAt(saverOnly).top, 600) << "control " << saverOnly << " is moved out of view";
    // The client area is the window less 21 pixels of caption and border (66 - 45).
    EXPECT_GE(ControlAt(qv::ID_PASSWORD).top, PanelRect().Height() - 21) << "Password lies outside the window";
    EXPECT_EQ(memplat::FindControl(State().panel.window, qv::ID_CALL_PLAYER)->pictures, "24,23");

    // Needs a fresh panel: asking for "Video" while the extended layout is open would close it to
    // a height of 66 instead of giving 121.
    SetUp();
    qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy("Video"));
    EXPECT_EQ(PanelRect().Height(), 121);
    // The list is complete: this layout moves four controls and leaves the others where the panel
    // was built with them.
    EXPECT_SEQUENCE({"Move ctl"}, ({"Move ctl:frame_lower_outer 0,55 435x44", "Move ctl:frame_lower_inner 1,56 433x42",
                                    "Move ctl:test 10,600 95x35", "Move ctl:play 10,60 95x35"}));
}

TEST_F(PanelModes, ModeWordsAreTestedInTheirOrder) {
    struct Case {
        const char* mode;
        const char* title;
        int height;
    };
    // The order shows where two words meet: "extended saver" is a saver layout, so the saver's
    // words are tested before "extended". Upper and lower case make no difference, and an empty or
    // unknown word leaves the panel as it stands, here the bare one.
    const Case cases[] = {
        {"extended saver", "NET ZEMO XXXXX - SCREEN SAVER", 211}, {"screen", "NET ZEMO XXXXX - SCREEN SAVER", 211},
        {"EXTENDED", "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 166},  {"Video", "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 121},
        {"PLAYER", "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 121},    {"", "NET ZEMO XXXXX - MASTER CONTROL", 66},
        {"nothing known", "NET ZEMO XXXXX - MASTER CONTROL", 66},
    };
    for (const Case& c : cases) {
        SetUp();
        qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy(c.mode));
        EXPECT_EQ(Title(), c.title) << c.mode;
        EXPECT_EQ(PanelRect().Height(), c.height) << c.mode;
    }
}

// Each case makes two requests on one panel, so the second meets the layout left by the first.
TEST_F(PanelModes, EveryTransitionOfTheStateTable) {
    struct Case {
        std::vector<const char*> requests;
        const char* title;
        int height;
        // The pair of pictures is swapped while the button's layout is open: 22,21 for the saver
        // and 24,23 for the player, against 21,22 and 23,24 when closed.
        const char* saverButton;
        const char* playerButton;
    };
    // Going between saver and player opens the new layout, but "extended" and "video" count as one
    // in the player's case, and either closes the other. An unknown word changes nothing, so the
    // saver layout stays open in the last case.
    const Case cases[] = {
        {{"saver", "saver"}, "NET ZEMO XXXXX - MASTER CONTROL", 66, "21,22", "23,24"},
        {{"saver", "extended"}, "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 166, "21,22", "24,23"},
        {{"saver", "video"}, "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 121, "21,22", "24,23"},
        {{"extended", "saver"}, "NET ZEMO XXXXX - SCREEN SAVER", 211, "22,21", "23,24"},
        {{"extended", "extended"}, "NET ZEMO XXXXX - MASTER CONTROL", 66, "21,22", "23,24"},
        {{"extended", "video"}, "NET ZEMO XXXXX - MASTER CONTROL", 66, "21,22", "23,24"},
        {{"video", "extended"}, "NET ZEMO XXXXX - MASTER CONTROL", 66, "21,22", "23,24"},
        {{"saver", "nothing"}, "NET ZEMO XXXXX - SCREEN SAVER", 211, "22,21", "23,24"},
    };
    for (const Case& c : cases) {
        SetUp();
        // No SetUp between the two requests, since the transition is what is tested.
        for (const char* r : c.requests) qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy(r));
        const std::string name = std::string(c.requests[0]) + " then " + c.requests[1];
        EXPECT_EQ(Title(), c.title) << name;
        EXPECT_EQ(PanelRect().Height(), c.height) << name;
        EXPECT_EQ(memplat::FindControl(State().panel.window, qv::ID_CALL_SAVER)->pictures, c.saverButton) << name;
        EXPECT_EQ(memplat::FindControl(State().panel.window, qv::ID_CALL_PLAYER)->pictures, c.playerButton) << name;
    }
}

TEST_F(PanelModes, SaverThenPlayerShrinksFirstThenGrows) {
    qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy("saver"));
    // Drops the moves that opened the saver layout, so only the change to the player is compared.
    memplat::S().log.clear();
    qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy("Extended Video Player"));
    // The change passes through the bare panel: from 211 down to 66, then up to 166.
    EXPECT_SEQUENCE({"Move panel"}, ({"Move panel 101,10 437x66", "Move panel 101,10 437x166"}));
}

TEST_F(PanelModes, AClickThatArrivesDuringALayoutChangeIsNotLost) {
    // Clears away the panel that SetUp stood, because RunWith starts the program and builds a
    // panel of its own.
    memplat::Reset();
    FreshState();
    memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile());
    std::string title;
    // Both clicks are made in one step, so the second is already queued when the first is carried
    // out. If it were lost, the title would still be that of the screen saver.
    RunWith("", {[] {
                     memplat::ClickId(State().panel.window, qv::ID_CALL_SAVER);
                     memplat::ClickId(State().panel.window, qv::ID_CALL_PLAYER);  // queued while the first is laid out
                 },
                 [&] { title = Title(); }, ClickPanel(qv::ID_CLOSE)});
    EXPECT_EQ(title, "NET ZEMO XXXXX - MULTIMEDIA PLAYER");
}

TEST_F(PanelModes, LayoutsKeepTheTopLeftCornerWhereTheUserLeftIt) {
    plat::MoveWindow(State().panel.window, 250, 300, 437, 66);
    qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy("saver"));
    // The corner stays at 250,300 and only the size is the layout's: 250 + 437 = 687 and 300 + 211
    // = 511.
    EXPECT_EQ(PanelRect(), (plat::Rect{250, 300, 687, 511}));
}

TEST_F(PanelModes, HideAndRestoreReturnToTheSameRectangleInAnyLayout) {
    // Covers all four heights, 66, 211, 166 and 121, since the size has to come back as well as
    // the place.
    for (const char* mode : {"", "saver", "extended", "video"}) {
        SetUp();
        qv::ShowPanel(State().panel, State().settings, qv::LayoutNamedBy(mode));
        const plat::Rect before = PanelRect();
        qv::HidePanel(State().panel);
        // Out of sight the panel is 100 by 100 at -800,10, so its right edge at -700 is still left
        // of the screen's origin.
        EXPECT_EQ(PanelRect(), (plat::Rect{-800, 10, -700, 110})) << mode;
        qv::RestorePanel(State().panel);
        // A second restore must find nothing to do and leave the panel where the first one put it.
        qv::RestorePanel(State().panel);
        EXPECT_EQ(PanelRect(), before) << mode;
    }
}

// Looks at the panel as built, before any layout. Controls of the saver and the stream part share
// the same places until a layout moves one of each pair away.
TEST_F(PanelModes, ABuiltPanelHasItsLowerControlsOverlappingInPairs) {
    EXPECT_EQ(ControlAt(qv::ID_SYSTEM_MON), ControlAt(qv::ID_TEST_STREAM));
    EXPECT_EQ(ControlAt(qv::ID_PLAY_LOCATION), ControlAt(qv::ID_STREAM_PREFS));
    EXPECT_EQ(ControlAt(qv::ID_START_AFTER).left, ControlAt(qv::ID_STREAM_LABEL).left);
    EXPECT_EQ(ControlAt(qv::ID_FRAME_LOWER_OUTER), ControlAt(qv::ID_FRAME_LOWER_INNER));
    // At 205 the button lies below the bare panel, which is 66 high, and so is out of view until a
    // layout brings it up.
    EXPECT_EQ(ControlAt(qv::ID_PLAY).top, 205);
    EXPECT_EQ(memplat::FindControl(State().panel.window, qv::ID_MINUTES_BOX)->rect, (plat::Rect{311, 115, 328, 132}));
}

// The title and height also prove the "once": a second request for the same layout would close it
// again, and the panel would show MASTER CONTROL at a height of 66.
TEST_F(PanelModes, CommandLineLayoutIsAppliedOnceWhileReading) {
    struct Case {
        const char* command;
        const char* title;
        int height;
    };
    const Case cases[] = {
        {"Screen Saver", "NET ZEMO XXXXX - SCREEN SAVER", 211},
        {"Extended Video Player", "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 166},
        {"Video", "NET ZEMO XXXXX - MULTIMEDIA PLAYER", 121},
        {"", "NET ZEMO XXXXX - MASTER CONTROL", 66},
    };
    for (const Case& c : cases) {
        memplat::Reset();
        FreshState();
        // Both SAVER PATH and LOOPING show the panel; only the first lays it out.
        memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile() + "LOOPING = \r\n");
        plat::Rect shown;
        std::string title;
        // The first step copies the rectangle and the title while the program is running; the
        // click on Close comes after it, and the checks use the copies.
        RunWith(c.command, {[&] {
                                shown = PanelRect();
                                title = Title();
                            },
                            ClickPanel(qv::ID_CLOSE)});
        EXPECT_EQ(title, c.title) << c.command;
        // The panel opens at 101,10 and is 437 wide, so its right edge is 538; for the saver
        // layout the lower edge is 10 + 211 = 221.
        EXPECT_EQ(shown, (plat::Rect{101, 10, 538, 10 + c.height})) << c.command;
    }
}

}  // namespace
