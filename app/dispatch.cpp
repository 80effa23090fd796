// Command dispatch.
#include "app/dispatch.h"

#include "app/event_loop.h"
#include "app/state.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"

namespace qv {

void DispatchCommand() {
    switch (CurrentEvent().ControlId) {
    case ID_CALL_SAVER: ShowPanel("Screen Saver"); break;
    case ID_CALL_PLAYER: ShowPanel("Extended Video Player"); break;
    case ID_SOUND_ROCKER:
        Settings.soundRockerState = SetRocker(ID_SOUND_ROCKER, Settings.soundRockerState);
        Program.SettingsChanged = true;
        break;
    case ID_SAVER_ROCKER:
        Rockers.saverRockerState = SetRocker(ID_SAVER_ROCKER, Rockers.saverRockerState);
        Program.SettingsChanged = true;
        break;
    default: break;
    }
}

}  // namespace qv
