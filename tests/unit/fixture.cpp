// Sequence comparison for the tests.
#include "tests/unit/fixture.h"

#include <sstream>

namespace qvtest {

::testing::AssertionResult SameSequence(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "sequences differ\n";
    // Running to the longer length lists surplus entries on either side too, with "(nothing)"
    // opposite them.
    size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        // Entries are compared by position and not realigned, so one missing entry shifts what
        // follows. Expected A, B, C against actual A, C leaves row 0 plain and marks row 1, B
        // against C, and row 2, C against (nothing). The first marked row is the one to look at.
        out << (e == a ? "   " : " ! ") << i << ": expected " << e << "\n"
            << "        actual   " << a << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace qvtest

#include "dialogs/help.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "saver/launchers.h"
#include "settings/settings.h"
#include "settings/writer.h"
#include "tests/data/canonical_settings.h"

namespace qvtest {

namespace {
// The pointer is set once and afterwards only the record behind it is assigned to, so a reference
// from State() stays good between tests.
std::unique_ptr<qv::ProgramState> g_state = std::make_unique<qv::ProgramState>();
}

qv::ProgramState& State() {
    return *g_state;
}

void FreshState() {
    // A fresh record in the same place, so that what a table test points at stays valid.
    *g_state = qv::ProgramState{};
}

// Prepares a state without creating a window, unlike StandPanel. The version text is set before
// BuildTitles uses it, and the panel's position after InitSettings, so that the defaults cannot
// replace it.
void ReadyToRead() {
    qv::ProgramState& s = State();
    s.start.VersionText = "XXXXX";
    qv::BuildTitles(s.panel, s.start.VersionText);
    qv::InitSettings(s.settings);
    s.settings.PanelLeft = 101;
    s.settings.PanelTop = 10;
}

// Gives the bytes of a save without writing a file. The minutes are taken from MinutesBoxText, as
// in WriteNow, so both work from the same text; WriteNow also passes on the form kept from the
// file that was read.
std::string SavedBytes() {
    const qv::ProgramState& s = State();
    return qv::SettingsFileBytes(s.settings, qv::MinutesBoxText(s.panel, s.settings), s.start.VersionText);
}

qv::WriteResult WriteNow(qv::WriteTarget target) {
    const qv::ProgramState& s = State();
    const qv::SettingsToWrite what{s.settings, qv::MinutesBoxText(s.panel, s.settings), s.start.VersionText,
                                   s.fileRead.form};
    return qv::WriteSettingsFile(what, target);
}

// Only builds the record; the caller has to deliver it. The id goes into both ControlId and
// WParam, so code that looks at either one sees the same control. The panel's window is read at
// the call, so the panel should be standing by then.
plat::EventRecord PanelCommand(std::uint16_t id) {
    plat::EventRecord e;
    e.Message = plat::WM_COMMAND;
    e.Window = e.CommandWindow = State().panel.window;
    e.ControlId = id;
    e.WParam = id;
    return e;
}

// The five launch functions take nothing and return nothing, so one table of plain function
// pointers can hold them all. Each looks up State() when called and so sees what the test has set
// by then.
void LaunchTestSaver() {
    qv::ProgramState& s = State();
    qv::TestSaver(s.panel, s.settings, s.fileRead.form, s.start.VersionText);
}
void LaunchPlay() {
    qv::PlayMediaFile(State().settings);
}
void LaunchTestStream() {
    qv::TestStream(State().panel, State().settings);
}
void LaunchStreamPrefs() {
    qv::OpenStreamPreferences(State().panel, State().settings);
}
void LaunchPartner() {
    qv::StartPartnerInfo(State().settings);
}

Step ClickPanel(std::uint16_t id) {
    // The window is looked up when the step runs, not when it is made. Tests list their steps
    // before RunWith has created a panel, so a handle captured here would be too early.
    return [id] { memplat::ClickId(State().panel.window, id); };
}

Step AnswerChoice(int n) {
    // Buttons are numbered from 1 and have the ids 101, 102 and so on. The dialog is looked up
    // when the step runs, so the answer goes to the box open at that moment.
    return [n] { memplat::ClickId(memplat::TopLevel(plat::WindowClass::Dialog), static_cast<std::uint16_t>(100 + n)); };
}

// The steps must be queued before RunProgram, because that call returns only when the run is over.
// Its result is the program's exit code.
int RunWith(const std::string& commandLine, std::vector<Step> steps) {
    memplat::Script(std::move(steps));
    return qv::RunProgram(State(), commandLine);
}

// Shows the panel directly, without the start-up and message handling of RunProgram. An empty path
// leaves the default saver path from InitSettings.
void StandPanel(const std::string& saverPath) {
    qv::ProgramState& s = State();
    qv::BuildTitles(s.panel, "XXXXX");
    qv::InitSettings(s.settings);
    if (!saverPath.empty()) s.settings.SaverPath = saverPath;
    // The chooser keeps a reference to the state, which holds because FreshState assigns into the
    // same record. It is installed before ShowPanel so that it is there for the first drawing.
    plat::SetPictureChooser([&s](int released, int pressed, bool isPressed, plat::DrawAction action) {
        return qv::ChoosePicture(s.panel, released, pressed, isPressed, action);
    });
    qv::ShowPanel(s.panel, s.settings, std::nullopt);
    // A fixed place and size make coordinates predictable; 101 and 10 are the same position that
    // ReadyToRead puts in the settings.
    plat::MoveWindow(s.panel.window, 101, 10, 437, 66);
}

std::string MinimalSettingsFile(const std::string& saverPath) {
    // The canonical file's head down to its SAVER PATH line.
    const std::vector<std::string> lines = qvdata::CanonicalSettingsLines({{"SAVER PATH", saverPath}});
    std::string out;
    // The canonical lines come without line ends, so each gets one here. The last does too, which
    // lets a test append lines of its own straight after the result. The list must have at least
    // four lines, as the index is not checked.
    for (size_t i = 0; i < 4; ++i) out += lines[i] + "\r\n";
    return out;
}

}  // namespace qvtest

namespace qvtest {

namespace {
std::vector<std::string> BoxChildren(plat::WindowClass kind, bool defaultOnly) {
    std::vector<std::string> out;
    plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog);
    // Icons are static controls too and would add a line without a message. In the Windows values
    // SS_ICON is 3, so the test drops a style whose two lowest bits are both set and lets through
    // a default button, whose type is 1. The mask 0xF cuts a style down to its button type:
    // 0x50010001 gives 1. Texts come out in the order of the windows container.
    for (auto& [h, w] : memplat::S().windows)
        if (w.parent == box && w.kind == kind && (w.style & plat::SS_ICON) != plat::SS_ICON &&
            (!defaultOnly || (w.style & 0xF) == plat::BS_DEFPUSHBUTTON))
            out.push_back(w.text);
    return out;
}
}  // namespace

std::vector<std::string> BoxLines() {
    return BoxChildren(plat::WindowClass::Static, false);
}
std::vector<std::string> BoxButtons() {
    return BoxChildren(plat::WindowClass::Button, false);
}
std::string BoxDefault() {
    // With no default button the result is an empty string, so a comparison fails with a readable
    // message instead of front() being called on an empty list.
    auto d = BoxChildren(plat::WindowClass::Button, true);
    return d.empty() ? "" : d.front();
}

}  // namespace qvtest

#include "resources/resources.h"

namespace qvtest {

namespace {

// The log names the panel's and the password box's controls by these words, so that a sequence
// that differs reads as what was done to which control.
const bool kControlsNamed = [] {
    // The parent's class is part of the key because an id is only meaningful within its own kind
    // of window.
    struct Row {
        plat::WindowClass parent;
        std::uint16_t id;
        const char* name;
    };
    const Row rows[] = {
        {plat::WindowClass::Panel, qv::ID_CALL_PLAYER, "call_player"},
        {plat::WindowClass::Panel, qv::ID_CALL_SAVER, "call_saver"},
        {plat::WindowClass::Panel, qv::ID_OPTIONS, "options"},
        {plat::WindowClass::Panel, qv::ID_HELP, "help"},
        {plat::WindowClass::Panel, qv::ID_CLOSE, "close"},
        {plat::WindowClass::Panel, qv::ID_FRAME_TOP_OUTER, "frame_top_outer"},
        {plat::WindowClass::Panel, qv::ID_FRAME_TOP_INNER, "frame_top_inner"},
        {plat::WindowClass::Panel, qv::ID_FRAME_LOWER_OUTER, "frame_lower_outer"},
        {plat::WindowClass::Panel, qv::ID_FRAME_LOWER_INNER, "frame_lower_inner"},
        {plat::WindowClass::Panel, qv::ID_TEST, "test"},
        {plat::WindowClass::Panel, qv::ID_SELECT_VIDEO, "select_video"},
        {plat::WindowClass::Panel, qv::ID_MEDIA_FILE, "media_file"},
        {plat::WindowClass::Panel, qv::ID_PASSWORD, "password"},
        {plat::WindowClass::Panel, qv::ID_PLAY_LOCATION, "play_location"},
        {plat::WindowClass::Panel, qv::ID_SYSTEM_MON, "system_mon"},
        {plat::WindowClass::Panel, qv::ID_START_AFTER, "start_after"},
        {plat::WindowClass::Panel, qv::ID_MINUTES_BOX, "minutes_box"},
        {plat::WindowClass::Panel, qv::ID_MINUTES_LABEL, "minutes_label"},
        {plat::WindowClass::Panel, qv::ID_MINUTES_SPIN, "minutes_spin"},
        {plat::WindowClass::Panel, qv::ID_SOUND_LABEL, "sound_label"},
        {plat::WindowClass::Panel, qv::ID_SOUND_ROCKER, "sound_rocker"},
        {plat::WindowClass::Panel, qv::ID_SAVER_LABEL, "saver_label"},
        {plat::WindowClass::Panel, qv::ID_SAVER_ROCKER, "saver_rocker"},
        {plat::WindowClass::Panel, qv::ID_FRAME_SOUND, "frame_sound"},
        {plat::WindowClass::Panel, qv::ID_FRAME_SAVER, "frame_saver"},
        {plat::WindowClass::Panel, qv::ID_FRAME_MEDIA, "frame_media"},
        {plat::WindowClass::Panel, qv::ID_FRAME_MINUTES, "frame_minutes"},
        {plat::WindowClass::Panel, qv::ID_FRAME_STREAM, "frame_stream"},
        {plat::WindowClass::Panel, qv::ID_PLAY, "play"},
        {plat::WindowClass::Panel, qv::ID_STREAM_LABEL, "stream_label"},
        {plat::WindowClass::Panel, qv::ID_TEST_STREAM, "test_stream"},
        {plat::WindowClass::Panel, qv::ID_STREAM_PREFS, "stream_prefs"},
        {plat::WindowClass::Dialog, qv::ID_PASSWORD_HEADING, "password_heading"},
        {plat::WindowClass::Dialog, qv::ID_CURRENT_PASSWORD, "current_password"},
        {plat::WindowClass::Dialog, qv::ID_NEW_PASSWORD, "new_password"},
        {plat::WindowClass::Dialog, qv::ID_RETYPE_PASSWORD, "retype_password"},
        {plat::WindowClass::Dialog, qv::ID_USE_PASSWORD_ROCKER, "use_password_rocker"},
        {plat::WindowClass::Dialog, qv::ID_CURRENT_LABEL, "current_label"},
        {plat::WindowClass::Dialog, qv::ID_NEW_LABEL, "new_label"},
        {plat::WindowClass::Dialog, qv::ID_RETYPE_LABEL, "retype_label"},
        {plat::WindowClass::Dialog, qv::ID_USE_PASSWORD_LABEL, "use_password_label"},
    };
    // This runs while the program's static objects are being initialised, before any test starts,
    // so the names are known from the first logged call. A new control on the panel or in the
    // password box needs a row above to be logged by name.
    for (const Row& r : rows) memplat::NameControl(r.parent, r.id, r.name);
    // The value serves only to give the constant an initialiser, which is what makes the loop run.
    return true;
}();

}  // namespace

}  // namespace qvtest
