// The panel as a person uses it with the real keyboard and mouse: typing the minutes, reaching every
// control from the keyboard, texts that fit their controls, and help without a help file.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// The layout's name ends the title, so waiting for a title also checks which layout the panel
// opened with.
std::string Title(const std::string& layout) {
    return "NET ZEMO " + std::string(kVersion) + " - " + layout;
}

// ---- real input ------------------------------------------------------------------------------

// Makes the window the foreground window, so that keys reach it.
::testing::AssertionResult Foreground(HWND w) {
    // Windows may refuse this request, and the change need not be complete on return, so the
    // result is judged by asking for the foreground window.
    SetForegroundWindow(w);
    if (WaitUntil([w] { return GetForegroundWindow() == w; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window does not become the foreground window; "
                                         << Quoted(WindowTitle(GetForegroundWindow())) << " is";
}

// Waits until the control of the panel has that text.
::testing::AssertionResult WaitForText(HWND panel, int id, const std::string& text) {
    // A control whose text cannot be read gives an empty optional, which equals no string, so the
    // wait simply goes on until it times out.
    if (WaitUntil([&] { return ControlText(panel, id) == text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "control " << id << " shows "
                                         << Quoted(ControlText(panel, id).value_or("?")) << ", not " << Quoted(text);
}

class Usability : public PanelTest {
protected:
    // Writes the settings before the program starts and gives back its panel, or null on failure.
    // The tests reach the program itself through process_.
    HWND Start(const SettingsFile& settings, const std::string& arguments, const std::string& layout) {
        return StartPanelWith(SettingsFileLines(settings), arguments, Title(layout));
    }
};

// ---- the minutes box -----------------------------------------------------------------------------

using MinutesBox = Usability;

// The start and end of an entry field's selection.
std::pair<int, int> Selection(HWND field) {
    // EM_GETSEL packs the start into the low word and the end into the high word of its result, so
    // no pointer has to cross into the other process. If the field does not answer within 2
    // seconds, sel stays 0 and the selection reads as {0, 0}.
    DWORD_PTR sel = 0;
    SendMessageTimeoutA(field, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &sel);
    return {LOWORD(sel), HIWORD(sel)};
}

// End and then Shift+Home in the focused entry field, and waits until the selection runs from the
// start to at least `length`.
::testing::AssertionResult SelectBackToStart(HWND field, int length) {
    // End comes first because Shift+Home selects only from the caret back. After a click between
    // the digits of "05" it would otherwise take just the "0", and typing would leave the "5" in
    // place.
    std::vector<INPUT> keys = HeldKeys({}, {VK_END});
    const std::vector<INPUT> shiftHome = HeldKeys({VK_SHIFT}, {VK_HOME});
    keys.insert(keys.end(), shiftHome.begin(), shiftHome.end());
    // The keys go out as one sequence and the selection shows when the field has handled them.
    // Repeating the sequence would give the same selection.
    return InputsWithEffect(keys, [&] {
        const auto [start, end] = Selection(field);
        return start == 0 && end >= length;
    });
}

// Clicks into the minutes box and selects its text with the keyboard.
::testing::AssertionResult ClickAndSelectMinutes(HWND panel) {
    // Real input goes to whatever has the focus, so each step waits for the one before: the panel
    // in front, then the click, then the focus in the box, and only then the keys. A failed step
    // returns its own message.
    HWND box = Control(panel, qv::ID_MINUTES_BOX);
    if (auto r = Foreground(panel); !r) return r;
    if (auto r = ClickOn(box); !r) return r;
    if (!WaitUntil([&] { return FocusedWindowOf(panel) == box; }))
        return ::testing::AssertionFailure() << "a click does not put the focus into the minutes box";
    // The length comes from the text now in the box, so "05" asks for a selection from 0 to at
    // least 2.
    return SelectBackToStart(box, static_cast<int>(ControlText(panel, qv::ID_MINUTES_BOX).value_or("").size()));
}

TEST_F(MinutesBox, TwoTypedDigitsAreSavedWithYes) {
    HWND panel = Start({}, "Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ClickAndSelectMinutes(panel));
    // The old text is selected, so the first digit replaces it and the second is added behind.
    ASSERT_TRUE(TypeKeys("45"));
    ASSERT_TRUE(WaitForText(panel, qv::ID_MINUTES_BOX, "45")) << "the box takes both digits";
    // A third digit is refused; selecting back to the start afterwards shows when it has been handled.
    ASSERT_TRUE(TypeKeys("6"));
    ASSERT_TRUE(SelectBackToStart(Control(panel, qv::ID_MINUTES_BOX), 2)) << "Shift+Home selects nothing";
    EXPECT_EQ(ControlText(panel, qv::ID_MINUTES_BOX), "45") << "a third digit is refused";
    ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
    HWND box = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(box) << "no question about the changes";
    // Answer 1 is Yes: the program writes the settings before it ends, so the file is read only
    // after the exit.
    AnswerChoiceBox(box, 1);
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
    const auto saved = ReadWholeFile(WindowsFile("TARVOLT.INI"));
    ASSERT_TRUE(saved);
    // The line breaks on both sides make this a whole line; a value such as 450 or a longer key
    // would not match.
    EXPECT_NE(saved->find("\r\nMINUTES TO WAIT = 45\r\n"), std::string::npos) << *saved;
}

TEST_F(MinutesBox, ATypedDigitIsTakenOverByTheUpArrowOrTheUpKey) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "the Up key" : "a click on the up arrow");
        HWND panel = Start({}, "Screen Saver", "SCREEN SAVER");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(ClickAndSelectMinutes(panel));
        ASSERT_TRUE(TypeKeys("7"));
        ASSERT_TRUE(WaitForText(panel, qv::ID_MINUTES_BOX, "7"));
        // The arrow's place is taken from the window on each pass, in screen coordinates, which
        // the mouse needs.
        const RECT spin = WindowRect(Control(panel, qv::ID_MINUTES_SPIN));
        // Half-way across and 4 pixels below the top edge lies within the upper arrow. With edges
        // at 100 and 116 the click goes to x = 108.
        ASSERT_TRUE(key ? Chord({VK_UP})
                        : ClickAt({(spin.left + spin.right) / 2, spin.top + 4}, Control(panel, qv::ID_MINUTES_SPIN)));
        // The typed 7 must count before the step: 7 + 1 gives "08", with a leading zero. A panel
        // that still held the default 5 would show "06".
        EXPECT_TRUE(WaitForText(panel, qv::ID_MINUTES_BOX, "08"));
        // After a click the focus moves on to Close; after the key it stays for the next press.
        const int focused = key ? qv::ID_MINUTES_BOX : qv::ID_CLOSE;
        EXPECT_TRUE(WaitUntil([&] { return FocusedWindowOf(panel) == Control(panel, focused); }))
            << "the focus should be on control " << focused;
        EndStartedProcesses();
    }
}

// ---- the keyboard ------------------------------------------------------------------------------

using Keyboard = Usability;

// Gives 0 when no window of the panel has the focus, which the callers treat as just another place
// that is not the one they want.
int FocusedId(HWND panel) {
    HWND f = FocusedWindowOf(panel);
    return f ? GetDlgCtrlID(f) : 0;
}

// The id of the focused control after each of `count` presses of the keys; -1 where the focus stayed.
std::vector<int> FocusAfterEach(HWND panel, const std::vector<WORD>& keys, size_t count) {
    std::vector<int> ids;
    for (size_t i = 0; i < count; ++i) {
        // Taken anew before each press, because the effect waited for is any move away from this
        // window, whichever control comes next.
        HWND before = FocusedWindowOf(panel);
        // Without a move the walk stops here, so the list ends in -1 and is shorter than expected;
        // the comparison then shows how far the focus got.
        if (!ChordWithEffect(keys, [&] { return FocusedWindowOf(panel) != before; })) {
            ids.push_back(-1);
            break;
        }
        ids.push_back(FocusedId(panel));
    }
    return ids;
}

// Presses Tab until the control has the focus.
::testing::AssertionResult TabTo(HWND panel, int id) {
    // The longest walk among the layouts has 13 stops, so 20 presses go more than once round. If
    // the control already has the focus, no key is pressed.
    for (int i = 0; i < 20 && FocusedId(panel) != id; ++i) {
        const int before = FocusedId(panel);
        if (auto r = Chord({VK_TAB}); !r) return r;
        // The next Tab has to wait until this one has moved the focus; otherwise the loop would
        // look at an old position and could run past the control.
        if (!WaitUntil([&] { return FocusedId(panel) != before; }, 3000))
            return ::testing::AssertionFailure() << "Tab leaves the focus on " << before;
    }
    // The loop ends either on the control or after its last press, so the focus is looked at once
    // more to tell the two apart.
    if (FocusedId(panel) == id) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Tab never reaches control " << id;
}

// Turns a walk into one line of text for the comparison and its failure message: {3, 7, -1}
// becomes "3 7 -1".
std::string Ids(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out.append(out.empty() ? "" : " ").append(std::to_string(id));
    return out;
}

TEST_F(Keyboard, TabAndShiftTabWalkTheControlsInViewInReadingOrder) {
    struct Case {
        const char* arguments;
        const char* layout;
        std::vector<int> afterClose;  // the focus after each Tab, from Close round to Close
    };
    // The last two cases have the same title but not the same controls: the extended player adds
    // two stream buttons to the walk. Controls that a layout hides must not turn up in its list.
    const Case cases[] = {
        {"", "MASTER CONTROL", {qv::ID_CALL_PLAYER, qv::ID_CALL_SAVER, qv::ID_OPTIONS, qv::ID_HELP, qv::ID_CLOSE}},
        {"Screen Saver",
         "SCREEN SAVER",
         {qv::ID_TEST, qv::ID_SELECT_VIDEO, qv::ID_SYSTEM_MON, qv::ID_PLAY_LOCATION, qv::ID_MINUTES_BOX,
          qv::ID_PASSWORD, qv::ID_SOUND_ROCKER, qv::ID_SAVER_ROCKER, qv::ID_CALL_PLAYER, qv::ID_CALL_SAVER,
          qv::ID_OPTIONS, qv::ID_HELP, qv::ID_CLOSE}},
        {"Extended Video Player",
         "MULTIMEDIA PLAYER",
         {qv::ID_PLAY, qv::ID_SELECT_VIDEO, qv::ID_TEST_STREAM, qv::ID_STREAM_PREFS, qv::ID_CALL_PLAYER,
          qv::ID_CALL_SAVER, qv::ID_OPTIONS, qv::ID_HELP, qv::ID_CLOSE}},
        {"Video",
         "MULTIMEDIA PLAYER",
         {qv::ID_PLAY, qv::ID_SELECT_VIDEO, qv::ID_CALL_PLAYER, qv::ID_CALL_SAVER, qv::ID_OPTIONS, qv::ID_HELP,
          qv::ID_CLOSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        HWND panel = Start({}, c.arguments, c.layout);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(Foreground(panel));
        // There are as many presses as entries, so the walk ends on Close, which is where the
        // backward walk has to begin.
        EXPECT_EQ(Ids(FocusAfterEach(panel, {VK_TAB}, c.afterClose.size())), Ids(c.afterClose));
        // Backwards: the same controls in the opposite order, ending at Close again.
        std::vector<int> back(c.afterClose.rbegin() + 1, c.afterClose.rend());
        // The reversed list leaves out the Close at its start, where the focus already is, and
        // gets it at the end instead. Master Control's walk becomes Help, Options, Call Saver,
        // Call Player, Close.
        back.push_back(qv::ID_CLOSE);
        EXPECT_EQ(Ids(FocusAfterEach(panel, {VK_SHIFT, VK_TAB}, back.size())), Ids(back));
        EndStartedProcesses();
    }
}

// The pixels of a window as the screen shows them.
std::vector<COLORREF> ScreenPixels(HWND w) {
    // Reads the screen rather than the window, so anything lying over the control would be in the
    // picture; the caller brings the panel to the front first.
    const RECT r = WindowRect(w);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen's context: a fresh memory context holds a monochrome bitmap, and
    // one made to match that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    std::vector<COLORREF> pixels;
    // Row by row from the top, so two pictures of the same control can be compared as plain
    // vectors.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(memory, x, y));
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(Keyboard, TheFocusedPictureButtonShowsAFocusMark) {
    HWND panel = Start({}, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Foreground(panel));
    HWND close = Control(panel, qv::ID_CLOSE), callPlayer = Control(panel, qv::ID_CALL_PLAYER);
    ASSERT_TRUE(Chord({VK_TAB}));
    ASSERT_TRUE(WaitUntil([&] { return FocusedId(panel) == qv::ID_CALL_PLAYER; }));
    // The focus can move before the panel has finished with the key. Once it answers again, the
    // reference pictures can be taken.
    ASSERT_TRUE(RoundTrips(panel));
    // One reference shows a button without the focus, the other a button with it. The test asks
    // only for a difference and not for a certain look of the mark.
    const std::vector<COLORREF> closePlain = ScreenPixels(close), playerFocused = ScreenPixels(callPlayer);
    // The mark goes with the focus, and comes back with it.
    ASSERT_TRUE(ChordWithEffect({VK_SHIFT, VK_TAB}, [&] { return FocusedId(panel) == qv::ID_CLOSE; }));
    // Polled, because the repaint may come after the focus has moved.
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(close) != closePlain; }, 3000)) << "Close shows no mark";
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(callPlayer) != playerFocused; }, 3000))
        << "Call Player keeps its mark";
    ASSERT_TRUE(Chord({VK_TAB}));
    // Now both pictures must match their references exactly and at the same time, so a leftover
    // piece of the mark would fail.
    EXPECT_TRUE(
        WaitUntil([&] { return ScreenPixels(close) == closePlain && ScreenPixels(callPlayer) == playerFocused; }, 3000))
        << "the marks do not move back";
}

TEST_F(Keyboard, SpaceAndEnterPressTheFocusedButtonAsAClickDoes) {
    HWND panel = Start({}, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Foreground(panel));
    ASSERT_TRUE(TabTo(panel, qv::ID_CALL_SAVER));
    ASSERT_TRUE(Chord({VK_RETURN}));
    // The layouts differ in height, so the client area's bottom edge tells which one is open.
    EXPECT_TRUE(WaitUntil([&] { return ClientRect(panel).bottom == kSaverClientHeight; }))
        << "Enter opens the saver layout";
    ASSERT_TRUE(TabTo(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(Chord({VK_SPACE}));
    EXPECT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false)) << "Space flips the sound rocker";
    // The same button opens and closes its layout, so this second press has to bring back the
    // Master Control height.
    ASSERT_TRUE(TabTo(panel, qv::ID_CALL_SAVER));
    ASSERT_TRUE(Chord({VK_SPACE}));
    EXPECT_TRUE(WaitUntil([&] { return ClientRect(panel).bottom == kMasterClientHeight; })) << "Space closes it again";
}

TEST_F(Keyboard, AltWithALetterPressesItsButtonOrMovesAmongThoseThatShareIt) {
    HWND panel = Start({}, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Foreground(panel));
    // C is Call Player's, Call Saver's and Close's: the focus goes round them.
    EXPECT_EQ(Ids(FocusAfterEach(panel, {VK_MENU, 'C'}, 3)),
              Ids({qv::ID_CALL_PLAYER, qv::ID_CALL_SAVER, qv::ID_CLOSE}));
    // L and S are Play Location's and System Mon's, which the Master Control layout does not show,
    // and + is in no caption (though at the end of every picture button's image text). Each key is
    // followed by O with the same modifiers still held: Alt+O opens the options, and the box that comes
    // shows that the modifiers were down for the key before (Wine lets go of them at most once, when
    // the X focus arrives) and that the key did nothing. The keypad's plus types "+" without a modifier.
    std::vector<INPUT> plus = HeldKeys({}, {VK_ADD});
    // Alt+O is joined to the same sequence, so the plus is sure to be handled before the options
    // box can open.
    for (const INPUT& in : HeldKeys({VK_MENU}, {'O'})) plus.push_back(in);
    // Each entry ends in the O that opens the options box. Waiting for that box gives a definite
    // end to a test of keys that should do nothing.
    const struct {
        const char* keys;
        std::vector<INPUT> inputs;
    } nothing[] = {
        {"Alt+L", HeldKeys({VK_MENU}, {'L', 'O'})},
        {"Alt+S", HeldKeys({VK_MENU}, {'S', 'O'})},
        {"+", plus},
        {"Alt+Shift++", HeldKeys({VK_MENU, VK_SHIFT}, {VK_OEM_PLUS, 'O'})},
    };
    for (const auto& c : nothing) {
        SCOPED_TRACE(c.keys);
        // The box answered in the previous pass had the foreground, so the panel is brought
        // forward again for each entry.
        ASSERT_TRUE(Foreground(panel));
        HWND box = nullptr;
        // The condition keeps the box it finds for the lines below. Its own timeout is 0, so it
        // looks once per call and InputsWithEffect does the waiting.
        ASSERT_TRUE(InputsWithEffect(
            c.inputs, [&] { return (box = WaitForChoiceBoxOf(process_->Pid(), 0)); }, kWindowTimeoutMs))
            << "Alt+O opens nothing; " << InputReport(panel);
        // If Alt+L had reached the hidden Play Location button, the first box would begin with
        // "Video playback location:" instead.
        EXPECT_EQ(ChoiceBoxLines(box).front(), "OPTIONS:") << "the keys reach a hidden button";
        AnswerChoiceBox(box, 4);
        EXPECT_EQ(ClientRect(panel).bottom, kMasterClientHeight) << "the keys press no layout button";
    }
    ASSERT_TRUE(Foreground(panel));
    // Now the counterpart: once the saver layout shows Play Location, the same Alt+L must open its
    // box. This shows that the letter was dead before because the button was hidden.
    PostCommand(panel, qv::ID_CALL_SAVER);
    ASSERT_TRUE(WaitUntil([&] { return ClientRect(panel).bottom == kSaverClientHeight; }));
    HWND box = nullptr;
    ASSERT_TRUE(ChordWithEffect(
        {VK_MENU, 'L'}, [&] { return (box = WaitForChoiceBoxOf(process_->Pid(), 0)); }, kWindowTimeoutMs))
        << "Alt+L opens nothing in the saver layout; " << InputReport(panel);
    EXPECT_EQ(ChoiceBoxLines(box).front(), "Video playback location:");
    AnswerChoiceBox(box, 1);
}

TEST_F(Keyboard, ThePasswordBoxTabsToItsRockerAndSpaceFlipsIt) {
    HWND panel = Start({}, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    // Posted as a command, because Master Control does not show the Password button and Tab cannot
    // reach it there.
    ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        // Filtered by process and visibility, so a window of the same title from another program
        // or a hidden one is not taken for the box.
        for (HWND w : TopLevelWindows("Change Password"))
            if (IsWindowVisible(w) && WindowProcess(w) == process_->Pid()) box = w;
        return box != nullptr;
    })) << "no password box";
    // A click into the first field gives the box the keyboard.
    ASSERT_TRUE(ClickOn(GetDlgItem(box, qv::ID_CURRENT_PASSWORD)));
    ASSERT_TRUE(WaitUntil([&] { return FocusedId(box) == qv::ID_CURRENT_PASSWORD && GetForegroundWindow() == box; }))
        << "the focus is on " << FocusedId(box) << ", the foreground window is "
        << Quoted(WindowTitle(GetForegroundWindow()));
    // Six presses make one full round and end on the first field again, so the backward walk
    // starts from a known place.
    EXPECT_EQ(Ids(FocusAfterEach(box, {VK_TAB}, 6)),
              Ids({qv::ID_NEW_PASSWORD, qv::ID_RETYPE_PASSWORD, qv::ID_USE_PASSWORD_ROCKER, IDOK, IDCANCEL,
                   qv::ID_CURRENT_PASSWORD}));
    // Four presses back stop on Retype, one Tab before the rocker that is tested next.
    EXPECT_EQ(Ids(FocusAfterEach(box, {VK_SHIFT, VK_TAB}, 4)),
              Ids({IDCANCEL, IDOK, qv::ID_USE_PASSWORD_ROCKER, qv::ID_RETYPE_PASSWORD}));
    ASSERT_TRUE(TabTo(box, qv::ID_USE_PASSWORD_ROCKER));
    ASSERT_TRUE(Chord({VK_SPACE}));
    EXPECT_TRUE(WaitForRocker(box, qv::ID_USE_PASSWORD_ROCKER, false)) << "Space flips the Use Password? rocker off";
    ASSERT_TRUE(Chord({VK_SPACE}));
    EXPECT_TRUE(WaitForRocker(box, qv::ID_USE_PASSWORD_ROCKER, true)) << "and on again";
    // Esc leaves the box, Enter answers the message, and the keys go on to the panel.
    ASSERT_TRUE(Chord({VK_ESCAPE}));
    // The message is looked for only after the box has gone, so the two cannot be confused.
    ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "Esc leaves the password box open";
    HWND message = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(message) << "no message after Esc";
    // Enter goes to the foreground window, so it must wait until the message has the keyboard or
    // it would land elsewhere.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == message; })) << "the message has not the keyboard";
    ASSERT_TRUE(Chord({VK_RETURN}));
    ASSERT_TRUE(WaitUntil([message] { return !IsWindow(message); })) << "Enter leaves the message open";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == panel; }))
        << "the panel does not get the keyboard back; " << Quoted(WindowTitle(GetForegroundWindow())) << " has it";
    // The panel has just got the foreground back, the moment when Wine can let go of an Alt that
    // SendInput holds (see InputsWithEffect).
    HWND options = nullptr;
    ASSERT_TRUE(ChordWithEffect(
        {VK_MENU, 'O'}, [&] { return (options = WaitForChoiceBoxOf(process_->Pid(), 0)); }, kWindowTimeoutMs))
        << "Alt+O after the password box opens nothing; " << InputReport(panel);
    EXPECT_EQ(ChoiceBoxLines(options).front(), "OPTIONS:");
    AnswerChoiceBox(options, 4);
}

TEST_F(Keyboard, TheClosePromptAnswersYNAndEsc) {
    struct Case {
        WORD key;
        bool ends;
        const char* soundtrack;  // PLAY SOUNDTRACK in the file afterwards
    };
    // The soundtrack starts as YES and the rocker switches it off. Y saves that, so the file says
    // NO; N ends without saving and Esc goes back to the panel, so both leave YES.
    const Case cases[] = {{'Y', true, "NO"}, {'N', true, "YES"}, {VK_ESCAPE, false, "YES"}};
    for (const Case& c : cases) {
        // The trace shows the key as a number: 89 for Y, 78 for N and 27 for Esc.
        SCOPED_TRACE(c.key);
        HWND panel = Start({}, "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        // Something has to change first, since a panel closed without changes asks no question.
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND box = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(box) << "no question about the changes";
        ASSERT_TRUE(Foreground(box));
        ASSERT_TRUE(Chord({c.key}));
        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "the key does not answer the question";
        // The wait returns false if the program still runs. After Esc that is the wanted result,
        // so 300 ms are enough to see that it stays.
        EXPECT_EQ(process_->WaitForExit(c.ends ? kExitTimeoutMs : 300), c.ends);
        const auto saved = ReadWholeFile(WindowsFile("TARVOLT.INI"));
        ASSERT_TRUE(saved);
        EXPECT_NE(saved->find(std::string("\r\nPLAY SOUNDTRACK = ") + c.soundtrack + "\r\n"), std::string::npos)
            << *saved;
        // Needed above all after Esc, where the panel is still open with its change unsaved.
        EndStartedProcesses();
    }
}

// ---- texts that fit ------------------------------------------------------------------------------

using TextFits = Usability;

std::string ClassName(HWND w) {
    // A longer class name would be cut to 31 characters, which does no harm here: the names
    // compared with it are much shorter.
    char name[32] = {};
    GetClassNameA(w, name, sizeof name);
    return Lower(name);
}

// Asks the program to measure the control's text in the control's font (see the panel's backend).
std::optional<LRESULT> MeasureInProgram(HWND top, HWND control, int mode) {
    // Registering the same name gives the same message number in both programs, so the test needs
    // no fixed number. Once per run is enough.
    static const UINT message = RegisterWindowMessageA("NETZEMO.QVBOX.TextExtent");
    DWORD_PTR result = 0;
    // No answer within 2 seconds gives an empty optional. That differs from -1, which is an answer
    // from the program itself.
    if (!SendMessageTimeoutA(top, message, reinterpret_cast<WPARAM>(control), mode, SMTO_ABORTIFHUNG, 2000, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

// Whether the control lies inside the window's client area (a layout moves what it hides below it).
bool InView(HWND top, HWND control) {
    // The control's corners come in screen coordinates and are moved into those of the window,
    // whose client area starts at 0, 0.
    RECT r = WindowRect(control);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(top, &a);
    ScreenToClient(top, &b);
    const RECT client = ClientRect(top);
    // The whole control has to lie inside; one that is cut off counts as hidden. Right and bottom
    // are the first pixels outside, so touching the edge is still in view.
    return a.x >= 0 && a.y >= 0 && b.x <= client.right && b.y <= client.bottom;
}

// Every text that the window's controls in view draw: labels, entry fields and push buttons (picture
// buttons draw images, frames and icons no text). Each must fit its control on one line. Returns the
// texts measured.
std::vector<std::string> ExpectTextsFit(HWND top) {
    std::vector<std::string> measured;
    // Visits the direct children only, one sibling after the other.
    for (HWND c = GetWindow(top, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const std::string cls = ClassName(c);
        const LONG style = GetWindowLongA(c, GWL_STYLE);
        // The low style bits hold the kind of control. SS_ICON (3) lies among the text kinds and
        // is taken out by name; for buttons, 0 and 1 are the plain and the default push button,
        // while owner-drawn ones (11) stay out.
        const bool drawsText =
            (cls == "static" && (style & SS_TYPEMASK) <= SS_LEFTNOWORDWRAP && (style & SS_TYPEMASK) != SS_ICON) ||
            cls == "edit" || (cls == "button" && (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON);
        char buffer[1024] = {};
        DWORD_PTR length = 0;
        // Sent as a message because GetWindowText does not fetch the text of a control in another
        // process. The timeout keeps a hung panel from blocking the test.
        SendMessageTimeoutA(c, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                            &length);
        // Without an answer the length is 0 and the control is skipped as empty; a longer text is
        // held to the 1023 characters the buffer has room for.
        const std::string text(buffer, std::min<size_t>(length, sizeof buffer - 1));
        if (!drawsText || text.empty() || !InView(top, c)) continue;
        const std::optional<LRESULT> extent = MeasureInProgram(top, c, 0);
        // Reported without stopping, so one control that cannot be measured does not hide the
        // results of the rest.
        if (!extent || *extent == -1) {
            ADD_FAILURE() << "the program does not measure " << Quoted(text);
            continue;
        }
        const RECT client = ClientRect(c);
        // The low word is the text's width and the high word its height. A text of 80 x 13 fits a
        // control of 90 x 16, and equal sizes still pass.
        EXPECT_LE(LOWORD(*extent), client.right) << Quoted(text) << " is wider than its control";
        EXPECT_LE(HIWORD(*extent), client.bottom) << Quoted(text) << " is taller than its control";
        std::printf("%s: %d x %d in %ld x %ld\n", Quoted(text).c_str(), LOWORD(*extent), HIWORD(*extent), client.right,
                    client.bottom);
        // A text that is too large is listed as well, so finding it in the result proves that it
        // was measured, not that it fitted.
        measured.push_back(text);
    }
    return measured;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

HWND WaitForTitledOf(DWORD pid, const std::string& title) {
    HWND found = nullptr;
    WaitUntil([&] {
        // The result of the wait is not needed: found stays null if no such window comes, and the
        // caller checks for that.
        for (HWND w : TopLevelWindows(title))
            if (IsWindowVisible(w) && WindowProcess(w) == pid) found = w;
        return found != nullptr;
    });
    return found;
}

TEST_F(TextFits, EveryLabelOfEveryLayoutFitsOnOneLine) {
    SettingsFile settings;
    settings.animationFile = "D:\\CLIPS\\SEA WAVES.MPG";
    HWND panel = Start(settings, "", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    // An empty list also shows that the controls of the other layouts, which exist all the time,
    // are left out by the view check.
    EXPECT_TRUE(ExpectTextsFit(panel).empty()) << "Master Control shows only picture buttons";
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_SAVER));
    ASSERT_TRUE(WaitUntil([&] { return ClientRect(panel).bottom == kSaverClientHeight; }));
    const std::vector<std::string> saver = ExpectTextsFit(panel);
    for (const char* t :
         {"Media File is sea waves.mpg", "Start After", "05", "Minute(s)", "Sound Once", "Screen Saver"})
        EXPECT_TRUE(Has(saver, t)) << Quoted(t) << " is measured; measured: " << QuotedList(saver);
    // From the saver layout this opens the extended player, which the new height confirms before
    // the labels are measured again.
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_PLAYER));
    ASSERT_TRUE(WaitUntil([&] { return ClientRect(panel).bottom == kExtendedClientHeight; }));
    const std::vector<std::string> extended = ExpectTextsFit(panel);
    EXPECT_TRUE(Has(extended, "<- Streaming Controls")) << QuotedList(extended);
    // The same label was measured in the saver layout a moment ago, so its absence here comes from
    // the change of layout.
    EXPECT_FALSE(Has(extended, "Minute(s)")) << "hidden controls are not in view";
}

TEST_F(TextFits, EveryTextOfThePasswordBoxAndTheChoiceBoxesFits) {
    // Both states of the password are needed because the heading of the box differs: it asks for
    // the current password only when there is one.
    for (const char* password : {"SECRET", ""}) {
        SCOPED_TRACE(password);
        SettingsFile settings;
        settings.password = password;
        HWND panel = Start(settings, "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
        HWND box = WaitForTitledOf(process_->Pid(), "Change Password");
        ASSERT_TRUE(box) << "no password box";
        const std::vector<std::string> texts = ExpectTextsFit(box);
        EXPECT_TRUE(Has(texts, "Retype New Password")) << QuotedList(texts);
        EXPECT_TRUE(Has(texts, *password ? "Enter Current and New Password" : "Enter New Password"))
            << QuotedList(texts);
        // Posted rather than sent: cancelling opens a message box, and a sent command could hold
        // up the test until that box is answered.
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "Cancel leaves the password box open";
        HWND message = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(message) << "no message after Cancel";
        EXPECT_TRUE(Has(ExpectTextsFit(message), "Password was not changed."));
        AnswerChoiceBox(message, 1);

        ASSERT_TRUE(PostCommand(panel, qv::ID_OPTIONS));
        HWND options = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(options) << "no options box";
        EXPECT_TRUE(Has(ExpectTextsFit(options), "Info on Vantrel Multimedia, Inc."));
        AnswerChoiceBox(options, 4);

        // Flipping the rocker makes the settings differ from the file, which is what brings up the
        // question on closing.
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
        ASSERT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND question = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(question) << "no question about the changes";
        const std::vector<std::string> asked = ExpectTextsFit(question);
        EXPECT_TRUE(Has(asked, "Do you wish to save them?")) << QuotedList(asked);
        // This answer ends the program too, so the next pass starts a fresh one with its own
        // password.
        AnswerChoiceBox(question, 2);
        ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));
        EndStartedProcesses();
    }
}

TEST_F(TextFits, ALongMediaNameShowsItsBeginningAndAnEllipsis) {
    SettingsFile settings;
    settings.animationFile = "D:\\CLIPS\\THE SEA AT DAWN WITH WAVES ON A LONG SANDY BEACH.MPG";
    HWND panel = Start(settings, "Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    HWND label = Control(panel, qv::ID_MEDIA_FILE);
    const std::string text = "Media File is the sea at dawn with waves on a long sandy beach.mpg";
    // The style shortens only what is drawn. The window text stays complete, so reading it cannot
    // show whether the name fits; the two measurements below do that.
    ASSERT_EQ(ControlText(panel, qv::ID_MEDIA_FILE), text) << "the label keeps its whole text";
    EXPECT_TRUE(GetWindowLongA(label, GWL_STYLE) & SS_ENDELLIPSIS) << "the label draws one line ending in an ellipsis";
    // Mode 0 measures the whole text, mode 1 what is drawn after shortening. In mode 1 the high
    // word is the number of characters kept, not a height.
    const std::optional<LRESULT> whole = MeasureInProgram(panel, label, 0), drawn = MeasureInProgram(panel, label, 1);
    ASSERT_TRUE(whole && drawn);
    const RECT client = ClientRect(label);
    // If the whole name fitted this label, nothing would be shortened and the checks below would
    // prove nothing.
    ASSERT_GT(LOWORD(*whole), client.right) << "the name is long enough to need shortening";
    EXPECT_LE(LOWORD(*drawn), client.right) << "the drawing fits the label";
    const int kept = HIWORD(*drawn);
    // The beginning has 21 characters and the whole text 66, so between 22 and 65 must be kept.
    EXPECT_GT(kept, static_cast<int>(std::string("Media File is the sea").size())) << "the beginning of the name shows";
    EXPECT_LT(kept, static_cast<int>(text.size())) << "the end gives way to an ellipsis";
}

// ---- help without a help file -------------------------------------------------------------------

using HelpFile = Usability;

bool HelpProgramRuns() {
    // Goes by the program's name alone, so a help program started by something else would count as
    // well.
    for (const ProcessEntry& p : RunningProcesses())
        if (p.exe == "winhlp32.exe") return true;
    return false;
}

TEST_F(HelpFile, AMissingHelpFileIsReportedByThePanelWhichGoesOn) {
    struct Case {
        const char* name;
        // Gets the process id along with the panel because the third way has to find the program's
        // options box before it can answer it.
        std::function<::testing::AssertionResult(HWND panel, DWORD pid)> open;
    };
    const Case cases[] = {
        {"F1",
         [](HWND panel, DWORD) -> ::testing::AssertionResult {
             // F1 is a real key and needs the panel in front; the other two ways post commands,
             // which arrive wherever the focus is.
             if (auto r = Foreground(panel); !r) return r;
             return Chord({VK_F1});
         }},
        {"Help?",
         [](HWND panel, DWORD) -> ::testing::AssertionResult {
             if (PostCommand(panel, qv::ID_HELP)) return ::testing::AssertionSuccess();
             return ::testing::AssertionFailure() << "cannot post Help?";
         }},
        {"NET ZEMO in the options box",
         [](HWND panel, DWORD pid) -> ::testing::AssertionResult {
             if (!PostCommand(panel, qv::ID_OPTIONS)) return ::testing::AssertionFailure() << "cannot post Options";
             // The command only asks for the box, so it has to be waited for before its first
             // answer can be chosen.
             HWND options = WaitForChoiceBoxOf(pid);
             if (!options) return ::testing::AssertionFailure() << "no options box";
             AnswerChoiceBox(options, 1);
             return ::testing::AssertionSuccess();
         }},
    };
    const std::string helpFile = std::string(kPanelDirectory) + "\\NET_ZEMO.HLP";
    ASSERT_TRUE(RemoveFile(helpFile));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = Start({}, "", "MASTER CONTROL");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(c.open(panel, process_->Pid()));
        HWND box = WaitForChoiceBoxOf(process_->Pid());
        ASSERT_TRUE(box) << "the panel says nothing";
        // Compared as a whole list, so the box must show this one line, with the full path, and
        // nothing more.
        EXPECT_EQ(ChoiceBoxLines(box), std::vector<std::string>{"The help file " + helpFile + " could not be found."});
        // Looked at while the message is still open, when the panel has already decided what to do
        // about the missing file.
        EXPECT_FALSE(HelpProgramRuns()) << "the help program is not started";
        // Answered from the keyboard; then the panel acts on the next click at once.
        ASSERT_TRUE(Foreground(box));
        ASSERT_TRUE(Chord({VK_RETURN}));
        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "Enter does not close the box";
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        // The rocker starts on, so seeing it off proves that the panel handled a command after the
        // message was closed.
        EXPECT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false)) << "the panel goes on";
        EndStartedProcesses();
    }
}

}  // namespace
}  // namespace e2e
