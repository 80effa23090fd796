// The settings file shared with other programs, under Wine: a file that another program holds open
// while the panel starts, and one that another program changes while the panel is open, are never
// replaced without a question; both answers do what they say.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr int kOverwrite = 1, kKeep = 2;

class SettingsFileGuard : public PanelTest {
protected:
    // Waits for the panel's next choice box, answers it with button n and returns its lines.
    std::vector<std::string> Answer(int n) {
        HWND box = WaitForChoiceBoxOf(process_ ? process_->Pid() : 0);
        if (!box) {
            ADD_FAILURE() << "no choice box appeared";
            return {};
        }
        return AnswerChoiceBox(box, n);
    }
    // Changes a setting, closes, says "Yes" and answers the question before the save with n.
    std::vector<std::string> SaveAnswering(HWND panel, int n) {
        EXPECT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        EXPECT_EQ(Answer(1), (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
        std::vector<std::string> lines = Answer(n);
        EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
        return lines;
    }
};

TEST_F(SettingsFileGuard, AFileHeldOpenAtStartIsToldAndReplacedOnlyWhenTheUserSaysSo) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string file = CrLfLines(SettingsFileLines());
    for (int answer : {kKeep, kOverwrite}) {
        SCOPED_TRACE(answer == kKeep ? "keep" : "overwrite");
        ASSERT_TRUE(WriteWholeFile(path, file));
        // Another program holds the file open without sharing it until the panel has said so.
        HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        process_ = StartPanel();
        ASSERT_TRUE(process_);
        EXPECT_EQ(Answer(1), (std::vector<std::string>{"The settings file could not be read.", path,
                                                       "The panel shows the default settings."}));
        CloseHandle(holder);
        HWND panel = nullptr;
        ASSERT_TRUE(WaitForPanel(MasterControlTitle(), &panel, process_->Pid()));
        EXPECT_EQ(SaveAnswering(panel, answer),
                  (std::vector<std::string>{"The settings file could not be read when the panel started.", path,
                                            "Overwrite it with the panel's settings?"}));
        const std::optional<std::string> after = ReadWholeFile(path);
        ASSERT_TRUE(after);
        if (answer == kKeep) {
            EXPECT_EQ(*after, file);
        } else {
            EXPECT_NE(after->find("\r\nPLAY SOUNDTRACK = NO\r\n"), std::string::npos);
            EXPECT_NE(after->find("\r\nPASSWORD = \r\n"), std::string::npos) << "the defaults, as the user was told";
        }
        EndStartedProcesses();
    }
}

TEST_F(SettingsFileGuard, AFileChangedWhileThePanelIsOpenIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string changed = CrLfLines(SettingsFileLines({.password = "CHANGED"})) + "ADDED BY HAND = 1\r\n";
    for (int answer : {kKeep, kOverwrite}) {
        SCOPED_TRACE(answer == kKeep ? "keep" : "overwrite");
        ASSERT_TRUE(WriteWholeFile(path, CrLfLines(SettingsFileLines())));
        process_ = StartPanel();
        ASSERT_TRUE(process_);
        HWND panel = nullptr;
        ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &panel, process_->Pid()));
        ASSERT_TRUE(WriteWholeFile(path, changed));
        EXPECT_EQ(SaveAnswering(panel, answer),
                  (std::vector<std::string>{"Another program has changed the settings file.", path,
                                            "Overwrite it with the panel's settings?"}));
        const std::optional<std::string> after = ReadWholeFile(path);
        ASSERT_TRUE(after);
        if (answer == kKeep) {
            EXPECT_EQ(*after, changed);
        } else {
            EXPECT_NE(after->find("\r\nPLAY SOUNDTRACK = NO\r\n"), std::string::npos);
            EXPECT_NE(after->find("\r\nPASSWORD = SECRET\r\n"), std::string::npos) << "the panel's settings";
        }
        EndStartedProcesses();
    }
}

using SettingsFileLinks = SettingsFileGuard;

// A temporary file left from an earlier save that is a link to another file: the save neither writes
// through it nor moves or deletes it (under Wine either would reach the other file), and the other file
// keeps its content.
TEST_F(SettingsFileLinks, ALeftoverTemporaryFileThatIsALinkIsNeverFollowed) {
    const std::string path = WindowsFile("TARVOLT.INI"), temporary = path + ".NEW";
    const std::string other = WindowsFile("QV_OTHER.INI"), otherBytes = "[windows]\r\nRun=C:\\OTHER.EXE\r\n";
    ASSERT_TRUE(WriteWholeFile(other, otherBytes));
    ASSERT_TRUE(WriteWholeFile(path, CrLfLines(SettingsFileLines())));
    ASSERT_TRUE(MakeSymbolicLink(other, temporary));
    process_ = StartPanel();
    ASSERT_TRUE(process_);
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &panel, process_->Pid()));
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    EXPECT_EQ(Answer(1), (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
    EXPECT_EQ(ReadWholeFile(other), otherBytes) << "the file the link led to is untouched";
    EXPECT_EQ(ReadWholeFile(path), CrLfLines(SettingsFileLines({.soundtrack = "NO"})));
    EXPECT_EQ(ReadWholeFile(temporary), otherBytes) << "the link is left as it was";
    EXPECT_FALSE(ReadWholeFile(path + ".NE1")) << "no temporary file of the save is left";
    // The saved file is a file of its own, not a way into the other one.
    ASSERT_TRUE(WriteWholeFile(path, "probe"));
    EXPECT_EQ(ReadWholeFile(other), otherBytes);
    EXPECT_TRUE(RemoveSymbolicLink(temporary));
    EXPECT_TRUE(WaitUntil([&] { return !ReadWholeFile(temporary); }));
    EXPECT_EQ(ReadWholeFile(other), otherBytes);
    RemoveFile(other);
}

// A settings file that is a link to the real one: the save replaces the real file, beside itself, and
// the link stays a link.
TEST_F(SettingsFileLinks, ASettingsFileThatIsALinkStaysOne) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string directory = std::string(kPanelDirectory) + "\\SETTINGS", real = directory + "\\REAL.INI";
    CreateDirectoryA(directory.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(real, CrLfLines(SettingsFileLines())));
    ASSERT_TRUE(MakeSymbolicLink(real, path));
    process_ = StartPanel();
    ASSERT_TRUE(process_);
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &panel, process_->Pid()));
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    EXPECT_EQ(Answer(1), (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
    const std::string saved = CrLfLines(SettingsFileLines({.soundtrack = "NO"}));
    EXPECT_EQ(ReadWholeFile(real), saved) << "the real file holds the save";
    EXPECT_EQ(ReadWholeFile(path), saved);
    EXPECT_FALSE(ReadWholeFile(real + ".NEW")) << "no temporary file is left";
    EXPECT_FALSE(ReadWholeFile(path + ".NEW"));
    // Still one file under two names: what is written to the real one shows through the link.
    EXPECT_TRUE(StillALinkThenRemoved(real, path));
}

using SettingsFileEncoding = SettingsFileGuard;

// A file saved by an editor as Unicode is read as the same settings, and saved in its encoding.
TEST_F(SettingsFileEncoding, AUnicodeFileWithAByteOrderMarkIsReadAndSavedInItsEncoding) {
    const std::string path = WindowsFile("TARVOLT.INI");
    // The ASCII text in each encoding, its byte-order mark first.
    auto encoded = [](const std::string& ascii, int encoding) {
        std::string out = encoding == 0 ? "\xFF\xFE" : encoding == 1 ? "\xFE\xFF" : "\xEF\xBB\xBF";
        for (char c : ascii) {
            if (encoding == 0) out += {c, '\0'};
            if (encoding == 1) out += {'\0', c};
            if (encoding == 2) out += c;
        }
        return out;
    };
    const char* const names[] = {"UTF-16, little-endian", "UTF-16, big-endian", "UTF-8"};
    for (int encoding : {0, 1, 2}) {
        SCOPED_TRACE(names[encoding]);
        ASSERT_TRUE(WriteWholeFile(path, encoded(CrLfLines(SettingsFileLines({.minutesToWait = "07"})), encoding)));
        process_ = StartPanel();
        ASSERT_TRUE(process_);
        HWND panel = nullptr;
        ASSERT_TRUE(WaitForPanel("NET ZEMO 2.0 - MASTER CONTROL", &panel, process_->Pid()));
        EXPECT_EQ(ControlText(panel, qv::ID_MINUTES_BOX), "07");
        EXPECT_EQ(ControlText(panel, qv::ID_MEDIA_FILE), "Media File is intro.avi");
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        EXPECT_EQ(Answer(1), (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
        ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
        EXPECT_EQ(ReadWholeFile(path),
                  encoded(CrLfLines(SettingsFileLines({.minutesToWait = "07", .soundtrack = "NO"})), encoding));
        EndStartedProcesses();
    }
}

}  // namespace
}  // namespace e2e
