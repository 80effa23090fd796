// The programs and arguments the panel starts.
#include "protocol/command_lines.h"

#include "platform/platform.h"
#include "protocol/messages.h"

namespace qv {

Text ProgramFilePath(const Text& programDirectory, const Text& fileName) {
    // Blanks at the end are no part of the directory: the profile functions, with which the product's
    // other programs read it, drop them.
    Text directory = programDirectory;
    while (!directory.empty() && (directory.back() == ' ' || directory.back() == '\t')) directory.pop_back();
    // No directory leaves the bare name, which Windows looks for beside the running program first.
    if (directory.empty()) return plat::SearchForFile(fileName).value_or(fileName);
    if (directory.back() == '\\') return directory + fileName;
    return directory + "\\" + fileName;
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
