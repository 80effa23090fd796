// The product help and the options box.
#pragma once

#include "settings/text.h"

namespace qv {

// Opens the contents of the product help file; every topic word opens the same page.
void ShowHelp(const Text& topic);

}  // namespace qv
