// The hand-over between copies of the program: what a running panel answers a newly started copy
// (and the session at log-off), and the new copy's side, which decides whether it goes on.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qv {

// ---- the running panel's side ----

// Puts the answers below in place of the window system's defaults; at every start.
void InstallHandOverResponders();
// The event loop waits for the person: a request can be acted on at once.
void MarkMainLoopPoll(bool polling);
void MarkEventLoopStarted();
// Start-up shows a box of its own before the event loop runs.
void MarkStartupBox(bool open);
// The close handling runs (its question, the save, the saver switch); `closed` once it has decided
// to close, when it ends. A newer copy's request, or the session's end, reaches the event loop as
// another panel's announcement posted to the panel.
void MarkCloseHandling(bool running, bool closed = false);

plat::HandOverAnswer AnswerHandOver(plat::HandOverRequest request);
bool AnswerEndSession();

// ---- the new copy's side ----

enum class TakeOver {
    NoPanel,  // no other copy's panel runs
    Yielded,  // the running panel closes (or did not answer): wait for its window to go
    Stay,     // the running panel stays (a box of its own, Cancel, a newer copy): end without a panel
};
// Asks the running panel `panel` to hand over and waits, bounded, for the outcome; `start` is this
// copy's start number, so that it gives up as soon as a newer copy has started.
TakeOver AskRunningPanel(plat::Window panel, std::uint32_t start);

// Puts the state of both sides back as at program start (for tests).
void ResetHandOverState();

}  // namespace qv
