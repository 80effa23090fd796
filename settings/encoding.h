// Settings files saved as Unicode by an editor: UTF-16 or UTF-8 with a byte-order mark, read as ANSI.
#pragma once

#include <string>

#include "base/text.h"

namespace qv {

// The bytes in the ANSI code page when they begin with a UTF-16 (either byte order) or UTF-8
// byte-order mark, without the mark; any other bytes as they are.
std::string AnsiFromMarkedUnicode(const std::string& bytes);

}  // namespace qv
