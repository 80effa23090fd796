// The minutes spinner and box.
#include "panel/minutes.h"

namespace qv {

void StepMinutes(plat::Window, std::int16_t) {}
void ReadMinutesBox(plat::Window) {}

}  // namespace qv
