// The settings file and the panel's layouts as a user meets them: the layout named on the command line,
// the layout buttons, saving on "Yes" at the close prompt, the spinner clicked with the mouse, and a
// save that cannot replace the file.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// Every key; the position it holds is not where the panel opens.
const SettingsFile kEveryKey{.posX = "300", .posY = "77"};

std::string Title(const std::string& suffix) {
    return "NET ZEMO 2.0 - " + suffix;
}

// A control's top edge in the panel's client area.
int ControlTop(HWND panel, int id) {
    RECT r = WindowRect(Control(panel, id));
    POINT p{r.left, r.top};
    ScreenToClient(panel, &p);
    return p.y;
}

class SettingsAndLayouts : public PanelTest {
protected:
    // Starts the panel with the settings file holding every key and waits for it.
    HWND Start(const std::string& arguments, const std::string& title) {
        return StartPanelWith(SettingsFileLines(kEveryKey), arguments, title);
    }
    // Waits for the panel's question box and answers it with button n.
    ::testing::AssertionResult Answer(int n) {
        HWND box = WaitForChoiceBoxOf(process_ ? process_->Pid() : 0);
        if (!box) return ::testing::AssertionFailure() << "no question box appeared";
        AnswerChoiceBox(box, n);
        return ::testing::AssertionSuccess();
    }
    // Waits until the panel's client area has the height and the panel the title.
    ::testing::AssertionResult WaitForLayout(HWND panel, int clientHeight, const std::string& title) {
        for (DWORD waited = 0; waited < kWindowTimeoutMs; waited += kPollMs) {
            if (ClientRect(panel).bottom == clientHeight && WindowTitle(panel) == title)
                return ::testing::AssertionSuccess();
            Sleep(kPollMs);
        }
        return ::testing::AssertionFailure() << "panel's client area is " << ClientRect(panel).bottom
                                             << " high, titled " << Quoted(WindowTitle(panel));
    }
};

TEST_F(SettingsAndLayouts, TheCommandLineNamesTheLayoutThePanelOpensIn) {
    struct Case {
        const char* arguments;
        const char* title;
        int clientHeight;
        int shownId;  // a control that this layout shows at `shownTop`
        int shownTop;
    };
    const Case cases[] = {
        {"Screen Saver", "SCREEN SAVER", kSaverClientHeight, qv::ID_TEST, 60},
        {"Extended Video Player", "MULTIMEDIA PLAYER", kExtendedClientHeight, qv::ID_TEST_STREAM, 105},
        {"Video", "MULTIMEDIA PLAYER", kVideoClientHeight, qv::ID_PLAY, 60},
        {"", "MASTER CONTROL", kMasterClientHeight, qv::ID_CALL_SAVER, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        HWND panel = Start(c.arguments, Title(c.title));
        ASSERT_TRUE(panel);
        const RECT r = WindowRect(panel);
        // The whole frames show: the client area has the layout's height, whatever the caption takes.
        EXPECT_EQ(ClientRect(panel).bottom, c.clientHeight);
        EXPECT_EQ(r.bottom - r.top, PanelWindowHeight(c.clientHeight));
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 437) / 2) << "MCP Start PosX = 300 does not move it";
        EXPECT_EQ(r.top, 10);
        EXPECT_EQ(ControlTop(panel, c.shownId), c.shownTop);
        EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs));
        EndStartedProcesses();
    }
}

TEST_F(SettingsAndLayouts, CallSaverTwiceAndCallSaverThenCallPlayer) {
    HWND panel = Start("", Title("MASTER CONTROL"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_SAVER));
    EXPECT_TRUE(WaitForLayout(panel, kSaverClientHeight, Title("SCREEN SAVER")));
    EXPECT_EQ(ButtonPictures(panel, qv::ID_CALL_SAVER), Pictures(22, 21)) << "Call Saver shows its pressed face";
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_SAVER));
    EXPECT_TRUE(WaitForLayout(panel, kMasterClientHeight, Title("MASTER CONTROL")));
    EXPECT_EQ(ButtonPictures(panel, qv::ID_CALL_SAVER), Pictures(21, 22));

    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_SAVER));
    EXPECT_TRUE(WaitForLayout(panel, kSaverClientHeight, Title("SCREEN SAVER")));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_PLAYER));
    EXPECT_TRUE(WaitForLayout(panel, kExtendedClientHeight, Title("MULTIMEDIA PLAYER")));
    EXPECT_EQ(ButtonPictures(panel, qv::ID_CALL_SAVER), Pictures(21, 22));
    EXPECT_GE(ControlTop(panel, qv::ID_PASSWORD), ClientRect(panel).bottom) << "Password lies outside the window";
}

TEST_F(SettingsAndLayouts, YesAtTheClosePromptSavesTheTwentyNineLines) {
    HWND panel = Start("", Title("MASTER CONTROL"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    ASSERT_TRUE(Answer(1));
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
    SettingsFile expected = kEveryKey;
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    expected.soundtrack = "NO";
    expected.posX = std::to_string((screen - 437) / 2);
    expected.posY = "10";
    EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(SettingsFileLines(expected)));
    EXPECT_FALSE(ReadWholeFile(WindowsFile("TARVOLT.INI.NEW"))) << "no temporary file is left";
}

TEST_F(SettingsAndLayouts, SpinnerArrowsClickedWithTheMouseStepTheSavedMinutes) {
    HWND panel = Start("Screen Saver", Title("SCREEN SAVER"));
    ASSERT_TRUE(panel);
    SetForegroundWindow(panel);
    ASSERT_TRUE(WaitUntil([panel] { return GetForegroundWindow() == panel; }))
        << "the panel does not come to the front";
    HWND spinner = Control(panel, qv::ID_MINUTES_SPIN);
    const RECT spin = WindowRect(spinner);
    const POINT up{(spin.left + spin.right) / 2, spin.top + 4}, down{(spin.left + spin.right) / 2, spin.bottom - 4};
    // Input from SendInput reaches the panel in its own time, after sent messages if need be: each
    // click is awaited by its effect before the next.
    for (const char* shown : {"06", "07", "08"}) {
        ASSERT_TRUE(ClickAt(up, spinner));
        ASSERT_TRUE(WaitUntil([&] { return ControlText(panel, qv::ID_MINUTES_BOX) == std::string(shown); }))
            << "an up click from " << Quoted(ControlText(panel, qv::ID_MINUTES_BOX).value_or("?")) << " should show "
            << shown << "; " << PointerReport(up);
    }
    ASSERT_TRUE(ClickAt(down, spinner));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(panel, qv::ID_MINUTES_BOX) == std::string("07"); }))
        << "05, three up and one down, shows " << Quoted(ControlText(panel, qv::ID_MINUTES_BOX).value_or("?")) << "; "
        << PointerReport(down);
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    ASSERT_TRUE(Answer(1));
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
    auto saved = ReadWholeFile(WindowsFile("TARVOLT.INI"));
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\r\nMINUTES TO WAIT = 07\r\n"), std::string::npos);
}

TEST_F(SettingsAndLayouts, ASaveThatCannotReplaceTheFileSaysSoAndKeepsThePanelOpen) {
    HWND panel = Start("", Title("MASTER CONTROL"));
    ASSERT_TRUE(panel);
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string before = *ReadWholeFile(path);
    // Another program reading the file without letting it be replaced; read-only for good measure.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    ASSERT_TRUE(Answer(1));  // Yes: the save fails
    HWND box = nullptr;
    for (DWORD waited = 0; waited < kWindowTimeoutMs && !box; waited += kPollMs) {
        HWND b = FindWindowA(qv::DialogWindowClass, nullptr);
        if (b && IsWindowVisible(b) && GetDlgItem(b, 102) == nullptr)
            box = b;  // the one-button message
        else
            Sleep(kPollMs);
    }
    ASSERT_TRUE(box) << "no message about the failed save";
    EXPECT_EQ(AnswerChoiceBox(box, 1),
              (std::vector<std::string>{"The settings file is marked read-only and was not saved.", path,
                                        "Your changes are still in the panel."}));
    ASSERT_TRUE(RoundTrips(panel));
    EXPECT_TRUE(process_->Running()) << "the panel stays open with its changes";
    EXPECT_EQ(ReadWholeFile(path), before);

    CloseHandle(reader);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    ASSERT_TRUE(Answer(1));  // still changed: the question comes again, and now the save goes through
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
    EXPECT_NE(ReadWholeFile(path)->find("PLAY SOUNDTRACK = NO"), std::string::npos);
}

}  // namespace
}  // namespace e2e
