// The event loop and its close prompt.
#include "app/event_loop.h"

#include <utility>

#include "app/changes.h"
#include "app/dispatch.h"
#include "app/handover.h"
#include "app/settings_file.h"
#include "app/program_state.h"
#include "dialogs/choice.h"
#include "dialogs/help.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "protocol/command_lines.h"
#include "protocol/messages.h"
#include "pump/message_pump.h"
#include "saver/install.h"
#include "saver/launchers.h"

namespace qv {

namespace {

// A command that the panel received from one of its controls (or from the dialog handling of its
// keys). Commands to the thread's other windows (its IME window, say) are none of the panel's.
bool IsPanelCommand(const PanelState& panel, const plat::EventRecord& e) {
    return e.Message == plat::WM_COMMAND && panel.window && e.CommandWindow == panel.window;
}

bool IsCloseCommand(const PanelState& panel, const plat::EventRecord& e) {
    return IsPanelCommand(panel, e) && (e.ControlId == ID_CLOSE || e.WParam == plat::IDCANCEL);
}

void ApplySaverSwitch(ProgramState& state, CloseSave saved) {
    ApplySaverSwitch(state.saverSwitch, state.panel, state.settings, state.fileRead, saved);
}

// Drops the unsaved changes, a flip of the Saver rocker among them, and applies the saver switch as
// it stood.
void DiscardAndClose(ProgramState& state) {
    plat::BroadcastMessage(PanelSyncMessage, 0, 0);
    state.panel.saverRockerState = SaverStateForLaterClose(state.saverSwitch) ? RockerState::On : RockerState::Off;
    ApplySaverSwitch(state, CloseSave::NotSaved);
}

// Asks about unsaved changes, saves or discards, and applies the saver switch. Returns false when
// the close is called off (Cancel, or a save that failed), so the panel stays open. A panel taken over
// by a newly started copy asks the same question: with nothing changed it closes without one.
// `unasked` notes a question that no box could show: the first such request keeps the panel, the
// next closes it without saving, so that the person is never left without a way out.
bool ConfirmClose(ProgramState& state, bool& unasked) {
    if (!PanelDiffersFromUnchanged(state)) {
        if (HandOverCalledOff(state)) return false;
        plat::BroadcastMessage(PanelSyncMessage, 0, 0);
        ApplySaverSwitch(state, CloseSave::NotSaved);
        return true;
    }
    // Y and N answer it, as in the system's own Yes/No/Cancel box.
    enum class Answer { Yes = 1, No, Cancel };
    const std::optional<int> asked =
        AskChoiceIfShown(state.panel, plat::Icon::Question, "You have made changes.|Do you wish to save them?",
                         static_cast<int>(Answer::Yes), "_Yes|_No|Cancel");
    // The copy that the question was asked for has died meanwhile: the panel stays, "Yes" saving
    // still, "No" dropping nothing.
    const bool calledOff = HandOverCalledOff(state);
    if (!asked) {
        if (calledOff) return false;
        if (!std::exchange(unasked, true)) {
            plat::MessageBeep(0);
            return false;
        }
        DiscardAndClose(state);
        return true;
    }
    unasked = false;
    switch (static_cast<Answer>(*asked)) {
        case Answer::Yes:
            switch (SaveSettingsAtClose(state)) {
                case SaveOutcome::Back: return false;  // the user was told; the panel keeps its changes
                case SaveOutcome::Kept:
                    if (calledOff) return false;
                    // The other program's file stays; the panel closes as after "No", all of it.
                    DiscardAndClose(state);
                    return true;
                case SaveOutcome::Saved: TakeUnchangedState(state); break;
            }
            // Receivers re-read the file on this message, so it goes out once the file is complete.
            plat::BroadcastMessage(PanelSyncMessage, 0, 0);
            if (calledOff) return false;
            ApplySaverSwitch(state, CloseSave::Saved);
            return true;
        case Answer::No:
            if (calledOff) return false;
            DiscardAndClose(state);
            return true;
        case Answer::Cancel: return false;
    }
    return false;
}

}  // namespace

void RunEventLoop(ProgramState& state) {
    PanelState& panel = state.panel;
    HandOverSide& side = state.handOver;
    // The close question asks only about what differs from the panel as start-up left it.
    TakeUnchangedState(state);
    MinutesEditing minutesEditing;
    bool closeUnasked = false;
    MarkEventLoopStarted(side);
    for (;;) {
        plat::Window closeTarget{};
        bool lastWasEmpty = false;
        plat::EventRecord e;
        for (;;) {
            MarkMainLoopPoll(side, true);
            PollEventOrWait(e, lastWasEmpty);
            MarkMainLoopPoll(side, false);
            const bool minutesKey = TreatMinutesKeyAsArrow(panel, e);
            // Every running panel opens the streaming preferences on this message, this one too.
            if (Contains(UpperCase(state.start.StartCommand), "STREAM")) {
                plat::BroadcastMessage(StreamPrefsMessage, 0, 0);
                plat::PostMessage(panel.window, StreamPrefsMessage, 0, 0);
                state.start.StartCommand.clear();
            }
            // A copy started for them met the panel busy: they open now that its box is closed.
            if (TakeStreamRequest(side)) OpenStreamPreferences(panel, state.settings);
            bool closeRequested = false;
            // What was typed in the minutes box is settled before a command or a close can save it
            // (the box's own notifications of its typing are none).
            const bool command = (IsPanelCommand(panel, e) && e.ControlId != ID_MINUTES_BOX) ||
                                 (e.Message == plat::WM_SYSCOMMAND && e.WParam == plat::SC_CLOSE);
            FollowMinutesBox(panel, state.settings, minutesEditing, command);
            if (panel.minutesBox && plat::GetFocus() == panel.minutesBox)
                ReadMinutesBox(panel, state.settings, e, panel.minutesBox, minutesKey);
            if (IsHelpKey(e)) ShowHelp(state.help, panel, state.settings);
            if (plat::IsScrollKind(e.Kind)) StepMinutes(panel, state.settings, e.Window, e.Kind);
            // Private messages count once: only the copy addressed to the panel itself.
            const bool toPanel = e.Window == panel.window;
            // Another panel's announcement (a newer copy's request or the session's end come as one):
            // the panel yields, but asks its close question first when there are unsaved changes.
            if (e.Message == PanelSyncMessage && toPanel && e.WParam != panel.window.value) {
                closeTarget = panel.window;
                closeRequested = true;
            }
            if (IsCloseCommand(panel, e)) {
                closeRequested = true;
                closeTarget = e.CommandWindow;
            } else if (e.Message == StreamPrefsMessage && toPanel) {
                OpenStreamPreferences(panel, state.settings);
            } else if (IsPanelCommand(panel, e)) {
                DispatchCommand(state, e);
            } else if (e.Message == plat::WM_SYSCOMMAND && e.WParam == plat::SC_CLOSE && toPanel) {
                closeRequested = true;
                closeTarget = panel.window;
            }
            if (closeRequested) break;
        }

        MarkCloseHandling(side, true);
        const bool closed = ConfirmClose(state, closeUnasked);
        MarkCloseHandling(side, false, closed);
        if (!closed) closeTarget = {};
        const bool closingPanel = closeTarget && closeTarget == panel.window;
        // For a newly started copy the panel goes once that copy's panel is ready; if the copy dies
        // first, the panel stays.
        if (closingPanel && !StepAsideForNewCopy(state)) continue;
        if (closingPanel) CloseOpenedHelp(state.help, panel, state.settings);
        if (closeTarget) plat::DestroyWindow(closeTarget);
        if (closingPanel) {
            ForgetPanelWindows(panel);
            return;
        }
    }
}

}  // namespace qv
