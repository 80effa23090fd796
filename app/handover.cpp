// The hand-over between copies of the program.
#include "app/handover.h"

#include <algorithm>
#include <utility>

#include "app/changes.h"
#include "app/program_state.h"
#include "dialogs/password.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "protocol/messages.h"
#include "pump/message_pump.h"
#include "saver/install.h"

namespace qv {

namespace {

// How long a new copy waits for one answer of the running panel (no answer: it hangs), for a panel
// still starting to be ready, for one whose close is under way to have done it, and for the person
// to answer the running panel's close question.
constexpr int kAnswerWaitMs = 2000;
constexpr int kNotReadyWaitMs = 10000;
constexpr int kClosingWaitMs = 10000;
constexpr int kCloseQuestionWaitMs = 10 * 60 * 1000;
// How long a copy waits for the copies started after it, and then for the start-up lock; it ends
// when that runs out. The lock is held for one hand-over at most, each of whose waits is bounded.
constexpr int kTurnWaitMs = 30000;
// A panel that knows no hand-over (another program's window of the panel's class): how long its
// window may take to go after the announcement, and then its program to end.
constexpr int kLegacyCloseWaitMs = 3000;
constexpr int kPanelEndWaitMs = kStartedSaverWaitMs + 1000;
// How many panels, one after the other, a copy takes over at most before it gives up.
constexpr int kMostPanels = 8;
// How long a panel whose close is done waits without any copy asking it before it comes back: the
// new copy's own steps between its requests are bounded by a few seconds.
constexpr int kStepAsideWaitMs = 15000;

// ---- the running panel's side ----

void TellAsker(const HandOverSide& side) {
    if (side.asker) plat::WakeCopy(side.asker);
}

// Asks the panel to close as another panel's announcement does: the event loop closes, with its
// question when there are unsaved changes, and a wait for a stream program hands it on.
void RequestClose(ProgramState& state, bool forNewCopy) {
    state.handOver.closeRequested = true;
    state.handOver.forNewCopy = forNewCopy;
    if (state.panel.window) plat::PostMessage(state.panel.window, PanelSyncMessage, 0, 0);
}

// The event loop, or a poll of the program's own without a box (the wait for a stream program, say),
// which hands the announcement on. Inside a call of the system's (WinHelp held by the help
// program's box) nothing is handed on until it returns.
bool WaitsWithoutABox(const ProgramState& state) {
    const HandOverSide& side = state.handOver;
    return side.inMainPoll || (side.loopStarted && plat::InsideOwnPoll() && !plat::HasOpenBox(state.panel.window));
}

// Every copy that could take over has died, or none went on for long: the panel comes back, as it
// was after its close question. What was announced meanwhile was for a panel that did not come; it
// is dropped before the panel is back on the screen, where the person's input counts again.
void TakeBack(ProgramState& state) {
    HandOverSide& side = state.handOver;
    side.released = side.closing = side.forNewCopy = side.replaced = false;
    DrainMessages();
    if (std::exchange(side.steppedAside, false)) plat::ShowWindow(state.panel.window);
    plat::BringOwnWindowsForward(state.panel.window);
    // A "No" set the Saver rocker back to the state it closes with; it shows that state.
    PanelState& panel = state.panel;
    panel.saverRockerState = SetRocker(panel, ID_SAVER_ROCKER,
                                       panel.saverRockerState == RockerState::On ? RockerState::Off : RockerState::On);
}

// ---- the new copy's side ----

enum class Asked {
    Released,  // the panel's close is done: it waits for this copy's panel
    Gone,      // the panel and its program have gone (or it was never there)
    Stay,      // it stays: a box of its own, Cancel, or no outcome in time
    Hung,      // it does not answer
    Later,     // a copy started later goes on instead of this one
    Unknown,   // a window of the panel's class that knows no hand-over
};

plat::HandOverAnswer Ask(plat::Window panel, plat::HandOverRequest request, std::uint32_t start, bool stream) {
    return plat::AskPanelToHandOver(panel, {request, start, stream}, kAnswerWaitMs);
}

bool LaterCopyGoesOn(std::uint32_t start) {
    return plat::LaterStartSettled(start, false) || plat::LaterCopyStarting(start);
}

// Waits, bounded, for the program of a panel whose window has gone to end: a saver that it switched
// on as it closed is there once it has.
void AwaitEnd(std::uint32_t start, plat::Process program) {
    PumpUntilCopies(kPanelEndWaitMs, start, program, [program] { return plat::ProcessHasEnded(program); });
}

Asked AskRunningPanel(plat::Window panel, std::uint32_t start, bool stream) {
    using plat::HandOverAnswer;
    plat::AllowForegroundFor(panel);
    const plat::Process program = plat::OpenWindowProcess(panel);
    struct Closer {
        plat::Process p;
        ~Closer() { plat::CloseProcess(p); }
    } closer{program};
    const auto began = plat::NowMs();
    HandOverAnswer answer = Ask(panel, plat::HandOverRequest::TakeOver, start, stream);
    for (;;) {
        if (!plat::IsWindow(panel)) {
            AwaitEnd(start, program);
            return Asked::Gone;
        }
        switch (answer) {
            case HandOverAnswer::Released: return Asked::Released;
            case HandOverAnswer::Busy:
            case HandOverAnswer::Kept: return Asked::Stay;
            case HandOverAnswer::None: return Asked::Unknown;
            case HandOverAnswer::NoReply: return Asked::Hung;
            case HandOverAnswer::Yield:
            case HandOverAnswer::Asking:
            case HandOverAnswer::NotReady: break;
        }
        const int bound = answer == HandOverAnswer::Asking     ? kCloseQuestionWaitMs
                          : answer == HandOverAnswer::NotReady ? kNotReadyWaitMs
                                                               : kClosingWaitMs;
        const auto left = bound - (plat::NowMs() - began);
        if (left <= 0) return Asked::Stay;
        // The panel wakes this copy when its answer changes; its end wakes it too.
        DrainMessages();
        plat::WaitForCopies(start, static_cast<int>(std::min<std::int64_t>(left, kCopiesLookAgainMs)), program);
        DrainMessages();
        if (program && plat::ProcessHasEnded(program)) return Asked::Gone;
        if (LaterCopyGoesOn(start)) return Asked::Later;
        const bool notReady = answer == HandOverAnswer::NotReady;
        answer = Ask(panel, notReady ? plat::HandOverRequest::TakeOver : plat::HandOverRequest::Status, start, stream);
    }
}

// The start is announced once this copy goes on: other programs re-read the settings file on it.
// What a closing panel sends back meanwhile is discarded.
void Announce() {
    plat::BroadcastMessage(PanelSyncMessage, 0, 0);
    DrainMessages();
}

}  // namespace

// ---- the running panel's side ----

void InstallHandOverResponders(ProgramState& state) {
    plat::SetHandOverResponder([&state](const plat::HandOverAsk& ask) { return AnswerHandOver(state, ask); });
    plat::SetEndSessionResponder([&state] { return AnswerEndSession(state); });
}

void RemoveHandOverResponders() {
    plat::SetHandOverResponder(nullptr);
    plat::SetEndSessionResponder(nullptr);
}

void MarkMainLoopPoll(HandOverSide& side, bool polling) {
    side.inMainPoll = polling;
}

void MarkEventLoopStarted(HandOverSide& side) {
    side.loopStarted = true;
}

void MarkStartupBox(HandOverSide& side, bool open) {
    side.startupBox = open;
}

void MarkCloseHandling(HandOverSide& side, bool running, bool closed) {
    side.closeHandling = running;
    side.closeRequested = false;
    if (running) return;
    side.closing = side.closing || closed;
    if (closed) return;
    // Called off: a copy that waits for the outcome learns that the panel stays, and one started
    // for the streaming preferences has them opened by this panel.
    side.forNewCopy = false;
    if (side.asker && plat::CopyStarting(side.asker)) {
        side.streamRequested = side.streamRequested || side.askerStream;
        TellAsker(side);
    }
}

plat::HandOverAnswer AnswerHandOver(ProgramState& state, const plat::HandOverAsk& ask) {
    using plat::HandOverAnswer;
    using plat::HandOverRequest;
    HandOverSide& side = state.handOver;
    const plat::Window panel = state.panel.window;
    // A copy that has ended, or given up, since it asked (a request that waited for a panel that
    // hung, say) asks nothing any more.
    if (!plat::CopyStarting(ask.start)) return HandOverAnswer::Kept;
    side.lastAskMs = plat::NowMs();
    if (ask.request == HandOverRequest::StepAside || ask.request == HandOverRequest::End) {
        if (!side.released) return HandOverAnswer::Kept;  // it came back
        if (ask.request == HandOverRequest::End) {
            side.replaced = true;
            return HandOverAnswer::Yield;
        }
        if (!std::exchange(side.steppedAside, true)) {
            plat::AllowForegroundForCopy(ask.start);
            plat::HideWindow(panel);
        }
        return HandOverAnswer::Released;
    }
    side.asker = ask.start;
    if (ask.request == HandOverRequest::TakeOver) side.askerStream = ask.stream;
    if (side.released) return HandOverAnswer::Released;
    if (side.closing) return HandOverAnswer::Yield;
    // Asked to close and about to ask, or asking: the new copy waits for the outcome.
    if (side.closeHandling || side.closeRequested) {
        if (ask.request == HandOverRequest::TakeOver) plat::BringOwnWindowsForward(panel);
        return HandOverAnswer::Asking;
    }
    if (ask.request == HandOverRequest::Status) return HandOverAnswer::Kept;
    if (WaitsWithoutABox(state)) {
        RequestClose(state, true);
        if (!PanelDiffersFromUnchanged(state)) return HandOverAnswer::Yield;
        // Its question comes up in front of whatever the person looks at now.
        plat::BringOwnWindowsForward(panel);
        return HandOverAnswer::Asking;
    }
    if (!side.loopStarted && !side.startupBox) return HandOverAnswer::NotReady;
    plat::BringOwnWindowsForward(panel);
    side.streamRequested = side.streamRequested || ask.stream;
    return HandOverAnswer::Busy;
}

bool AnswerEndSession(ProgramState& state) {
    const HandOverSide& side = state.handOver;
    // Closing (for a new copy too), or still starting (a start-up message at most): nothing to lose.
    if (side.closing || side.released || !side.loopStarted) return true;
    // Only what would be lost holds the session's end: unsaved changes, or a password being typed.
    // Any other box open (the options, the maker's information, a choice) lets it end.
    const bool typing = PasswordBoxHoldsTyping(state.panel);
    if (!typing && !PanelDiffersFromUnchanged(state)) return true;
    if (!typing && WaitsWithoutABox(state) && !side.closeRequested && !side.closeHandling) RequestClose(state, false);
    // Not yet: the person sees the close question, or the box that holds the changes or the typing.
    plat::BringOwnWindowsForward(state.panel.window);
    return false;
}

bool HandOverCalledOff(const ProgramState& state) {
    const HandOverSide& side = state.handOver;
    return side.forNewCopy && side.start != 0 && !plat::LaterCopyStarting(side.start);
}

bool StepAsideForNewCopy(ProgramState& state) {
    HandOverSide& side = state.handOver;
    if (!side.forNewCopy || side.start == 0) return true;
    // The saver that the close switched on has its window before the new copy looks for savers.
    AwaitStartedSaver(state.saverSwitch, kStartedSaverWaitMs);
    side.released = true;
    side.lastAskMs = plat::NowMs();
    TellAsker(side);
    const auto waiting = [&side] {
        return !side.replaced && !plat::LaterStartSettled(side.start, true) && plat::LaterCopyStarting(side.start) &&
               plat::NowMs() - side.lastAskMs < kStepAsideWaitMs;
    };
    while (waiting()) PumpUntilCopies(kStepAsideWaitMs, side.start, {}, [&] { return !waiting(); });
    if (side.replaced || plat::LaterStartSettled(side.start, true)) return true;
    TakeBack(state);
    return false;
}

bool TakeStreamRequest(HandOverSide& side) {
    return std::exchange(side.streamRequested, false);
}

// ---- the new copy's side ----

Succession BeginSuccession(ProgramState& state, bool stream) {
    using Outcome = Succession::Outcome;
    Succession s;
    const std::uint32_t start = state.handOver.start;
    const auto began = plat::NowMs();
    const auto left = [began] {
        return static_cast<int>(std::max<std::int64_t>(0, kTurnWaitMs - (plat::NowMs() - began)));
    };
    for (;;) {
        // A copy started later goes first while it may still take over; once one has (or the running
        // panel stayed for it), this one ends. One that dies gives this one its turn back.
        PumpUntilCopies(left(), start, {}, [start] { return !plat::LaterCopyStarting(start); });
        if (LaterCopyGoesOn(start)) return s;
        // Never past the lock unlocked: that is how two panels came up side by side.
        if (!plat::AcquireStartupLock(left())) return s;
        s.locked = true;
        if (LaterCopyGoesOn(start)) {
            plat::ReleaseStartupLock();
            s.locked = false;
            if (plat::LaterStartSettled(start, false)) return s;
            continue;
        }
        bool announced = false;
        for (int panels = 0; panels < kMostPanels; ++panels) {
            // A copy's panel whatever its title (its settings file may have a new version since it started).
            const plat::Window running = plat::FindOtherCopysPanel();
            if (!running) {
                if (!announced) Announce();
                s.outcome = Outcome::GoOn;
                return s;
            }
            switch (AskRunningPanel(running, start, stream)) {
                case Asked::Released:
                    s.oldPanel = running;
                    Announce();
                    s.outcome = Outcome::GoOn;
                    return s;
                case Asked::Gone: continue;  // look again: no other panel, or another one
                case Asked::Stay: plat::SettleStart(start, false); return s;
                case Asked::Hung:
                    // It sees nothing of this copy once it runs again: nothing was announced.
                    plat::SettleStart(start, false);
                    s.outcome = Outcome::GiveUp;
                    return s;
                case Asked::Later: break;
                case Asked::Unknown: {
                    // It closes on the announcement alone.
                    const plat::Process program = plat::OpenWindowProcess(running);
                    Announce();
                    announced = true;
                    PumpUntilCopies(kLegacyCloseWaitMs, start, program, [running] { return !plat::IsWindow(running); });
                    const bool gone = !plat::IsWindow(running);
                    if (gone) AwaitEnd(start, program);
                    plat::CloseProcess(program);
                    if (gone) continue;
                    // Another copy's panel would not close: leave it, and everything else, alone.
                    plat::SettleStart(start, false);
                    s.outcome = Outcome::GiveUp;
                    return s;
                }
            }
            if (plat::LaterStartSettled(start, false) || plat::LaterCopyStarting(start)) break;
        }
        plat::ReleaseStartupLock();
        s.locked = false;
        if (!LaterCopyGoesOn(start)) {
            s.outcome = Outcome::GiveUp;  // panel after panel that would not go
            return s;
        }
    }
}

bool OldPanelStepsAside(ProgramState& state, Succession& succession) {
    if (!succession.oldPanel || succession.steppedAside) return true;
    const plat::HandOverAnswer answer =
        Ask(succession.oldPanel, plat::HandOverRequest::StepAside, state.handOver.start, false);
    if (answer == plat::HandOverAnswer::Kept) return false;
    succession.steppedAside = true;
    return true;
}

bool FinishSuccession(ProgramState& state, Succession& succession) {
    const std::uint32_t start = state.handOver.start;
    if (succession.oldPanel && !succession.ended) {
        succession.ended = true;
        if (Ask(succession.oldPanel, plat::HandOverRequest::End, start, false) == plat::HandOverAnswer::Kept)
            return false;
    }
    if (succession.locked) {
        plat::ReleaseStartupLock();
        succession.locked = false;
    }
    plat::SettleStart(start, true);
    return true;
}

}  // namespace qv
