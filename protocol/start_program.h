// Starting one of the product's programs with its argument.
#pragma once

#include "base/text.h"
#include "platform/platform.h"

namespace qv {

// The command line "program argument": the program path, quoted only when it holds a blank, one space,
// and the argument exactly as given (the space stays when the argument is empty).
Text SiblingCommandLine(const Text& programPath, const Text& argument);
// Starts the program by its path (never letting the system guess where the name ends); 0 when it failed.
plat::Process StartSiblingProgram(const Text& programPath, const Text& argument);

}  // namespace qv
