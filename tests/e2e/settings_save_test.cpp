// The save of the settings files under Wine, where running as root lets any write through: a file
// marked read-only is never replaced, a file another program holds open is said to be in use (not
// changed) with "Try again" and a way back, and a settings file that is a link to a file not there yet
// gets that file written and stays a link; a Unicode file keeps every character.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;
const Lines kQuestion = {"You have made changes.", "Do you wish to save them?"};

class SettingsFileSave : public PanelTest {
protected:
    void TearDown() override {
        // A file left read-only could not be deleted by the next test's set-up.
        for (const std::string& path : readOnly_) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        PanelTest::TearDown();
    }
    bool MarkReadOnly(const std::string& path) {
        readOnly_.push_back(path);
        return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
    }
    static bool IsReadOnly(const std::string& path) {
        const DWORD a = GetFileAttributesA(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
    }
    // The panel's next choice box, waited for.
    HWND Box() { return WaitForChoiceBoxOf(process_->Pid()); }
    // Starts the panel on the standard settings file and waits for it.
    HWND StartOnSettings() {
        process_ = StartPanel();
        HWND panel = nullptr;
        if (!process_ || !WaitForPanel(MasterControlTitle(kVersion), &panel, process_->Pid())) return nullptr;
        return panel;
    }
    // Flips the Sound rocker, closes and says "Yes".
    void ChangeCloseAndSave(HWND panel) {
        EXPECT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND box = Box();
        ASSERT_TRUE(box);
        EXPECT_EQ(AnswerChoiceBox(box, 1), kQuestion);
    }
    // Reads the open box, leaves it with Esc and waits for it to go.
    Lines LeaveWithEscape() {
        HWND box = Box();
        if (!box) {
            ADD_FAILURE() << "no choice box appeared";
            return {};
        }
        const Lines lines = ChoiceBoxLines(box);
        EXPECT_TRUE(PressEscape(box));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); })) << "Esc left the box open";
        return lines;
    }
    // Closes the panel, which asks again since it kept its changes, and answers "No".
    void CloseDiscarding(HWND panel) {
        EXPECT_TRUE(IsWindow(panel)) << "the panel stayed open";
        EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND box = Box();
        ASSERT_TRUE(box);
        EXPECT_EQ(AnswerChoiceBox(box, 2), kQuestion) << "the changes were still there";
        EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
    }

    std::vector<std::string> readOnly_;
};

// The save at close and the saver's test save: refused, told, the file and its mark left as they were.
TEST_F(SettingsFileSave, AFileMarkedReadOnlyIsNeverReplaced) {
    const std::string settings = WindowsFile("TARVOLT.INI"), test = WindowsFile("QV_TEST.INI");
    const std::string bytes = CrLfLines(SettingsFileLines()), testBytes = "old test settings\r\n";
    const std::string why = "The settings file is marked read-only and was not saved.";
    const std::string kept = "Your changes are still in the panel.";
    ASSERT_TRUE(WriteWholeFile(settings, bytes));
    ASSERT_TRUE(WriteWholeFile(test, testBytes));
    ASSERT_TRUE(MarkReadOnly(settings));
    ASSERT_TRUE(MarkReadOnly(test));
    HWND panel = StartOnSettings();
    ASSERT_TRUE(panel);

    ASSERT_TRUE(PostCommand(panel, qv::ID_TEST));
    EXPECT_EQ(LeaveWithEscape(), (Lines{why, test, kept}));
    EXPECT_EQ(ReadWholeFile(test), testBytes);
    EXPECT_TRUE(IsReadOnly(test)) << "the test file keeps its mark";

    ChangeCloseAndSave(panel);
    EXPECT_EQ(LeaveWithEscape(), (Lines{why, settings, kept}));
    CloseDiscarding(panel);
    EXPECT_EQ(ReadWholeFile(settings), bytes);
    EXPECT_TRUE(IsReadOnly(settings)) << "the settings file keeps its mark";
}

// Held open by another program that shares reading only: "in use", never "changed"; Esc goes back to
// the panel, and "Try again" once the other program has let go saves.
TEST_F(SettingsFileSave, AFileHeldOpenAtTheSaveIsInUseAndSavedOnTryAgain) {
    const std::string path = WindowsFile("TARVOLT.INI"), bytes = CrLfLines(SettingsFileLines());
    const Lines inUse = {"Another program is using the settings file.", path, "Close that program, then try again."};
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    HWND panel = StartOnSettings();
    ASSERT_TRUE(panel);
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    ChangeCloseAndSave(panel);
    EXPECT_EQ(LeaveWithEscape(), inUse);
    EXPECT_TRUE(IsWindow(panel)) << "the panel stayed open";
    EXPECT_EQ(ReadWholeFile(path), bytes);

    EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND box = Box();
    ASSERT_TRUE(box);
    EXPECT_EQ(AnswerChoiceBox(box, 1), kQuestion) << "the changes were still there";
    box = Box();
    ASSERT_TRUE(box);
    CloseHandle(holder);
    EXPECT_EQ(AnswerChoiceBox(box, 1), inUse) << "answered \"Try again\"";
    EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
    EXPECT_EQ(ReadWholeFile(path), CrLfLines(SettingsFileLines({.soundtrack = "NO"})));
}

// Changed by another program while the panel is open: Esc at the question goes back to the panel with
// its changes and writes nothing; the other program's version stays.
TEST_F(SettingsFileSave, EscAtTheQuestionAboutAChangedFileGoesBackToThePanel) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string changed = CrLfLines(SettingsFileLines({.password = "CHANGED"}));
    ASSERT_TRUE(WriteWholeFile(path, CrLfLines(SettingsFileLines())));
    HWND panel = StartOnSettings();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(WriteWholeFile(path, changed));
    ChangeCloseAndSave(panel);
    EXPECT_EQ(LeaveWithEscape(), (Lines{"Another program has changed the settings file.", path,
                                        "Overwrite it with the panel's settings?"}));
    CloseDiscarding(panel);
    EXPECT_EQ(ReadWholeFile(path), changed);
}

// A settings file that is a link to a file that does not exist yet: the save writes that file, and
// the settings file is still the link.
TEST_F(SettingsFileSave, ALinkToAMissingFileGetsThatFileWrittenAndStaysALink) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string real = std::string(kPanelDirectory) + "\\SETTINGS\\REAL.INI";
    ASSERT_TRUE(MakeLinkToMissingFile(real, path)) << "the link leads nowhere";

    process_ = StartPanel();
    ASSERT_TRUE(process_);
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel(MasterControlTitle(), &panel, process_->Pid()));
    ChangeCloseAndSave(panel);
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";

    const std::optional<std::string> saved = ReadWholeFile(real);
    ASSERT_TRUE(saved) << "the file the link leads to was written";
    EXPECT_NE(saved->find("\r\nPLAY SOUNDTRACK = NO\r\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), saved);
    EXPECT_FALSE(ReadWholeFile(real + ".NEW")) << "no temporary file is left";
    EXPECT_FALSE(ReadWholeFile(path + ".NEW"));
    EXPECT_TRUE(StillALinkThenRemoved(real, path));
}

// A Unicode file whose video path the ANSI code page cannot hold: the panel shows "?" for what it
// lacks (never a look-alike: Ł is no L), and a save that only flipped Sound gives back every character.
TEST_F(SettingsFileSave, AUnicodeFileLosesNoCharacter) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::wstring video = L"C:\\\u0412\u0438\u0434\u0435\u043E\\\u65E5\u672C\u8A9E \u0141\u00D3D\u0179.mpg";
    // The standard file with `soundtrack`, the video path put in, as UTF-16 text.
    auto text = [&](const char* soundtrack) {
        const std::string ascii = CrLfLines(SettingsFileLines({.animationFile = "@", .soundtrack = soundtrack}));
        std::wstring wide(ascii.begin(), ascii.end());
        return wide.replace(wide.find(L'@'), 1, video);
    };
    auto utf16 = [](const std::wstring& t) {
        return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(wchar_t));
    };
    auto utf8 = [](const std::wstring& t) {
        const int n =
            WideCharToMultiByte(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), out.data(), n, nullptr, nullptr);
        return "\xEF\xBB\xBF" + out;
    };
    for (bool sixteen : {true, false}) {
        SCOPED_TRACE(sixteen ? "UTF-16" : "UTF-8");
        auto bytes = [&](const char* soundtrack) { return sixteen ? utf16(text(soundtrack)) : utf8(text(soundtrack)); };
        ASSERT_TRUE(WriteWholeFile(path, bytes("YES")));
        HWND panel = StartOnSettings();
        ASSERT_TRUE(panel);
        // The label shows every character, read as the wide text it is.
        wchar_t label[128] = {};
        SendMessageTimeoutW(Control(panel, qv::ID_MEDIA_FILE), WM_GETTEXT, std::size(label),
                            reinterpret_cast<LPARAM>(label), SMTO_ABORTIFHUNG, 2000, nullptr);
        EXPECT_EQ(std::wstring(label), L"Media File is \u65E5\u672C\u8A9E \u0142\u00F3d\u017A.mpg");
        ChangeCloseAndSave(panel);
        ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
        EXPECT_EQ(ReadWholeFile(path), bytes("NO"));
        EndStartedProcesses();
    }
}

}  // namespace
}  // namespace e2e
