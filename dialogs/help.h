// The product help, the options box, the maker's information and the partner's program.
#pragma once

#include "base/text.h"
#include "platform/platform.h"

namespace qv {

// Opens the contents of the product help file; every topic word opens the same page.
void ShowHelp(const Text& topic);
// At close: tells the help program to close the help that ShowHelp opened, if it did.
void CloseOpenedHelp();
// Forgets that help was opened (a new run, or a test).
void ForgetOpenedHelp();
// The options box: product help, the maker's information or the partner's program.
void ShowOptions();
// The maker's information box; `replacedBox`, a box that it takes the place of, goes once it is up.
void ShowMakerInfo(plat::Window replacedBox = {});
void StartPartnerInfo();

}  // namespace qv
