// The settings reader on its own: each line's effect on the panel is handed on in line order, once the
// line's setting is in the record, and the reader itself touches no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/reader.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

const char* KindName(qv::ReaderEffect::Kind kind) {
    switch (kind) {
        case qv::ReaderEffect::Kind::ShowPanel: return "ShowPanel";
        case qv::ReaderEffect::Kind::MediaFile: return "MediaFile";
        case qv::ReaderEffect::Kind::Minutes: return "Minutes";
        case qv::ReaderEffect::Kind::SoundRocker: return "SoundRocker";
    }
    return "?";
}

class ReaderEffects : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        qv::InitSettings(State().settings);
    }
    // Each effect with the record's fields that the panel shows, as they stand when it arrives.
    static std::vector<std::string> Read(const std::string& bytes) {
        std::vector<std::string> seen;
        qv::ReadSettingLines(bytes, State().settings, [&seen](const qv::ReaderEffect& e) {
            seen.push_back(std::string(KindName(e.kind)) + " '" + e.text + "' path=" + State().settings.SaverPath +
                           " video=" + State().settings.AnimationFile +
                           " minutes=" + std::to_string(State().settings.minutesToWait) +
                           " sound=" + std::to_string(static_cast<int>(State().settings.soundRockerState)));
        });
        return seen;
    }
};

TEST_F(ReaderEffects, EachLineHandsOnItsEffectInOrderOnceItsSettingIsInTheRecord) {
    const std::string windows = State().settings.SaverPath;
    const std::vector<std::string> seen = Read(
        "ANIMATION FILE = C:\\V\\A.AVI\r\n"
        "SAVER PATH = C:\\P\\\r\n"
        "MINUTES TO WAIT = 150\r\n"
        "GOVERNOR = 3\r\n"
        "PLAY SOUNDTRACK = NO\r\n"
        "LOOPING = Yes\r\n"
        "MINUTES TO WAIT = 07\r\n"
        "PLAY SOUNDTRACK = YES");
    const std::vector<std::string> expected = {
        "MediaFile 'C:\\V\\A.AVI' path=" + windows + " video=C:\\V\\A.AVI minutes=1 sound=0",
        "ShowPanel '' path=C:\\P\\ video=C:\\V\\A.AVI minutes=1 sound=0",
        // The box shows the minutes as the line wrote them, a number beyond the bound too.
        "Minutes '150' path=C:\\P\\ video=C:\\V\\A.AVI minutes=150 sound=0",
        "SoundRocker '' path=C:\\P\\ video=C:\\V\\A.AVI minutes=150 sound=1",
        "ShowPanel '' path=C:\\P\\ video=C:\\V\\A.AVI minutes=150 sound=1",
        "Minutes '07' path=C:\\P\\ video=C:\\V\\A.AVI minutes=7 sound=1",
        "SoundRocker '' path=C:\\P\\ video=C:\\V\\A.AVI minutes=7 sound=0",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(State().settings.Governor, "3") << "a line without an effect still sets the record";
    EXPECT_TRUE(memplat::LogLines({""}).empty()) << "the reader leaves the panel to whoever applies its effects";
}

}  // namespace
