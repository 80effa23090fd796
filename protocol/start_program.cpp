// Starting the product's programs.
#include "protocol/start_program.h"

namespace qv {

Text SiblingCommandLine(const Text& programPath, const Text& argument) {
    // Unquoted, a path such as C:\My Dir\A.EXE would break at its blank when the started program
    // splits the line into arguments.
    const bool quote = programPath.find(' ') != Text::npos;
    return (quote ? "\"" + programPath + "\"" : programPath) + " " + argument;
}

plat::Process StartSiblingProgram(const Text& programPath, const Text& argument) {
    return plat::StartProgram(programPath, SiblingCommandLine(programPath, argument));
}

}  // namespace qv
