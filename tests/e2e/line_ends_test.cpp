// A settings file whose lines end CR CR LF (left so by some editors and transfers), with a stray CR
// inside a line, is read as the profile functions read it for the saver: a line ends at CR, LF or
// CR LF. No value holds a CR: Play starts the player of the program directory, and a save goes through.
#include "tests/e2e/e2e_support.h"

#include <string>
#include <vector>

namespace e2e {
namespace {

class LineEndsAsTheSaverReadsThem : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        log_ = std::string(temp) + "qvbox_e2e_line_ends.log";
        RemoveFile(log_);
        SetEnvironmentVariableA(kSiblingLogVariable, log_.c_str());
    }
    void TearDown() override {
        for (HWND w : TopLevelWindows(kPlayerTitle)) {
            const DWORD pid = WindowProcess(w);
            PostMessageA(w, WM_CLOSE, 0, 0);
            HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
            if (p && WaitForSingleObject(p, kExitTimeoutMs) != WAIT_OBJECT_0) TerminateProcess(p, 1);
            if (p) CloseHandle(p);
        }
        SetEnvironmentVariableA(kSiblingLogVariable, nullptr);
        RemoveFile(log_);
        PanelTest::TearDown();
    }
    std::string log_;
};

TEST_F(LineEndsAsTheSaverReadsThem, PlayStartsThePlayerOfTheProgramDirectoryAndASaveGoesThrough) {
    std::string file;
    for (const std::string& line : SettingsFileLines({.governor = "On"}))
        file += (line.rfind("GOVERNOR", 0) == 0 ? line + "\rleft by an editor" : line) + "\r\r\n";
    ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), file));
    HWND panel = nullptr;
    process_ = StartPanel("Video");
    ASSERT_TRUE(process_);
    ASSERT_TRUE(WaitForPanel(std::string("NET ZEMO ") + kVersion + " - MULTIMEDIA PLAYER", &panel, process_->Pid()));

    ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY));
    const std::string expected = "C:\\NETZEMO\\QVPLAYER.EXE C:\\VIDEOS\\INTRO.AVI\n";
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(log_).value_or("") == expected; }))
        << "the player was started as " << Quoted(ReadWholeFile(log_).value_or("(nothing)"));

    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND question = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(question) << "no close question";
    EXPECT_EQ(AnswerChoiceBox(question, 1),
              (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the save was refused: the panel still runs";
    EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")),
              CrLfLines(SettingsFileLines({.soundtrack = "NO", .governor = "On"})));
}

}  // namespace
}  // namespace e2e
