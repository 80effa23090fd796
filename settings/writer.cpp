// The settings file writer.
#include "settings/writer.h"

#include "app/state.h"

namespace qv {

bool WriteSettingsFile(int target) {
    if (target != 1) Program.SettingsChanged = false;
    return true;
}

}  // namespace qv
