// The settings file's key table: its keys stay apart from each other, and the reader and the writer that
// walk it touch only the record they are given.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/key_table.h"
#include "settings/reader.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

// The key of a written line as the reader sees it: upper-cased, up to its "=", without trailing blanks.
std::string WrittenKey(const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    std::string key = qv::UpperCase(line.substr(0, eq));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

// A key that starts another would make the reader apply one line to two fields. The one such pair is
// the reader's "AUDIO FILE", which takes the writer's "AUDIO FILENAME" line.
TEST(KeyTable, NoKeyStartsAnotherButAudioFileStartsItsWrittenLine) {
    std::set<std::string> keys;
    for (const qv::SettingsKey& row : qv::SettingsKeys()) {
        if (row.readKey) keys.insert(row.readKey);
        if (const std::string written = WrittenKey(row.line); !written.empty()) keys.insert(written);
    }
    std::vector<std::string> pairs;
    for (const std::string& a : keys)
        for (const std::string& b : keys)
            if (a != b && b.compare(0, a.size(), a) == 0) pairs.push_back(a + " < " + b);
    EXPECT_EQ(pairs, std::vector<std::string>{"AUDIO FILE < AUDIO FILENAME"});
}

class PureKeyTable : public ProgramTest {};

TEST_F(PureKeyTable, ReadingIntoARecordOfItsOwnLeavesTheProgramsRecordAlone) {
    qv::InitSettings(State().settings);
    const qv::SettingsRecord before = State().settings;
    qv::SettingsRecord record;
    const std::vector<qv::ReaderEffect> effects = qv::ReadSettings(
        "PLAY SOUNDTRACK = NO\r\nGOVERNOR = On\r\nMCP Start PosX = -5\r\nANIMATION FILE = A.AVI\r\n", record);
    EXPECT_EQ(State().settings, before);
    EXPECT_EQ(record.Governor, "On");
    EXPECT_EQ(record.PanelLeft, -5);
    EXPECT_EQ(record.soundRockerState, qv::RockerState::Off);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].kind, qv::ReaderEffect::Kind::SoundRocker);
    EXPECT_EQ(effects[1].kind, qv::ReaderEffect::Kind::MediaFile);
    EXPECT_EQ(effects[1].text, "A.AVI");
}

// Each field goes out on its own line and comes back into itself: a row's read key and field belong to
// the line the writer writes for it.
TEST_F(PureKeyTable, EveryFieldWrittenComesBackIntoItself) {
    qv::SettingsRecord record;
    int n = 0;
    for (std::string qv::SettingsRecord::*field :
         {&qv::SettingsRecord::SaverPath, &qv::SettingsRecord::AnimationFile, &qv::SettingsRecord::AudioFile,
          &qv::SettingsRecord::StartWarningSound, &qv::SettingsRecord::EndWarningSound,
          &qv::SettingsRecord::UsePassword, &qv::SettingsRecord::Password, &qv::SettingsRecord::CheckIoPorts,
          &qv::SettingsRecord::Looping, &qv::SettingsRecord::VideoWindowSize, &qv::SettingsRecord::MoveVideoWindow,
          &qv::SettingsRecord::VideoMoveRate, &qv::SettingsRecord::VideoPlayMode, &qv::SettingsRecord::Governor})
        record.*field = "value number " + std::to_string(++n);
    record.minutesToWait = 7;
    record.soundRockerState = qv::RockerState::Off;
    record.PanelLeft = -5;
    record.PanelTop = 12;
    qv::SettingsRecord again;
    qv::ReadSettings(qv::SettingsFileBytes(record, "07", "2.0"), again);
    EXPECT_EQ(qv::SettingsFileBytes(again, "07", "2.0"), qv::SettingsFileBytes(record, "07", "2.0"));
    EXPECT_TRUE(again == record);
}

}  // namespace
