// The password box: sets, changes or removes the screen saver's password and switches its use.
#pragma once

#include "base/text.h"
#include "dialogs/choice.h"
#include "panel/panel_state.h"
#include "settings/settings.h"

namespace qv {

// Returns the password to store (upper case), or the settings' password unchanged. The box's rocker
// switches the settings' use of the password at once; the panel steps aside while the box is open. F1
// in the box opens the help with `openHelp`.
Text ChangePassword(PanelState& panel, SettingsRecord& settings, const HelpOpener& openHelp = {});
// Whether the password box is open with something typed into one of its fields.
bool PasswordBoxHoldsTyping(const PanelState& panel);

}  // namespace qv
