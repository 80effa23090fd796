// The hand-over between copies of the program.
#include "app/handover.h"

#include "app/changes.h"

#include "base/state.h"
#include "panel/controls.h"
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

struct PanelSide {
    bool loopStarted = false;
    bool inMainPoll = false;
    bool startupBox = false;
    bool closeHandling = false;   // the close question and what follows it run
    bool closing = false;         // decided to close: it goes
    bool closeRequested = false;  // asked from outside to close, not yet taken by the event loop
};
PanelSide g_side;

// Asks the panel to close as another panel's announcement does: the event loop closes, with its
// question when there are unsaved changes, and a wait for a stream program hands it on.
void RequestClose() {
    g_side.closeRequested = true;
    if (Panel.panel) plat::PostMessage(Panel.panel, PanelSyncMessage, 0, 0);
}

// The event loop, or a poll of the program's own without a box (the wait for a stream program, say),
// which hands the announcement on. Inside a call of the system's (WinHelp held by the help
// program's box) nothing is handed on until it returns.
bool WaitsWithoutABox() {
    return g_side.inMainPoll || (g_side.loopStarted && plat::InsideOwnPoll() && !plat::HasOpenBox(Panel.panel));
}

}  // namespace

void InstallHandOverResponders() {
    plat::SetHandOverResponder(AnswerHandOver);
    plat::SetEndSessionResponder(AnswerEndSession);
}

void MarkMainLoopPoll(bool polling) {
    g_side.inMainPoll = polling;
}

void MarkEventLoopStarted() {
    g_side.loopStarted = true;
}

void MarkStartupBox(bool open) {
    g_side.startupBox = open;
}

void MarkCloseHandling(bool running, bool closed) {
    g_side.closeHandling = running;
    g_side.closeRequested = false;
    if (!running) g_side.closing = g_side.closing || closed;
}

plat::HandOverAnswer AnswerHandOver(plat::HandOverRequest request) {
    using plat::HandOverAnswer;
    if (g_side.closing) return HandOverAnswer::Yield;
    // Asked to close and about to ask, or asking: the new copy waits for the outcome.
    if (g_side.closeHandling || g_side.closeRequested) {
        if (request == plat::HandOverRequest::TakeOver) plat::BringOwnWindowsForward(Panel.panel);
        return HandOverAnswer::Asking;
    }
    if (request == plat::HandOverRequest::Status) return HandOverAnswer::Kept;
    if (WaitsWithoutABox()) {
        RequestClose();
        if (!PanelDiffersFromUnchanged()) return HandOverAnswer::Yield;
        // Its question comes up in front of whatever the person looks at now.
        plat::BringOwnWindowsForward(Panel.panel);
        return HandOverAnswer::Asking;
    }
    if (!g_side.loopStarted && !g_side.startupBox) return HandOverAnswer::NotReady;
    plat::BringOwnWindowsForward(Panel.panel);
    return HandOverAnswer::Busy;
}

bool AnswerEndSession() {
    if (g_side.closing) return true;
    if (WaitsWithoutABox() && !g_side.closeRequested && !g_side.closeHandling) {
        if (!PanelDiffersFromUnchanged()) return true;
        RequestClose();
    } else if (!g_side.loopStarted && !g_side.startupBox) {
        return true;  // still starting: nothing to lose yet
    }
    // Unsaved changes or an open box: not yet; the person sees the question or the box.
    plat::BringOwnWindowsForward(Panel.panel);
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

void ResetHandOverState() {
    g_side = PanelSide{};
}

}  // namespace qv
