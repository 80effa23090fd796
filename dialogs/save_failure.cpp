// Telling why a save failed.
#include "dialogs/save_failure.h"

#include "dialogs/choice.h"

namespace qv {

namespace {

struct FaultMessage {
    const char* what;  // what happened, the first line
    const char* todo;  // what the user can do, the last line
    bool mayPass;      // the cause may go away: "Try again" is offered
};

FaultMessage MessageFor(WriteFault fault) {
    switch (fault) {
        case WriteFault::ReadOnly:
            return {"The settings file is marked read-only and was not saved.", "Your changes are still in the panel.",
                    false};
        case WriteFault::InUse:
            return {"Another program is using the settings file.", "Close that program, then try again.", true};
        case WriteFault::NoAccess:
            return {"You may not write the settings file.", "Your changes are still in the panel.", false};
        case WriteFault::DiskFull:
            return {"The disk is full: the settings file was not saved.", "Make room on the disk, then try again.",
                    true};
        case WriteFault::Missing:
            return {"The folder of the settings file is not there.", "Your changes are still in the panel.", false};
        default: return {"The settings could not be saved.", "Your changes are still in the panel.", true};
    }
}

}  // namespace

bool AskAfterFailedSave(const PanelState& panel, const WriteResult& result, const Text& path) {
    if (result.fault == WriteFault::LineBreak || result.fault == WriteFault::Unrepresentable) {
        const char* why = result.fault == WriteFault::LineBreak
                              ? " holds a line break and cannot be saved.|"
                              : " holds a character that the settings file's encoding cannot hold.|";
        AskChoice(panel, plat::Icon::Stop,
                  "The setting " + LiteralChoiceText(result.key) + why + LiteralChoiceText(path) +
                      "|Nothing was written. Your changes are still in the panel.",
                  1, "_Back to the panel");
        return false;
    }
    const FaultMessage m = MessageFor(result.fault);
    const Text text = Text(m.what) + "|" + LiteralChoiceText(path) + "|" + m.todo;
    if (!m.mayPass) {
        AskChoice(panel, plat::Icon::Stop, text, 1, "_Back to the panel");
        return false;
    }
    // Back to the panel is the default, so that Esc (and Enter) never lose the changes.
    constexpr int kTryAgain = 1, kBack = 2;
    return AskChoice(panel, plat::Icon::Stop, text, kBack, "_Try again|_Back to the panel") == kTryAgain;
}

}  // namespace qv
