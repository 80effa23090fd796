// Where the focus is after each box and after a restore, a box holding the panel behind it, arrow
// keys, the focus mark and a box's width, on the real panel with real clicks and keys.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

::testing::AssertionResult Foreground(HWND w) {
    SetForegroundWindow(w);
    if (WaitUntil([w] { return GetForegroundWindow() == w; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window does not become the foreground window; "
                                         << Quoted(WindowTitle(GetForegroundWindow())) << " is";
}

::testing::AssertionResult WaitForFocus(HWND panel, int id) {
    HWND control = Control(panel, id);
    if (WaitUntil([&] { return FocusedWindowOf(panel) == control; })) return ::testing::AssertionSuccess();
    HWND focus = FocusedWindowOf(panel);
    return ::testing::AssertionFailure() << "the focus is on " << (focus ? GetDlgCtrlID(focus) : 0) << " ("
                                         << (focus == panel ? "the panel itself" : "a control") << "), not on " << id;
}

// Waits for the window to go.
::testing::AssertionResult Gone(HWND w, const char* otherwise) {
    if (WaitUntil([w] { return !IsWindow(w); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << otherwise;
}

// Waits for the window to be the foreground window.
::testing::AssertionResult InFront(HWND w, const char* otherwise) {
    if (WaitUntil([w] { return GetForegroundWindow() == w; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << otherwise;
}

class FocusAndBoxes : public PanelTest {
protected:
    HWND Start(const std::string& arguments, const std::string& layout) {
        return StartPanelWith(SettingsFileLines(), arguments, "NET ZEMO 2.0 - " + layout);
    }
};

// Each box opened by a click on its control; a click on the panel behind it does nothing but bring
// the box forward, and once it is answered (Esc: Cancel, or the preselected answer, which opens no
// other box) the focus is back on the control that opened it.
TEST_F(FocusAndBoxes, ABoxHoldsThePanelAndGivesTheFocusBackToItsControl) {
    HWND panel = Start("Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    // The help message: the prefix has no help file.
    for (int id : {qv::ID_OPTIONS, qv::ID_PLAY_LOCATION, qv::ID_SYSTEM_MON, qv::ID_HELP}) {
        SCOPED_TRACE("box of control " + std::to_string(id));
        ASSERT_TRUE(Foreground(panel));
        ASSERT_TRUE(ClickOn(Control(panel, id)));
        HWND box = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(box) << "no box";
        ASSERT_TRUE(WaitUntil([box] { return GetForegroundWindow() == box; })) << "the box comes to the front";

        // A click on the panel's Test button, behind the box.
        RECT r = WindowRect(Control(panel, qv::ID_TEST));
        ASSERT_TRUE(ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        ASSERT_TRUE(RoundTrips(panel));
        EXPECT_FALSE(IsWindowEnabled(panel)) << "the panel takes no input while the box is open";
        EXPECT_TRUE(WaitUntil([box] { return GetForegroundWindow() == box; })) << "the box stays in front";
        EXPECT_TRUE(IsChild(box, FocusedWindowOf(box))) << "the focus stays in the box";
        EXPECT_EQ(VisibleWindowsOf(process_->Pid()).size(), 2u) << "the click started nothing";

        ASSERT_TRUE(PressKey(VK_ESCAPE));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "Esc answers the box";
        EXPECT_TRUE(WaitForFocus(panel, id));
        EXPECT_TRUE(IsWindowEnabled(panel));
    }
}

// The password box, the video file dialog and the two stream programs move the panel out of sight
// while they are open; once they are gone the focus is back on the control that opened them, however
// they were left, so that the next Space does not press another button.
TEST_F(FocusAndBoxes, AWindowThatMovedThePanelAsideGivesTheFocusBackToItsControl) {
    struct Case {
        const char* name;
        const char* layout;
        std::string password;  // of the settings file
        int control;
        std::string window;  // its title; empty: the password box
        std::function<::testing::AssertionResult(HWND window, DWORD panelProcess)> leave;
    };
    // Esc: the password box is cancelled and says so in a box of its own.
    const auto cancelPassword = [](HWND box, DWORD pid) -> ::testing::AssertionResult {
        if (auto r = PressKey(VK_ESCAPE); !r) return r;
        if (auto r = Gone(box, "the box stays"); !r) return r;
        HWND message = WaitForChoiceBoxOf(pid);
        if (!message) return ::testing::AssertionFailure() << "no \"Password was not changed.\"";
        if (auto r = InFront(message, "the message does not come to the front"); !r) return r;
        if (auto r = PressKey(VK_RETURN); !r) return r;
        return Gone(message, "the message stays");
    };
    // A first password typed twice and OK: the box goes without a message.
    const auto newPassword = [](HWND box, DWORD) -> ::testing::AssertionResult {
        if (auto r = TypeKeys("ABC"); !r) return r;
        if (auto r = PressKey(VK_TAB); !r) return r;
        if (auto r = TypeKeys("ABC"); !r) return r;
        if (auto r = PressKey(VK_RETURN); !r) return r;
        return Gone(box, "the box stays");
    };
    const auto escape = [](HWND window, DWORD) -> ::testing::AssertionResult {
        if (auto r = InFront(window, "the window does not come to the front"); !r) return r;
        if (auto r = PressKey(VK_ESCAPE); !r) return r;
        return Gone(window, "Esc leaves it open");
    };
    // The stream programs' own button that ends them: Close, or Cancel.
    const auto clickButton = [](int id) {
        return [id](HWND window, DWORD) -> ::testing::AssertionResult {
            if (auto r = ClickOn(GetDlgItem(window, id)); !r) return r;
            return Gone(window, "the click leaves it open");
        };
    };
    const Case cases[] = {
        {"the password box, cancelled", "Screen Saver", "SECRET", qv::ID_PASSWORD, "", cancelPassword},
        {"the password box, a new password", "Screen Saver", "", qv::ID_PASSWORD, "", newPassword},
        {"the video file dialog", "Screen Saver", "SECRET", qv::ID_SELECT_VIDEO, kFileDialogTitle, escape},
        {"Test Stream", "Extended Video Player", "SECRET", qv::ID_TEST_STREAM, "NET ZEMO Stream Test",
         clickButton(IDCANCEL)},
        {"Stream Prefs", "Extended Video Player", "SECRET", qv::ID_STREAM_PREFS, "NET ZEMO Streaming Preferences",
         clickButton(IDCANCEL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title =
            std::string("NET ZEMO 2.0 - ") +
            (c.control == qv::ID_PASSWORD || c.control == qv::ID_SELECT_VIDEO ? "SCREEN SAVER" : "MULTIMEDIA PLAYER");
        HWND panel = StartPanelWith(SettingsFileLines({.password = c.password}), c.layout, title);
        ASSERT_TRUE(panel);
        const RECT placed = WindowRect(panel);
        ASSERT_TRUE(Foreground(panel));
        ASSERT_TRUE(ClickOn(Control(panel, c.control)));
        HWND window = c.window.empty() ? WaitForWindow("Change Password", process_->Pid()) : WaitForWindow(c.window);
        ASSERT_TRUE(window) << "nothing opened";
        ASSERT_TRUE(WaitUntil([&] { return WindowRect(panel).left != placed.left; })) << "the panel stays in sight";
        ASSERT_TRUE(c.leave(window, process_->Pid()));
        ASSERT_TRUE(WaitUntil([&] {
            const RECT now = WindowRect(panel);
            return EqualRect(&placed, &now) != FALSE;
        })) << "the panel is not back at its place";
        EXPECT_TRUE(WaitForFocus(panel, c.control));
        ASSERT_TRUE(Foreground(panel));
        EXPECT_TRUE(WaitForFocus(panel, c.control)) << "once the panel is in front";
        EndStartedProcesses();
    }
}

TEST_F(FocusAndBoxes, CancelAtTheCloseQuestionAndARestoreLeaveTheFocusOnItsControl) {
    HWND panel = Start("Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));  // a change, so that Close asks
    ASSERT_TRUE(Foreground(panel));
    ASSERT_TRUE(ClickOn(Control(panel, qv::ID_CLOSE)));
    HWND box = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(box) << "no question";
    ASSERT_TRUE(WaitUntil([box] { return GetForegroundWindow() == box; }));
    ASSERT_TRUE(PressKey(VK_ESCAPE));  // Cancel
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitForFocus(panel, qv::ID_CLOSE)) << "after Cancel";

    ASSERT_TRUE(PostMessageA(panel, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    ASSERT_TRUE(WaitUntil([panel] { return IsIconic(panel) != FALSE; }));
    ASSERT_TRUE(PostMessageA(panel, WM_SYSCOMMAND, SC_RESTORE, 0));
    ASSERT_TRUE(WaitUntil([panel] { return !IsIconic(panel); }));
    ASSERT_TRUE(Foreground(panel));
    EXPECT_TRUE(WaitForFocus(panel, qv::ID_CLOSE)) << "after a restore";
}

TEST_F(FocusAndBoxes, ArrowKeysGoWhereTheyPointOrNowhere) {
    HWND panel = Start("Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Foreground(panel));
    ASSERT_TRUE(WaitForFocus(panel, qv::ID_CLOSE));
    struct Step {
        WORD key;
        int to;
    };
    const Step steps[] = {
        {VK_DOWN, qv::ID_SAVER_ROCKER},   {VK_LEFT, qv::ID_SOUND_ROCKER},
        {VK_LEFT, qv::ID_PASSWORD},       {VK_UP, qv::ID_SYSTEM_MON},
        {VK_RIGHT, qv::ID_PLAY_LOCATION}, {VK_DOWN, qv::ID_SOUND_ROCKER},  // the nearest below, to the right
        {VK_UP, qv::ID_OPTIONS},                                           // straight above the rocker
        {VK_DOWN, qv::ID_SOUND_ROCKER},   {VK_LEFT, qv::ID_PASSWORD},
        {VK_UP, qv::ID_SYSTEM_MON},       {VK_UP, qv::ID_TEST},
        {VK_LEFT, qv::ID_TEST},           // nothing lies left of Test
        {VK_RIGHT, qv::ID_SELECT_VIDEO},  // and that Left went nowhere
        {VK_UP, qv::ID_CALL_SAVER},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("key " + std::to_string(s.key) + " to " + std::to_string(s.to));
        ASSERT_TRUE(PressKey(s.key));
        ASSERT_TRUE(WaitForFocus(panel, s.to));
    }
}

// The brightness of a screen pixel, 0..765.
int Brightness(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

// The control's area on the screen, row by row.
std::vector<COLORREF> Pixels(HWND control) {
    RECT r = WindowRect(control);
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Whether a focus mark shows on the control, whatever its picture is: along each edge, two to four
// pixels inside it, nine points in ten have a near-black and a near-white pixel side by side across
// the edge. A mark of one colour, or an inverted one, vanishes where the picture has that colour.
bool MarkShows(const std::vector<COLORREF>& pixels, int width, int height) {
    if (pixels.size() != static_cast<size_t>(width * height) || width < 12 || height < 12) return false;
    auto at = [&](int x, int y) { return Brightness(pixels[static_cast<size_t>(y * width + x)]); };
    int shown = 0, points = 0;
    auto probe = [&](int a, int b, int c) {
        ++points;
        const bool dark = std::min({a, b, c}) <= 96, light = std::max({a, b, c}) >= 672;
        if (dark && light) ++shown;
    };
    for (int x = 5; x < width - 5; ++x) {
        probe(at(x, 2), at(x, 3), at(x, 4));
        probe(at(x, height - 3), at(x, height - 4), at(x, height - 5));
    }
    for (int y = 5; y < height - 5; ++y) {
        probe(at(2, y), at(3, y), at(4, y));
        probe(at(width - 3, y), at(width - 4, y), at(width - 5, y));
    }
    return shown * 10 >= points * 9;
}

TEST_F(FocusAndBoxes, TheFocusMarkIsPlainOnARockerInEitherPosition) {
    HWND panel = Start("Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Foreground(panel));
    HWND rocker = Control(panel, qv::ID_SAVER_ROCKER);
    const RECT r = WindowRect(rocker);
    const int width = r.right - r.left, height = r.bottom - r.top;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        ASSERT_TRUE(WaitForRocker(panel, qv::ID_SAVER_ROCKER, on));
        ASSERT_TRUE(WaitForFocus(panel, qv::ID_CLOSE));
        EXPECT_TRUE(WaitUntil([&] { return !MarkShows(Pixels(rocker), width, height); }))
            << "no mark without the focus";
        ASSERT_TRUE(PressKey(VK_DOWN));
        ASSERT_TRUE(WaitForFocus(panel, qv::ID_SAVER_ROCKER));
        EXPECT_TRUE(WaitUntil([&] { return MarkShows(Pixels(rocker), width, height); })) << "the mark shows";
        ASSERT_TRUE(PressKey(VK_UP));
        ASSERT_TRUE(WaitForFocus(panel, qv::ID_CLOSE));
        if (!on) {
            ASSERT_TRUE(PostCommand(panel, qv::ID_SAVER_ROCKER));
        }
    }
}

// The close question is as wide as its title needs in the caption's font beside the icon and the
// close button (no window manager runs here: Wine draws the caption itself). A long version makes
// the title far wider than the question.
TEST_F(FocusAndBoxes, TheCloseQuestionFitsItsTitle) {
    const std::string version = "2.0 DELUXE";
    std::vector<std::string> lines = SettingsFileLines();
    for (std::string& line : lines)
        if (line == "VERSION=2.0") line = "VERSION=" + version;
    ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(lines)));
    process_ = StartPanel("Video Player");
    ASSERT_TRUE(process_);
    HWND panel = nullptr;
    ASSERT_TRUE(WaitForPanel("NET ZEMO " + version + " - MULTIMEDIA PLAYER", &panel, process_->Pid()));
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(box) << "no question";
    const std::string title = WindowTitle(box);
    EXPECT_EQ(title, "NET ZEMO " + version + " - MULTIMEDIA PLAYER");
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    const RECT r = WindowRect(box);
    // The title, the window's icon and the close button side by side.
    EXPECT_GE(r.right - r.left, size.cx + GetSystemMetrics(SM_CXSMICON) + metrics.iCaptionWidth)
        << "a title " << size.cx << " pixels wide";
    EXPECT_EQ(AnswerChoiceBox(box, 2).empty(), false);  // No
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
}

// Another program may give the panel any title, and a box carries the panel's title: a title of
// 200,000 characters still gives a close question that lies within the work area, its question and
// every button on the screen.
TEST_F(FocusAndBoxes, ABoxWithAHugeTitleStaysWithinTheWorkArea) {
    HWND panel = Start("Video Player", "MULTIMEDIA PLAYER");
    ASSERT_TRUE(panel);
    const std::string title(200000, 'W');
    ASSERT_TRUE(SetWindowTextA(panel, title.c_str()));
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(box) << "no question";
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const auto within = [&work](const RECT& r) {
        return r.left >= work.left && r.right <= work.right && r.top >= work.top && r.bottom <= work.bottom;
    };
    const RECT r = WindowRect(box);
    EXPECT_TRUE(within(r)) << "the box spans " << r.left << ".." << r.right << " x " << r.top << ".." << r.bottom
                           << " of a work area " << work.right - work.left << " wide";
    int buttons = 0;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        const RECT cr = WindowRect(c);
        EXPECT_TRUE(within(cr)) << "control " << GetDlgCtrlID(c) << " lies off the screen";
        if (GetDlgCtrlID(c) >= qv::ID_CHOICE_FIRST_BUTTON && GetDlgCtrlID(c) < qv::ID_CHOICE_FIRST_BUTTON + 3)
            ++buttons;
    }
    EXPECT_EQ(buttons, 3);
    std::printf("QV-FIGURES huge-title title-chars=%zu box-width=%ld work-area-width=%ld\n", title.size(),
                r.right - r.left, work.right - work.left);
    EXPECT_EQ(AnswerChoiceBox(box, 2),
              (std::vector<std::string>{"You have made changes.", "Do you wish to save them?"}));
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
}

}  // namespace
}  // namespace e2e
