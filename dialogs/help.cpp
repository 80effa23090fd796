// The product help and the options box.
#include "dialogs/help.h"

#include "panel/controls.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

void ShowHelp(const Text&) { plat::WinHelp(Panel.panel, Settings.SaverPath + "NET_ZEMO.HLP", plat::HELP_CONTENTS); }

void ShowOptions() {}
void ShowMakerInfo() {}
void StartPartnerInfo() {}

}  // namespace qv
