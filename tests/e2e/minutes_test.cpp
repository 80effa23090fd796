// The minutes box and spinner with the real keyboard and mouse: keys and a held arrow step the
// minutes, the box takes digits only, an untouched value is saved as read, and going through the
// box or leaving a choice box with Esc is no change.
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

const std::string kSaverTitle = "NET ZEMO " + std::string(kVersion) + " - SCREEN SAVER";

::testing::AssertionResult Foreground(HWND w) {
    SetForegroundWindow(w);
    if (WaitUntil([w] { return GetForegroundWindow() == w; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window does not become the foreground window; "
                                         << Quoted(WindowTitle(GetForegroundWindow())) << " is";
}

std::string Minutes(HWND panel) {
    return ControlText(panel, qv::ID_MINUTES_BOX).value_or("?");
}

::testing::AssertionResult WaitForMinutes(HWND panel, const std::string& text) {
    if (WaitUntil([&] { return Minutes(panel) == text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the minutes box shows " << Quoted(Minutes(panel)) << ", not "
                                         << Quoted(text);
}

bool FocusIsIn(HWND panel, int id) {
    return FocusedWindowOf(panel) == Control(panel, id);
}

// A left button event at p, the pointer moved there with it.
INPUT ButtonAt(POINT p, DWORD flag) {
    const int sw = GetSystemMetrics(SM_CXSCREEN) - 1, sh = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = p.x * 65535 / sw;
    in.mi.dy = p.y * 65535 / sh;
    in.mi.dwFlags = flag | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

class MinutesInput : public PanelTest {
protected:
    HWND Start(const SettingsFile& settings = {}) {
        return StartPanelWith(SettingsFileLines(settings), "Screen Saver", kSaverTitle);
    }
    // Clicks into the minutes box and selects its text.
    ::testing::AssertionResult ClickIntoMinutes(HWND panel) {
        HWND box = Control(panel, qv::ID_MINUTES_BOX);
        if (auto r = Foreground(panel); !r) return r;
        if (auto r = ClickOn(box); !r) return r;
        if (!WaitUntil([&] { return FocusIsIn(panel, qv::ID_MINUTES_BOX); }))
            return ::testing::AssertionFailure() << "a click does not put the focus into the minutes box";
        // End, then Shift+Home: the whole text selected, waited for as its effect.
        std::vector<INPUT> keys = HeldKeys({}, {VK_END});
        const std::vector<INPUT> shiftHome = HeldKeys({VK_SHIFT}, {VK_HOME});
        keys.insert(keys.end(), shiftHome.begin(), shiftHome.end());
        const DWORD length = static_cast<DWORD>(ControlText(panel, qv::ID_MINUTES_BOX).value_or("").size());
        return InputsWithEffect(keys, [box, length] {
            DWORD_PTR selection = 0;
            SendMessageTimeoutA(box, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selection);
            return LOWORD(selection) == 0 && HIWORD(selection) == length;
        });
    }
    // Closes with the question answered Yes, and returns the saved MINUTES TO WAIT line's value.
    std::optional<std::string> CloseSavingMinutes(HWND panel) {
        EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND box = WaitForChoiceBoxOf(process_->Pid());
        EXPECT_TRUE(box) << "no question about the changes";
        if (!box) return std::nullopt;
        AnswerChoiceBox(box, 1);
        EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs));
        const std::optional<std::string> saved = ReadWholeFile(WindowsFile("TARVOLT.INI"));
        if (!saved) return std::nullopt;
        const std::string key = "\r\nMINUTES TO WAIT = ";
        const size_t at = saved->find(key);
        if (at == std::string::npos) return std::nullopt;
        const size_t from = at + key.size();
        return saved->substr(from, saved->find("\r\n", from) - from);
    }
};

// Up and Down step the minutes on each press, and the focus stays in the box for the next one.
TEST_F(MinutesInput, UpAndDownStepOnEachPressAndKeepTheFocusInTheBox) {
    HWND panel = Start();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ClickIntoMinutes(panel));
    struct Press {
        WORD key;
        const char* shown;
    };
    for (Press p :
         {Press{VK_UP, "06"}, Press{VK_UP, "07"}, Press{VK_UP, "08"}, Press{VK_DOWN, "07"}, Press{VK_UP, "08"}}) {
        ASSERT_TRUE(Chord({p.key}));
        ASSERT_TRUE(WaitForMinutes(panel, p.shown));
        EXPECT_TRUE(FocusIsIn(panel, qv::ID_MINUTES_BOX)) << "after " << p.shown;
    }
    EXPECT_EQ(CloseSavingMinutes(panel), "08");
}

// A spinner arrow held down steps again and again until it is released.
TEST_F(MinutesInput, AHeldSpinnerArrowRepeatsUntilReleased) {
    HWND panel = Start();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Foreground(panel));
    HWND spinner = Control(panel, qv::ID_MINUTES_SPIN);
    const RECT spin = WindowRect(spinner);
    const POINT up{(spin.left + spin.right) / 2, spin.top + 4};
    INPUT move = ButtonAt(up, 0);
    ASSERT_EQ(SendInput(1, &move, sizeof move), 1u);
    ASSERT_TRUE(WaitUntil([&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == up.x && at.y == up.y;
    })) << PointerReport(up);
    INPUT press = ButtonAt(up, MOUSEEVENTF_LEFTDOWN), release = ButtonAt(up, MOUSEEVENTF_LEFTUP);
    ASSERT_EQ(SendInput(1, &press, sizeof press), 1u);
    // From 05, held: four steps at least before the button comes up.
    const bool repeated = WaitUntil([&] {
        const std::string shown = Minutes(panel);
        return shown.size() == 2 && shown >= "09";
    });
    ASSERT_EQ(SendInput(1, &release, sizeof release), 1u);
    EXPECT_TRUE(repeated) << "held, the up arrow shows " << Quoted(Minutes(panel)) << "; " << PointerReport(up);
    // The question holds the panel (a late tick of the held arrow steps nothing there): what the box
    // shows then is what the save writes.
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(box) << "no question about the changes";
    const std::string shown = Minutes(panel);
    AnswerChoiceBox(box, 1);
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
    const std::optional<std::string> saved = ReadWholeFile(WindowsFile("TARVOLT.INI"));
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\r\nMINUTES TO WAIT = " + shown + "\r\n"), std::string::npos) << *saved;
}

// The box takes digits only; a typed 0 is shown as 01 once the focus leaves, and saved so.
TEST_F(MinutesInput, TheBoxTakesDigitsOnlyAndATypedZeroBecomesOneWhenLeft) {
    HWND panel = Start();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ClickIntoMinutes(panel));
    ASSERT_TRUE(TypeKeys("ab0"));
    ASSERT_TRUE(WaitForMinutes(panel, "0")) << "letters are refused";
    ASSERT_TRUE(Chord({VK_TAB}));
    ASSERT_TRUE(WaitForMinutes(panel, "01")) << "leaving the box corrects the 0";
    EXPECT_EQ(CloseSavingMinutes(panel), "01");
}

// A minutes value the person did not change is written back as it was read by a save made for
// another reason (the Sound rocker), even one the spinner cannot reach.
TEST_F(MinutesInput, AnUntouchedMinutesValueIsSavedAsRead) {
    for (const char* inFile : {"150", "abc"}) {
        SCOPED_TRACE(inFile);
        HWND panel = Start({.minutesToWait = inFile});
        ASSERT_TRUE(panel);
        EXPECT_EQ(Minutes(panel), inFile) << "the box shows the value as read";
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        EXPECT_EQ(CloseSavingMinutes(panel), inFile);
    }
}

// Going through the minutes box with Tab and a click, and leaving the Play Location and System Mon
// boxes with Esc, change nothing: the panel closes without a question.
TEST_F(MinutesInput, GoingThroughTheBoxAndLeavingChoicesWithEscIsNoChange) {
    HWND panel = Start();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ClickIntoMinutes(panel));
    ASSERT_TRUE(Chord({VK_TAB}));
    ASSERT_TRUE(WaitUntil([&] { return FocusIsIn(panel, qv::ID_PASSWORD); })) << "Tab leaves the minutes box";
    ASSERT_TRUE(ChordWithEffect({VK_SHIFT, VK_TAB}, [&] { return FocusIsIn(panel, qv::ID_MINUTES_BOX); }))
        << "Shift+Tab comes back to it";
    ASSERT_TRUE(Chord({VK_TAB}));
    ASSERT_TRUE(WaitUntil([&] { return !FocusIsIn(panel, qv::ID_MINUTES_BOX); }));
    for (int id : {qv::ID_PLAY_LOCATION, qv::ID_SYSTEM_MON}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(PostCommand(panel, id));
        HWND box = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(box);
        ASSERT_TRUE(Foreground(box));
        ASSERT_TRUE(Chord({VK_ESCAPE}));
        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "Esc leaves the box";
    }
    EXPECT_EQ(Minutes(panel), "05");
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel asks about changes none was made";
}

}  // namespace
}  // namespace e2e
