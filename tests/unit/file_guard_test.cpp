// The settings file against other programs: one held open at start-up is waited for and, when it stays
// held, told and never replaced without a question; one changed on disk while the panel is open is
// not replaced without a question either, and both answers do what they say.
#include <gtest/gtest.h>

#include <optional>

#include "base/state.h"
#include "panel/controls.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

const char* const kIni = "C:\\WINDOWS\\TARVOLT.INI";
const std::string kFile = MinimalSettingsFile("C:\\NETZEMO\\") + "PASSWORD = OLD\r\n";
const Lines kQuestion = {"You have made changes.", "Do you wish to save them?"};
const Lines kButtons = {"&Overwrite it", "&Keep the other version", "&Back to the panel"};
constexpr int kOverwrite = 1, kKeep = 2, kBack = 3;

class FileGuard : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        memplat::PutFile(kIni, kFile);
    }
    // What the open box shows, then answers it with button n.
    Step Note(Lines& lines, int n, Lines* buttons = nullptr) {
        return [&lines, n, buttons] {
            lines = BoxLines();
            if (buttons) *buttons = BoxButtons();
            AnswerChoice(n)();
        };
    }
    static bool PanelSaved() {
        const std::optional<std::string> f = memplat::File(kIni);
        return f && f->find("PLAY SOUNDTRACK = NO") != std::string::npos;
    }
};

// Each answer does what it says; Esc goes back to the panel, which keeps its changes and asks again.
TEST_F(FileGuard, AFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string changed = kFile + "PASSWORD = NEW\r\nADDED LINE = 1\r\n";
    const Lines changedLines = {"Another program has changed the settings file.", kIni,
                                "Overwrite it with the panel's settings?"};
    const Lines deletedLines = {"Another program has deleted the settings file.", kIni,
                                "Write it again with the panel's settings?"};
    const Lines deletedButtons = {"&Write it", "&Leave it deleted", "&Back to the panel"};
    struct Case {
        const char* name;
        std::optional<std::string> onDisk;  // what another program leaves; nothing: it deleted the file
        int answer;                         // 0: no question expected
        Lines lines, buttons;
        std::optional<std::string> after;  // nothing: the panel's save
    };
    const Case cases[] = {
        {"unchanged: no question", kFile, 0, {}, {}, std::nullopt},
        {"changed, overwrite", changed, kOverwrite, changedLines, kButtons, std::nullopt},
        {"changed, keep", changed, kKeep, changedLines, kButtons, changed},
        {"changed, back to the panel", changed, kBack, changedLines, kButtons, changed},
        {"deleted, keep", std::nullopt, kKeep, deletedLines, deletedButtons, std::nullopt},
        {"deleted, write", std::nullopt, kOverwrite, deletedLines, deletedButtons, std::nullopt},
        {"deleted, back to the panel", std::nullopt, kBack, deletedLines, deletedButtons, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Lines question, lines, buttons, again;
        std::string defaultButton;
        bool openAfterBack = false;
        qv::RockerState soundAfterBack = qv::RockerState::On;
        std::vector<Step> steps = {[&] {
                                       if (c.onDisk)
                                           memplat::PutFile(kIni, *c.onDisk);
                                       else
                                           plat::DeleteFile(kIni);
                                   },
                                   ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), Note(question, 1)};
        if (c.answer == kBack) {
            steps.push_back([&] {
                lines = BoxLines();
                buttons = BoxButtons();
                defaultButton = BoxDefault();
                memplat::Key(memplat::TopLevel(plat::WindowClass::Dialog), plat::VK_ESCAPE);
            });
            steps.push_back([&] {
                openAfterBack = plat::IsWindow(State().panel.window);
                soundAfterBack = State().settings.soundRockerState;
            });
            steps.push_back(ClickPanel(qv::ID_CLOSE));
            steps.push_back(Note(again, 2));  // "No" ends the run
        } else if (c.answer) {
            steps.push_back([&] {
                defaultButton = BoxDefault();
                Note(lines, c.answer, &buttons)();
            });
        }
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_EQ(question, kQuestion);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(buttons, c.buttons);
        if (c.answer) {
            EXPECT_EQ(defaultButton, "&Back to the panel");
        }
        if (c.answer == kBack) {
            EXPECT_TRUE(openAfterBack) << "the panel stayed open";
            EXPECT_EQ(soundAfterBack, qv::RockerState::Off) << "with its changes";
            EXPECT_EQ(again, kQuestion) << "and closing again asks again";
        }
        EXPECT_FALSE(plat::IsWindow(memplat::TopLevel(plat::WindowClass::Dialog))) << "no further box";
        EXPECT_FALSE(State().panel.window) << "the panel closed";
        const bool written = c.answer == 0 || c.answer == kOverwrite;
        // A deleted file's name is given to the new one whole; an existing file is replaced.
        EXPECT_EQ(memplat::LogLines({"ReplaceFile", "NameFile"}).size(), written ? 1u : 0u);
        if (written)
            EXPECT_TRUE(PanelSaved());
        else
            EXPECT_EQ(memplat::File(kIni), c.after);
    }
}

// A file that another program holds open at the save is said to be in use, not changed; "Try again"
// once it has let go saves.
TEST_F(FileGuard, AFileHeldOpenAtTheSaveIsToldAsInUseAndSavedOnTryAgain) {
    Lines question, lines, buttons;
    std::string defaultButton;
    const std::vector<Step> steps = {
        [] { memplat::S().heldOpenUntilMs[memplat::Upper(kIni)] = memplat::S().clockMs + 100000; },
        ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), Note(question, 1),
        [&] {
            defaultButton = BoxDefault();
            memplat::S().heldOpenUntilMs.clear();  // the other program lets go
            Note(lines, 1, &buttons)();
        }};
    EXPECT_EQ(RunWith("", steps), 0);
    EXPECT_EQ(lines,
              (Lines{"Another program is using the settings file.", kIni, "Close that program, then try again."}));
    EXPECT_EQ(buttons, (Lines{"&Try again", "&Back to the panel"}));
    EXPECT_EQ(defaultButton, "&Back to the panel");
    EXPECT_FALSE(State().panel.window) << "the panel closed";
    EXPECT_TRUE(PanelSaved());
}

TEST_F(FileGuard, AFileHeldOpenAtStartIsWaitedForBrieflyThenToldAndNeverReplacedUnasked) {
    struct Case {
        const char* name;
        int heldMs;  // how long another program holds the file open from the start
        int answer;  // at the question before the save; 0: no question expected
    };
    const Case cases[] = {
        {"held briefly: read", 200, 0},
        {"held on: told, kept", 5000, kKeep},
        {"held on: told, overwritten", 5000, kOverwrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        memplat::S().heldOpenUntilMs[memplat::Upper(kIni)] = c.heldMs;
        Lines told, question, lines;
        std::vector<Step> steps;
        if (c.answer) steps.push_back(Note(told, 1));
        steps.insert(steps.end(), {ClickPanel(qv::ID_SOUND_ROCKER), ClickPanel(qv::ID_CLOSE), Note(question, 1)});
        if (c.answer) steps.push_back(Note(lines, c.answer));
        EXPECT_EQ(RunWith("", steps), 0);
        EXPECT_EQ(question, kQuestion);
        if (!c.answer) {
            EXPECT_EQ(State().settings.SaverPath, "C:\\NETZEMO\\") << "the file was read";
            EXPECT_EQ(State().settings.Password, "OLD");
            EXPECT_TRUE(PanelSaved());
            continue;
        }
        EXPECT_EQ(told, (Lines{"The settings file could not be read.", kIni, "The panel shows the default settings."}));
        EXPECT_EQ(State().settings.SaverPath, "C:\\WINDOWS") << "the defaults";
        EXPECT_EQ(lines, (Lines{"The settings file could not be read when the panel started.", kIni,
                                "Overwrite it with the panel's settings?"}));
        if (c.answer == kKeep)
            EXPECT_EQ(memplat::File(kIni), kFile);
        else
            EXPECT_TRUE(PanelSaved());
    }
}

}  // namespace
