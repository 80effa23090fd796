// The panel's unchanged state, and the comparison with it.
#include "app/changes.h"

#include <cstdint>

#include "panel/buttons.h"
#include "panel/minutes.h"
#include "settings/settings.h"

namespace qv {

namespace {

// Everything a save writes that the person can change: the record (the Sound rocker and the
// password box's values among its fields), the minutes as the box shows them, and the Saver rocker,
// which the close applies.
struct PanelState {
    SettingsRecord settings;
    Text minutesText;
    RockerState saverRocker = RockerState::On;
    friend bool operator==(const PanelState&, const PanelState&) = default;
};

PanelState g_unchanged;

PanelState CurrentState() {
    return {Settings, MinutesBoxText(), Rockers.saverRockerState};
}

}  // namespace

void TakeUnchangedState() {
    g_unchanged = CurrentState();
}

bool PanelDiffersFromUnchanged() {
    return !(CurrentState() == g_unchanged);
}

}  // namespace qv
