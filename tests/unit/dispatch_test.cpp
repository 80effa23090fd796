// The command dispatcher: which action each panel command reaches.
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Sends single panel commands to the dispatcher on a simulated platform and checks the calls they
// log, the settings they change and what the panel shows. SetUp stands up a panel with a known
// video chosen, and Dispatched sends one command and hands back only the log lines it added. Tests
// that loop over cases call SetUp again for each one, so that a case starts from a new panel. The
// last test drops that panel and runs the whole program instead.
class Dispatch : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        State().settings.AnimationFile = "D:\\CLIPS\\SEA.MPG";  // read before the panel is built
        StandPanel("C:\\NETZEMO\\");
        memplat::PutFile("C:\\NETZEMO\\NET_ZEMO.HLP", "help");
        // Whatever box a command opens is answered with Esc.
        memplat::S().onIdle = [] {
            if (plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog)) memplat::Key(box, plat::VK_ESCAPE);
        };
    }
    // Dispatches the command as the event loop does and returns the log lines it produced.
    static Lines Dispatched(std::uint16_t id) {
        // Setting up may have logged lines of its own; the slice taken from this mark on leaves
        // them out.
        const size_t mark = memplat::S().log.size();
        plat::EventRecord command = PanelCommand(id);
        command.Kind = plat::EventKind::Command;
        qv::DispatchCommand(State(), command);
        return Lines(memplat::S().log.begin() + static_cast<long>(mark), memplat::S().log.end());
    }
    // A line shorter than the prefix does not match, and an empty list gives false.
    static bool HasLineStartingWith(const Lines& lines, const std::string& prefix) {
        for (const auto& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

// Each command in table order, with a call that only its action makes ("#": the panel's handle).
struct Row {
    std::uint16_t id;
    const char* evidence;
};
// The table serves as input and as a list of what must not happen, so no evidence may also begin a
// line that another command logs. That is why the three "Create Static ctl0" rows carry the text
// of the control.
const Row kRows[] = {
    {qv::ID_TEST, "Start C:\\NETZEMO\\QVSAVER.EXE TEST"},
    {qv::ID_TEST_STREAM, "Start C:\\NETZEMO\\QVPIPE.EXE C:\\NETZEMO\\test.xpg"},
    {qv::ID_STREAM_PREFS, "Start C:\\NETZEMO\\QVNTSCP.EXE #"},
    {qv::ID_PLAY, "Start C:\\NETZEMO\\QVPLAYER.EXE D:\\CLIPS\\SEA.MPG"},
    {qv::ID_HELP, "WinHelp panel C:\\NETZEMO\\NET_ZEMO.HLP 3"},
    {qv::ID_OPTIONS, "Create Static ctl0 \"OPTIONS:\""},
    {qv::ID_CALL_SAVER, "SetText panel \"NET ZEMO XXXXX - SCREEN SAVER\""},
    {qv::ID_CALL_PLAYER, "SetText panel \"NET ZEMO XXXXX - MULTIMEDIA PLAYER\""},
    {qv::ID_SELECT_VIDEO, "OpenFileDialog \"Select a Multimedia file\""},
    {qv::ID_PLAY_LOCATION, "Create Static ctl0 \"Video playback location:\""},
    {qv::ID_SYSTEM_MON, "Create Static ctl0 \"Digital Video can slow system processes.  The System\""},
    {qv::ID_SOUND_ROCKER, "Pictures ctl:sound_rocker 6,5"},
    {qv::ID_PASSWORD, "Create Dialog dialog \"Change Password\""},
    {qv::ID_SAVER_ROCKER, "Pictures ctl:saver_rocker 6,5"},
};

// The panel's handle is known only once SetUp has run, so it is filled in at comparison time. With
// a handle of 7, "QVNTSCP.EXE #" becomes "QVNTSCP.EXE 7".
std::string Evidence(const Row& r) {
    std::string e = r.evidence;
    if (size_t at = e.find('#'); at != std::string::npos) e.replace(at, 1, std::to_string(State().panel.window.value));
    return e;
}

TEST_F(Dispatch, EachCommandReachesItsActionAndNoOther) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << "id " << row.id);
        SetUp();
        const Lines lines = Dispatched(row.id);
        // Every row's evidence is looked for in the lines of this one command: it must be found
        // for the command itself and be absent for the other thirteen.
        for (const Row& other : kRows)
            EXPECT_EQ(HasLineStartingWith(lines, Evidence(other)), other.id == row.id) << Evidence(other);
    }
}

TEST_F(Dispatch, IdsOutsideTheTableDoNothing) {
    for (std::uint16_t id : {0, 181, 112, 205, 999}) {
        SCOPED_TRACE(id);
        SetUp();
        EXPECT_EQ(Dispatched(id), Lines{});
    }
}

TEST_F(Dispatch, TheMediaFileLabelShowsTheChosenNameInLowerCase) {
    // The label shows the file name alone, in lower case, while the stored setting keeps the whole
    // path as it was chosen. An empty choice means the dialog was cancelled, and then both stay as
    // SetUp left them.
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        const char* label;
        const char* stored;
    };
    const Case cases[] = {
        {"a file chosen", "D:\\CLIPS\\WAVES.AVI", "Media File is waves.avi", "D:\\CLIPS\\WAVES.AVI"},
        {"accented capitals", "D:\\CLIPS\\ÉTÉ.AVI", "Media File is été.avi", "D:\\CLIPS\\ÉTÉ.AVI"},
        // Every script, as the system lowers it: "Я" too, which lies outside the Latin-1 capitals.
        {"Cyrillic, Polish and Greek capitals", "D:\\ВИДЕО\\ЯЩИК ŁÓDŹ Ω.MPG", "Media File is ящик łódź ω.mpg",
         "D:\\ВИДЕО\\ЯЩИК ŁÓDŹ Ω.MPG"},
        {"Japanese, whose second bytes in code page 932 may be a backslash or a capital", "C:\\動画\\アニメ表示ソ.AVI",
         "Media File is アニメ表示ソ.avi", "C:\\動画\\アニメ表示ソ.AVI"},
        {"cancelled", std::nullopt, "Media File is sea.mpg", "D:\\CLIPS\\SEA.MPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.chosen) memplat::PutFile(*c.chosen, "video");
        memplat::S().openFileAnswer = [&c](const plat::OpenFileRequest&) { return c.chosen; };
        Dispatched(qv::ID_SELECT_VIDEO);
        EXPECT_EQ(memplat::FindControl(State().panel.window, qv::ID_MEDIA_FILE)->text, c.label);
        EXPECT_EQ(State().settings.AnimationFile, c.stored);
    }
}

TEST_F(Dispatch, RockersFlipBothWays) {
    struct Case {
        std::uint16_t id;
        qv::RockerState* state;
    };
    // These addresses are taken before the loop calls SetUp again, so the test relies on State()
    // remaining the same object throughout.
    const Case cases[] = {
        {qv::ID_SOUND_ROCKER, &State().settings.soundRockerState},
        {qv::ID_SAVER_ROCKER, &State().panel.saverRockerState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        Dispatched(c.id);
        EXPECT_EQ(*c.state, qv::RockerState::Off);
        Dispatched(c.id);
        EXPECT_EQ(*c.state, qv::RockerState::On);
        EXPECT_EQ(memplat::FindControl(State().panel.window, c.id)->pictures, "5,6") << "back to the on look";
    }
}

TEST_F(Dispatch, ThePasswordCommandStoresWhatTheBoxReturns) {
    // The step is queued before the command is sent, because the box has to be answered while
    // Dispatched is still running. The two entries differ only in letter case, yet the box accepts
    // them.
    memplat::Script({[] {
        plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog);
        memplat::Type(plat::GetDlgItem(box, 402), "secret");
        memplat::Type(plat::GetDlgItem(box, 403), "SECRET");
        memplat::ClickId(box, plat::IDOK);
    }});
    Dispatched(qv::ID_PASSWORD);
    EXPECT_EQ(State().settings.Password, "SECRET");
}

TEST_F(Dispatch, TheCloseButtonNeverReachesTheDispatcher) {
    // RunWith starts the program from the beginning, so the panel from SetUp is cleared away and a
    // settings file is put in place first.
    memplat::Reset();
    FreshState();
    memplat::PutFile("C:\\WINDOWS\\TARVOLT.INI", MinimalSettingsFile());
    EXPECT_EQ(RunWith("", {ClickPanel(qv::ID_PLAY), ClickPanel(qv::ID_CLOSE)}), 0);
    EXPECT_SEQUENCE(Lines({"Start", "Create Dialog", "Destroy panel"}),
                    ({"Start C:\\NETZEMO\\QVPLAYER.EXE ", "Destroy panel"}));
}

}  // namespace
