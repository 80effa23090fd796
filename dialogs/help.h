// The product help, the options box, the maker's information and the partner's program.
#pragma once

#include "base/text.h"

namespace qv {

// Opens the contents of the product help file; every topic word opens the same page.
void ShowHelp(const Text& topic);
// The options box: product help, the maker's information or the partner's program.
void ShowOptions();
void ShowMakerInfo();
void StartPartnerInfo();

}  // namespace qv
