// Command dispatch: each panel command's action, and whether it counts as a change of the settings.
#include "app/dispatch.h"

#include "base/state.h"
#include "dialogs/help.h"
#include "dialogs/password.h"
#include "dialogs/play_choices.h"
#include "dialogs/video.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/layout_table.h"
#include "panel/modes.h"
#include "pump/message_pump.h"
#include "saver/launchers.h"
#include "settings/settings.h"

namespace qv {

namespace {

// Whether a command marks the settings as changed by itself.
enum class Marks {
    Never,          // nothing it does is a setting, or the called operation marks its own changes
    Always,         // whatever the answer
    InSaverLayout,  // only while the screen-saver layout is shown
};

void SelectVideo() {
    const Text name = SelectScreenSaverVideo(ID_SELECT_VIDEO);
    plat::SetWindowText(PanelControl(ID_MEDIA_FILE), MediaFileLabel(name));
}

struct CommandRow {
    std::uint16_t id;
    void (*action)();
    Marks marks;
};

// Looked up in this order; the first row with the id decides.
const CommandRow kCommands[] = {
    {ID_TEST, TestSaver, Marks::Never},
    {ID_TEST_STREAM, TestStream, Marks::Never},
    {ID_STREAM_PREFS, OpenStreamPreferences, Marks::Never},
    {ID_PLAY, PlayMediaFile, Marks::Never},
    {ID_HELP, [] { ShowHelp("MAIN"); }, Marks::Never},
    {ID_OPTIONS, ShowOptions, Marks::Never},
    {ID_SELECT_VIDEO, SelectVideo, Marks::InSaverLayout},
    {ID_PLAY_LOCATION, ChoosePlayLocation, Marks::Always},
    {ID_SYSTEM_MON, ChooseSystemMonitor, Marks::Always},
    {ID_SOUND_ROCKER, [] { Settings.soundRockerState = SetRocker(ID_SOUND_ROCKER, Settings.soundRockerState); },
     Marks::Always},
    {ID_PASSWORD, [] { Settings.Password = ChangePassword(Settings.Password); }, Marks::Never},
    {ID_SAVER_ROCKER, [] { Rockers.saverRockerState = SetRocker(ID_SAVER_ROCKER, Rockers.saverRockerState); },
     Marks::Always},
};

}  // namespace

void DispatchCommand() {
    const std::uint16_t id = CurrentEvent().ControlId;
    // A layout's Call button: the layout is no setting.
    if (const std::optional<PanelLayout> layout = LayoutCalledBy(id)) {
        ShowPanel(layout);
        return;
    }
    for (const CommandRow& row : kCommands) {
        if (row.id != id) continue;
        row.action();
        if (row.marks == Marks::Always || (row.marks == Marks::InSaverLayout && Layout == PanelLayout::Saver))
            Program.SettingsChanged = true;
        return;
    }
}

}  // namespace qv
