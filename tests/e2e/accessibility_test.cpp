// What a screen reader hears of the panel and its boxes: every control read through the standard
// accessibility interface from outside the program, as assistive technology reads it.
#include "tests/e2e/screen_reader.h"

namespace e2e {
namespace {

// What a control should be heard as; an empty text is not compared, role 0 neither.
struct Expected {
    int id;
    const char* name;
    // 0 accepts any role, as the minutes box's row in the Screen Saver layout does.
    long role;
    const char* shortcut;
    const char* value;
    // When false, the control must be heard as invisible and nothing else in the row is compared.
    bool visible;
};

// Reads the control once and compares what `e` fills in. The ASSERT returns from this function
// only, so a control that cannot be read is reported and the caller's loop still goes on to the
// next row.
void ExpectHeard(HWND window, const Expected& e) {
    // The rows of a table share the checks below, so the trace is what tells which control a
    // failure belongs to.
    SCOPED_TRACE("control " + std::to_string(e.id));
    const Heard h = Hear(GetDlgItem(window, e.id));
    ASSERT_TRUE(h.read) << h;
    EXPECT_EQ(h.Invisible(), !e.visible) << h;
    if (!e.visible) return;
    // Because empty means "not compared", a row cannot demand that something be absent: the ""
    // shortcut of Test Stream passes whatever shortcut is heard.
    if (*e.name) {
        EXPECT_EQ(h.name, e.name) << h;
    }
    if (e.role) {
        EXPECT_EQ(h.role, e.role) << h;
    }
    if (*e.shortcut) {
        EXPECT_EQ(h.shortcut, e.shortcut) << h;
    }
    if (*e.value) {
        EXPECT_EQ(h.value, e.value) << h;
    }
}

// Runs each test with COM up on the test's own thread, which reading the controls through their
// accessibility interface needs, and starts the panel in a given layout.
class Accessibility : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override {
        // The base class tears down first, so COM is still up while it does; CoUninitialize then
        // balances the call in SetUp.
        PanelTest::TearDown();
        CoUninitialize();
    }
    // `layout` is only the end of the window title: "SCREEN SAVER" makes "NET ZEMO 2.0 - SCREEN
    // SAVER". The result can be null, so each test asserts it before using the window.
    HWND Start(const std::string& arguments, const std::string& layout, const SettingsFile& settings = {}) {
        return StartPanelWith(SettingsFileLines(settings), arguments, "NET ZEMO 2.0 - " + layout);
    }
};

constexpr long kPush = ROLE_SYSTEM_PUSHBUTTON, kCheck = ROLE_SYSTEM_CHECKBUTTON, kSpin = ROLE_SYSTEM_SPINBUTTON;

// Every picture button is a push button named by its caption, with its access key.
const Expected kTopRow[] = {
    {qv::ID_CALL_PLAYER, "Call Player", kPush, "Alt+C", "", true},
    {qv::ID_CALL_SAVER, "Call Saver", kPush, "Alt+C", "", true},
    {qv::ID_OPTIONS, "Options", kPush, "Alt+O", "", true},
    {qv::ID_HELP, "Help?", kPush, "Alt+?", "", true},
    {qv::ID_CLOSE, "Close", kPush, "Alt+C", "", true},
    {qv::ID_FRAME_TOP_OUTER, "", 0, "", "", false},  // frames only decorate
    {qv::ID_FRAME_TOP_INNER, "", 0, "", "", false},
};

// Checks one layout completely, the controls in view and those out of it, and then flips a rocker
// to show that its accessible state follows the control and is not fixed when the panel starts.
TEST_F(Accessibility, TheScreenSaverLayoutIsHeardByWhatEachControlIs) {
    SettingsFile settings;
    // The minutes box's row below expects the same "07", which ties the value heard to this
    // setting; the two must be changed together.
    settings.minutesToWait = "07";
    HWND panel = Start("Screen Saver", "SCREEN SAVER", settings);
    ASSERT_TRUE(panel);
    for (const Expected& e : kTopRow) ExpectHeard(panel, e);
    // The rows with false are still children of the panel: GetDlgItem has to find them and they
    // have to be readable, since ExpectHeard fails on an unread control before it looks at
    // visibility.
    const Expected lower[] = {
        {qv::ID_TEST, "Test", kPush, "Alt+T", "", true},
        {qv::ID_SELECT_VIDEO, "Select Video", kPush, "Alt+V", "", true},
        {qv::ID_PASSWORD, "Password", kPush, "Alt+A", "", true},
        {qv::ID_PLAY_LOCATION, "Play Location", kPush, "Alt+L", "", true},
        {qv::ID_SYSTEM_MON, "System Mon", kPush, "Alt+S", "", true},
        {qv::ID_MINUTES_BOX, "Start After, minutes", 0, "", "07", true},
        {qv::ID_MINUTES_SPIN, "Start After, minutes up/down", kSpin, "", "", true},
        {qv::ID_SOUND_ROCKER, "Sound Once", kCheck, "", "On", true},
        {qv::ID_SAVER_ROCKER, "Screen Saver", kCheck, "", "Off", true},
        {qv::ID_FRAME_MINUTES, "", 0, "", "", false},
        {qv::ID_FRAME_SOUND, "", 0, "", "", false},
        // The player layouts' controls, moved out of view.
        {qv::ID_PLAY, "", 0, "", "", false},
        {qv::ID_TEST_STREAM, "", 0, "", "", false},
        {qv::ID_STREAM_PREFS, "", 0, "", "", false},
        {qv::ID_STREAM_LABEL, "", 0, "", "", false},
    };
    for (const Expected& e : lower) ExpectHeard(panel, e);
    EXPECT_TRUE(Hear(Control(panel, qv::ID_SOUND_ROCKER)).Checked()) << "the sound is on";
    EXPECT_FALSE(Hear(Control(panel, qv::ID_SAVER_ROCKER)).Checked()) << "no saver ran: off";

    // A flip changes what is heard, both ways.
    for (bool on : {false, true}) {
        // The sound is on at this point, as checked above, so the first command must turn it off
        // and the second on again. That is why the loop runs false, then true.
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        // A posted command returns before the panel has handled it, so the new state is polled
        // for; reading at once could still hear the old one.
        ASSERT_TRUE(WaitUntil([&] { return Hear(Control(panel, qv::ID_SOUND_ROCKER)).Checked() == on; }))
            << Hear(Control(panel, qv::ID_SOUND_ROCKER));
        EXPECT_EQ(Hear(Control(panel, qv::ID_SOUND_ROCKER)).value, on ? "On" : "Off");
        // What is heard must agree with RockerIsOn, the other way of reading the rocker. Comparing
        // with a filled optional also fails when RockerIsOn gives no answer.
        EXPECT_EQ(RockerIsOn(panel, qv::ID_SOUND_ROCKER), std::optional<bool>(on));
    }
}

// Starts a fresh panel for each layout and checks the shared top row, which is the same in all of
// them, followed by the controls that this layout shows or hides.
TEST_F(Accessibility, OtherLayoutsHideWhatTheyMovedOutOfView) {
    // `arguments` selects the layout at start, and `layout` is the title ending that the panel
    // must then carry.
    struct Case {
        const char* arguments;
        const char* layout;
        std::vector<Expected> controls;
    };
    const Case cases[] = {
        {"",
         "MASTER CONTROL",
         {{qv::ID_TEST, "", 0, "", "", false},
          {qv::ID_SOUND_ROCKER, "", 0, "", "", false},
          {qv::ID_MINUTES_BOX, "", 0, "", "", false},
          {qv::ID_PLAY, "", 0, "", "", false}}},
        {"Extended Player",
         "MULTIMEDIA PLAYER",
         {{qv::ID_PLAY, "Play", kPush, "Alt+P", "", true},
          {qv::ID_TEST_STREAM, "Test Stream", kPush, "", "", true},
          {qv::ID_STREAM_PREFS, "Stream Prefs", kPush, "", "", true},
          {qv::ID_SYSTEM_MON, "", 0, "", "", false},
          {qv::ID_SOUND_ROCKER, "", 0, "", "", false},
          {qv::ID_MINUTES_SPIN, "", 0, "", "", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        HWND panel = Start(c.arguments, c.layout);
        ASSERT_TRUE(panel);
        for (const Expected& e : kTopRow) ExpectHeard(panel, e);
        for (const Expected& e : c.controls) ExpectHeard(panel, e);
        // The next case starts a panel of its own, so this one is ended first and two never stand
        // side by side.
        EndStartedProcesses();
    }
}

// Opens the password box, reads its fields and buttons, then cancels it and reads the message box
// that follows. The edit fields are expected to be named by the labels beside them.
TEST_F(Accessibility, ThePasswordBoxAndTheChoiceBoxAreHeardByTheirLabelsAndCaptions) {
    SettingsFile settings;
    // This is what the "On" of the Use Password? row, and the Checked test after the table, depend
    // on.
    settings.usePassword = "YES";
    HWND panel = Start("", "MASTER CONTROL", settings);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
    HWND box = WaitForWindow("Change Password", process_->Pid());
    ASSERT_TRUE(box) << "no password box";
    // Made and shown: the focus is in its first field.
    ASSERT_TRUE(WaitUntil([box] {
        HWND first = GetDlgItem(box, qv::ID_CURRENT_PASSWORD);
        return first && FocusedWindowOf(box) == first;
    }));
    const Expected fields[] = {
        {qv::ID_CURRENT_PASSWORD, "Current Password", ROLE_SYSTEM_TEXT, "", "", true},
        {qv::ID_NEW_PASSWORD, "New Password", ROLE_SYSTEM_TEXT, "", "", true},
        {qv::ID_RETYPE_PASSWORD, "Retype New Password", ROLE_SYSTEM_TEXT, "", "", true},
        {qv::ID_USE_PASSWORD_ROCKER, "Use Password?", kCheck, "", "On", true},
        {IDOK, "OK", kPush, "Alt+O", "", true},
        {IDCANCEL, "Cancel", kPush, "Alt+C", "", true},
    };
    for (const Expected& e : fields) ExpectHeard(box, e);
    EXPECT_TRUE(Hear(GetDlgItem(box, qv::ID_USE_PASSWORD_ROCKER)).Checked());

    // Posted, so the test is not held up while the panel handles Cancel. The box has to be gone
    // before the message that follows it is looked for.
    ASSERT_TRUE(PostMessageA(box, WM_COMMAND, IDCANCEL, 0));
    ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); }));
    HWND message = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(message) << "no message after Cancel";
    ExpectHeard(message, {qv::ID_CHOICE_FIRST_BUTTON, "OK", kPush, "Alt+O", "", true});
}

// ---- the boxes, heard as dialogs -------------------------------------------------------------

// The children of window `w` that a screen reader walks to, in order, with a role: their names.
std::vector<std::string> NamesWithRole(const std::vector<Heard>& children, long role) {
    std::vector<std::string> names;
    // Children out of view are dropped here, so a caller compares just what a user would meet, in
    // the order of `children`.
    for (const Heard& h : children)
        if (h.role == role && !h.Invisible()) names.push_back(h.name);
    return names;
}

// The child of `box` that a screen reader hears as the push button named `name`.
HWND ButtonNamed(HWND box, const std::string& name) {
    // Walks the direct children only and returns the first match. Each is read through Hear, so a
    // button is found by the name and role a screen reader gets, not by its window text.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const Heard h = Hear(c);
        if (h.role == ROLE_SYSTEM_PUSHBUTTON && h.name == name) return c;
    }
    return nullptr;
}

// The panel's visible box (one of its QVBOXDIALOG windows) titled `title`.
HWND WaitForBox(DWORD pid, const std::string& title) {
    HWND found = nullptr;
    // The result of WaitUntil is not needed: `found` stays null when the time runs out, and the
    // callers assert on that.
    WaitUntil([&] {
        // The loop does not stop at a match, so with two boxes of the same title the last one
        // listed is returned.
        for (HWND w : VisibleWindowsOf(pid)) {
            char cls[32] = {};
            // The title alone is not enough: most boxes carry the panel's own title, so without
            // the class check the panel itself would match.
            GetClassNameA(w, cls, sizeof cls);
            if (std::string(cls) == qv::DialogWindowClass && WindowTitle(w) == title) found = w;
        }
        return found != nullptr;
    });
    return found;
}

// Runs the cases in order against one panel: open a box, check its two opening events, its texts
// and its buttons, then press one button through its default action. The order matters, as the
// password message is opened by the case before it and the close question ends the panel, so it
// must stay last.
TEST_F(Accessibility, EachBoxIsHeardAsADialogWithItsTextWhenItOpensAndItsButtonsPressByTheirDefaultAction) {
    const std::string panelTitle = "NET ZEMO 2.0 - SCREEN SAVER";
    struct Case {
        const char* name;
        // Null when the press of the case before has already opened this box, as with the password
        // message.
        std::function<void(HWND panel)> open;
        const char* title;  // nullptr: the panel's
        // Heard as one string. For the message boxes it is the static texts trimmed and joined by
        // a blank, so "You have made changes." and "Do you wish to save them?" become one line;
        // for the password box it is the first text alone, without the field labels.
        const char* description;
        std::vector<std::string> texts;    // its static texts, in order
        std::vector<std::string> buttons;  // its push buttons, in order
        // Must be one of `buttons`, since ButtonNamed looks it up by that name.
        const char* press;
        // What follows the press: the panel closes, or another box opens (titled so).
        bool panelCloses;
        // Only tested for null. When set, the loop does not wait for the panel to be enabled
        // again, because the next box keeps it disabled; the wording itself is never compared.
        const char* nextBox;
    };
    const Case cases[] = {
        {"Play Location",
         [](HWND panel) { ASSERT_TRUE(PostCommand(panel, qv::ID_PLAY_LOCATION)); },
         nullptr,
         "Video playback location: - Always Centered - Move Randomly - Cycle Through Nine Tiled Positions - or Full "
         "Screen (MPEG/AVI Only)",
         {"Video playback location:", " - Always Centered", " - Move Randomly", " - Cycle Through Nine Tiled Positions",
          "- or Full Screen (MPEG/AVI Only)"},
         {"Center", "Random", "Tiled", "Full"},
         "Tiled",
         false,
         nullptr},
        {"System Mon",
         [](HWND panel) { ASSERT_TRUE(PostCommand(panel, qv::ID_SYSTEM_MON)); },
         nullptr,
         "Digital Video can slow system processes.  The System Monitor checks for printer and/or comm port activity "
         "while the screen saver is active and halts video playback if needed. It is strongly advised that you "
         "click on 'Both'.",
         {"Digital Video can slow system processes.  The System",
          "Monitor checks for printer and/or comm port activity while",
          "the screen saver is active and halts video playback if",
          "needed. It is strongly advised that you click on 'Both'."},
         {"Printer", "Comm Ports", "Both", "None"},
         "Both",
         false,
         nullptr},
        {"the options box",
         [](HWND panel) { ASSERT_TRUE(PostCommand(panel, qv::ID_OPTIONS)); },
         nullptr,
         "OPTIONS: Info on NET ZEMO Info on Tarvolt Sofware, Inc. Info on Vantrel Multimedia, Inc.",
         {"OPTIONS:", "Info on NET ZEMO", "Info on Tarvolt Sofware, Inc.", "Info on Vantrel Multimedia, Inc."},
         {"NET ZEMO", "Tarvolt", "Vantrel", "Cancel"},
         "Cancel",
         false,
         nullptr},
        {"the missing help",
         [](HWND panel) { ASSERT_TRUE(PostCommand(panel, qv::ID_HELP)); },
         nullptr,
         "The help file C:\\NETZEMO\\NET_ZEMO.HLP could not be found.",
         {"The help file C:\\NETZEMO\\NET_ZEMO.HLP could not be found."},
         {"OK"},
         "OK",
         false,
         nullptr},
        {"the password box",
         [](HWND panel) { ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD)); },
         "Change Password",
         "Enter Current and New Password",
         {"Enter Current and New Password", "Current Password", "New Password", "Retype New Password"},
         {"OK", "Cancel"},
         "Cancel",
         false,
         "password message"},
        {"the password message",
         nullptr,
         nullptr,
         "Password was not changed.",
         {"Password was not changed."},
         {"OK"},
         "OK",
         false,
         nullptr},
        {"the close question",
         [](HWND panel) {
             // The close question appears only after a change, so the sound is flipped first. The
             // wait makes sure the flip has taken hold before Escape asks to close.
             ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
             ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
             ASSERT_TRUE(PressEscape(panel));
         },
         nullptr,
         "You have made changes. Do you wish to save them?",
         {"You have made changes.", "Do you wish to save them?"},
         {"Yes", "No", "Cancel"},
         "No",
         true,
         nullptr},
    };
    SettingsFile settings;
    settings.minutesToWait = "05";
    HWND panel = Start("Screen Saver", "SCREEN SAVER", settings);
    ASSERT_TRUE(panel);
    const DWORD pid = process_->Pid();
    // Made once the panel runs, since it needs the process id, and kept for all cases.
    EventListener listener(pid);
    ASSERT_TRUE(listener.Listening());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier boxes raised the same two events, so they are dropped before this case opens its
        // own.
        listener.Clear();
        if (c.open) c.open(panel);
        // An ASSERT inside the `open` lambda leaves only the lambda. Without this check the test
        // would go on and wait for a box that was never asked for.
        if (HasFatalFailure()) return;
        const std::string title = c.title ? c.title : panelTitle;
        HWND box = WaitForBox(pid, title);
        ASSERT_TRUE(box) << "no box titled " << Quoted(title);

        // Announced as the system announces a message box, and heard then as a dialog with its text.
        for (DWORD event : {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_DIALOGSTART}) {
            // The event must come from this very box; the same event from another window of the
            // panel does not count.
            const std::optional<HeardEvent> e = listener.WaitFor(event, box);
            ASSERT_TRUE(e) << "no " << EventName(event) << " event; heard:\n" << listener.Report();
            EXPECT_EQ(e->heard.role, ROLE_SYSTEM_DIALOG) << e->heard;
            EXPECT_EQ(e->heard.name, title) << e->heard;
            EXPECT_EQ(e->heard.description, c.description) << e->heard;
        }
        // The two lists taken from it are compared whole, so a missing, additional or reordered
        // text or button fails the case.
        const std::vector<Heard> children = HearChildren(box);
        EXPECT_EQ(NamesWithRole(children, ROLE_SYSTEM_STATICTEXT), c.texts);
        EXPECT_EQ(NamesWithRole(children, ROLE_SYSTEM_PUSHBUTTON), c.buttons);

        // Its buttons are pressed as a screen reader presses them.
        HWND button = ButtonNamed(box, c.press);
        ASSERT_TRUE(button) << "no button " << Quoted(c.press);
        EXPECT_EQ(Hear(button).defaultAction, "Press");
        // S_OK only says that the action was accepted. That the button really worked is shown by
        // the box going away, which is waited for next.
        EXPECT_EQ(DoDefaultAction(button), S_OK);
        ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); })) << "the box stays after " << Quoted(c.press);
        // After "No" there is no panel left to return to: the process must end, and the test
        // returns without the wait for the panel to be enabled.
        if (c.panelCloses) {
            EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "the panel stays after " << Quoted(c.press);
            return;
        }
        // Back on the panel, unless the box's answer opens the next one.
        if (!c.nextBox) ASSERT_TRUE(WaitUntil([panel] { return IsWindowEnabled(panel) != FALSE; }));
    }
}

// ---- changes announced, the walk in Tab order, no action out of view ------------------------

constexpr long kText = ROLE_SYSTEM_STATICTEXT;

// Writes one line for each child in view, its quoted name and its role as a number, such as 43 for
// a push button. As a single string, a failed comparison shows the whole walk at once.
std::string Walk(const std::vector<Heard>& children) {
    std::string out;
    for (const Heard& h : children)
        if (!h.Invisible()) out += "  " + Quoted(h.name) + " (" + std::to_string(h.role) + ")\n";
    return out;
}

// Compares the full walk as text, so an additional stop, a label in the wrong place or a rocker's
// name heard twice fails it just as a missing control does.
TEST_F(Accessibility, ThePanelIsWalkedInTabOrderWithItsLabelsAsStaticTextAndEachRockerNamedOnce) {
    HWND panel = Start("Screen Saver", "SCREEN SAVER");
    ASSERT_TRUE(panel);
    // Read row by row, left to right: the order of the pairs is the order of the walk. Each label
    // comes just before the control it belongs to, so "Start After" precedes the minutes box and
    // "Minute(s)" the spin control.
    const std::pair<const char*, long> expected[] = {
        {"Call Player", kPush},   {"Call Saver", kPush},
        {"Options", kPush},       {"Help?", kPush},
        {"Close", kPush},         {"Test", kPush},
        {"Select Video", kPush},  {"Media File is intro.avi", kText},
        {"System Mon", kPush},    {"Play Location", kPush},
        {"Start After", kText},   {"Start After, minutes", ROLE_SYSTEM_TEXT},
        {"Minute(s)", kText},     {"Start After, minutes up/down", kSpin},
        {"Password", kPush},      {"Sound Once", kCheck},
        {"Screen Saver", kCheck},
    };
    std::string walk;
    // Must keep exactly the format of Walk, blanks and line end included, or equal walks would
    // compare as different.
    for (const auto& [name, role] : expected) walk += "  " + Quoted(name) + " (" + std::to_string(role) + ")\n";
    const std::vector<Heard> children = HearChildren(panel);
    EXPECT_EQ(Walk(children), walk);
    // Everything else (out of view, the frames) is there too, and says it is not to be seen.
    EXPECT_GT(children.size(), std::size(expected));
}

// Follows one round trip, Master Control to Screen Saver and back, and checks that each change is
// announced by an event as well as found when read afterwards. In between, the arrow keys step the
// minutes.
TEST_F(Accessibility, ALayoutChangeTheMinutesStepsAndTheCallButtonsAreAnnounced) {
    HWND panel = Start("", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    EventListener listener(process_->Pid());
    ASSERT_TRUE(listener.Listening());
    HWND callSaver = Control(panel, qv::ID_CALL_SAVER);
    // The starting point for the state changes below: the button must go from released to pressed
    // and back.
    EXPECT_FALSE(Hear(callSaver).Pressed());

    // Into the Screen Saver layout: its title, the Call Saver button pressed, its controls shown.
    const std::vector<int> saverControls = {qv::ID_TEST, qv::ID_PASSWORD, qv::ID_MINUTES_BOX, qv::ID_SAVER_ROCKER,
                                            qv::ID_START_AFTER};
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_SAVER));
    // The title is the panel's accessible name, so the new layout is announced as a name change of
    // the panel window itself.
    const std::optional<HeardEvent> title = listener.WaitFor(EVENT_OBJECT_NAMECHANGE, panel);
    ASSERT_TRUE(title) << "no name change of the panel; heard:\n" << listener.Report();
    EXPECT_EQ(title->heard.name, "NET ZEMO 2.0 - SCREEN SAVER");
    const std::optional<HeardEvent> pressed = listener.WaitFor(EVENT_OBJECT_STATECHANGE, callSaver);
    ASSERT_TRUE(pressed) << "no state change of Call Saver; heard:\n" << listener.Report();
    EXPECT_TRUE(pressed->heard.Pressed()) << pressed->heard;
    // Each control has to raise its own show event; one for the panel alone would not satisfy
    // this.
    for (int id : saverControls)
        EXPECT_TRUE(listener.WaitFor(EVENT_OBJECT_SHOW, Control(panel, id)))
            << "control " << id << " is not announced shown; heard:\n"
            << listener.Report();
    EXPECT_TRUE(listener.WaitFor(EVENT_OBJECT_REORDER, panel)) << listener.Report();
    // Play belongs to the player layout. This comes after the waits above, so the layout change
    // has been announced by the time the absence of a show event is checked.
    EXPECT_FALSE(listener.WaitFor(EVENT_OBJECT_SHOW, Control(panel, qv::ID_PLAY), 0)) << "Play stays out of view";
    EXPECT_TRUE(Hear(callSaver).Pressed());

    // Up and Down in the minutes box: each new value.
    HWND minutes = Control(panel, qv::ID_MINUTES_BOX);
    // PressKey names no window: the keys go to whatever has the focus. So the box is clicked, and
    // the focus waited for, before the first key.
    ASSERT_TRUE(ClickOn(minutes));
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindowOf(panel) == minutes; }));
    // With steps of one the box starts at "05": Up gives "06", Up again "07", Down "06". The start
    // value is not set in this test, so another default in the settings file would change all
    // three.
    for (const auto& [key, value] : {std::pair{VK_UP, "06"}, std::pair{VK_UP, "07"}, std::pair{VK_DOWN, "06"}}) {
        // "06" comes up twice, so without this the event of the first Up could stand in for the
        // one that Down must raise.
        listener.Clear();
        ASSERT_TRUE(PressKey(key));
        const std::optional<HeardEvent> e = listener.WaitFor(EVENT_OBJECT_VALUECHANGE, minutes);
        ASSERT_TRUE(e) << "no value change for " << value << "; heard:\n" << listener.Report();
        EXPECT_EQ(e->heard.value, value) << e->heard;
    }

    // Back to Master Control: Call Saver released, the controls hidden.
    listener.Clear();
    // The same command that entered the layout leaves it again, so the panel must be in the Screen
    // Saver layout here.
    ASSERT_TRUE(PostCommand(panel, qv::ID_CALL_SAVER));
    const std::optional<HeardEvent> released = listener.WaitFor(EVENT_OBJECT_STATECHANGE, callSaver);
    ASSERT_TRUE(released) << listener.Report();
    EXPECT_FALSE(released->heard.Pressed()) << released->heard;
    // The same list as on the way in, so whatever was announced shown must now be announced
    // hidden.
    for (int id : saverControls)
        EXPECT_TRUE(listener.WaitFor(EVENT_OBJECT_HIDE, Control(panel, id)))
            << "control " << id << " is not announced hidden; heard:\n"
            << listener.Report();
}

// Asks hidden controls for their default action and expects both an empty action name and a
// refusal. A visible button is then pressed as a marker, to show that the refused calls had no
// late effect either.
TEST_F(Accessibility, ControlsOutOfViewTakeNoDefaultAction) {
    HWND panel = Start("", "MASTER CONTROL");
    ASSERT_TRUE(panel);
    // The controls are chosen so that an action would leave a trace: Password opens a box and Test
    // writes a file, which is what the end of the test looks for.
    for (int id : {qv::ID_PASSWORD, qv::ID_TEST, qv::ID_SOUND_ROCKER, qv::ID_PLAY}) {
        SCOPED_TRACE("control " + std::to_string(id));
        EXPECT_EQ(Hear(Control(panel, id)).defaultAction, "");
        // The refusal has to be this code: an S_OK that quietly did nothing would tell a screen
        // reader that the press had worked.
        EXPECT_EQ(DoDefaultAction(Control(panel, id)), DISP_E_MEMBERNOTFOUND);
    }
    // A control in view presses; posted after the others, its box shows that they did nothing.
    EXPECT_EQ(Hear(Control(panel, qv::ID_OPTIONS)).defaultAction, "Press");
    EXPECT_EQ(DoDefaultAction(Control(panel, qv::ID_OPTIONS)), S_OK);
    HWND box = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(box) << "Options opened nothing";
    EXPECT_EQ(WindowTitle(box), "NET ZEMO 2.0 - MASTER CONTROL") << "not the options box";
    // FindWindowA searches the top-level windows of the whole session, so a password box left by
    // another process would fail this too.
    EXPECT_FALSE(FindWindowA(nullptr, "Change Password")) << "Password opened its box";
    EXPECT_FALSE(ReadWholeFile(WindowsFile("QV_TEST.INI"))) << "Test wrote the test settings";
    // Answers with the fourth button, counted from one: NET ZEMO, Tarvolt, Vantrel, Cancel.
    AnswerChoiceBox(box, 4);
}

}  // namespace
}  // namespace e2e
