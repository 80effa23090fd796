// The hand-over between copies of the program.
#include "app/handover.h"

#include "app/changes.h"

#include "app/program_state.h"
#include "dialogs/password.h"
#include "protocol/messages.h"
#include "pump/message_pump.h"

namespace qv {

namespace {

// How long a new copy waits for one answer of the running panel, for a panel still starting to be
// ready, and for the person to answer the running panel's close question.
constexpr int kAnswerWaitMs = 2000;
constexpr int kNotReadyWaitMs = 10000;
constexpr int kCloseQuestionWaitMs = 10 * 60 * 1000;
// How often it asks again meanwhile.
constexpr int kAskAgainMs = 50;

// Asks the panel to close as another panel's announcement does: the event loop closes, with its
// question when there are unsaved changes, and a wait for a stream program hands it on.
void RequestClose(ProgramState& state) {
    state.handOver.closeRequested = true;
    if (state.panel.window) plat::PostMessage(state.panel.window, PanelSyncMessage, 0, 0);
}

// The event loop, or a poll of the program's own without a box (the wait for a stream program, say),
// which hands the announcement on. Inside a call of the system's (WinHelp held by the help
// program's box) nothing is handed on until it returns.
bool WaitsWithoutABox(const ProgramState& state) {
    const HandOverSide& side = state.handOver;
    return side.inMainPoll || (side.loopStarted && plat::InsideOwnPoll() && !plat::HasOpenBox(state.panel.window));
}

}  // namespace

void InstallHandOverResponders(ProgramState& state) {
    plat::SetHandOverResponder([&state](plat::HandOverRequest request) { return AnswerHandOver(state, request); });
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
    if (!running) side.closing = side.closing || closed;
}

plat::HandOverAnswer AnswerHandOver(ProgramState& state, plat::HandOverRequest request) {
    using plat::HandOverAnswer;
    const HandOverSide& side = state.handOver;
    const plat::Window panel = state.panel.window;
    if (side.closing) return HandOverAnswer::Yield;
    // Asked to close and about to ask, or asking: the new copy waits for the outcome.
    if (side.closeHandling || side.closeRequested) {
        if (request == plat::HandOverRequest::TakeOver) plat::BringOwnWindowsForward(panel);
        return HandOverAnswer::Asking;
    }
    if (request == plat::HandOverRequest::Status) return HandOverAnswer::Kept;
    if (WaitsWithoutABox(state)) {
        RequestClose(state);
        if (!PanelDiffersFromUnchanged(state)) return HandOverAnswer::Yield;
        // Its question comes up in front of whatever the person looks at now.
        plat::BringOwnWindowsForward(panel);
        return HandOverAnswer::Asking;
    }
    if (!side.loopStarted && !side.startupBox) return HandOverAnswer::NotReady;
    plat::BringOwnWindowsForward(panel);
    return HandOverAnswer::Busy;
}

bool AnswerEndSession(ProgramState& state) {
    const HandOverSide& side = state.handOver;
    // Closing, or still starting (a start-up message at most): nothing to lose.
    if (side.closing || !side.loopStarted) return true;
    // Only what would be lost holds the session's end: unsaved changes, or a password being typed.
    // Any other box open (the options, the maker's information, a choice) lets it end.
    const bool typing = PasswordBoxHoldsTyping(state.panel);
    if (!typing && !PanelDiffersFromUnchanged(state)) return true;
    if (!typing && WaitsWithoutABox(state) && !side.closeRequested && !side.closeHandling) RequestClose(state);
    // Not yet: the person sees the close question, or the box that holds the changes or the typing.
    plat::BringOwnWindowsForward(state.panel.window);
    return false;
}

TakeOver AskRunningPanel(plat::Window panel, std::uint32_t start) {
    using plat::HandOverAnswer;
    plat::AllowForegroundFor(panel);
    const auto began = plat::NowMs();
    HandOverAnswer answer = plat::AskPanelToHandOver(panel, plat::HandOverRequest::TakeOver, kAnswerWaitMs);
    for (;;) {
        switch (answer) {
            case HandOverAnswer::Yield:
            case HandOverAnswer::None: return TakeOver::Yielded;
            case HandOverAnswer::Busy:
            case HandOverAnswer::Kept: return TakeOver::Stay;
            case HandOverAnswer::NotReady:
            case HandOverAnswer::Asking: break;
        }
        const bool notReady = answer == HandOverAnswer::NotReady;
        if (plat::NowMs() - began >= (notReady ? kNotReadyWaitMs : kCloseQuestionWaitMs)) return TakeOver::Stay;
        PumpUntil(kAskAgainMs, [panel] { return !plat::IsWindow(panel); });
        if (!plat::IsWindow(panel)) return TakeOver::Yielded;
        // A copy started later takes over in this one's place.
        if (!plat::IsLatestStart(start)) return TakeOver::Stay;
        answer = plat::AskPanelToHandOver(
            panel, notReady ? plat::HandOverRequest::TakeOver : plat::HandOverRequest::Status, kAnswerWaitMs);
    }
}

}  // namespace qv
