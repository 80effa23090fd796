// The hand-over between copies of the program: what a running panel answers a newly started copy
// (and the session at log-off), and the new copy's side, which decides whether it goes on.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qv {

struct ProgramState;

// Where the running panel stands, for the answers below.
struct HandOverSide {
    bool loopStarted = false;
    bool inMainPoll = false;
    bool startupBox = false;
    bool closeHandling = false;   // the close question and what follows it run
    bool closing = false;         // decided to close: it goes
    bool closeRequested = false;  // asked from outside to close, not yet taken by the event loop
};

// ---- the running panel's side ----

// Puts the answers below in place of the window system's defaults; at every start. They answer from
// `state`, which outlives the program's run; RemoveHandOverResponders takes them away again.
void InstallHandOverResponders(ProgramState& state);
void RemoveHandOverResponders();
// The event loop waits for the person: a request can be acted on at once.
void MarkMainLoopPoll(HandOverSide& side, bool polling);
void MarkEventLoopStarted(HandOverSide& side);
// Start-up shows a box of its own before the event loop runs.
void MarkStartupBox(HandOverSide& side, bool open);
// The close handling runs (its question, the save, the saver switch); `closed` once it has decided
// to close, when it ends. A newer copy's request, or the session's end, reaches the event loop as
// another panel's announcement posted to the panel.
void MarkCloseHandling(HandOverSide& side, bool running, bool closed = false);
plat::HandOverAnswer AnswerHandOver(ProgramState& state, plat::HandOverRequest request);
// Whether the session may end now: yes, unless something would be lost (unsaved changes, or a password
// typed into the open password box); then the close question (or that box) comes forward.
bool AnswerEndSession(ProgramState& state);

// ---- the new copy's side ----

enum class TakeOver {
    NoPanel,  // no other copy's panel runs
    Yielded,  // the running panel closes (or did not answer): wait for its window to go
    Stay,     // the running panel stays (a box of its own, Cancel, a newer copy): end without a panel
};
// Asks the running panel `panel` to hand over and waits, bounded, for the outcome; `start` is this
// copy's start number, so that it gives up as soon as a newer copy has started.
TakeOver AskRunningPanel(plat::Window panel, std::uint32_t start);

}  // namespace qv
