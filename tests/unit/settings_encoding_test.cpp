// A settings file saved as Unicode (UTF-16 in either byte order, UTF-8 with its mark) is saved back in
// its encoding with every value the panel did not change character for character, also those the ANSI
// code page cannot hold; a changed value is turned into the file's characters, and when one cannot be,
// nothing is written.
#include <gtest/gtest.h>

#include <string>

#include "app/settings_file.h"
#include "base/state.h"
#include "panel/minutes.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

// The file in the writer's layout with `video` and `soundtrack`, as UTF-16 text.
std::u16string Layout(const std::u16string& video, const std::u16string& soundtrack) {
    return u"// ****  Screen Saver TARVOLT.INI file  **** //\r\n \r\n[** File and Path info **]\r\n"
           u"SAVER PATH = C:\\Программы\\\r\nANIMATION FILE = " +
           video +
           u"\r\nPLAY STARTING VIDEO = \r\nAUDIO FILENAME = C:\\Ήχοι\\Ωδή.WAV\r\n"
           u"PLAY STARTING WARNING SOUND = \r\nPLAY ENDING WARNING SOUND = \r\n\r\n[** System Info **]\r\n"
           u"VERSION=XXXXX\r\nMINUTES TO WAIT = 05\r\nBLACK OUT SCREEN BEFORE PLAY = Yes\r\nUSE PASSWORD = NO\r\n"
           u"PASSWORD = \r\nCHECK I/O PORTS = \r\nLOOPING = 日本語\r\n \r\n[** Video Info **]\r\n"
           u"VIDEO WINDOW SIZE = \r\nMOVE VIDEO WINDOW DURRING PLAY = \r\nVIDEO WINDOW MOVE RATE = \r\n"
           u"VIDEO PLAY MODE = \r\nPLAY SOUNDTRACK = " +
           soundtrack + u"\r\nGOVERNOR = \r\nMCP Start PosX = 101\r\nMCP Start PosY = 10\r\n \r\n";
}

enum class Encoding { Utf16Little, Utf16Big, Utf8 };

// The text as a file's bytes, byte-order mark first (the test's text has no character past U+FFFF).
std::string Bytes(const std::u16string& text, Encoding encoding) {
    std::string out = encoding == Encoding::Utf8       ? "\xEF\xBB\xBF"
                      : encoding == Encoding::Utf16Big ? "\xFE\xFF"
                                                       : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        if (encoding == Encoding::Utf16Little) {
            out += {low, high};
        } else if (encoding == Encoding::Utf16Big) {
            out += {high, low};
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

class SettingsEncoding : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        qv::BuildTitles("XXXXX");
        qv::Program.VersionText = "XXXXX";
        qv::InitSettings();
        qv::Settings.PanelLeft = 101;
        qv::Settings.PanelTop = 10;
    }
};

TEST_F(SettingsEncoding, ASaveKeepsTheEncodingAndEveryCharacterThePanelDidNotChange) {
    const std::u16string video = u"C:\\Видео\\日本語 ŁÓDŹ.mpg";
    struct Case {
        const char* name;
        const char* newVideo;  // set in ANSI (Latin-1 here), as the video selection sets it; nullptr: kept
        std::u16string videoAfter;
        qv::WriteFault fault;
    };
    const Case cases[] = {
        {"only the Sound rocker changed", nullptr, video, qv::WriteFault::None},
        {"a new video", "C:\\NEU\\\xC9T\xC9.AVI", u"C:\\NEU\\ÉTÉ.AVI", qv::WriteFault::None},
        {"a new video with a byte that is no character", "C:\\\x85.AVI", video, qv::WriteFault::Unrepresentable},
    };
    for (Encoding encoding : {Encoding::Utf16Little, Encoding::Utf16Big, Encoding::Utf8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", encoding " + std::to_string(static_cast<int>(encoding)));
            SetUp();
            const std::string before = Bytes(Layout(video, u"YES"), encoding);
            memplat::PutFile(kIni, before);
            qv::ReadSettingsFile(kIni);
            EXPECT_EQ(qv::Settings.AnimationFile, "C:\\?????\\??? ?\xD3\x44?.mpg")
                << "the panel holds ANSI, without look-alikes";
            qv::Settings.soundRockerState = qv::RockerState::Off;
            if (c.newVideo) qv::Settings.AnimationFile = c.newVideo;
            const qv::WriteResult result = qv::WriteSettingsFile(qv::WriteTarget::SettingsFile, qv::MinutesBoxText());
            EXPECT_EQ(result.fault, c.fault);
            if (c.fault == qv::WriteFault::None) {
                EXPECT_EQ(memplat::File(kIni), Bytes(Layout(c.videoAfter, u"NO"), encoding));
            } else {
                EXPECT_EQ(result.key, "ANIMATION FILE");
                EXPECT_EQ(memplat::File(kIni), before) << "nothing was written";
            }
        }
    }
}

}  // namespace
