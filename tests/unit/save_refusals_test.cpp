// Saves that are refused before anything is written: a value holding a line break (which only the
// panel could have set: the reader ends a line at every CR and LF), a changed value that the file's
// encoding cannot hold, and a settings file marked read-only. The user is told why, the
// file and its mark stay as they were, and the panel stays open with its changes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/state.h"
#include "panel/controls.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";
const Lines kQuestion = {"You have made changes.", "Do you wish to save them?"};

class SaveRefusals : public ProgramTest {};

TEST_F(SaveRefusals, ALineBreakInAValueOrAReadOnlyFileIsToldAndNothingIsWritten) {
    const std::string kept = "Nothing was written. Your changes are still in the panel.";
    struct Case {
        const char* name;
        std::string file;            // the settings file as it stands at start
        bool readOnly;               // the file carries the read-only mark
        std::function<void()> edit;  // a change made while the panel is open, besides the Sound rocker
        Lines message;
    };
    const Case cases[] = {
        {"a video path with a line break",
         MinimalSettingsFile(),
         false,
         [] { State().settings.AnimationFile = "C:\\A.AVI\nSAVER PATH = C:\\EVIL\\"; },
         {"The setting ANIMATION FILE holds a line break and cannot be saved.", kIni, kept}},
        {"a minutes text with a line break",
         MinimalSettingsFile(),
         false,
         [] { plat::SetWindowText(State().panel.minutesBox, "5\r\nPASSWORD = X"); },
         {"The setting MINUTES TO WAIT holds a line break and cannot be saved.", kIni, kept}},
        {"a new video outside the code page, for an ANSI file, with no short form",
         MinimalSettingsFile(),
         false,
         [] { State().settings.AnimationFile = "C:\\Видео\\море.mpg"; },
         {"The setting ANIMATION FILE holds a character that the settings file's encoding cannot hold.", kIni, kept}},
        {"a settings file marked read-only",
         MinimalSettingsFile(),
         true,
         [] {},
         {"The settings file is marked read-only and was not saved.", kIni, "Your changes are still in the panel."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::PutFile(kIni, c.file);
        if (c.readOnly) memplat::S().readOnly.insert(memplat::Upper(kIni));
        Lines question, message, buttons, again;
        bool open = false;
        qv::RockerState sound = qv::RockerState::On;
        std::optional<std::string> fileThen;
        const std::vector<Step> steps = {
            [&] { c.edit(); },
            ClickPanel(qv::ID_SOUND_ROCKER),
            ClickPanel(qv::ID_CLOSE),
            [&] {
                question = BoxLines();
                AnswerChoice(1)();
            },
            [&] {
                message = BoxLines();
                buttons = BoxButtons();
                fileThen = memplat::File(kIni);
                memplat::Key(memplat::TopLevel(plat::WindowClass::Dialog), plat::VK_ESCAPE);
            },
            [&] {
                open = plat::IsWindow(State().panel.window);
                sound = State().settings.soundRockerState;
            },
            ClickPanel(qv::ID_CLOSE),
            [&] {
                again = BoxLines();
                AnswerChoice(2)();  // "No"
            },
        };
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_EQ(question, kQuestion);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(buttons, Lines{"&Back to the panel"});
        EXPECT_EQ(fileThen, c.file) << "nothing was written";
        EXPECT_TRUE(open) << "the panel stayed open";
        EXPECT_EQ(sound, qv::RockerState::Off) << "with its changes";
        EXPECT_EQ(again, kQuestion) << "closing again asks again";
        EXPECT_TRUE(memplat::LogLines({"ReplaceFile", "CreateFile"}).empty()) << "no file was made";
        EXPECT_EQ(memplat::File(kIni), c.file);
        EXPECT_EQ(plat::IsReadOnlyFile(kIni), c.readOnly) << "the mark is as it was";
    }
}

}  // namespace
