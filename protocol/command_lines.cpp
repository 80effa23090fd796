// The programs and arguments the panel starts.
#include "protocol/command_lines.h"

#include "protocol/messages.h"

namespace qv {

Text WindowHandleText(std::uintptr_t handle) { return std::to_string(handle); }

SiblingStart SaverTestStart(const Text& programDirectory) {
    return {programDirectory + SaverProgram, SaverTestArgument};
}

SiblingStart PlayerStart(const Text& programDirectory, const Text& mediaFile) {
    return {programDirectory + PlayerProgram, mediaFile};
}

SiblingStart StreamTestStart(const Text& programDirectory) {
    return {programDirectory + StreamTestProgram, programDirectory + StreamTestFile};
}

SiblingStart StreamPrefsStart(const Text& programDirectory, std::uintptr_t panelHandle) {
    return {programDirectory + StreamPrefsProgram, WindowHandleText(panelHandle)};
}

SiblingStart PartnerInfoStart(const Text& programDirectory, const Text& mediaFile) {
    return {programDirectory + PartnerProgram, mediaFile};
}

SiblingStart ResidentSaverStart(const Text& saverCommandPath) { return {saverCommandPath, ""}; }

}  // namespace qv
