// The minutes spinner and the minutes box.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qv {

// Steps the minutes for an arrow of the spinner and shows the value in the box.
void StepMinutes(plat::Window scrollBar, std::int16_t kind);
// Takes over what the user typed in the box when an arrow is clicked or the box loses the focus.
void ReadMinutesBox(plat::Window box);

}  // namespace qv
