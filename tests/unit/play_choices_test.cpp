// The play-location and system-monitor boxes: their texts, the preselected button and the stored value.
#include <gtest/gtest.h>

#include "base/state.h"
#include "dialogs/play_choices.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Opens each box on a stored text, presses a button while the box is up, and compares what was
// shown and what was stored afterwards. The tests walk tables of cases and set the program up
// afresh for each row. The pressing is done by a step queued beforehand, because the chooser
// returns only once its box is closed. RecordAndAnswer builds that step: it fills a Seen owned by
// the loop, which the expectations read after the call.
struct Seen {
    Lines lines;
    Lines buttons;
    std::string preselected;
    plat::Icon icon = plat::Icon::None;
};

// Records the open box and answers it with button `answer`.
Step RecordAndAnswer(Seen& seen, int answer) {
    // The Seen is captured by reference, so it must live until the step has run. Everything is
    // read before the answer, which closes the box.
    return [&seen, answer] {
        seen.lines = BoxLines();
        seen.buttons = BoxButtons();
        seen.preselected = BoxDefault();
        // The icon sits in a child of the box. The whole SS_ICON value must match, since sharing
        // one bit does not make an icon; with no such child the icon stays None.
        for (auto& [h, w] : memplat::S().windows)
            if (w.parent == memplat::TopLevel(plat::WindowClass::Dialog) && (w.style & plat::SS_ICON) == plat::SS_ICON)
                seen.icon = w.icon;
        AnswerChoice(answer)();
    };
}

// The answer counts buttons from 1 in the order shown: 3 is Tiled in the first box and Both in the
// second. The preselected text leaves out the & mark.
struct Case {
    const char* stored;
    const char* preselected;
    int answer;
    const char* storedAfter;
};

class PlayChoices : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        qv::BuildTitles(State().panel, "XXXXX");
    }
};

TEST_F(PlayChoices, PlayLocationPreselectsTheStoredValueAndStoresTheAnswer) {
    // The rows fix the match: a word counts inside the text in any letter case, so "untiled" gives
    // Tiled. Random wins over Tiled, and an empty text gives Center.
    const Case cases[] = {
        {"random", "Random", 1, "Off"},
        {"Tiled", "Tiled", 2, "Random"},
        {"Off", "Center", 3, "Tiled"},
        {"", "Center", 4, "Full"},
        {"Full", "Full", 4, "Full"},
        {"untiled", "Tiled", 1, "Off"},
        // A pressed button stores its value, the preselected one too.
        {"RANDOM TILED", "Random", 2, "Random"},
        {"Center", "Center", 1, "Off"},
        {"Center", "Center", 2, "Random"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        State().settings.MoveVideoWindow = c.stored;
        Seen seen;
        memplat::Script({RecordAndAnswer(seen, c.answer)});
        qv::ChoosePlayLocation(State().panel, State().settings);
        EXPECT_EQ(seen.preselected, std::string("&") + c.preselected);
        EXPECT_EQ(State().settings.MoveVideoWindow, c.storedAfter);
        EXPECT_EQ(seen.icon, plat::Icon::Question);
        EXPECT_EQ(seen.lines, (Lines{"Video playback location:", " - Always Centered", " - Move Randomly",
                                     " - Cycle Through Nine Tiled Positions", "- or Full Screen (MPEG/AVI Only)"}));
        EXPECT_EQ(seen.buttons, (Lines{"&Center", "&Random", "&Tiled", "&Full"}));
    }
}

TEST_F(PlayChoices, SystemMonitorPreselectsTheStoredValueAndStoresTheAnswer) {
    // Both needs the two names joined by a slash, in either order. "PRN COM" and "PRN+COM" hold
    // both names too, yet COM wins there.
    const Case cases[] = {
        {"PRN/COM", "Both", 1, "PRN"},       {"com/prn", "Both", 2, "COM"},       {"COM2", "Comm Ports", 3, "PRN/COM"},
        {"prn", "Printer", 4, "Off"},        {"Off", "None", 3, "PRN/COM"},       {"", "None", 2, "COM"},
        {"PRN COM", "Comm Ports", 1, "PRN"}, {"PRN+COM", "Comm Ports", 2, "COM"}, {"", "None", 4, "Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        State().settings.CheckIoPorts = c.stored;
        Seen seen;
        memplat::Script({RecordAndAnswer(seen, c.answer)});
        qv::ChooseSystemMonitor(State().panel, State().settings);
        EXPECT_EQ(seen.preselected, std::string("&") + c.preselected);
        EXPECT_EQ(State().settings.CheckIoPorts, c.storedAfter);
        EXPECT_EQ(seen.icon, plat::Icon::Question);
        EXPECT_EQ(seen.lines, (Lines{"Digital Video can slow system processes.  The System",
                                     "Monitor checks for printer and/or comm port activity while",
                                     "the screen saver is active and halts video playback if",
                                     "needed. It is strongly advised that you click on 'Both'."}));
        EXPECT_EQ(seen.buttons, (Lines{"&Printer", "&Comm Ports", "&Both", "&None"}));
    }
}

// Leaving a box without a button (Esc, its Close) keeps the stored text as it was; Enter presses the
// preselected button, which stores its value.
TEST_F(PlayChoices, LeavingTheBoxWithoutAButtonKeepsTheStoredTextAndEnterStoresThePreselected) {
    // Looked up when a step runs, as no box exists yet while the table is built.
    const auto box = [] { return memplat::TopLevel(plat::WindowClass::Dialog); };
    const struct {
        const char* name;
        Step leave;
        const char* location;  // stored "tiled" afterwards
        const char* monitor;   // stored "" afterwards
    } cases[] = {
        {"Esc", [box] { memplat::Key(box(), plat::VK_ESCAPE); }, "tiled", ""},
        {"the box's Close", [box] { memplat::Post(box(), plat::WM_CLOSE, 0, 0); }, "tiled", ""},
        {"Enter", [box] { memplat::Key(box(), plat::VK_RETURN); }, "Tiled", "Off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The small t tells the outcomes apart: pressing Tiled would store a capital one, so an
        // unchanged "tiled" shows that nothing was written.
        State().settings.MoveVideoWindow = "tiled";
        State().settings.CheckIoPorts = "";
        // One step for each of the two boxes, which open one after the other.
        memplat::Script({c.leave, c.leave});
        qv::ChoosePlayLocation(State().panel, State().settings);
        qv::ChooseSystemMonitor(State().panel, State().settings);
        EXPECT_EQ(State().settings.MoveVideoWindow, c.location);
        EXPECT_EQ(State().settings.CheckIoPorts, c.monitor);
        EXPECT_FALSE(memplat::TopLevel(plat::WindowClass::Dialog)) << "a box is still open";
    }
}

}  // namespace
