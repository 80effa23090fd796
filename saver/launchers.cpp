// Sibling-program launchers.
#include "saver/launchers.h"

namespace qv {

void OpenStreamPreferences() {}

}  // namespace qv
