// Program-wide start-up state.
#include "base/state.h"

namespace qv {

StartupState Program;

}  // namespace qv
