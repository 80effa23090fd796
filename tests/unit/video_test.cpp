// Choosing the screen saver's video: the folder the dialog opens in, its request, and what is kept.
#include <gtest/gtest.h>

#include "dialogs/video.h"
#include "media/filter_list.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Runs the video choice against an in-memory platform that logs calls and answers the file dialog
// from a callback. Each test stores a current video in the settings, installs an answer, calls
// SelectScreenSaverVideo, then checks the returned name, the stored path and the logged calls or
// captured request. Settings, file filters and panel come from the shared program state, so they
// must be set up before the call. These prefixes pick the log lines whose order matters.
const Lines kCalls = {"Drive", "Chdir", "Move panel", "OpenFileDialog"};

class Video : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The panel and the filter list need the state made by the base SetUp. Clearing the log
        // comes last, so that calls made during setup don't show up in the expected sequences.
        StandPanel();
        State().fileFilters = qv::BuildFileFilterList(State().settings.WindowsDirectory);
        memplat::S().log.clear();
    }
    // The dialog answers `answer` (nothing: cancelled) and keeps the request it was given.
    void Answer(std::optional<std::string> answer) {
        // The answer is captured by value because the callback runs after this function has
        // returned; `this` is captured so the request outlives the dialog call.
        memplat::S().openFileAnswer = [this, answer](const plat::OpenFileRequest& r) {
            request_ = r;
            return answer;
        };
    }
    plat::OpenFileRequest request_;
};

TEST_F(Video, CancelOpensInTheVideosFolderAndKeepsTheVideo) {
    State().settings.AnimationFile = "C:\\VIDEOS\\INTRO.AVI";
    Answer(std::nullopt);
    EXPECT_EQ(qv::SelectScreenSaverVideo(State().panel, State().settings, State().fileFilters, 111), "INTRO.AVI");
    EXPECT_EQ(State().settings.AnimationFile, "C:\\VIDEOS\\INTRO.AVI");
    // The panel is moved off screen to x = -800 before the dialog opens and gets its old place and
    // size back afterwards, even on cancel.
    EXPECT_SEQUENCE(kCalls, ({
                                "Drive C",
                                "Chdir C:\\VIDEOS",
                                "Move panel -800,10 100x100",
                                "OpenFileDialog \"Select a Multimedia file\" in C:\\VIDEOS",
                                "Move panel 101,10 437x66",
                            }));
}

TEST_F(Video, TheRequestCarriesTitleFolderFileTypesAndBufferSize) {
    State().settings.AnimationFile = "C:\\VIDEOS\\INTRO.AVI";
    Answer(std::nullopt);
    qv::SelectScreenSaverVideo(State().panel, State().settings, State().fileFilters, 111);
    EXPECT_EQ(request_.owner, State().panel.window);
    EXPECT_EQ(request_.title, "Select a Multimedia file");
    EXPECT_EQ(request_.initialDirectory, "C:\\VIDEOS");
    // Labels and patterns alternate, and an empty string ends the list.
    EXPECT_EQ(request_.filter, (Lines{"MPEG Files", "*.MP?;*.M?5;*.DAT", "Video For Windows", "*.AVI",
                                      "Quicktime Files", "*.MOV", "All Files", "*.*", ""}));
    EXPECT_EQ(request_.bufferSize, 240);
}

TEST_F(Video, AChosenFileIsKeptOnlyWhenItExists) {
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        bool exists;
        const char* returned;
        const char* kept;
    };
    const Case cases[] = {
        {"existing file", "D:\\CLIPS\\SEA.MPG", true, "SEA.MPG", "D:\\CLIPS\\SEA.MPG"},
        {"typed name that does not exist", "D:\\CLIPS\\NONE.MPG", false, "INTRO.AVI", "C:\\VIDEOS\\INTRO.AVI"},
        {"cancelled or too long for the buffer", std::nullopt, false, "INTRO.AVI", "C:\\VIDEOS\\INTRO.AVI"},
        {"empty answer", "", false, "INTRO.AVI", "C:\\VIDEOS\\INTRO.AVI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from fresh state, so a file or setting from the previous row can't
        // affect this one.
        SetUp();
        State().settings.AnimationFile = "C:\\VIDEOS\\INTRO.AVI";
        // Dereferencing is valid only because rows with `exists` set also have a chosen path.
        if (c.exists) memplat::PutFile(*c.chosen, "video");
        Answer(c.chosen);
        EXPECT_EQ(qv::SelectScreenSaverVideo(State().panel, State().settings, State().fileFilters, 111), c.returned);
        EXPECT_EQ(State().settings.AnimationFile, c.kept);
        // The rectangle holds edges, not sizes: 101 + 437 = 538 and 10 + 66 = 76.
        EXPECT_EQ(plat::GetWindowRect(State().panel.window), (plat::Rect{101, 10, 538, 76})) << "the panel is back";
    }
}

TEST_F(Video, TheFolderDecidesDriveAndDirectory) {
    struct Case {
        const char* video;
        Lines calls;  // before the dialog
        const char* dialogIn;
    };
    // The drive is logged in upper case while the folder keeps its spelling. A doubled backslash
    // after C: still yields "C:", a network path changes directory without a drive, and a bare
    // name changes neither.
    const Case cases[] = {
        {"d:\\clips\\sea.mpg", {"Drive D", "Chdir d:\\clips"}, "d:\\clips"},
        {"C:\\INTRO.AVI", {"Drive C", "Chdir C:"}, "C:"},
        {"C:\\\\INTRO.AVI", {"Drive C", "Chdir C:"}, "C:"},
        {"\\\\SERVER\\CLIPS\\SEA.MPG", {"Chdir \\\\SERVER\\CLIPS"}, "\\\\SERVER\\CLIPS"},
        {"CLIPS\\SEA.MPG", {"Chdir CLIPS"}, "CLIPS"},
        {"INTRO.AVI", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        SetUp();
        State().settings.AnimationFile = c.video;
        Answer(std::nullopt);
        EXPECT_EQ(qv::SelectScreenSaverVideo(State().panel, State().settings, State().fileFilters, 111),
                  qv::FileNamePart(c.video));
        EXPECT_EQ(memplat::LogLines({"Drive", "Chdir"}), c.calls);
        EXPECT_EQ(request_.initialDirectory, c.dialogIn);
    }
}

TEST_F(Video, OtherCommandIdsOpenNoDialog) {
    // Only 111 opens the dialog in these tests; 110 and 112 are its direct neighbours. A valid
    // answer and an existing file are ready, so a dialog opened by mistake would replace the
    // stored video and be noticed.
    for (std::uint16_t id : {0, 110, 112, 104}) {
        SCOPED_TRACE(id);
        State().settings.AnimationFile = "C:\\VIDEOS\\INTRO.AVI";
        Answer("D:\\CLIPS\\SEA.MPG");
        memplat::PutFile("D:\\CLIPS\\SEA.MPG", "video");
        EXPECT_EQ(qv::SelectScreenSaverVideo(State().panel, State().settings, State().fileFilters, id), "");
        EXPECT_EQ(State().settings.AnimationFile, "C:\\VIDEOS\\INTRO.AVI");
        EXPECT_SEQUENCE(kCalls, ({}));
    }
}

}  // namespace
