// The programs and arguments the panel starts.
#include "protocol/command_lines.h"

#include "protocol/messages.h"

namespace qv {

Text ProgramFilePath(const Text& programDirectory, const Text& fileName) {
    if (!programDirectory.empty() && programDirectory.back() == '\\') return programDirectory + fileName;
    return programDirectory + "\\" + fileName;
}

Text WindowHandleText(std::uintptr_t handle) {
    return std::to_string(handle);
}

SiblingStart SaverTestStart(const Text& programDirectory) {
    return {ProgramFilePath(programDirectory, SaverProgram), SaverTestArgument};
}

SiblingStart PlayerStart(const Text& programDirectory, const Text& mediaFile) {
    return {ProgramFilePath(programDirectory, PlayerProgram), mediaFile};
}

SiblingStart StreamTestStart(const Text& programDirectory) {
    return {ProgramFilePath(programDirectory, StreamTestProgram), ProgramFilePath(programDirectory, StreamTestFile)};
}

SiblingStart StreamPrefsStart(const Text& programDirectory, std::uintptr_t panelHandle) {
    return {ProgramFilePath(programDirectory, StreamPrefsProgram), WindowHandleText(panelHandle)};
}

SiblingStart PartnerInfoStart(const Text& programDirectory, const Text& mediaFile) {
    return {ProgramFilePath(programDirectory, PartnerProgram), mediaFile};
}

SiblingStart ResidentSaverStart(const Text& saverCommandPath) {
    return {saverCommandPath, ""};
}

}  // namespace qv
