// Starting the panel again while it runs, with another program's window in the foreground, as a
// person does who cannot find the panel: an idle panel hands over to the new copy; one with unsaved
// changes asks its close question in front first, and the new copy takes over after Yes or No only;
// one with a box open brings that box to the front with the keyboard in it and stays, and the new
// copy ends without touching anything (the running saver included).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

const std::vector<std::string> kQuestion = {"You have made changes.", "Do you wish to save them?"};

std::string Title() {
    return MasterControlTitle(kVersion);
}

// The panels on the screen: the windows with the panel's title and class (its boxes share the title).
std::vector<HWND> Panels() {
    std::vector<HWND> panels;
    for (HWND w : TopLevelWindows(Title())) {
        char name[32] = {};
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) == qv::PanelWindowClass) panels.push_back(w);
    }
    return panels;
}

// The visible top-level window of process `pid` other than `panel` whose title is `title` (any when
// empty), waited for.
HWND WaitForBoxOf(DWORD pid, HWND panel, const std::string& title = "") {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND w : VisibleWindowsOf(pid))
            if (w != panel && (title.empty() || WindowTitle(w) == title)) found = w;
        return found != nullptr;
    });
    return found;
}

// Whether `w` is the foreground window and the keyboard focus is in it.
bool InFrontWithTheKeyboard(HWND w) {
    if (GetForegroundWindow() != w) return false;
    HWND focus = FocusedWindowOf(w);
    return focus && (focus == w || IsChild(w, focus));
}

std::string ForegroundReport() {
    HWND f = GetForegroundWindow();
    return "the foreground is " + Quoted(f ? WindowTitle(f) : "(none)") + " of process " +
           std::to_string(f ? WindowProcess(f) : 0);
}

class SecondStart : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
        first_ = StartPanel();
        ASSERT_TRUE(first_);
        ASSERT_TRUE(WaitForPanel(Title(), &a_, first_->Pid()));
    }
    void TearDown() override {
        other_.reset();
        PanelTest::TearDown();
    }

    // Another program's window comes to the foreground, as when the person works elsewhere.
    void PutAnotherWindowInFront() {
        const std::string player = std::string(kPanelDirectory) + "\\QVPLAYER.EXE";
        other_ = StartProcess(player, player, kPanelDirectory);
        ASSERT_TRUE(other_);
        HWND w = WaitForWindow(kPlayerTitle, other_->Pid());
        ASSERT_TRUE(w);
        ASSERT_TRUE(WaitUntil([w] {
            SetForegroundWindow(w);
            return GetForegroundWindow() == w;
        })) << ForegroundReport();
    }

    ChildProcess* StartSecond() {
        ChildProcess* b = StartPanel();
        EXPECT_TRUE(b);
        return b;
    }

    // The new copy ended without a panel of its own and the first one is the only panel.
    void ExpectSecondEndedAndFirstStays(ChildProcess* second) {
        EXPECT_TRUE(second->WaitForExit(kWindowTimeoutMs)) << "the new copy still runs";
        if (!second->Running()) {
            EXPECT_EQ(second->ExitCode(), 0u);
        }
        EXPECT_TRUE(first_->Running()) << "the running panel ended";
        EXPECT_EQ(Panels(), std::vector<HWND>{a_});
    }

    // The new copy's panel is up, ready, in front, and the only one; the first copy ended cleanly.
    void ExpectSecondTookOver(ChildProcess* second) {
        EXPECT_TRUE(first_->WaitForExit(kWindowTimeoutMs)) << "the running panel did not yield";
        HWND b = nullptr;
        EXPECT_TRUE(WaitForPanel(Title(), &b, second->Pid()));
        EXPECT_EQ(Panels().size(), 1u);
        if (!first_->Running()) {
            EXPECT_EQ(first_->ExitCode(), 0u);
        }
        if (b) {
            EXPECT_TRUE(WaitUntil([b] { return InFrontWithTheKeyboard(b); })) << ForegroundReport();
        }
    }

    bool SavedWithoutSound() {
        return ReadWholeFile(WindowsFile("TARVOLT.INI")).value_or("").find("PLAY SOUNDTRACK = NO") != std::string::npos;
    }

    ChildProcess* first_ = nullptr;
    HWND a_ = nullptr;
    std::unique_ptr<ChildProcess> other_;
};

TEST_F(SecondStart, AnIdlePanelHandsOverToTheNewCopy) {
    PutAnotherWindowInFront();
    ChildProcess* second = StartSecond();
    ASSERT_TRUE(second);
    ExpectSecondTookOver(second);
    EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), CrLfLines(SettingsFileLines())) << "nothing was saved";
}

// Unsaved changes: the close question comes to the front; Yes and No let the new copy take over (Yes
// saving first), Cancel keeps the running panel with its changes and ends the new copy. The same
// when the question was already open (the person pressed Close) as the copy started.
TEST_F(SecondStart, APanelWithUnsavedChangesAsksFirst) {
    struct Case {
        const char* name;
        bool questionOpenBefore;
        int answer;
    };
    const Case cases[] = {
        {"Yes", false, 1},
        {"No", false, 2},
        {"Cancel", false, 3},
        {"Yes to a question already open", true, 1},
        {"Cancel of a question already open", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!a_) {
            SetUp();
            ASSERT_TRUE(a_);
        }
        ASSERT_TRUE(PostCommand(a_, qv::ID_SOUND_ROCKER));
        if (c.questionOpenBefore) {
            ASSERT_TRUE(PostCommand(a_, qv::ID_CLOSE));
            ASSERT_TRUE(WaitForChoiceBoxOf(first_->Pid()));
        }
        PutAnotherWindowInFront();
        ChildProcess* second = StartSecond();
        ASSERT_TRUE(second);
        HWND question = WaitForChoiceBoxOf(first_->Pid());
        ASSERT_TRUE(question) << "no question";
        EXPECT_TRUE(WaitUntil([question] { return InFrontWithTheKeyboard(question); })) << ForegroundReport();
        EXPECT_TRUE(second->Running()) << "the new copy did not wait for the answer";
        EXPECT_EQ(Panels(), std::vector<HWND>{a_}) << "a second panel while the question waits";
        EXPECT_EQ(AnswerChoiceBox(question, c.answer), kQuestion);
        if (c.answer == 3) {
            ExpectSecondEndedAndFirstStays(second);
            EXPECT_FALSE(SavedWithoutSound());
            // The changes are still there: closing asks again.
            ASSERT_TRUE(PostCommand(a_, qv::ID_CLOSE));
            HWND again = WaitForChoiceBoxOf(first_->Pid());
            ASSERT_TRUE(again) << "the changes were lost";
            EXPECT_EQ(AnswerChoiceBox(again, 2), kQuestion);
            EXPECT_TRUE(first_->WaitForExit(kExitTimeoutMs));
        } else {
            ExpectSecondTookOver(second);
            EXPECT_EQ(SavedWithoutSound(), c.answer == 1);
        }
        EndStartedProcesses();
        a_ = nullptr;
        first_ = nullptr;
    }
}

// A box open in the running panel: it comes to the front with the keyboard in it and still waits for
// its answer; the new copy ends and leaves the saver that runs meanwhile alone.
TEST_F(SecondStart, APanelWithABoxOpenBringsItForwardAndStays) {
    struct Case {
        const char* name;
        int command;
        std::string title;  // of the box; empty: the panel's own choice box
    };
    const Case cases[] = {
        {"the password box", qv::ID_PASSWORD, "Change Password"},
        {"the play location choice", qv::ID_PLAY_LOCATION, ""},
        {"the options box", qv::ID_OPTIONS, ""},
        {"the file dialog", qv::ID_SELECT_VIDEO, kFileDialogTitle},
        {"the help program's message", qv::ID_HELP, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!a_) {
            SetUp();
            ASSERT_TRUE(a_);
        }
        ASSERT_TRUE(PostCommand(a_, c.command));
        HWND box = c.title.empty() ? WaitForChoiceBoxOf(first_->Pid()) : WaitForBoxOf(first_->Pid(), a_, c.title);
        ASSERT_TRUE(box) << "the box did not open";
        ChildProcess* saver = StartFakeSaver();
        ASSERT_TRUE(saver);
        PutAnotherWindowInFront();
        ChildProcess* second = StartSecond();
        ASSERT_TRUE(second);
        EXPECT_TRUE(WaitUntil([box] { return InFrontWithTheKeyboard(box); })) << ForegroundReport();
        ExpectSecondEndedAndFirstStays(second);
        EXPECT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the box no longer waits";
        EXPECT_TRUE(saver->Running()) << "the new copy closed the running saver";
        EXPECT_EQ(TopLevelWindows(kSaverTitle).size(), 1u);
        EndStartedProcesses();
        a_ = nullptr;
        first_ = nullptr;
    }
}

// A box open while the panel is started again, with another program in front or with nothing in front
// (a click on the empty desktop): the keys a person types afterwards, through the X server, reach
// the box. With a window manager, that one decides which window has the keyboard.
TEST_F(SecondStart, ABoxBroughtForwardTakesTheKeysTypedNext) {
    struct Case {
        const char* name;
        int command;
        bool otherProgram;
    };
    const Case cases[] = {
        {"the password box, another program in front", qv::ID_PASSWORD, true},
        {"the password box, nothing in front", qv::ID_PASSWORD, false},
        {"the play location choice, another program in front", qv::ID_PLAY_LOCATION, true},
        {"the play location choice, nothing in front", qv::ID_PLAY_LOCATION, false},
    };
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!a_) {
            SetUp();
            ASSERT_TRUE(a_);
        }
        ASSERT_TRUE(PostCommand(a_, c.command));
        const bool password = c.command == qv::ID_PASSWORD;
        HWND box = password ? WaitForBoxOf(first_->Pid(), a_, "Change Password") : WaitForChoiceBoxOf(first_->Pid());
        ASSERT_TRUE(box) << "the box did not open";
        if (c.otherProgram) {
            PutAnotherWindowInFront();
            // A click near its left edge, where the box does not cover it.
            const RECT r = WindowRect(FindWindowA(nullptr, kPlayerTitle));
            ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(r.left + 8) + " " +
                                   std::to_string((r.top + r.bottom) / 2) + " click 1"));
            ASSERT_TRUE(WaitUntil([] { return GetForegroundWindow() == FindWindowA(nullptr, kPlayerTitle); }))
                << ForegroundReport();
        } else {
            // The bottom right corner of the screen, where no window is.
            ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(screenWidth - 2) + " " +
                                   std::to_string(screenHeight - 2) + " click 1"));
        }
        ChildProcess* second = StartSecond();
        ASSERT_TRUE(second);
        ExpectSecondEndedAndFirstStays(second);
        // A person types on until the box shows what was typed; keys typed before the window manager
        // has given the box the keyboard go elsewhere, but every later one reaches it.
        const HWND field = GetDlgItem(box, qv::ID_CURRENT_PASSWORD);
        const auto arrived = [&] {
            if (!password) return !IsWindow(box);
            char text[64] = {};
            return SendMessageTimeoutA(field, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                                       1000, nullptr) &&
                   text[0] == 'k';
        };
        bool reached = false;
        for (int attempt = 0; attempt < 20 && !reached; ++attempt) {
            ASSERT_TRUE(RunXdotool(password ? "key k" : "key Escape"));
            reached = WaitUntil(arrived, 500);
        }
        EXPECT_TRUE(reached) << "the keys typed after the new start do not reach the box; " << ForegroundReport();
        EndStartedProcesses();
        a_ = nullptr;
        first_ = nullptr;
    }
}

// The help program's own box holds its answer to the panel's request, not the panel: a panel with a
// change asks its close question for the new copy as from its loop, and after No the new copy takes
// over; the help program's box stays where it is.
TEST_F(SecondStart, APanelWhoseHelpProgramShowsABoxAsksAsFromItsLoop) {
    const std::string help = std::string(kPanelDirectory) + "\\NET_ZEMO.HLP";
    ASSERT_TRUE(WriteWholeFile(help, "not a help file"));
    ASSERT_TRUE(PostCommand(a_, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(a_, qv::ID_HELP));
    HWND error = WaitForWindow("ERROR");
    ASSERT_TRUE(error) << "the help program shows no box";
    PutAnotherWindowInFront();
    ChildProcess* second = StartSecond();
    ASSERT_TRUE(second);
    HWND question = WaitForChoiceBoxOf(first_->Pid());
    ASSERT_TRUE(question) << "no question";
    EXPECT_TRUE(WaitUntil([question] { return InFrontWithTheKeyboard(question); })) << ForegroundReport();
    EXPECT_EQ(AnswerChoiceBox(question, 2), kQuestion);
    ExpectSecondTookOver(second);
    EXPECT_FALSE(SavedWithoutSound());
    EXPECT_TRUE(IsWindow(error)) << "the help program's box went with the panel";
    EndProcessById(WindowProcess(error));
    RemoveFile(help);
}

}  // namespace
}  // namespace e2e
