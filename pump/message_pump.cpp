// The message pump.
#include "pump/message_pump.h"

namespace qv {

void PollEvent(plat::EventRecord& event, int waitMs) {
    plat::PollMessage(event, waitMs);
}

void PollEventOrWait(plat::EventRecord& event, bool& lastWasEmpty) {
    // The wait is chosen from the previous poll's result before the assignment replaces it.
    lastWasEmpty = !plat::PollMessage(event, lastWasEmpty ? plat::kWaitForMessage : 0);
}

void DrainMessages() {
    plat::EventRecord scratch;
    while (plat::PollMessage(scratch, 0)) {
    }
}

void LetWaitingMessagesThrough(int atMost) {
    // The count ends the loop even if new messages keep arriving; 0 lets none through.
    for (int i = 0; i < atMost && plat::LetOneMessageThrough(); ++i) {
    }
}

}  // namespace qv
