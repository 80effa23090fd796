// Picture buttons: their pictures, the drawing rule, rockers and releasing the images.
#include <gtest/gtest.h>

#include "base/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using plat::DrawAction;

namespace {

// The tests follow a button's picture from its pair of numbers to the bitmap that is drawn. A
// control keeps the pair as text, released number first, and ChoosePicture turns one of the two
// into a bitmap handle. SetRocker changes a rocker's look by swapping its pair, and
// FreeButtonImages gives the loaded images back. The fixture builds the panel first, since the
// tests share its images and the platform's record of live bitmaps.
class Buttons : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StandPanel();
    }
    static std::string Text(std::uint16_t id) { return memplat::FindControl(State().panel.window, id)->text; }
    static std::string Pictures(std::uint16_t id) { return memplat::FindControl(State().panel.window, id)->pictures; }
    // Draws through the platform, then turns the returned handle into the image's name; a null
    // handle becomes "nothing".
    static std::string Drawn(std::uint16_t id, bool pressed, DrawAction a = DrawAction::Entire) {
        plat::Bitmap b = memplat::Draw(qv::PanelControl(State().panel, id), pressed, a);
        return b ? memplat::S().bitmaps[b.value] : "nothing";
    }
};

TEST_F(Buttons, EveryPictureButtonShowsItsReleasedImageAndItsPressedImageWhileHeld) {
    struct Case {
        std::uint16_t id;
        const char* out;
        const char* in;
    };
    // Both rockers use the same pair, so these 15 buttons need 14 pairs, or 28 images. They rest
    // on ROCK_OUT because they are built on.
    const Case cases[] = {
        {qv::ID_CLOSE, "POWR_OUT", "POWR_IN"},         {qv::ID_PASSWORD, "PASS_OUT", "PASS_IN"},
        {qv::ID_SOUND_ROCKER, "ROCK_OUT", "ROCK_IN"},  {qv::ID_SAVER_ROCKER, "ROCK_OUT", "ROCK_IN"},
        {qv::ID_SELECT_VIDEO, "SELE_OUT", "SELE_IN"},  {qv::ID_SYSTEM_MON, "SYSM_OUT", "SYSM_IN"},
        {qv::ID_PLAY_LOCATION, "LOCA_OUT", "LOCA_IN"}, {qv::ID_OPTIONS, "OPTN_OUT", "OPTN_IN"},
        {qv::ID_TEST, "TEST_OUT", "TEST_IN"},          {qv::ID_HELP, "HELP_OUT", "HELP_IN"},
        {qv::ID_PLAY, "PLAY_OUT", "PLAY_IN"},          {qv::ID_CALL_SAVER, "SAVE_OUT", "SAVE_IN"},
        {qv::ID_CALL_PLAYER, "VIDO_OUT", "VIDO_IN"},   {qv::ID_STREAM_PREFS, "OSTR_OUT", "OSTR_IN"},
        {qv::ID_TEST_STREAM, "TSTR_OUT", "TSTR_IN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Drawn(c.id, false), c.out) << c.id;
        EXPECT_EQ(Drawn(c.id, true, DrawAction::Select), c.in) << c.id;
        EXPECT_EQ(Drawn(c.id, false, DrawAction::Focus), "nothing") << "a focus change never repaints";
    }
    EXPECT_EQ(Pictures(qv::ID_CLOSE), "1,2");
    EXPECT_EQ(Text(qv::ID_CLOSE), "&Close") << "the window text is the caption";
}

TEST_F(Buttons, DrawingRuleTakesThePictureOfThePressedState) {
    struct Case {
        int released, pressed;
        bool isPressed;
        const char* drawn;
    };
    // The state picks one number and there is no fallback to the other: 0,6 released draws nothing
    // although 6 is a valid picture. 99 and -1 check numbers outside the range at both ends.
    const Case cases[] = {
        {5, 6, false, "ROCK_OUT"}, {5, 6, true, "ROCK_IN"},   {6, 5, false, "ROCK_IN"},  {0, 6, false, "nothing"},
        {5, 0, true, "nothing"},   {99, 1, false, "nothing"}, {-1, 1, false, "nothing"},
    };
    for (const Case& c : cases) {
        plat::Bitmap b = qv::ChoosePicture(State().panel, c.released, c.pressed, c.isPressed, DrawAction::Entire);
        EXPECT_EQ(b ? memplat::S().bitmaps[b.value] : "nothing", c.drawn)
            << c.released << "," << c.pressed << " pressed=" << c.isPressed;
    }
}

TEST_F(Buttons, SetRockerFlipsBetweenItsTwoLooks) {
    using qv::RockerState;
    EXPECT_EQ(qv::SetRocker(State().panel, qv::ID_SOUND_ROCKER, RockerState::On), RockerState::Off);
    EXPECT_EQ(Pictures(qv::ID_SOUND_ROCKER), "6,5") << "off: ROCK_IN at rest";
    EXPECT_EQ(qv::SetRocker(State().panel, qv::ID_SOUND_ROCKER, RockerState::Off), RockerState::On);
    EXPECT_EQ(Pictures(qv::ID_SOUND_ROCKER), "5,6");
    // The rocker already stands at On, and 7 keeps it there, so the result comes from the argument
    // and not from flipping the position shown.
    EXPECT_EQ(qv::SetRocker(State().panel, qv::ID_SOUND_ROCKER, static_cast<RockerState>(7)), RockerState::On);
    EXPECT_EQ(Pictures(qv::ID_SOUND_ROCKER), "5,6");
}

TEST_F(Buttons, AFailedImageLoadLeavesZeroAndDrawsNothing) {
    // Starts again from an empty platform, because the missing image must be named before the
    // panel loads its pictures.
    memplat::Reset();
    FreshState();
    memplat::S().missingBitmaps = {"POWR_IN"};
    qv::BuildTitles(State().panel, "XXXXX");
    // The panel is built by hand here, so the drawing rule has to be connected by hand as well.
    plat::SetPictureChooser([](int released, int pressed, bool isPressed, plat::DrawAction action) {
        return qv::ChoosePicture(State().panel, released, pressed, isPressed, action);
    });
    qv::ShowPanel(State().panel, State().settings, std::nullopt);
    // The failed image leaves 0 in its own place, and the released picture keeps number 1.
    EXPECT_EQ(Pictures(qv::ID_CLOSE), "1,0");
    EXPECT_EQ(Drawn(qv::ID_CLOSE, true), "nothing");
    qv::FreeButtonImages(State().panel);
    // 28 images less the one that failed; the next check confirms that no delete was tried on an
    // invalid handle.
    EXPECT_EQ(memplat::LogLines({"DeleteBitmap"}).size(), 27u);
    EXPECT_TRUE(memplat::LogLines({"DeleteBitmap invalid"}).empty());
}

TEST_F(Buttons, ImagesAreReleasedOnceEach) {
    qv::FreeButtonImages(State().panel);
    // The second call must find nothing left to release; otherwise the log would hold 56 deletions
    // instead of 28.
    qv::FreeButtonImages(State().panel);
    EXPECT_EQ(memplat::LogLines({"DeleteBitmap"}).size(), 28u);
    EXPECT_TRUE(memplat::S().bitmaps.empty());
}

}  // namespace
