// The list of media file types that the video dialog offers, built once at start-up.
#pragma once

#include <vector>

#include "settings/text.h"

namespace qv {

// Description, patterns, description, patterns, ...; ended by the first empty description.
extern std::vector<Text> FileFilterList;

void BuildFileFilterList();

}  // namespace qv
