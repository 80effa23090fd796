// The settings file keeps its bytes: an ANSI file (in code page 1252, 1251 or 932) and a Unicode one
// (UTF-16 in either byte order, UTF-8 with its mark) are read into the program's text and saved back in
// their form, every value the panel did not change byte for byte (bytes that are no character too); a
// changed value is put into the file's form, an ANSI path that the code page cannot hold as its short
// form, and when there is none nothing is written.
#include <gtest/gtest.h>

#include <string>

#include "app/settings_file.h"
#include "base/state.h"
#include "base/utf.h"
#include "panel/controls.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/data/canonical_settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";

enum class Form { Ansi1252, Ansi1251, Ansi932, Utf16Little, Utf16Big, Utf8 };

bool IsAnsi(Form f) {
    return f == Form::Ansi1252 || f == Form::Ansi1251 || f == Form::Ansi932;
}

// A file's text as its bytes: ANSI texts are bytes already; Unicode ones are UTF-8, put into the form.
std::string FileBytes(const std::string& text, Form form) {
    if (IsAnsi(form)) return text;
    if (form == Form::Utf8) return "\xEF\xBB\xBF" + text;
    std::string out = form == Form::Utf16Big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : qv::Utf16FromUtf8(text)) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += form == Form::Utf16Big ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// The canonical file with the video, the audio file and the soundtrack in place, in the file's text.
std::string Layout(const std::string& video, const std::string& audio, const char* soundtrack) {
    return qvdata::CanonicalSettingsFile({
        {"SAVER PATH", "C:\\NETZEMO\\"},
        {"ANIMATION FILE", video},
        {"AUDIO FILENAME", audio},
        {"VERSION", "XXXXX"},
        {"PLAY SOUNDTRACK", soundtrack},
        {"MCP Start PosX", "101"},
    });
}

struct FormCase {
    const char* name;
    Form form;
    int codePage;
    std::string video;      // in the file's text
    std::string videoText;  // as the panel holds it
    const char* label;
    std::string audio;     // carried through; for ANSI, bytes that are no character of the code page
    std::string newVideo;  // a video the file can hold, in the panel's text and in the file's text
    std::string newVideoInFile;
};

const FormCase kForms[] = {
    {"ANSI, code page 1252", Form::Ansi1252, 1252, "C:\\VID\xC9OS\\F\xCATE.AVI", "C:\\VIDÉOS\\FÊTE.AVI",
     "Media File is fête.avi", "C:\\\x81\x8D.WAV", "C:\\NEU\\ÉTÉ.AVI", "C:\\NEU\\\xC9T\xC9.AVI"},
    {"ANSI, code page 1251", Form::Ansi1251, 1251, "C:\\\xC2\xE8\xE4\xE5\xEE\\\xDF\xD9\xC8\xCA.avi",
     "C:\\Видео\\ЯЩИК.avi", "Media File is ящик.avi", "C:\\\x98.WAV", "C:\\ВИДЕО\\МОРЕ.MPG",
     "C:\\\xC2\xC8\xC4\xC5\xCE\\\xCC\xCE\xD0\xC5.MPG"},
    // The second bytes of ソ and 表 are 0x5C, the backslash; those of ア and ニ are the capitals A and j.
    {"ANSI, code page 932", Form::Ansi932, 932,
     "C:\\\x93\xAE\x89\xE6\\\x83\x41\x83j\x83\x81\x95\x5C\x8E\xA6\x83\x5C.avi", "C:\\動画\\アニメ表示ソ.avi",
     "Media File is アニメ表示ソ.avi", "C:\\\x83", "C:\\動画\\ソフト\\表示.avi",
     "C:\\\x93\xAE\x89\xE6\\\x83\x5C\x83t\x83g\\\x95\x5C\x8E\xA6.avi"},
    {"UTF-16, little-endian", Form::Utf16Little, 1252, "C:\\Видео\\日本語 ŁÓDŹ.mpg", "C:\\Видео\\日本語 ŁÓDŹ.mpg",
     "Media File is 日本語 łódź.mpg", "C:\\Ήχοι\\Ωδή.WAV", "C:\\NEU\\ÉTÉ.AVI", "C:\\NEU\\ÉTÉ.AVI"},
    {"UTF-16, big-endian", Form::Utf16Big, 1251, "C:\\Видео\\日本語 ŁÓDŹ.mpg", "C:\\Видео\\日本語 ŁÓDŹ.mpg",
     "Media File is 日本語 łódź.mpg", "C:\\Ήχοι\\Ωδή.WAV", "C:\\NEU\\ÉTÉ.AVI", "C:\\NEU\\ÉTÉ.AVI"},
    {"UTF-8 with its mark", Form::Utf8, 932, "C:\\Видео\\日本語 ŁÓDŹ.mpg", "C:\\Видео\\日本語 ŁÓDŹ.mpg",
     "Media File is 日本語 łódź.mpg", "C:\\Ήχοι\\Ωδή.WAV", "C:\\NEU\\ÉTÉ.AVI", "C:\\NEU\\ÉTÉ.AVI"},
};

class SettingsEncoding : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ReadyToRead();
    }
    // Reads the file of the form, with the machine's code page the form's.
    void ReadForm(const FormCase& f) {
        SetUp();
        memplat::S().codePage = f.codePage;
        memplat::PutFile(kIni, FileBytes(Layout(f.video, f.audio, "YES"), f.form));
        qv::ReadSettingsFile(State(), kIni);
    }
};

TEST_F(SettingsEncoding, EveryFormIsReadIntoTheProgramsTextByCharacters) {
    for (const FormCase& f : kForms) {
        SCOPED_TRACE(f.name);
        ReadForm(f);
        EXPECT_EQ(State().settings.AnimationFile, f.videoText);
        EXPECT_EQ(memplat::FindControl(State().panel.window, qv::ID_MEDIA_FILE)->text, f.label);
        EXPECT_EQ(State().settings.SaverPath, "C:\\NETZEMO\\") << "the first line is read";
    }
}

TEST_F(SettingsEncoding, ASaveKeepsTheFormAndEveryByteOfWhatThePanelDidNotChange) {
    for (const FormCase& f : kForms) {
        SCOPED_TRACE(f.name);
        ReadForm(f);
        State().settings.soundRockerState = qv::RockerState::Off;
        ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile));
        EXPECT_EQ(memplat::File(kIni), FileBytes(Layout(f.video, f.audio, "NO"), f.form));

        ReadForm(f);
        State().settings.AnimationFile = f.newVideo;
        ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile));
        EXPECT_EQ(memplat::File(kIni), FileBytes(Layout(f.newVideoInFile, f.audio, "YES"), f.form));
    }
}

TEST_F(SettingsEncoding, AChangedPathTheCodePageCannotHoldIsWrittenAsItsShortFormOrNotAtAll) {
    const std::string outside = "C:\\Łódź\\Море 日本.mpg";
    for (const FormCase& f : kForms) {
        if (!IsAnsi(f.form)) continue;
        SCOPED_TRACE(f.name);
        ReadForm(f);
        const std::string before = *memplat::File(kIni);
        State().settings.AnimationFile = outside;
        const qv::WriteResult refused = WriteNow(qv::WriteTarget::SettingsFile);
        EXPECT_EQ(refused.fault, qv::WriteFault::Unrepresentable);
        EXPECT_EQ(refused.key, "ANIMATION FILE");
        EXPECT_EQ(memplat::File(kIni), before) << "nothing was written";

        memplat::S().shortPaths[memplat::Upper(outside)] = "C:\\LODZ~1\\MORE~1.MPG";
        ASSERT_TRUE(WriteNow(qv::WriteTarget::SettingsFile));
        EXPECT_EQ(memplat::File(kIni), Layout("C:\\LODZ~1\\MORE~1.MPG", f.audio, "YES"));
    }
}

}  // namespace
