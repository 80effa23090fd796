// The settings file reader.
#include "settings/reader.h"

namespace qv {

void ReadSettingsFile(const Text&) {}

}  // namespace qv
