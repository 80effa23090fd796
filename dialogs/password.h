// The password box: sets, changes or removes the screen saver's password and switches its use.
#pragma once

#include "base/text.h"

namespace qv {

// Returns the password to store (upper case), or `currentPassword` unchanged.
Text ChangePassword(const Text& currentPassword);

}  // namespace qv
