// The settings file: reading line by line, the writer's exact bytes, and saving without losing the old file.
#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "base/state.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/data/canonical_settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

// The tests put input under this path, and a save to WriteTarget::SettingsFile must end up there
// too. The link and temporary-file tests derive their names from it, such as this path plus
// ".NEW".
const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

// GoogleTest runs SetUp once per test, so the table-driven tests here call it again for each row.
// Without that, a setting, file, link or pending fault from one row could decide the result of the
// next.
class SettingsFile : public ProgramTest {
protected:
    // The base fixture is reset first, then made ready for a direct call of the reader. The test
    // that goes through RunWith calls ProgramTest::SetUp by its qualified name instead and so
    // leaves out ReadyToRead.
    void SetUp() override {
        ProgramTest::SetUp();
        ReadyToRead();
    }
    // Reads a file that shows the panel first, then `lines`.
    static void Read(const std::string& lines) {
        // The prefixed line builds the panel, so Control and Pictures have a window to look in. It
        // also sets SaverPath to C:\NETZEMO\, the value that remains when a later SAVER PATH line
        // is not recognised. State is not reset here: a second Read in one test works on the same
        // panel.
        qv::ReadSettingsBytes(State(), "SAVER PATH = C:\\NETZEMO\\\r\n" + lines);
    }
    // The panel must already exist and contain the control, because the lookup result is
    // dereferenced at once. The same holds for Pictures.
    static std::string Control(std::uint16_t id) { return memplat::FindControl(State().panel.window, id)->text; }
    static std::string Pictures(std::uint16_t id) { return memplat::FindControl(State().panel.window, id)->pictures; }
};

// Each row feeds one line after the one that Read adds, and checks the single field that the line
// should set.
TEST_F(SettingsFile, LinesAreReadByTheirKeysBeginning) {
    struct Case {
        const char* line;
        // A pointer to member lets one loop check different fields of the record through
        // State().settings.*c.field.
        std::string qv::SettingsRecord::*field;
        const char* value;
    };
    using R = qv::SettingsRecord;
    // These strings and the two lines built from them must outlive the table, which keeps only
    // their c_str() pointers. Their lengths show that a value of 47 or 200 characters arrives
    // uncut.
    const std::string v47(47, 'x'), v200(200, 'y');
    const std::string l47 = "ANIMATION FILE = " + v47 + "\r\n", l200 = "AUDIO FILENAME = " + v200 + "\r\n";
    // For GOVERNOR the count begins after the equals sign. "ABNONE1" with CR LF is 9 characters
    // and loses its first one, giving "BNONE1"; "ABNONE12" makes 10 and stays whole. SAVER PATH
    // without spaces loses nothing, though "C:\X\" with its line end is only 7. A key must start
    // the line, so the row with a leading space leaves the prefixed path in place. Equals signs,
    // spaces and tabs before a PASSWORD value are dropped, while those after it are kept.
    const Case cases[] = {
        {"AUDIO FILENAME = C:\\SOUNDS\\A.WAV\r\n", &R::AudioFile, "C:\\SOUNDS\\A.WAV"},
        {"saver path = c:\\x\\\r\n", &R::SaverPath, "c:\\x\\"},
        {"SAVER PATH=C:\\X\\\r\n", &R::SaverPath, "C:\\X\\"},
        {" SAVER PATH = C:\\Y\\\r\n", &R::SaverPath, "C:\\NETZEMO\\"},
        {"GOVERNOR=NONE\r\n", &R::Governor, "ONE"},
        {"GOVERNOR = NONE\r\n", &R::Governor, "NONE"},
        // The long-line rule starts at 10 characters after the key (line end included).
        {"GOVERNOR=ABNONE1\r\n", &R::Governor, "BNONE1"},
        {"GOVERNOR=ABNONE12\r\n", &R::Governor, "ABNONE12"},
        // The rule counts characters: 8 after the key here, in 10 bytes; the character skipped is Я.
        {"GOVERNOR=ЯЩNONE\r\n", &R::Governor, "ЩNONE"},
        {"PASSWORD = \r\n", &R::Password, ""},
        {"PASSWORD = ==  secret  \r\n", &R::Password, "secret  "},
        {"USE PASSWORD = YES\r\n", &R::UsePassword, "YES"},
        {l47.c_str(), &R::AnimationFile, v47.c_str()},
        {l200.c_str(), &R::AudioFile, v200.c_str()},
        {"CHECK I/O PORTS = PRN/COM\r\n", &R::CheckIoPorts, "PRN/COM"},
        {"MOVE VIDEO WINDOW DURRING PLAY = Random\r\n", &R::MoveVideoWindow, "Random"},
        {"VIDEO WINDOW MOVE RATE = 5\r\n", &R::VideoMoveRate, "5"},
        {"LOOPING = Yes\r\n", &R::Looping, "Yes"},
        {"GOVERNOR = Off", &R::Governor, "Off"},  // a last line without CR LF counts
        {"GOVERNOR = On\n", &R::Governor, "On"},
        {"SAVER PATH\t=\tC:\\NETZEMO\\\r\n", &R::SaverPath, "C:\\NETZEMO\\"},
        {"PASSWORD =\t \t=AB\t\r\n", &R::Password, "AB\t"},
    };
    for (const Case& c : cases) {
        // A fresh state keeps a value read for an earlier row from satisfying this one.
        SetUp();
        Read(c.line);
        EXPECT_EQ(State().settings.*c.field, c.value) << c.line;
    }
}

// The text of a value and its number are kept apart: the box shows what the file says, while
// minutesToWait holds what could be parsed from it.
TEST_F(SettingsFile, NumbersMinutesAndTheSoundRocker) {
    struct Minutes {
        const char* value;
        const char* box;
        int number;
    };
    // The number is the leading integer, so "2.9" gives 2, and "abc" or an empty value gives 0.
    // Nothing is clamped: 150 and -5 reach the setting as they are.
    for (Minutes m :
         {Minutes{"05", "05", 5}, Minutes{"\t05", "05", 5}, Minutes{"2.9", "2.9", 2}, Minutes{"99", "99", 99},
          // outside 1..99 the box shows the text as read too
          Minutes{"150", "150", 150}, Minutes{"-5", "-5", -5}, Minutes{"0", "0", 0}, Minutes{"abc", "abc", 0},
          Minutes{"", "", 0}}) {
        SetUp();
        Read(std::string("MINUTES TO WAIT = ") + m.value + "\r\n");
        EXPECT_EQ(Control(qv::ID_MINUTES_BOX), m.box);
        EXPECT_EQ(State().settings.minutesToWait, m.number);
    }
    struct Sound {
        const char* value;
        qv::RockerState state;
    };
    constexpr qv::RockerState on = qv::RockerState::On, off = qv::RockerState::Off;
    // The rows turn the sound off wherever "NO" occurs in the value, in either case and at any
    // position, so "KNOWN" counts as off. An empty value leaves it on.
    for (Sound s : {Sound{"YES", on}, Sound{"", on}, Sound{"NO", off}, Sound{"no", off}, Sound{"NONE", off},
                    Sound{"KNOWN", off}}) {
        SetUp();
        Read(std::string("PLAY SOUNDTRACK = ") + s.value + "\r\n");
        EXPECT_EQ(State().settings.soundRockerState, s.state) << s.value;
        // The rocker's two pictures swap places with its state: "5,6" for on and "6,5" for off.
        EXPECT_EQ(Pictures(qv::ID_SOUND_ROCKER), s.state == off ? "6,5" : "5,6");
    }
    SetUp();
    // The two keys differ in letter case and both must match. The negative position must keep its
    // sign.
    Read("MCP Start PosX = 250\r\nMCP START POSY = -7\r\n");
    EXPECT_EQ(State().settings.PanelLeft, 250);
    EXPECT_EQ(State().settings.PanelTop, -7);
}

TEST_F(SettingsFile, LinesWithoutAKeyNeverEndTheReading) {
    // The bytes go straight to the reader, without Read's prefix, so that the SAVER PATH line
    // stands between lines without a key. Both it and the GOVERNOR line at the end must take
    // effect, which shows that neither an empty line nor a section header stops the loop.
    qv::ReadSettingsBytes(
        State(),
        "garbage line\r\n\r\n \r\n[** System Info **]\r\nSAVER PATH = C:\\P\\\r\nno equals here\r\nGOVERNOR = On\r\n");
    EXPECT_EQ(State().settings.SaverPath, "C:\\P\\");
    EXPECT_EQ(State().settings.Governor, "On");
}

// Repeats of the lines that show the panel cost no further window work: a file of many of them
// must not stall the start.
TEST_F(SettingsFile, RepeatedLinesThatShowThePanelLayItOutOnce) {
    // Returns how many window lookups, moves and text changes are in the log after reading the
    // given number of line pairs. The log must be fresh before each call, hence the SetUp between
    // the two measurements.
    auto windowWork = [](int repeats) {
        std::string bytes;
        for (int i = 0; i < repeats; ++i) bytes += "SAVER PATH = C:\\NETZEMO\\\r\nLOOPING = Yes\r\n";
        qv::ReadSettingsBytes(State(), bytes);
        return memplat::LogLines({"FindWindow", "Move", "SetText"}).size();
    };
    const size_t once = windowWork(1);
    // Without this check the comparison below would also pass if nothing were logged at all, as 0
    // equals 0.
    EXPECT_GT(once, 0u);
    SetUp();
    // 2000 lines must cause exactly as many window calls as the first 2 did.
    EXPECT_EQ(windowWork(1000), once);
    EXPECT_EQ(State().settings.SaverPath, "C:\\NETZEMO\\");
    EXPECT_EQ(State().settings.Looping, "Yes");
}

// Lines before the first one that builds the panel, or in a file without such a line: the panel, once
// built, shows what they set, and a save writes it.
TEST_F(SettingsFile, SettingsReadBeforeThePanelExistsAreShownOnIt) {
    struct Case {
        const char* name;
        std::string file;
    };
    // All three files set the same values and share the expectations below. They differ in which
    // line first builds the panel, and in the last file none does, so the panel has to appear
    // without help from the reader.
    const Case cases[] = {
        {"before SAVER PATH",
         "MINUTES TO WAIT = 07\r\nPLAY SOUNDTRACK = NO\r\nANIMATION FILE = C:\\V\\CLIP.AVI\r\n"
         "SAVER PATH = C:\\P\\\r\n"},
        {"before LOOPING",
         "PLAY SOUNDTRACK = NO\r\nMINUTES TO WAIT = 07\r\nANIMATION FILE = C:\\V\\CLIP.AVI\r\n"
         "LOOPING = Yes\r\n"},
        {"no line builds the panel",
         "MINUTES TO WAIT = 07\r\nANIMATION FILE = C:\\V\\CLIP.AVI\r\nPLAY SOUNDTRACK = NO\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is only put in place here, and the run started by RunWith has to read it.
        ProgramTest::SetUp();
        memplat::PutFile(kIni, c.file);
        std::string box, rocker, label, saved;
        // The first step copies the control texts and the saved bytes while the panel is open; the
        // second closes it. The checks after the run therefore need no window.
        RunWith("", {[&] {
                         box = Control(qv::ID_MINUTES_BOX);
                         rocker = Pictures(qv::ID_SOUND_ROCKER);
                         label = Control(qv::ID_MEDIA_FILE);
                         saved = SavedBytes();
                     },
                     ClickPanel(qv::ID_CLOSE)});
        EXPECT_EQ(State().settings.minutesToWait, 7);
        EXPECT_EQ(State().settings.soundRockerState, qv::RockerState::Off);
        // The box and the saved line keep the leading zero of "07", although the number is 7.
        EXPECT_EQ(box, "07");
        EXPECT_EQ(rocker, "6,5") << "the off face";
        EXPECT_EQ(label, "Media File is clip.avi");
        // The CR LF on both sides ties the match to a whole line, so a longer key or value cannot
        // pass.
        EXPECT_NE(saved.find("\r\nMINUTES TO WAIT = 07\r\n"), std::string::npos);
        EXPECT_NE(saved.find("\r\nPLAY SOUNDTRACK = NO\r\n"), std::string::npos);
    }
}

// A line ends at CR, LF or CR LF, as the profile functions end it (Wine gives "x" for "A = x\ry" and
// "z" for "C = z\r\r"): no value read from the file holds a CR, and a save goes through.
TEST_F(SettingsFile, ALineEndsAtACrALfOrBothAsTheProfileFunctionsEndIt) {
    struct Case {
        const char* name;
        std::string file;
        const char* saverPath;
        const char* governor;
    };
    // In the row with a stray CR, "x\ry" splits in two: GOVERNOR becomes "x", and "y" is a line
    // without a key that sets nothing. With CR CR LF the extra CR adds only an empty line.
    const Case cases[] = {
        {"CR CR LF line ends", "SAVER PATH = C:\\NETZEMO\\\r\r\nGOVERNOR = On\r\r\n", "C:\\NETZEMO\\", "On"},
        {"a stray CR inside a value", "SAVER PATH = C:\\NETZEMO\\\r\nGOVERNOR = x\ry\r\n", "C:\\NETZEMO\\", "x"},
        {"CR alone", "SAVER PATH = C:\\NETZEMO\\\rGOVERNOR = On\r", "C:\\NETZEMO\\", "On"},
        {"LF alone", "SAVER PATH = C:\\NETZEMO\\\nGOVERNOR = On\n", "C:\\NETZEMO\\", "On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::PutFile(kIni, c.file);
        qv::ReadSettingsFile(State(), kIni);
        EXPECT_EQ(State().settings.SaverPath, c.saverPath);
        EXPECT_EQ(State().settings.Governor, c.governor);
        ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile)) << "the save goes through";
        const std::string saved = *memplat::File(kIni);
        // Saved lines end in CR LF whichever line ends the file had when it was read.
        EXPECT_NE(saved.find("\r\nSAVER PATH = C:\\NETZEMO\\\r\n"), std::string::npos);
        EXPECT_NE(saved.find(std::string("\r\nGOVERNOR = ") + c.governor + "\r\n"), std::string::npos);
    }
}

// A UTF-8 file's byte that starts no character reads as U+FFFD, as every other character reads whole.
TEST_F(SettingsFile, ABrokenUtf8SequenceReadsAsOneReplacementCharacter) {
    // After the mark, E2 82 AC is a whole euro sign. C3 would need a continuation byte, but a
    // backslash follows, so C3 alone becomes U+FFFD and the backslash survives as the end of the
    // path.
    memplat::PutFile(kIni, "\xEF\xBB\xBFSAVER PATH = C:\\\xE2\x82\xAC\xC3\\\r\n");
    qv::ReadSettingsFile(State(), kIni);
    EXPECT_EQ(State().settings.SaverPath, "C:\\€\uFFFD\\");
}

// The second Read works on the panel of the first, so the label must also follow a later change. A
// value without a backslash is taken as the file name in full.
TEST_F(SettingsFile, MediaFileLabelIsTheLowerCaseFileName) {
    Read("ANIMATION FILE = D:\\CLIPS\\SEA.MPG\r\n");
    EXPECT_EQ(Control(qv::ID_MEDIA_FILE), "Media File is sea.mpg");
    Read("ANIMATION FILE = NOSLASH.AVI\r\n");
    EXPECT_EQ(Control(qv::ID_MEDIA_FILE), "Media File is noslash.avi");
}

// No file is put in place, so the read finds nothing: no panel is built and SaverPath keeps its
// default.
TEST_F(SettingsFile, NoFileOrAnUnreadableOneChangesNothing) {
    qv::ReadSettingsFile(State(), kIni);
    EXPECT_FALSE(State().panel.window);
    EXPECT_EQ(State().settings.SaverPath, "C:\\WINDOWS");
}

// The canonical file with the defaults in place: what the writer lays out before anything is read.
const std::string kDefaultsFile = qvdata::CanonicalSettingsFile({
    {"SAVER PATH", "C:\\WINDOWS"},
    {"ANIMATION FILE", ""},
    {"AUDIO FILENAME", ""},
    {"PLAY STARTING WARNING SOUND", ""},
    {"PLAY ENDING WARNING SOUND", ""},
    {"VERSION", "XXXXX"},
    {"MINUTES TO WAIT", "01"},
    {"USE PASSWORD", ""},
    {"PASSWORD", ""},
    {"CHECK I/O PORTS", ""},
    {"LOOPING", ""},
    {"VIDEO WINDOW SIZE", ""},
    {"MOVE VIDEO WINDOW DURRING PLAY", ""},
    {"VIDEO WINDOW MOVE RATE", ""},
    {"VIDEO PLAY MODE", ""},
    {"PLAY SOUNDTRACK", "YES"},
    {"GOVERNOR", ""},
    {"MCP Start PosX", "101"},
});

// The panel is shown straight from untouched settings, with no line read first, so each value in
// the output is a default.
TEST_F(SettingsFile, WriterLaysOutTheDefaultsByteForByte) {
    qv::ShowPanel(State().panel, State().settings, std::nullopt);
    EXPECT_EQ(SavedBytes(), kDefaultsFile);
}

// The canonical file as it is: a value on every line that carries one.
const std::string kFullFile = qvdata::CanonicalSettingsFile();

TEST_F(SettingsFile, ReadingAWrittenFileAndSavingAgainGivesTheSameBytes) {
    // The version text lives in State().start, outside the settings record. It is set here so that
    // the saved VERSION line can match the one in kFullFile.
    State().start.VersionText = "2.0";
    qv::ReadSettingsBytes(State(), kFullFile);
    EXPECT_EQ(SavedBytes(), kFullFile);
}

// The saved text comes from the box without padding: "7" stays "7", although the default is
// written as "01". The second value is typed into the same panel and must replace the first.
TEST_F(SettingsFile, TypedMinutesAreSavedAsTyped) {
    qv::ShowPanel(State().panel, State().settings, std::nullopt);
    for (const char* typed : {"7", "12"}) {
        memplat::Type(State().panel.minutesBox, typed);
        EXPECT_NE(SavedBytes().find(std::string("MINUTES TO WAIT = ") + typed + "\r\n"), std::string::npos);
    }
}

TEST_F(SettingsFile, KeysWithoutAFieldAreDroppedByTheNextSave) {
    // The two extra lines follow a complete defaults file, so equality with kDefaultsFile shows
    // both that they vanish and that reading the defaults changes nothing else.
    qv::ReadSettingsBytes(State(), std::string(kDefaultsFile) + "SCP START POSX = 5\r\nVIDEO SOUND TYPE = 2\r\n");
    EXPECT_EQ(SavedBytes(), kDefaultsFile);
}

// The test save comes first, while the settings file still holds "old", so a write to the wrong
// target would show. The second save then proves that both targets get the same bytes.
TEST_F(SettingsFile, TestSaveWritesTheTestFileOnly) {
    qv::ShowPanel(State().panel, State().settings, std::nullopt);
    memplat::PutFile(kIni, "old");
    ASSERT_TRUE(WriteNow(qv::WriteTarget::TestSettingsFile));
    EXPECT_EQ(*memplat::File("C:\\WINDOWS\\QV_TEST.INI"), kDefaultsFile);
    EXPECT_EQ(*memplat::File(kIni), "old");
    ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile));
    EXPECT_EQ(*memplat::File(kIni), kDefaultsFile);
}

// Links as another program or a user may leave them: a temporary file that is a link to another file,
// a plain leftover temporary file, and a settings file that is a link to the real one.
TEST_F(SettingsFile, ASaveNeverWritesThroughALeftoverTemporaryFileAndKeepsASettingsFileLink) {
    const char* const kWinIni = "C:\\WINDOWS\\WIN.INI";
    const char* const kReal = "C:\\DATA\\REAL.INI";
    const std::string winIni = "[windows]\r\nRun=\r\n";
    struct Case {
        const char* name;
        bool temporaryLinksToWinIni, leftoverTemporary, settingsLink;
    };
    // Each row switches on one obstacle, so a failure points to a single cause.
    const Case cases[] = {
        {"temporary file is a link to WIN.INI", true, false, false},
        {"plain leftover temporary file", false, true, false},
        {"settings file is a link", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::PutFile(kWinIni, winIni);
        // With a linked settings file the old content belongs to the link's target, and no plain
        // file exists under kIni.
        memplat::PutFile(c.settingsLink ? kReal : kIni, "old settings");
        // Links are keyed by the upper-case path, hence the call to Upper.
        if (c.settingsLink) memplat::S().links[memplat::Upper(kIni)] = kReal;
        if (c.temporaryLinksToWinIni) memplat::S().links[memplat::Upper(std::string(kIni) + ".NEW")] = kWinIni;
        if (c.leftoverTemporary) memplat::PutFile(std::string(kIni) + ".NEW", "half a save");
        ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile));
        EXPECT_EQ(memplat::File(kWinIni), winIni) << "WIN.INI is untouched";
        const char* const saved = c.settingsLink ? kReal : kIni;
        EXPECT_EQ(memplat::File(saved), kDefaultsFile);
        // File looks only at a plain file under that exact name and does not follow links. That is
        // why this also holds in the first row, where ".NEW" is still a link to an existing
        // WIN.INI. In the second row the old leftover has to be gone as well.
        EXPECT_FALSE(memplat::File(std::string(saved) + ".NEW")) << "no temporary file is left";
        EXPECT_FALSE(memplat::File(std::string(saved) + ".NE1"));
        if (c.temporaryLinksToWinIni) {
            EXPECT_EQ(plat::ResolveFileLinks(std::string(kIni) + ".NEW"), kWinIni) << "the link is left alone";
        }
        if (c.settingsLink) {
            EXPECT_EQ(plat::ResolveFileLinks(kIni), kReal) << "the settings file is still a link";
            EXPECT_FALSE(memplat::File(kIni)) << "and no plain file beside it";
        }
    }
}

// A settings file that is a link to a file not there yet: that file is written beside itself and gets
// its name whole, in one step; it is never made (empty) through the link first, and the link stays.
TEST_F(SettingsFile, ALinkToAMissingFileGetsThatFileWholeInOneStep) {
    // The link is made but no file is put at its target, so it points at nothing when the save
    // begins.
    const char* const kReal = "C:\\DATA\\REAL.INI";
    memplat::S().links[memplat::Upper(kIni)] = kReal;
    ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile));
    EXPECT_EQ(memplat::File(kReal), kDefaultsFile);
    EXPECT_EQ(plat::ResolveFileLinks(kIni), kReal) << "the settings file is still a link";
    EXPECT_FALSE(memplat::File(std::string(kReal) + ".NEW")) << "no temporary file is left";
    EXPECT_FALSE(memplat::File(std::string(kIni) + ".NEW"));
    // The save first tries the link's own name, which does not take, as the link still stands
    // afterwards. It then repeats both steps beside the target. REAL.INI itself is never created
    // directly, only named from its finished temporary file, and no ReplaceFile occurs because
    // there is no old file to replace.
    EXPECT_SEQUENCE(std::vector<std::string>({"CreateFile", "NameFile", "ReplaceFile"}),
                    ({"CreateFile C:\\WINDOWS\\TARVOLT.INI.NEW",
                      "NameFile C:\\WINDOWS\\TARVOLT.INI.NEW -> C:\\WINDOWS\\TARVOLT.INI",
                      "CreateFile C:\\DATA\\REAL.INI.NEW", "NameFile C:\\DATA\\REAL.INI.NEW -> C:\\DATA\\REAL.INI"}));
}

TEST_F(SettingsFile, ASaveThatFailsAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    using F = memplat::FileFault;
    using W = qv::WriteFault;
    // Each step's failure, with the reason the save gives for it.
    const std::pair<F, W> cases[] = {
        {F::Create, W::NoAccess}, {F::Write, W::DiskFull}, {F::Flush, W::DiskFull},
        {F::Close, W::Other},     {F::Replace, W::Other},
    };
    // Each row injects one failure, checks what is left on disk, and then saves again in the same
    // state to show that the failure left nothing behind that blocks a later save.
    for (auto [fault, reason] : cases) {
        SetUp();
        qv::ShowPanel(State().panel, State().settings, std::nullopt);
        memplat::PutFile(kIni, "old bytes");
        memplat::S().fault = fault;
        // The fault fires once only, which is what lets the second save below succeed.
        memplat::S().faultCount = 1;
        EXPECT_EQ(WriteNow(qv::WriteTarget::SettingsFile).fault, reason) << static_cast<int>(fault);
        EXPECT_EQ(*memplat::File(kIni), "old bytes");
        EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
        EXPECT_TRUE(WriteNow(qv::WriteTarget::SettingsFile)) << "the next save succeeds";
        EXPECT_EQ(*memplat::File(kIni), kDefaultsFile);
        EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
    }
}

// A busy target is retried for a limited time. Three refusals are within that limit and the save
// succeeds; an endless one must give InUse and leave the old bytes.
TEST_F(SettingsFile, ATargetHeldOpenBrieflyIsWaitedForAndOneHeldOpenLongerFailsTheSave) {
    struct Case {
        int busyTimes;
        bool saved;
    };
    for (Case c : {Case{3, true}, Case{-1, false}}) {
        SetUp();
        qv::ShowPanel(State().panel, State().settings, std::nullopt);
        memplat::PutFile(kIni, "old bytes");
        memplat::S().fault = memplat::FileFault::Busy;
        // A count of -1 never runs out, so the target stays busy for as long as the save keeps
        // trying.
        memplat::S().faultCount = c.busyTimes;
        const auto before = memplat::S().clockMs;
        EXPECT_EQ(WriteNow(qv::WriteTarget::SettingsFile).fault, c.saved ? qv::WriteFault::None : qv::WriteFault::InUse)
            << c.busyTimes;
        EXPECT_EQ(*memplat::File(kIni), c.saved ? std::string(kDefaultsFile) : "old bytes");
        EXPECT_FALSE(memplat::File("C:\\WINDOWS\\TARVOLT.INI.NEW").has_value());
        // The time is measured on memplat's clock, and the limit of 400 ms applies to the
        // successful row as well as to the one that gives up.
        EXPECT_LE(memplat::S().clockMs - before, 400) << "the retry is bounded";
    }
}

}  // namespace
