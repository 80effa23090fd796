// The hand-over between copies of the program: what a running panel answers a newly started copy
// (and the session at log-off), and the new copy's side, which decides whether it goes on. No copy
// gives way to one that is not alive and ready: the running panel goes only once the new copy's panel
// is ready to be shown, and comes back when every copy that could take over has died first.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qv {

struct ProgramState;

// How long a closing panel waits for the saver that its close switched on to show its window, beyond
// the first while that the close itself waits; a copy taking over looks for running savers once the
// panel has done so.
inline constexpr int kStartedSaverWaitMs = 3000;

// Where the running panel stands, for the answers below.
struct HandOverSide {
    std::uint32_t start = 0;  // this copy's start number
    bool loopStarted = false;
    bool inMainPoll = false;
    bool startupBox = false;
    bool closeHandling = false;    // the close question and what follows it run
    bool closing = false;          // decided to close: it goes
    bool closeRequested = false;   // asked from outside to close, not yet taken by the event loop
    bool forNewCopy = false;       // the close was asked for by a newly started copy, which takes over
    std::uint32_t asker = 0;       // the copy that asked last, woken when the answer changes
    bool askerStream = false;      // that copy was started to open the streaming preferences
    bool streamRequested = false;  // a stream copy met the panel busy: the preferences open once it is free
    bool released = false;         // the close for the new copy is done: the panel waits for its panel
    bool steppedAside = false;     // the panel is off the screen while the new copy shows its own
    bool replaced = false;         // the new copy's panel is on the screen: the panel goes
    std::int64_t lastAskMs = 0;    // when a copy last asked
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
plat::HandOverAnswer AnswerHandOver(ProgramState& state, const plat::HandOverAsk& ask);
// Whether the session may end now: yes, unless something would be lost (unsaved changes, or a password
// typed into the open password box); then the close question (or that box) comes forward.
bool AnswerEndSession(ProgramState& state);
// Whether the close under way was asked for by a newly started copy that has died since, with every
// other copy that could take over: there is nothing to close for, and the panel stays.
bool HandOverCalledOff(const ProgramState& state);
// After the close handling of a close that a newly started copy asked for (nothing else to do for
// any other close): the panel's close is done. It waits on the screen until that copy's panel is
// ready, off the screen until it is shown, and returns true: the panel goes. When every copy that
// could take over has died first, or none goes on for long, the panel comes back and it returns
// false: the event loop runs on.
bool StepAsideForNewCopy(ProgramState& state);
// Whether a copy started to open the streaming preferences met the panel busy since this was last
// asked: the panel opens them once, now that its box is closed.
bool TakeStreamRequest(HandOverSide& side);

// ---- the new copy's side ----

// How a newly started copy's start goes on, and what it has done of the hand-over.
struct Succession {
    enum class Outcome {
        GoOn,    // this copy shows its panel (the lock held)
        End,     // a copy started later takes over, or the running panel stays: end without a panel
        GiveUp,  // the running panel does not answer, or will not close: end without a panel, exit code 1
    };
    Outcome outcome = Outcome::End;
    bool locked = false;
    plat::Window oldPanel{};  // the running panel that waits, its close done, for this copy's panel
    bool steppedAside = false, ended = false;
};
// Waits while a copy started later may still take over (it ends when one has), takes the start-up
// lock, asks the running panel to hand over and waits, bounded, for the outcome, and announces the
// start once this copy goes on. `stream`: this copy was started to open the streaming preferences.
Succession BeginSuccession(ProgramState& state, bool stream);
// This copy's panel is ready to be shown: the old panel gets off the screen. False when it has come
// back meanwhile and stays: this copy ends without its panel.
bool OldPanelStepsAside(ProgramState& state, Succession& succession);
// This copy's panel is on the screen (or its first box is about to be): the old panel ends, the lock
// is let go, and the start is settled, so that copies started before it end. False when the old
// panel came back after all: this copy ends.
bool FinishSuccession(ProgramState& state, Succession& succession);

}  // namespace qv
