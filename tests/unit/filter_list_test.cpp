// The media file-type list: the NT list, and the list read from WIN.INI and described by MPLAYER.INI.
#include <gtest/gtest.h>

#include <map>

#include "media/filter_list.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// A filter list is flat: a description, then its patterns, and so on in twos. This pair opens the
// list built from WIN.INI whatever the section holds.
const Lines kMpeg = {"MPEG Files", "*.MP?;*.M?5;*.DAT"};
// The lone empty string at the end closes the list, so this part holds five strings, not four; the
// checks that count entries rely on that.
const Lines kClosing = {"Audio Files", "*.WAV;*.MID;*.SND", "All Files", "*.*", ""};
const Lines kNtList = {"MPEG Files",
                       "*.MP?;*.M?5;*.DAT",
                       "Video For Windows",
                       "*.AVI",
                       "Quicktime Files",
                       "*.MOV",
                       "All Files",
                       "*.*",
                       ""};

// MPEG pair, the pairs in between, then the closing pairs.
Lines ListWith(const Lines& pairs) {
    // The pairs argument is flat too, description before patterns. An empty argument gives the
    // fixed pairs alone, which is how the tests say that no line of the section formed a pair.
    Lines out = kMpeg;
    out.insert(out.end(), pairs.begin(), pairs.end());
    out.insert(out.end(), kClosing.begin(), kClosing.end());
    return out;
}

// A WIN.INI whose multimedia-extensions section holds these lines.
std::string Section(const Lines& lines) {
    // The section stands between two others, so each list built from this text also depends on
    // finding its header and on stopping at the next one.
    std::string s = "[windows]\r\nRun=\r\n[mci extensions]\r\n";
    for (const std::string& l : lines) s += l + "\r\n";
    return s + "[fonts]\r\nwav=ignored\r\n";
}

// Answers as the profile function does on the NT family: the description, or nothing when the device
// is not described. Records the devices asked for.
struct Devices {
    // Device names are matched exactly, case and blanks included.
    std::map<std::string, std::string> known;
    Lines asked;
    // The returned function keeps a pointer to this record, so the record must outlive it. Each
    // call is noted before the search, so undescribed devices appear in the list as well, in the
    // order asked and with repeats.
    qv::DeviceDescriptionLookup Lookup() {
        return [this](const std::string& device) {
            asked.push_back(device);
            auto it = known.find(device);
            return it == known.end() ? std::string() : it->second;
        };
    }
};

// Takes the text of WIN.INI itself, not its path, so these tests need no platform and no files.
Lines Build(const std::string& winIni, Devices& devices) {
    return qv::WinIniFileFilterList(winIni, devices.Lookup());
}

TEST(FilterList, WithoutASectionOrWithItsHeaderLastOnlyTheFixedPairs) {
    // The third file has a usable line, but before the header; the last has one under a name that
    // lacks the final "s". QTWVideo is described below, so reading either line would show up both
    // in the list and among the devices asked.
    const char* const files[] = {
        "",
        "[windows]\r\nRun=\r\n",
        "[windows]\r\nmov=QTWVideo\r\n[mci extensions]\r\n",
        "[windows]\r\n[MCI Extensions]",
        "[windows]\n[Mci Extensions] ; comment\n\x1A",
        "[mci extension]\r\nmov=QTWVideo\r\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Devices devices{{{"QTWVideo", "QuickTime Video"}}, {}};
        EXPECT_EQ(Build(file, devices), ListWith({}));
        EXPECT_TRUE(devices.asked.empty());
    }
}

TEST(FilterList, EveryIgnoreRuleLeavesItsLineOut) {
    // Only QTWVideo is described, yet a line that slipped through would still show: an undescribed
    // device lends its own name, so "jpg=x" would add the pair "x", "*.JPG". The good line stands
    // last to prove that reading goes on past all the ignored ones.
    Devices devices{{{"QTWVideo", "QuickTime Video"}}, {}};
    const Lines lines = {
        ";flc=animation", "cmv=CorelMov",
        "jpg=x",          "pic=x",
        "awa=x",          "awm=x",
        "mmm=x",          "gda=GDAnim",
        "mmv=MMMovie",    "snd=Sound",
        "xyz=SoundRec",   "rmi=MIDI",
        "wav=x",          "aif=Audio",
        "m15=x",          "m75=x",
        "mpg=x",          "mpe=x",
        "mpa=x",          "mp2=x",
        "mpv=x",          "dat=x",
        "xyz=MPEGVideo",  "zmv=ZemoVideo",
        "seq=Sequencer",  "",
        " avi=AVIVideo",  "mov=QTWVideo",
    };
    EXPECT_EQ(Build(Section(lines), devices), ListWith({"QuickTime Video", "*.MOV"}));
    EXPECT_EQ(devices.asked, Lines{"QTWVideo"}) << "ignored lines are not parsed";
}

// Any header ends the section, one whose name holds an ignored word too: Windows 3.1's own WIN.INI
// follows the section with [Compatibility] ("mpa"), whose flags are no file types.
TEST(FilterList, AnyHeaderEndsTheSection) {
    Devices devices{{{"QTWVideo", "QuickTime Video"}, {"Animation", "Animation"}}, {}};
    const char* const next[] = {"[Compatibility]\r\nNOTSHELL=0x0001\r\nPIXIE=0x0040\r\nCP=0x0040\r\n",
                                "[Sound Settings]\r\nfli=Animation\r\n", "[other]\r\nflc=Animation\r\n"};
    for (const char* following : next) {
        SCOPED_TRACE(following);
        const std::string winIni = std::string("[mci extensions]\r\nmov=QTWVideo\r\n") + following;
        EXPECT_EQ(Build(winIni, devices), ListWith({"QuickTime Video", "*.MOV"}));
        EXPECT_EQ(devices.asked, Lines{"QTWVideo"}) << "nothing after the header is parsed";
        // The record serves every row; without this the second row would find QTWVideo listed
        // twice.
        devices.asked.clear();
    }
}

TEST(FilterList, EqualDescriptionsShareAPairInFileOrder) {
    // "1, Animation" loses its "1, " and then equals the plain "Animation" of the other device. So
    // FLI and FLC share a pair although their devices differ, and the pair keeps the place of its
    // first line, ahead of QuickTime.
    Devices devices{{{"QTWVideo", "QuickTime Video"}, {"Animation", "1, Animation"}, {"AAS", "Animation"}}, {}};
    const Lines lines = {"fli=Animation", "mov=QTWVideo", "flc=AAS", "qt=QTWVideo"};
    EXPECT_EQ(Build(Section(lines), devices), ListWith({"Animation", "*.FLI;*.FLC", "QuickTime Video", "*.MOV;*.QT"}));
}

TEST(FilterList, AFullPatternListOverflowsIntoMorePairsWithoutASecondMore) {
    Devices devices{{{"Animation", "Animation"}, {"QTWVideo", "QuickTime Video"}}, {}};
    // 12 characters take no further pattern; 11 take one more.
    const Lines lines = {"aaaa=Animation", "bbb=Animation", "ccc=Animation", "ddd=Animation",
                         "mov=QTWVideo",   "ee=Animation",  "fff=Animation"};
    // "*.AAAA;*.BBB" has 12 characters, so CCC opens a new pair. "*.CCC;*.DDD" has 11 and still
    // takes EE, which makes 16, so FFF opens a third. EE and FFF come after the mov line in the
    // file, yet their pairs stay with their group, before QuickTime.
    EXPECT_EQ(Build(Section(lines), devices), ListWith({
                                                  "Animation",
                                                  "*.AAAA;*.BBB",
                                                  "More Animation",
                                                  "*.CCC;*.DDD;*.EE",
                                                  "More Animation",
                                                  "*.FFF",
                                                  "QuickTime Video",
                                                  "*.MOV",
                                              }));
}

TEST(FilterList, DescriptionsComeFromTheReturnedCount) {
    struct Case {
        const char* name;
        const char* answer;
        Lines pair;  // nothing: the entry forms no pair
    };
    // Fewer than three characters count as no answer, and the device name stands in. Five blanks
    // do count as an answer, but trim to nothing, so the entry is dropped instead of taking the
    // device name. In the row with ", Late" the comma is the 26th character, so it is not seen as
    // a separator and the digits before it are cut to 19. That cut comes after the trimming, which
    // is why "Autodesk Animation " keeps its last blank.
    const Case cases[] = {
        {"a description", "Video for Windows", {"Video for Windows", "*.FLI"}},
        {"after the first comma and blank", "2, Autodesk, Inc.", {"Autodesk, Inc.", "*.FLI"}},
        {"a comma without a blank stays", "2,Autodesk", {"2,Autodesk", "*.FLI"}},
        {"nothing returned: the device name", "", {"animation", "*.FLI"}},
        {"two characters: the device name", "AB", {"animation", "*.FLI"}},
        {"three characters", "ABC", {"ABC", "*.FLI"}},
        {"blanks trimmed", "  Flic Files  ", {"Flic Files", "*.FLI"}},
        {"only blanks: no pair", "     ", {}},
        {"the default's blanks: no pair",
         "                                                                                                   ",
         {}},
        {"only the first 25 characters count", "0123456789012345678901234, Late", {"0123456789012345678", "*.FLI"}},
        {"longer than 19 characters is cut", "Autodesk Animation Player", {"Autodesk Animation ", "*.FLI"}},
        {"the placed marker never shows", "XXXX", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row, since the answer under test is the description itself.
        Devices devices{{{"animation", c.answer}}, {}};
        EXPECT_EQ(Build(Section({"fli=animation"}), devices), ListWith(c.pair));
    }
}

TEST(FilterList, AnEmptyDescriptionTakesNoPlaceBetweenOtherPairs) {
    Devices devices{{{"QTWVideo", "QuickTime Video"}, {"blank", "    "}, {"Animation", "Animation"}}, {}};
    const Lines lines = {"mov=QTWVideo", "xyz=blank", "fli=Animation"};
    EXPECT_EQ(Build(Section(lines), devices), ListWith({"QuickTime Video", "*.MOV", "Animation", "*.FLI"}));
}

TEST(FilterList, GroupingComparesTheWholeDescriptionButShowsNineteenCharacters) {
    // The two descriptions first differ after the 19 characters shown, at "Player" against "Pro".
    // The list therefore has two pairs that look alike, and FLX joins the first one past the FLC
    // line.
    Devices devices{{{"one", "Autodesk Animation Player"}, {"two", "Autodesk Animation Pro"}}, {}};
    const Lines lines = {"fli=one", "flc=two", "flx=one"};
    EXPECT_EQ(Build(Section(lines), devices),
              ListWith({"Autodesk Animation ", "*.FLI;*.FLX", "Autodesk Animation ", "*.FLC"}));
}

TEST(FilterList, TheAvKeyIsDescribedAsMpegAndJoinsTheMoreMpegPair) {
    Devices devices{{{"QTWVideo", "QuickTime Video"}}, {}};
    const Lines lines = {"Av=AVIVideo", "mov=QTWVideo", "xyz=MPEG Files"};
    // The AVIVideo named on the line is never asked for. "MPEG Files" is asked instead and, being
    // undescribed here, becomes the description itself. The pattern goes into a "More" pair, and
    // the fixed MPEG pair stays as it is.
    EXPECT_EQ(Build(Section(lines), devices), ListWith({"More MPEG Files", "*.AV", "QuickTime Video", "*.MOV"}));
    EXPECT_EQ(devices.asked, (Lines{"MPEG Files", "QTWVideo"})) << "the last line names MPEG and is ignored";
}

TEST(FilterList, ALineWithoutEqualsIsAllKeyWithAnEmptyDeviceName) {
    Devices devices{{{"", "No Device"}}, {}};
    // Without an equals sign the last character of the line does not reach the pattern: "xyz"
    // gives "*.XY", while "ab" with two blanks gives "*.AB". Both ask for the empty device name
    // and so share one pair.
    EXPECT_EQ(Build(Section({"xyz", "ab  "}), devices), ListWith({"No Device", "*.XY;*.AB"}));
    EXPECT_EQ(devices.asked, (Lines{"", ""}));
}

TEST(FilterList, KeysAndDevicesAreTakenAsTheyStand) {
    Devices devices{{{"Flic ", "Flic"}}, {}};
    // Lines end at a line feed, the carriage return before it and a final Ctrl-Z dropped.
    EXPECT_EQ(Build("[mci extensions]\nfli =Flic \r\nflc=Flic \x1A", devices), ListWith({"Flic", "*.FLI;*.FLC"}));
    // The list alone could not show a trimmed device name: "Flic" without its blank would be
    // undescribed and stand for itself, giving the same pair. Only the names asked tell the two
    // apart.
    EXPECT_EQ(devices.asked, (Lines{"Flic ", "Flic "}));
}

TEST(FilterList, ReadingStopsAfterThe98thEntry) {
    Devices devices{{{"d", "Clips"}}, {}};
    Lines lines;
    // Counting from 101 keeps every key at four characters, so each pattern has six. One pattern
    // leaves room, two make 13 and fill the pair.
    for (int i = 1; i <= 100; ++i) lines.push_back("e" + std::to_string(100 + i) + "=d");
    const Lines list = Build(Section(lines), devices);
    EXPECT_EQ(devices.asked.size(), 98u);
    // Two patterns fit each pair: 49 pairs, the first "Clips", the rest "More Clips".
    ASSERT_EQ(list.size(), kMpeg.size() + 2 * 49 + kClosing.size());
    EXPECT_EQ((Lines{list[2], list[3], list[4], list[5]}),
              (Lines{"Clips", "*.E101;*.E102", "More Clips", "*.E103;*.E104"}));
    // The 49th pair starts at 2 + 2 * 48 = 98 and ends with E198; the lines for E199 and E200 are
    // not read.
    EXPECT_EQ((Lines{list[98], list[99]}), (Lines{"More Clips", "*.E197;*.E198"}));
    EXPECT_EQ(Lines(list.end() - 5, list.end()), kClosing);
}

TEST(FilterList, NtListNeedsNoWinIni) {
    EXPECT_EQ(qv::NtFileFilterList(), kNtList);
}

// These tests go through BuildFileFilterList, which picks the list by system and finds its files
// on the in-memory platform, where the tests above hand in the text and the lookup.
class BuildFilterList : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Must follow the base SetUp, which replaces the state record; the tests pass the Windows
        // directory from these settings.
        qv::InitSettings(State().settings);
        memplat::PutFile("C:\\WINDOWS\\WIN.INI", Section({"mov=QTWVideo", "fli=animation", "flc=unknown"}));
        memplat::PutFile("C:\\WINDOWS\\MPLAYER.INI",
                         "[Devices]\r\nQTWVideo=QuickTime Video\r\nanimation=Animation\r\n");
    }
};

TEST_F(BuildFilterList, NtFamilyGetsTheFixedListEvenWithASection) {
    // The other flag is also set in the next test, so WF_WINNT alone makes the difference between
    // the two.
    memplat::S().winFlags = plat::WF_WINNT | 0x0010;
    State().fileFilters = qv::BuildFileFilterList(State().settings.WindowsDirectory);
    EXPECT_EQ(State().fileFilters, kNtList);
    // An empty expectation means that no file was read and no description asked for, although
    // SetUp put both files in place.
    EXPECT_SEQUENCE(Lines({"ReadFile", "GetProfile"}), ({}));
}

TEST_F(BuildFilterList, OtherSystemsReadWinIniAndAskMplayerIni) {
    memplat::S().winFlags = 0x0010;
    State().fileFilters = qv::BuildFileFilterList(State().settings.WindowsDirectory);
    // An undescribed device gets the default back with its blanks dropped, as on Windows: the count of 0
    // keeps the device name as the description.
    EXPECT_EQ(State().fileFilters, ListWith({"QuickTime Video", "*.MOV", "Animation", "*.FLI", "unknown", "*.FLC"}));
    // WIN.INI is read once, before the first question; then each line asks for its device in file
    // order.
    EXPECT_SEQUENCE(Lines({"ReadFile", "GetProfile"}), ({
                                                           "ReadFile C:\\WINDOWS\\WIN.INI",
                                                           "GetProfile MPLAYER.INI [Devices] QTWVideo",
                                                           "GetProfile MPLAYER.INI [Devices] animation",
                                                           "GetProfile MPLAYER.INI [Devices] unknown",
                                                       }));
}

TEST_F(BuildFilterList, AnUnreadableWinIniCountsAsOneWithoutTheSection) {
    memplat::S().winFlags = 0;
    // Removed after SetUp wrote it. MPLAYER.INI stays, so the empty GetProfile log shows that no
    // device was looked up, not that there was nowhere to look.
    memplat::S().files.erase("C:\\WINDOWS\\WIN.INI");
    State().fileFilters = qv::BuildFileFilterList(State().settings.WindowsDirectory);
    EXPECT_EQ(State().fileFilters, ListWith({}));
    EXPECT_SEQUENCE(Lines({"GetProfile"}), ({}));
}

}  // namespace
