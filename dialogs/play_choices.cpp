// Play location and system monitor choices.
#include "dialogs/play_choices.h"

namespace qv {

void ChoosePlayLocation() {}
void ChooseSystemMonitor() {}

}  // namespace qv
