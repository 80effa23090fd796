// What a screen reader hears of the panel and its boxes: every control read through the standard
// accessibility interface from outside the program, as assistive technology reads it.
#include <oleacc.h>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// Spelled out: mingw-w64's import library gives IID_IAccessible the wrong bytes.
const GUID kIID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Takes ownership of the string and frees it, so a caller must not use it afterwards; null gives
// an empty text. The first conversion only measures and the second fills exactly that many bytes.
// The length comes from SysStringLen, so no terminating null is counted into the result.
std::string FromBstr(BSTR b) {
    if (!b) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(SysStringLen(b)), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(SysStringLen(b)), s.data(), n, nullptr, nullptr);
    SysFreeString(b);
    return s;
}

// What assistive technology hears of one control.
struct Heard {
    // Stays false when the control has no accessible object, which tells such a control from one
    // that answers with empty texts.
    bool read = false;
    std::string name, value, shortcut;
    long role = 0, state = 0;
    bool Invisible() const { return (state & STATE_SYSTEM_INVISIBLE) != 0; }
    bool Checked() const { return (state & STATE_SYSTEM_CHECKED) != 0; }
};

// The state is printed in hexadecimal because it is a set of bits; std::dec then restores the
// stream for numbers printed later.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    if (!h.read) return os << "(nothing could be read)";
    return os << "name " << Quoted(h.name) << ", role " << h.role << ", value " << Quoted(h.value) << ", shortcut "
              << Quoted(h.shortcut) << ", state 0x" << std::hex << h.state << std::dec;
}

// A null control gives a result with read false, so the answer of GetDlgItem can be passed in
// unchecked. Once the object is obtained, a property that fails keeps its default, an empty text
// or 0, and read still becomes true.
Heard Hear(HWND control) {
    Heard h;
    IAccessible* acc = nullptr;
    if (!control ||
        FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, kIID_IAccessible, reinterpret_cast<void**>(&acc))) ||
        !acc)
        return h;
    VARIANT self;
    VariantInit(&self);
    // CHILDID_SELF asks about the object itself, not one of its children.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR b = nullptr;
    if (SUCCEEDED(acc->get_accName(self, &b))) h.name = FromBstr(b);
    // FromBstr has freed the last string. A getter may succeed without giving a text, and the old
    // pointer would then be freed twice.
    b = nullptr;
    if (SUCCEEDED(acc->get_accValue(self, &b))) h.value = FromBstr(b);
    b = nullptr;
    if (SUCCEEDED(acc->get_accKeyboardShortcut(self, &b))) h.shortcut = FromBstr(b);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(acc->get_accRole(self, &v)) && v.vt == VT_I4) h.role = v.lVal;
    // Clearing also resets the type to VT_EMPTY, so a role left over here cannot pass the VT_I4
    // check as the state.
    VariantClear(&v);
    if (SUCCEEDED(acc->get_accState(self, &v)) && v.vt == VT_I4) h.state = v.lVal;
    VariantClear(&v);
    acc->Release();
    h.read = true;
    return h;
}

// What a control should be heard as; an empty text is not compared, role 0 neither.
struct Expected {
    int id;
    const char* name;
    long role;
    const char* shortcut;
    const char* value;
    // When false, the control must still exist and be readable, but only its invisible bit is
    // compared; the other fields are ignored.
    bool visible;
};

// A failed ASSERT leaves only this function, so a caller's loop goes on to the next control. The
// trace names the control's id in each failure.
void ExpectHeard(HWND window, const Expected& e) {
    SCOPED_TRACE("control " + std::to_string(e.id));
    const Heard h = Hear(GetDlgItem(window, e.id));
    ASSERT_TRUE(h.read) << h;
    EXPECT_EQ(h.Invisible(), !e.visible) << h;
    if (!e.visible) return;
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

class Accessibility : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Hear reaches the accessible objects through COM, which has to be initialized on the
        // thread that runs the test.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override {
        // The base class cleans up first, while COM is still available on this thread.
        PanelTest::TearDown();
        CoUninitialize();
    }
    // The layout must match the end of the panel's title: "SCREEN SAVER" waits for "NET ZEMO 2.0 -
    // SCREEN SAVER".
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

TEST_F(Accessibility, TheScreenSaverLayoutIsHeardByWhatEachControlIs) {
    SettingsFile settings;
    // Read back below as the minutes box's value, "07" with its leading zero.
    settings.minutesToWait = "07";
    HWND panel = Start("Screen Saver", "SCREEN SAVER", settings);
    ASSERT_TRUE(panel);
    for (const Expected& e : kTopRow) ExpectHeard(panel, e);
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
        // The sound starts on, so the first command must turn it off and the second on again. The
        // command is posted, hence the wait for the checked state before the value and RockerIsOn
        // are compared with it.
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        ASSERT_TRUE(WaitUntil([&] { return Hear(Control(panel, qv::ID_SOUND_ROCKER)).Checked() == on; }))
            << Hear(Control(panel, qv::ID_SOUND_ROCKER));
        EXPECT_EQ(Hear(Control(panel, qv::ID_SOUND_ROCKER)).value, on ? "On" : "Off");
        EXPECT_EQ(RockerIsOn(panel, qv::ID_SOUND_ROCKER), std::optional<bool>(on));
    }
}

TEST_F(Accessibility, OtherLayoutsHideWhatTheyMovedOutOfView) {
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
    // Each layout gets its own panel process, ended before the next case starts. A panel that does
    // not appear ends the whole test, and the trace tells which layout it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        HWND panel = Start(c.arguments, c.layout);
        ASSERT_TRUE(panel);
        for (const Expected& e : kTopRow) ExpectHeard(panel, e);
        for (const Expected& e : c.controls) ExpectHeard(panel, e);
        EndStartedProcesses();
    }
}

TEST_F(Accessibility, ThePasswordBoxAndTheChoiceBoxAreHeardByTheirLabelsAndCaptions) {
    SettingsFile settings;
    // Makes the box's rocker start as checked, with the value "On".
    settings.usePassword = "YES";
    HWND panel = Start("", "MASTER CONTROL", settings);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PostCommand(panel, qv::ID_PASSWORD));
    HWND box = WaitForWindow("Change Password", process_->Pid());
    ASSERT_TRUE(box) << "no password box";
    // Made and shown: the focus is in its first field.
    ASSERT_TRUE(WaitUntil([box] {
        // The box can be found before its fields exist, so a null field counts as not ready yet.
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

    // Posting returns before the box has handled the command, so the next line waits until its
    // window is gone. The handle must not be used after that.
    ASSERT_TRUE(PostMessageA(box, WM_COMMAND, IDCANCEL, 0));
    ASSERT_TRUE(WaitUntil([box] { return !IsWindow(box); }));
    // Cancelling is answered by a message from the same process, whose only checked control is its
    // first button, heard as "OK" with Alt+O.
    HWND message = WaitForChoiceBoxOf(process_->Pid());
    ASSERT_TRUE(message) << "no message after Cancel";
    ExpectHeard(message, {qv::ID_CHOICE_FIRST_BUTTON, "OK", kPush, "Alt+O", "", true});
}

}  // namespace
}  // namespace e2e
