// The message pump.
#include "pump/message_pump.h"

namespace qv {

namespace {

plat::EventRecord g_event;

}  // namespace

plat::EventRecord& CurrentEvent() {
    return g_event;
}

void PollEvent(int waitMs) {
    plat::PollMessage(g_event, waitMs);
}

void PollEventOrWait(bool& lastWasEmpty) {
    lastWasEmpty = !plat::PollMessage(g_event, lastWasEmpty ? plat::kWaitForMessage : 0);
}

void DrainMessages() {
    plat::EventRecord scratch;
    while (plat::PollMessage(scratch, 0)) {
    }
}

void LetWaitingMessagesThrough(int atMost) {
    for (int i = 0; i < atMost && plat::LetOneMessageThrough(); ++i) {
    }
}

}  // namespace qv
