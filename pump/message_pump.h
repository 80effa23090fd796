// The message pump: polling into the caller's event record with and without a wait, draining, and
// letting waiting messages through while the user's input stays queued.
#pragma once

#include "platform/platform.h"

namespace qv {

// How long a poll of a loop with a deadline waits at most for a message when none is waiting.
inline constexpr int kIdleWaitMs = 100;

// Polls once into `event` (emptied first), waiting at most waitMs when nothing is waiting.
void PollEvent(plat::EventRecord& event, int waitMs = kIdleWaitMs);
// Polls once for a loop that nothing but messages can move on. The first poll after a message never
// waits, so the loop sees one empty event after every run of messages; the poll after an empty event
// waits for the next message without a time limit. `lastWasEmpty` belongs to the calling loop, as
// does `event`: a box's loop inside a command polls into a record of its own.
void PollEventOrWait(plat::EventRecord& event, bool& lastWasEmpty);
// Lets every waiting message through without waiting.
void DrainMessages();
// The same, but the user's input, commands and private messages stay queued for the loops that act on them.
void LetWaitingMessagesThrough(int atMost = 100000);
// Polls and discards for up to `ms`, returning early when `done` says so (checked after each poll).
template <typename Done>
void PumpUntil(int ms, Done done);
// The same for a wait that other copies of the program move on: between polls it sleeps until a
// message arrives, this copy (which took `start`) is woken, a copy started after it ends, or
// `watched` ends (plat::WaitForCopies), and looks again at least every second.
template <typename Done>
void PumpUntilCopies(int ms, std::uint32_t start, plat::Process watched, Done done);

template <typename Done>
void PumpUntil(int ms, Done done) {
    const auto deadline = plat::NowMs() + ms;
    plat::EventRecord scratch;
    while (!done()) {
        auto left = deadline - plat::NowMs();
        if (left <= 0) break;
        plat::PollMessage(scratch, static_cast<int>(left < 20 ? left : 20));
    }
}

inline constexpr int kCopiesLookAgainMs = 1000;

template <typename Done>
void PumpUntilCopies(int ms, std::uint32_t start, plat::Process watched, Done done) {
    const auto deadline = plat::NowMs() + ms;
    plat::EventRecord scratch;
    for (;;) {
        while (plat::PollMessage(scratch, 0)) {
        }
        if (done()) return;
        const auto left = deadline - plat::NowMs();
        if (left <= 0) return;
        plat::WaitForCopies(start, static_cast<int>(left < kCopiesLookAgainMs ? left : kCopiesLookAgainMs), watched);
    }
}

}  // namespace qv
