// What the program tells assistive technology of its controls: roles, names, rocker positions.
#include <gtest/gtest.h>

#include "dialogs/choice.h"
#include "dialogs/password.h"
#include "panel/modes.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using plat::AccessibleRole;

namespace {

// Reads the accessible record that the in-memory window system keeps with each window and compares
// its role, name, description and state flags with what a listener should be told. SetUp stands a
// panel for each test; the tests then call the program's own functions on it and look again
// through Info, so a changed flag shows at once. A box is there only while the call that opened it
// runs, so the steps that inspect one are scripted before that call and copy out what the checks
// need afterwards.
class Accessible : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StandPanel();
    }
    // Gives a reference into the control found, not a copy, so each call sees the record as it
    // stands now. The id must belong to a control of this parent, as the result of the search is
    // used without a test. Whoever needs the record after the window has gone must copy it.
    static const plat::AccessibleInfo& Info(plat::Window parent, std::uint16_t id) {
        return memplat::FindControl(parent, id)->accessible;
    }
};

// The role alone does not settle whether a name is due: the minutes box is Standard and must have
// one, while the two labels of the same role must have none.
TEST_F(Accessible, EveryPanelControlSaysWhatItIs) {
    struct Case {
        std::uint16_t id;
        AccessibleRole role;
        const char* name;
    };
    const Case cases[] = {
        {qv::ID_CALL_PLAYER, AccessibleRole::PushButton, "Call Player"},
        {qv::ID_CALL_SAVER, AccessibleRole::PushButton, "Call Saver"},
        {qv::ID_OPTIONS, AccessibleRole::PushButton, "Options"},
        {qv::ID_HELP, AccessibleRole::PushButton, "Help?"},
        {qv::ID_CLOSE, AccessibleRole::PushButton, "Close"},
        {qv::ID_TEST, AccessibleRole::PushButton, "Test"},
        {qv::ID_SELECT_VIDEO, AccessibleRole::PushButton, "Select Video"},
        {qv::ID_PASSWORD, AccessibleRole::PushButton, "Password"},
        {qv::ID_PLAY_LOCATION, AccessibleRole::PushButton, "Play Location"},
        {qv::ID_SYSTEM_MON, AccessibleRole::PushButton, "System Mon"},
        {qv::ID_PLAY, AccessibleRole::PushButton, "Play"},
        {qv::ID_TEST_STREAM, AccessibleRole::PushButton, "Test Stream"},
        {qv::ID_STREAM_PREFS, AccessibleRole::PushButton, "Stream Prefs"},
        {qv::ID_SOUND_ROCKER, AccessibleRole::CheckButton, "Sound Once"},
        {qv::ID_SAVER_ROCKER, AccessibleRole::CheckButton, "Screen Saver"},
        {qv::ID_MINUTES_BOX, AccessibleRole::Standard, "Start After, minutes"},
        {qv::ID_MINUTES_SPIN, AccessibleRole::SpinButton, "Start After, minutes up/down"},
        {qv::ID_START_AFTER, AccessibleRole::Standard, ""},  // a label says its own text
        {qv::ID_MEDIA_FILE, AccessibleRole::Standard, ""},
    };
    // The id is printed with a failure, since role and name alone would not tell which row was
    // wrong.
    for (const Case& c : cases) {
        EXPECT_EQ(Info(State().panel.window, c.id).role, c.role) << c.id;
        EXPECT_EQ(Info(State().panel.window, c.id).name, c.name) << c.id;
    }
    // Frames are checked for their role alone; nothing is required here of their names.
    for (std::uint16_t frame :
         {qv::ID_FRAME_TOP_OUTER, qv::ID_FRAME_TOP_INNER, qv::ID_FRAME_LOWER_OUTER, qv::ID_FRAME_LOWER_INNER,
          qv::ID_FRAME_SOUND, qv::ID_FRAME_SAVER, qv::ID_FRAME_MEDIA, qv::ID_FRAME_MINUTES, qv::ID_FRAME_STREAM})
        EXPECT_EQ(Info(State().panel.window, frame).role, AccessibleRole::Decoration) << frame;
}

// The flag, the spoken value and the pictures are three separate fields, so each is compared after
// each flip; one left behind would tell the listener something other than what is on the screen.
TEST_F(Accessible, ARockerTellsItsPositionAndAFlipChangesIt) {
    struct Case {
        qv::RockerState state;  // passed to SetRocker: the state before the flip
        bool on;
        const char* value;
        // The control's picture list as text; its order turns round with the position.
        const char* pictures;
    };
    // SetRocker is given the position being left: On leads to checked false, "Off" and "6,5". The
    // second row flips back, so the order of the rows matters and each rocker ends as it was
    // built.
    const Case cases[] = {{qv::RockerState::On, false, "Off", "6,5"}, {qv::RockerState::Off, true, "On", "5,6"}};
    for (std::uint16_t id : {qv::ID_SOUND_ROCKER, qv::ID_SAVER_ROCKER}) {
        // Makes the first row a real change: on a rocker built off, checked would already be false
        // before the flip.
        EXPECT_TRUE(Info(State().panel.window, id).checked) << "built on: " << id;
        for (const Case& c : cases) {
            qv::SetRocker(State().panel, id, c.state);
            EXPECT_EQ(Info(State().panel.window, id).checked, c.on) << id;
            EXPECT_EQ(Info(State().panel.window, id).value, c.value) << id;
            EXPECT_EQ(memplat::FindControl(State().panel.window, id)->pictures, c.pictures) << "the look goes with it";
        }
    }
}

TEST_F(Accessible, EachPasswordFieldIsNamedByItsOwnLabelAndTheRockerByWhatItSwitches) {
    // Set before the box opens, because the last check expects the rocker to be built in the on
    // position.
    State().settings.UsePassword = "YES";
    // Holds copies by id, as the box and its controls are gone by the time the names are compared.
    std::map<std::uint16_t, plat::AccessibleInfo> heard;
    // The steps run in order while ChangePassword waits: the first listens, the second cancels the
    // password box, and the third answers the choice box that follows the cancel.
    memplat::Script(
        {[&] {
             const plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog);
             for (std::uint16_t id :
                  {qv::ID_CURRENT_PASSWORD, qv::ID_NEW_PASSWORD, qv::ID_RETYPE_PASSWORD, qv::ID_USE_PASSWORD_ROCKER})
                 heard[id] = Info(box, id);
         },
         [] { memplat::ClickId(memplat::TopLevel(plat::WindowClass::Dialog), plat::IDCANCEL); }, AnswerChoice(1)});
    State().settings.Password = "ZEBRA7";
    qv::ChangePassword(State().panel, State().settings);
    EXPECT_EQ(heard[qv::ID_CURRENT_PASSWORD].name, "Current Password");
    EXPECT_EQ(heard[qv::ID_NEW_PASSWORD].name, "New Password");
    EXPECT_EQ(heard[qv::ID_RETYPE_PASSWORD].name, "Retype New Password");
    EXPECT_EQ(heard[qv::ID_USE_PASSWORD_ROCKER].name, "Use Password?");
    EXPECT_EQ(heard[qv::ID_USE_PASSWORD_ROCKER].role, AccessibleRole::CheckButton);
    EXPECT_TRUE(heard[qv::ID_USE_PASSWORD_ROCKER].checked) << "the password is in use";
}

TEST_F(Accessible, ARockersLabelIsHeardInTheRockerAndOtherLabelsOnTheirOwn) {
    // These labels belong to the rockers, which already carry a name of their own in the panel's
    // table above.
    for (std::uint16_t id : {qv::ID_SOUND_LABEL, qv::ID_SAVER_LABEL})
        EXPECT_TRUE(Info(State().panel.window, id).namesAnother) << id;
    // The Start After label stays in this group although the minutes box is named "Start After,
    // minutes".
    for (std::uint16_t id : {qv::ID_START_AFTER, qv::ID_MINUTES_LABEL, qv::ID_MEDIA_FILE, qv::ID_STREAM_LABEL})
        EXPECT_FALSE(Info(State().panel.window, id).namesAnother) << id;
}

TEST_F(Accessible, TheCallButtonOfTheLayoutShownIsHeardPressed) {
    struct Case {
        qv::PanelLayout layout;
        bool player, saver;
    };
    // Both player layouts press the same button, and Master presses neither, so at most one of the
    // two is heard pressed.
    const Case cases[] = {{qv::PanelLayout::Saver, false, true},
                          {qv::PanelLayout::ExtendedPlayer, true, false},
                          {qv::PanelLayout::VideoPlayer, true, false},
                          {qv::PanelLayout::Master, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        qv::LayoutPanel(State().panel, c.layout);
        EXPECT_EQ(Info(State().panel.window, qv::ID_CALL_PLAYER).pressed, c.player);
        EXPECT_EQ(Info(State().panel.window, qv::ID_CALL_SAVER).pressed, c.saver);
        // The name must stay the same whether the button is pressed or not; the state is told by
        // the flag alone.
        EXPECT_EQ(Info(State().panel.window, qv::ID_CALL_SAVER).name, "Call Saver");
        // Goes back to Master so that the next layout is not entered from the last one.
        // ExtendedPlayer and VideoPlayer both expect Call Player pressed, and a flag left over
        // from the first could hide that the second never set it.
        qv::LayoutPanel(State().panel, qv::PanelLayout::Master);
    }
}

TEST_F(Accessible, EachBoxIsADialogWithItsTextAsItsDescription) {
    plat::AccessibleInfo choice, password;
    memplat::Script({[&] {
        // Copied before the answer is given, since the answer closes the box.
        choice = memplat::Find(memplat::TopLevel(plat::WindowClass::Dialog))->accessible;
        AnswerChoice(1)();
    }});
    // The bar and the stray spaces are there on purpose: the description must join the two lines
    // with a single space and drop the spaces at the end, giving one plain sentence after the
    // other.
    qv::AskChoice(State().panel, plat::Icon::Question, "You have made changes.|  Do you wish to save them?  ", 1,
                  "_Yes|_No|Cancel");
    EXPECT_EQ(choice.role, AccessibleRole::Dialog);
    EXPECT_EQ(choice.description, "You have made changes. Do you wish to save them?");

    State().settings.Password = "ZEBRA7";
    memplat::Script({[&] {
                         const plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog);
                         password = memplat::Find(box)->accessible;
                         // Checked inside the step because Info needs the label's window, which
                         // does not outlive the box.
                         EXPECT_TRUE(Info(box, qv::ID_USE_PASSWORD_LABEL).namesAnother);
                         memplat::ClickId(box, plat::IDCANCEL);
                     },
                     AnswerChoice(1)});
    qv::ChangePassword(State().panel, State().settings);
    EXPECT_EQ(password.role, AccessibleRole::Dialog);
    EXPECT_EQ(password.description, "Enter Current and New Password");
}

}  // namespace
