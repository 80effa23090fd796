// Names in every script, end to end, under the code page that the test runs in (1252, 1251 or 932:
// ctest runs this program once under each, Wine taking the code page from LANG): the media label,
// Play, the partner program, the video dialog and its start folder, a save, the Saver's Run entry, with
// a UTF-16 settings file and an ANSI one in the code page's own bytes. The names are Cyrillic,
// Japanese (whose second bytes may be 0x5C, the backslash, or a capital) and Polish.
#include "tests/e2e/e2e_support.h"

#include <string>
#include <vector>

namespace e2e {
namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}
std::string Utf8(const std::wstring& wide) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}
// The UTF-8 text in the code page that this run has; nothing when it cannot hold a character.
std::optional<std::string> InCodePage(const std::string& utf8) {
    const std::wstring wide = Wide(utf8);
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                      0, nullptr, &lost);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, &lost);
    if (lost) return std::nullopt;
    return out;
}
std::string Utf16File(const std::string& utf8) {
    const std::wstring wide = Wide(utf8);
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}
// A control's text as the wide text it is, in UTF-8.
std::string WideText(HWND w) {
    wchar_t text[512] = {};
    if (!SendMessageTimeoutW(w, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                             nullptr))
        return "(no answer)";
    return Utf8(text);
}
std::optional<std::string> ReadBytes(const std::string& path) {
    HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    CloseHandle(f);
    return bytes;
}
// The short form of an existing file's path, in UTF-8.
std::string ShortPath(const std::string& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(Wide(path).c_str(), buffer, MAX_PATH);
    return Utf8(std::wstring(buffer, n));
}

constexpr const char* kPlayer = "C:\\NETZEMO\\QVPLAYER.EXE";
constexpr const char* kPartner = "C:\\NETZEMO\\VANTREL.EXE";
constexpr const char* kPartnerTitle = "Vantrel Multimedia";
constexpr int kFileNameBoxId = 0x47C;  // the open-file dialog's file name box

// A name of this run's code page in an ANSI file: the video, the label it gives, and a second file in
// its folder that the dialog finds by its bare name.
struct AnsiCase {
    const char* video;
    const char* label;
    const char* neighbour;
};
// Each case fails with an ANSI panel: Œ and Я are no capitals of its lower-casing rule, a 932 trail
// byte is taken for a backslash (ソ, 表) or lower-cased (ア becomes ヂ).
std::vector<AnsiCase> AnsiCases() {
    switch (GetACP()) {
        case 1251: return {{"C:\\QVNAMES\\Видео\\ЯЩИК.avi", "Media File is ящик.avi", "МОРЕ.avi"}};
        case 932:
            return {{"C:\\QVNAMES\\動画\\アニメ表示ソ.avi", "Media File is アニメ表示ソ.avi", "アニメ.avi"},
                    {"C:\\QVNAMES\\動画\\ソフト\\表示.avi", "Media File is 表示.avi", "ソフト表.avi"}};
        default: return {{"C:\\QVNAMES\\FÊTE\\ŒUVRE.mpg", "Media File is œuvre.mpg", "ÉTÉ.mpg"}};
    }
}

class NamesInEveryScript : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        log_ = Utf8(temp) + "qvbox_e2e_names.log";
        SetEnvironmentVariableW(L"QV_SIBLING_LOG", Wide(log_).c_str());
        DeleteFileW(Wide(log_).c_str());
    }
    void TearDown() override {
        EndSiblings();
        EndStartedProcesses();
        SetEnvironmentVariableW(L"QV_SIBLING_LOG", nullptr);
        DeleteFileW(Wide(log_).c_str());
        for (auto f = files_.rbegin(); f != files_.rend(); ++f) DeleteFileW(Wide(*f).c_str());
        for (auto d = folders_.rbegin(); d != folders_.rend(); ++d) RemoveDirectoryW(Wide(*d).c_str());
        PanelTest::TearDown();
    }

    // Makes the file, and its folders, for the test's time.
    void MakeFile(const std::string& path) {
        for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1)) {
            const std::string folder = path.substr(0, i);
            if (CreateDirectoryW(Wide(folder).c_str(), nullptr)) folders_.push_back(folder);
        }
        HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << "cannot make " << path;
        CloseHandle(f);
        files_.push_back(path);
    }
    // Writes TARVOLT.INI with these bytes and starts the panel in `layout`.
    HWND StartOn(const std::string& bytes, const std::string& layout, const std::string& titleEnd) {
        if (!WriteWholeFile(WindowsFile("TARVOLT.INI"), bytes)) return nullptr;
        process_ = StartPanel(layout);
        HWND panel = nullptr;
        if (!process_ || !WaitForPanel(std::string("NET ZEMO ") + kVersion + " - " + titleEnd, &panel, process_->Pid()))
            return nullptr;
        return panel;
    }
    std::string Log() { return ReadBytes(log_).value_or(""); }
    // Waits until the program has logged its command line, and gives it.
    std::string LoggedLine(const std::string& program) {
        std::string line;
        WaitUntil([&] {
            const std::string log = Log();
            for (size_t at = 0; at < log.size();) {
                const size_t end = log.find('\n', at);
                if (end == std::string::npos) break;
                const std::string l = log.substr(at, end - at);
                if (l.rfind(program, 0) == 0) line = l;
                at = end + 1;
            }
            return !line.empty();
        });
        return line;
    }
    // Ends the stand-ins that the panel started, by their windows.
    void EndSiblings() {
        for (const char* title : {kPlayerTitle, kPartnerTitle, kSaverTitle})
            for (HWND w : TopLevelWindows(title)) {
                const DWORD pid = WindowProcess(w);
                PostMessageW(w, WM_CLOSE, 0, 0);
                HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
                if (p && WaitForSingleObject(p, kExitTimeoutMs) != WAIT_OBJECT_0) TerminateProcess(p, 1);
                if (p) CloseHandle(p);
            }
    }
    // Play and the partner program get the video as written.
    void PlayAndPartner(HWND panel, const std::string& video) {
        DeleteFileW(Wide(log_).c_str());
        ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY));
        EXPECT_EQ(LoggedLine(kPlayer), std::string(kPlayer) + " " + video);
        ASSERT_TRUE(PostCommand(panel, qv::ID_OPTIONS));
        HWND options = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(options) << "no options box";
        AnswerChoiceBox(options, 3);  // "V_antrel"
        EXPECT_EQ(LoggedLine(kPartner), std::string(kPartner) + " " + video);
        EndSiblings();
    }
    // Chooses `name` in the video dialog by its bare name, which the dialog finds in the folder it
    // starts in, and waits for the label.
    void ChooseInDialog(HWND panel, const std::string& name, const std::string& label) {
        ASSERT_TRUE(PostCommand(panel, qv::ID_SELECT_VIDEO));
        HWND dialog = WaitForWindow(kFileDialogTitle, process_->Pid());
        ASSERT_TRUE(dialog) << "no open-file dialog";
        const std::wstring typed = Wide(name);
        ASSERT_TRUE(SendMessageTimeoutW(GetDlgItem(dialog, kFileNameBoxId), WM_SETTEXT, 0,
                                        reinterpret_cast<LPARAM>(typed.c_str()), SMTO_ABORTIFHUNG, 2000, nullptr));
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([dialog] { return !IsWindow(dialog); })) << "the dialog stays open";
        EXPECT_TRUE(WaitUntil([&] { return WideText(Control(panel, qv::ID_MEDIA_FILE)) == label; }))
            << "the label reads " << WideText(Control(panel, qv::ID_MEDIA_FILE));
    }
    // Closes with "Yes" and waits for the panel to end.
    void CloseSaving(HWND panel) {
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND question = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(question) << "no close question";
        AnswerChoiceBox(question, 1);
        ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
    }

    std::string log_;
    std::vector<std::string> files_, folders_;
};

std::string Settings(const std::string& saverPath, const std::string& video, const char* soundtrack = "YES") {
    return CrLfLines(SettingsFileLines({.saverPath = saverPath, .animationFile = video, .soundtrack = soundtrack}));
}

// A UTF-16 file whose video no code page holds whole.
TEST_F(NamesInEveryScript, AUnicodeFileShowsPlaysChoosesAndSavesEveryCharacter) {
    const std::string video = "C:\\QVNAMES\\Видео\\Łódź 動画 фильм.mpg", chosen = "море Ł.mpg";
    MakeFile(video);
    MakeFile("C:\\QVNAMES\\Видео\\" + chosen);
    HWND panel = StartOn(Utf16File(Settings("C:\\NETZEMO\\", video)), "Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    EXPECT_EQ(WideText(Control(panel, qv::ID_MEDIA_FILE)), "Media File is łódź 動画 фильм.mpg");
    PlayAndPartner(panel, video);
    // The dialog starts in the video's folder, where the bare name is found.
    ChooseInDialog(panel, chosen, "Media File is море ł.mpg");
    CloseSaving(panel);
    EXPECT_EQ(ReadBytes(WindowsFile("TARVOLT.INI")),
              Utf16File(Settings("C:\\NETZEMO\\", "C:\\QVNAMES\\Видео\\" + chosen)));
}

// An ANSI file in this run's code page: every name as written, and what was not changed byte for byte.
TEST_F(NamesInEveryScript, AnAnsiFileInTheCodePageShowsPlaysChoosesAndSavesItsNames) {
    for (const AnsiCase& c : AnsiCases()) {
        SCOPED_TRACE(c.video);
        const std::string video = c.video, folder = video.substr(0, video.rfind('\\') + 1);
        MakeFile(video);
        MakeFile(folder + c.neighbour);
        const std::optional<std::string> ansiVideo = InCodePage(video),
                                         ansiNeighbour = InCodePage(folder + c.neighbour);
        ASSERT_TRUE(ansiVideo && ansiNeighbour);
        HWND panel = StartOn(Settings("C:\\NETZEMO\\", *ansiVideo), "Screen Saver", "SCREEN SAVER");
        ASSERT_TRUE(panel);
        EXPECT_EQ(WideText(Control(panel, qv::ID_MEDIA_FILE)), c.label);
        PlayAndPartner(panel, video);

        // Only the Sound rocker: the file comes back byte for byte but that line.
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        CloseSaving(panel);
        EXPECT_EQ(ReadBytes(WindowsFile("TARVOLT.INI")), Settings("C:\\NETZEMO\\", *ansiVideo, "NO"));
        EndStartedProcesses();

        // A video chosen in the folder the dialog starts in is saved in the code page.
        panel = StartOn(Settings("C:\\NETZEMO\\", *ansiVideo), "Screen Saver", "SCREEN SAVER");
        ASSERT_TRUE(panel);
        ChooseInDialog(panel, c.neighbour, "Media File is " + Utf8(std::wstring(CharLowerW(Wide(c.neighbour).data()))));
        CloseSaving(panel);
        EXPECT_EQ(ReadBytes(WindowsFile("TARVOLT.INI")), Settings("C:\\NETZEMO\\", *ansiNeighbour));
        EndStartedProcesses();
    }
}

// A chosen video that the code page cannot hold goes into an ANSI file as its short form, which still
// leads to it.
TEST_F(NamesInEveryScript, AChosenVideoTheCodePageCannotHoldIsSavedAsItsShortForm) {
    const std::string folder = "C:\\QVNAMES\\VIDEOS\\", chosen = "Łódź 日本.mpg";
    ASSERT_FALSE(InCodePage(chosen)) << "no code page of the test holds the name";
    MakeFile(folder + "A.MPG");
    MakeFile(folder + chosen);
    HWND panel = StartOn(Settings("C:\\NETZEMO\\", folder + "A.MPG"), "Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    ChooseInDialog(panel, chosen, "Media File is łódź 日本.mpg");
    CloseSaving(panel);
    const std::string shortPath = ShortPath(folder + chosen);
    ASSERT_TRUE(InCodePage(shortPath)) << shortPath;
    EXPECT_EQ(ReadBytes(WindowsFile("TARVOLT.INI")), Settings("C:\\NETZEMO\\", shortPath));
}

// The Saver switched on from a program directory with Cyrillic in it: the saver gets its path as
// written, and Run an entry Windows can start (the short form where the code page cannot hold it).
TEST_F(NamesInEveryScript, TheSaverStartsFromItsDirectoryAndRunGetsAnEntryWindowsCanStart) {
    const std::string directory = "C:\\QVNAMES\\Программы\\", saver = directory + "QVSAVER.EXE";
    MakeFile(saver);
    ASSERT_TRUE(CopyFileW(L"C:\\NETZEMO\\QVSAVER.EXE", Wide(saver).c_str(), FALSE));
    SetWinIniValue("Run", "");
    HWND panel = StartOn(Utf16File(Settings(directory, "C:\\VIDEOS\\INTRO.AVI")), "Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
    DeleteFileW(Wide(log_).c_str());
    CloseSaving(panel);
    EXPECT_EQ(LoggedLine(saver), saver + " ");
    wchar_t run[1024] = {};
    GetProfileStringW(L"windows", L"Run", L"", run, static_cast<DWORD>(std::size(run)));
    EXPECT_EQ(Utf8(run), InCodePage(saver) ? saver : ShortPath(saver));
    EndSiblings();
    SetWinIniValue("Run", "");
}

// A typed password that an ANSI file cannot hold (and that has no short form, being no path): the
// panel says so at the save, before anything is written, and keeps its changes.
TEST_F(NamesInEveryScript, ATypedPasswordTheFileCannotHoldIsToldBeforeAnythingIsWritten) {
    const std::string settings = CrLfLines(SettingsFileLines({.usePassword = "NO", .password = ""}));
    HWND panel = StartOn(settings, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
    HWND box = WaitForWindow("Change Password", process_->Pid());
    ASSERT_TRUE(box) << "no password box";
    ASSERT_TRUE(WaitUntil([box] { return GetDlgItem(box, qv::ID_RETYPE_PASSWORD) != nullptr; }));
    const std::wstring typed = Wide("łódź");
    for (int id : {qv::ID_NEW_PASSWORD, qv::ID_RETYPE_PASSWORD})
        ASSERT_TRUE(SendMessageTimeoutW(GetDlgItem(box, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()),
                                        SMTO_ABORTIFHUNG, 2000, nullptr));
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "the box stays open";

    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND question = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(question) << "no close question";
    AnswerChoiceBox(question, 1);  // "Yes"
    HWND told = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(told) << "the save was not refused";
    EXPECT_EQ(AnswerChoiceBox(told, 1),
              (std::vector<std::string>{"The setting PASSWORD holds a character that the settings file's encoding "
                                        "cannot hold.",
                                        WindowsFile("TARVOLT.INI"),
                                        "Nothing was written. Your changes are still in the panel."}));
    EXPECT_TRUE(RoundTrips(panel)) << "the panel stays open";
    EXPECT_EQ(ReadBytes(WindowsFile("TARVOLT.INI")), settings) << "nothing was written";
}

}  // namespace
}  // namespace e2e
