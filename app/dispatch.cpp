// Command dispatch: each panel command's action.
#include "app/dispatch.h"

#include "app/program_state.h"
#include "dialogs/help.h"
#include "dialogs/password.h"
#include "dialogs/play_choices.h"
#include "dialogs/video.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/layout_table.h"
#include "panel/modes.h"
#include "saver/launchers.h"

namespace qv {

namespace {

// Shows the name that the chooser returns at once. The label is set on every return, with no
// separate case for a choice called off.
void SelectVideo(ProgramState& s) {
    const Text name = SelectScreenSaverVideo(s.panel, s.settings, s.fileFilters, ID_SELECT_VIDEO);
    plat::SetWindowText(PanelControl(s.panel, ID_MEDIA_FILE), MediaFileLabel(name));
}

// The action is a plain function pointer, so a row's lambda can capture nothing: whatever it needs
// has to be reachable from ProgramState.
struct CommandRow {
    std::uint16_t id;
    void (*action)(ProgramState&);
};

// Looked up in this order; the first row with the id decides.
const CommandRow kCommands[] = {
    {ID_TEST, [](ProgramState& s) { TestSaver(s.panel, s.settings, s.fileRead.form, s.start.VersionText); }},
    {ID_TEST_STREAM, [](ProgramState& s) { TestStream(s.panel, s.settings); }},
    {ID_STREAM_PREFS, [](ProgramState& s) { OpenStreamPreferences(s.panel, s.settings); }},
    {ID_PLAY, [](ProgramState& s) { PlayMediaFile(s.settings); }},
    {ID_HELP, [](ProgramState& s) { ShowHelp(s.help, s.panel, s.settings); }},
    {ID_OPTIONS, [](ProgramState& s) { ShowOptions(s.help, s.panel, s.settings, s.start.VersionText); }},
    {ID_SELECT_VIDEO, SelectVideo},
    {ID_PLAY_LOCATION, [](ProgramState& s) { ChoosePlayLocation(s.panel, s.settings); }},
    {ID_SYSTEM_MON, [](ProgramState& s) { ChooseSystemMonitor(s.panel, s.settings); }},
    {ID_SOUND_ROCKER,
     [](ProgramState& s) {
         // The new state goes into the settings record, which PanelSnapshot compares, so one flip
         // counts as an unsaved change.
         s.settings.soundRockerState = SetRocker(s.panel, ID_SOUND_ROCKER, s.settings.soundRockerState);
     }},
    {ID_PASSWORD,
     [](ProgramState& s) {
         // The result is stored unconditionally. The help callback holds `s` by reference, so it
         // may be used only while this action runs.
         s.settings.Password = ChangePassword(s.panel, s.settings, [&s] { ShowHelp(s.help, s.panel, s.settings); });
     }},
    {ID_SAVER_ROCKER,
     [](ProgramState& s) { s.panel.saverRockerState = SetRocker(s.panel, ID_SAVER_ROCKER, s.panel.saverRockerState); }},
};

}  // namespace

// Runs between two polls of the event loop, which has already taken out close commands.
void DispatchCommand(ProgramState& state, const plat::EventRecord& command) {
    const std::uint16_t id = command.ControlId;
    // A layout's Call button: the layout is no setting.
    if (const std::optional<PanelLayout> layout = LayoutCalledBy(id)) {
        // Tested before the table, so an id that calls a layout never reaches a row.
        ShowPanel(state.panel, state.settings, layout);
        return;
    }
    // ID_HELP, for example, passes four rows and runs the fifth; an id without a row does nothing.
    for (const CommandRow& row : kCommands) {
        if (row.id != id) continue;
        row.action(state);
        return;
    }
}

}  // namespace qv
