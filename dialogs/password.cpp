// The password box.
#include "dialogs/password.h"

namespace qv {

Text ChangePassword(const Text& currentPassword) { return currentPassword; }

}  // namespace qv
