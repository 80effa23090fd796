// The product help, the options box, the maker's information and the partner's program.
#pragma once

#include "base/text.h"
#include "panel/panel_state.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

// Whether this panel has opened the help, which it then closes as it goes.
struct HelpState {
    bool opened = false;
};
// Opens the contents of the product help file, found in the settings' program directory.
void ShowHelp(HelpState& help, const PanelState& panel, const SettingsRecord& settings);
// At close: tells the help program to close the help that ShowHelp opened, if it did.
void CloseOpenedHelp(HelpState& help, const PanelState& panel, const SettingsRecord& settings);
// The options box: product help, the maker's information (with `version`) or the partner's program.
void ShowOptions(HelpState& help, const PanelState& panel, const SettingsRecord& settings, const Text& version);
// The maker's information box; `replacedBox`, a box that it takes the place of, goes once it is up.
void ShowMakerInfo(const PanelState& panel, const Text& version, plat::Window replacedBox = {});
void StartPartnerInfo(const SettingsRecord& settings);

}  // namespace qv
