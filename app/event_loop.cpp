// The event loop and its close prompt.
#include "app/event_loop.h"

#include "app/changes.h"
#include "app/dispatch.h"
#include "app/handover.h"
#include "app/settings_file.h"
#include "base/state.h"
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
#include "settings/settings.h"

namespace qv {

namespace {

// A command that the panel received from one of its controls (or from the dialog handling of its
// keys). Commands to the thread's other windows (its IME window, say) are none of the panel's.
bool IsPanelCommand(const plat::EventRecord& e) {
    return e.Message == plat::WM_COMMAND && Panel.panel && e.CommandWindow == Panel.panel;
}

bool IsCloseCommand(const plat::EventRecord& e) {
    return IsPanelCommand(e) && (e.ControlId == ID_CLOSE || e.WParam == plat::IDCANCEL);
}

// Drops the unsaved changes, a flip of the Saver rocker among them, and applies the saver switch as
// it stood.
void DiscardAndClose() {
    plat::BroadcastMessage(PanelSyncMessage, 0, 0);
    Rockers.saverRockerState = SaverStateForLaterClose() ? RockerState::On : RockerState::Off;
    ApplySaverSwitch(CloseSave::NotSaved);
}

// Asks about unsaved changes, saves or discards, and applies the saver switch. Returns false when
// the close is called off (Cancel, or a save that failed), so the panel stays open. A panel taken over
// by a newly started copy asks the same question: with nothing changed it closes without one.
bool ConfirmClose() {
    if (!PanelDiffersFromUnchanged()) {
        plat::BroadcastMessage(PanelSyncMessage, 0, 0);
        ApplySaverSwitch(CloseSave::NotSaved);
        return true;
    }
    // Y and N answer it, as in the system's own Yes/No/Cancel box.
    enum class Answer { Yes = 1, No, Cancel };
    switch (static_cast<Answer>(AskChoice(plat::Icon::Question, "You have made changes.|Do you wish to save them?",
                                          static_cast<int>(Answer::Yes), "_Yes|_No|Cancel"))) {
        case Answer::Yes:
            switch (SaveSettingsAtClose()) {
                case SaveOutcome::Back: return false;  // the user was told; the panel keeps its changes
                case SaveOutcome::Kept:
                    // The other program's file stays; the panel closes as after "No", all of it.
                    DiscardAndClose();
                    return true;
                case SaveOutcome::Saved: TakeUnchangedState(); break;
            }
            // Receivers re-read the file on this message, so it goes out once the file is complete.
            plat::BroadcastMessage(PanelSyncMessage, 0, 0);
            ApplySaverSwitch(CloseSave::Saved);
            return true;
        case Answer::No: DiscardAndClose(); return true;
        case Answer::Cancel: return false;
    }
    return false;
}

}  // namespace

void RunEventLoop() {
    // The close question asks only about what differs from the panel as start-up left it.
    TakeUnchangedState();
    MinutesEditing minutesEditing;
    MarkEventLoopStarted();
    for (;;) {
        plat::Window closeTarget{};
        bool lastWasEmpty = false;
        for (;;) {
            MarkMainLoopPoll(true);
            PollEventOrWait(lastWasEmpty);
            MarkMainLoopPoll(false);
            const bool minutesKey = TreatMinutesKeyAsArrow(CurrentEvent());
            const plat::EventRecord& e = CurrentEvent();
            if (Contains(UpperCase(Program.StartCommand), "STREAM")) {
                plat::BroadcastMessage(StreamPrefsMessage, 0, 0);
                Program.StartCommand.clear();
            }
            bool closeRequested = false;
            // What was typed in the minutes box is settled before a command or a close can save it
            // (the box's own notifications of its typing are none).
            const bool command = (IsPanelCommand(e) && e.ControlId != ID_MINUTES_BOX) ||
                                 (e.Message == plat::WM_SYSCOMMAND && e.WParam == plat::SC_CLOSE);
            FollowMinutesBox(minutesEditing, command);
            if (Panel.minutesBox && plat::GetFocus() == Panel.minutesBox) ReadMinutesBox(Panel.minutesBox, minutesKey);
            if (e.Message == plat::WM_KEYUP && e.WParam == plat::VK_F1) ShowHelp("MAIN");
            if (plat::IsScrollKind(e.Kind)) {
                StepMinutes(e.Window, e.Kind);
                Program.SettingsChanged = true;
            }
            // Private messages count once: only the copy addressed to the panel itself.
            const bool toPanel = e.Window == Panel.panel;
            // Another panel's announcement (a newer copy's request or the session's end come as one):
            // the panel yields, but asks its close question first when there are unsaved changes.
            if (e.Message == PanelSyncMessage && toPanel && e.WParam != Panel.panel.value) {
                closeTarget = Panel.panel;
                closeRequested = true;
            }
            if (IsCloseCommand(e)) {
                closeRequested = true;
                closeTarget = e.CommandWindow;
            } else if (e.Message == StreamPrefsMessage && toPanel) {
                OpenStreamPreferences();
            } else if (IsPanelCommand(e)) {
                DispatchCommand();
            } else if (e.Message == plat::WM_SYSCOMMAND && e.WParam == plat::SC_CLOSE && toPanel) {
                closeRequested = true;
                closeTarget = Panel.panel;
            }
            if (closeRequested) break;
        }

        MarkCloseHandling(true);
        const bool closed = ConfirmClose();
        MarkCloseHandling(false, closed);
        if (!closed) closeTarget = {};
        if (closeTarget && closeTarget == Panel.panel) CloseOpenedHelp();
        const bool closingPanel = closeTarget && closeTarget == Panel.panel;
        if (closeTarget) plat::DestroyWindow(closeTarget);
        if (closingPanel) {
            Panel = PanelHandles{};
            return;
        }
    }
}

}  // namespace qv
