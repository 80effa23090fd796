// Log-off and a busy settings file at start, end to end. The session asks the panel whether it may
// end: with nothing unsaved it may; with unsaved changes not yet, and the close question comes to the
// front and acts as at a close. A panel whose start-up says that the settings file could not be read
// holds no copy started meanwhile back: that copy brings the message to the front and ends.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

const std::vector<std::string> kQuestion = {"You have made changes.", "Do you wish to save them?"};

std::string Title() {
    return MasterControlTitle(kVersion);
}

bool SavedWithoutSound() {
    return ReadWholeFile(WindowsFile("TARVOLT.INI")).value_or("").find("PLAY SOUNDTRACK = NO") != std::string::npos;
}

using LogOff = PanelTest;

TEST_F(LogOff, UnsavedChangesAreAskedAboutBeforeTheSessionEnds) {
    struct Case {
        const char* name;
        bool change;
        int answer;  // to the close question; 0 when none is asked
        bool saved;
        bool ends;
    };
    const Case cases[] = {
        {"nothing unsaved", false, 0, false, false},
        {"unsaved, Yes", true, 1, true, true},
        {"unsaved, No", true, 2, false, true},
        {"unsaved, Cancel", true, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
        ChildProcess* p = StartPanel();
        ASSERT_TRUE(p);
        HWND panel = nullptr;
        ASSERT_TRUE(WaitForPanel(Title(), &panel, p->Pid()));
        if (c.change) {
            ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
            ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
        }
        DWORD_PTR fine = 0;
        ASSERT_TRUE(SendMessageTimeoutA(panel, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                        kExitTimeoutMs, &fine));
        EXPECT_EQ(fine != 0, !c.change) << "whether the session may end";
        if (c.answer) {
            HWND question = WaitForChoiceBoxOf(p->Pid());
            ASSERT_TRUE(question) << "no question";
            EXPECT_TRUE(WaitUntil([question] { return GetForegroundWindow() == question; }));
            EXPECT_EQ(AnswerChoiceBox(question, c.answer), kQuestion);
        }
        if (c.ends) {
            EXPECT_TRUE(p->WaitForExit(kExitTimeoutMs)) << "the panel did not close";
        } else {
            // Still open, with its changes: the close asks (and the answer ends it).
            EXPECT_TRUE(RoundTrips(panel));
            EXPECT_TRUE(p->Running());
            ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
            if (c.change) {
                HWND again = WaitForChoiceBoxOf(p->Pid());
                ASSERT_TRUE(again) << "the changes were lost";
                EXPECT_EQ(AnswerChoiceBox(again, 2), kQuestion);
            }
            EXPECT_TRUE(p->WaitForExit(kExitTimeoutMs));
        }
        EXPECT_EQ(SavedWithoutSound(), c.saved);
        EndStartedProcesses();
    }
}

using BusySettingsFileAtStart = PanelTest;

TEST_F(BusySettingsFileAtStart, ACopyStartedMeanwhileBringsTheMessageForwardAndEnds) {
    const std::string settings = WindowsFile("TARVOLT.INI");
    ASSERT_TRUE(WriteWholeFile(settings, CrLfLines(SettingsFileLines())));
    HANDLE held =
        CreateFileA(settings.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ChildProcess* first = StartPanel();
    ASSERT_TRUE(first);
    HWND message = WaitForChoiceBoxOf(first->Pid());
    ASSERT_TRUE(message) << "no message about the file";
    CloseHandle(held);

    ChildProcess* second = StartPanel();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->WaitForExit(kWindowTimeoutMs)) << "the new copy waits";
    if (!second->Running()) {
        EXPECT_EQ(second->ExitCode(), 0u);
    }
    EXPECT_TRUE(WaitUntil([message] { return GetForegroundWindow() == message; })) << "the message is not in front";
    const std::vector<std::string> lines = AnswerChoiceBox(message, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "The settings file could not be read.");
    HWND panel = nullptr;
    EXPECT_TRUE(WaitForPanel(MasterControlTitle(), &panel, first->Pid())) << "the first copy's panel";
}

}  // namespace
}  // namespace e2e
