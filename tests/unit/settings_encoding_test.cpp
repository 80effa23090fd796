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
#include "tests/data/canonical_settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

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

// UTF-8 text as UTF-16 (the test's text has no character past U+FFFF).
std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : 2;
        char16_t c = more == 0 ? b : more == 1 ? (b & 0x1F) : (b & 0x0F);
        for (int n = 1; n <= more; ++n) c = static_cast<char16_t>((c << 6) | (utf8[i + n] & 0x3F));
        out += c;
        i += 1 + more;
    }
    return out;
}

// The canonical file with `video`, `soundtrack` and values beyond ANSI in place, as UTF-16 text.
std::u16string Layout(const std::u16string& video, const std::u16string& soundtrack) {
    auto utf8 = [](const std::u16string& text) { return Bytes(text, Encoding::Utf8).substr(3); };
    return Utf16(qvdata::CanonicalSettingsFile({
        {"SAVER PATH", "C:\\Программы\\"},
        {"ANIMATION FILE", utf8(video)},
        {"AUDIO FILENAME", "C:\\Ήχοι\\Ωδή.WAV"},
        {"PLAY STARTING WARNING SOUND", ""},
        {"PLAY ENDING WARNING SOUND", ""},
        {"VERSION", "XXXXX"},
        {"MINUTES TO WAIT", "05"},
        {"USE PASSWORD", "NO"},
        {"PASSWORD", ""},
        {"CHECK I/O PORTS", ""},
        {"LOOPING", "日本語"},
        {"VIDEO WINDOW SIZE", ""},
        {"MOVE VIDEO WINDOW DURRING PLAY", ""},
        {"VIDEO WINDOW MOVE RATE", ""},
        {"VIDEO PLAY MODE", ""},
        {"PLAY SOUNDTRACK", utf8(soundtrack)},
        {"GOVERNOR", ""},
        {"MCP Start PosX", "101"},
    }));
}

class SettingsEncoding : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ReadyToRead();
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
            qv::ReadSettingsFile(State(), kIni);
            EXPECT_EQ(State().settings.AnimationFile, "C:\\?????\\??? ?\xD3\x44?.mpg")
                << "the panel holds ANSI, without look-alikes";
            State().settings.soundRockerState = qv::RockerState::Off;
            if (c.newVideo) State().settings.AnimationFile = c.newVideo;
            const qv::WriteResult result = WriteNow(qv::WriteTarget::SettingsFile);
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
