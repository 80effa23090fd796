// Sibling-program launchers: the screen-saver test, the player, and the two stream programs, which
// the panel steps out of the way of while they run.
#include "saver/launchers.h"

#include "dialogs/choice.h"
#include "dialogs/save_failure.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "protocol/command_lines.h"
#include "protocol/messages.h"
#include "protocol/start_program.h"
#include "pump/message_pump.h"
#include "settings/settings.h"
#include "settings/writer.h"

namespace qv {

namespace {

// How long a stream program has to announce itself, and the player to become ready for input.
constexpr int kSiblingStartBudgetMs = 5000;
constexpr int kPlayerReadyBudgetMs = 1000;
// Slices of the player's wait, between which waiting messages are let through.
constexpr int kPlayerReadySliceMs = 50;

plat::Process Start(const SiblingStart& s) {
    return StartSiblingProgram(s.program, s.argument);
}

// A message posted to every top-level window arrives once per window of this thread: only the copy
// addressed to the panel counts.
bool PanelGot(std::uint16_t message) {
    const plat::EventRecord& e = CurrentEvent();
    return e.Message == message && Panel.panel && e.Window == Panel.panel;
}

// Another copy's announcement: the wait ends and hands it on to the event loop, which closes the
// panel as a hand-over.
bool HandedOver() {
    if (!PanelGot(PanelSyncMessage) || CurrentEvent().WParam == Panel.panel.value) return false;
    plat::PostMessage(Panel.panel, PanelSyncMessage, CurrentEvent().WParam, 0);
    return true;
}

// Nothing was waiting, and the program is gone: nothing more will come from it.
bool ProgramGoneQuietly(plat::Process program) {
    return CurrentEvent().Message == 0 && plat::ProcessHasEnded(program);
}

}  // namespace

void TestSaver() {
    for (;;) {
        const WriteResult result = WriteSettingsFile(WriteTarget::TestSettingsFile, MinutesBoxText());
        if (result) break;
        if (!AskAfterFailedSave(result, Settings.TestSettingsFilePath)) return;
    }
    plat::CloseProcess(Start(SaverTestStart(Settings.SaverPath)));
}

void PlayMediaFile() {
    const plat::Process player = Start(PlayerStart(Settings.SaverPath, Settings.AnimationFile));
    if (player) {
        // Let painting and the like through in slices while the player gets ready; the user's clicks
        // and keys stay queued for the event loop. A player that has ended needs no more waiting.
        const auto deadline = plat::NowMs() + kPlayerReadyBudgetMs;
        for (;;) {
            LetWaitingMessagesThrough();
            const auto left = deadline - plat::NowMs();
            if (left <= 0 || plat::ProcessHasEnded(player)) break;
            const int slice = static_cast<int>(left < kPlayerReadySliceMs ? left : kPlayerReadySliceMs);
            if (plat::WaitForProcessIdle(player, slice)) break;
        }
        LetWaitingMessagesThrough();
    }
    plat::CloseProcess(player);
}

void TestStream() {
    const plat::Process program = Start(StreamTestStart(Settings.SaverPath));
    AwaitSiblingFinish(program);
    plat::CloseProcess(program);
}

void OpenStreamPreferences() {
    const plat::Process program = Start(StreamPrefsStart(Settings.SaverPath, Panel.panel.value));
    AwaitSiblingFinish(program);
    plat::CloseProcess(program);
}

void AwaitSiblingFinish(plat::Process program) {
    if (!program) return;
    const auto deadline = plat::NowMs() + kSiblingStartBudgetMs;
    for (;;) {
        const auto left = deadline - plat::NowMs();
        if (left <= 0) return;
        PollEvent(static_cast<int>(left < kIdleWaitMs ? left : kIdleWaitMs));
        if (PanelGot(SiblingStartedMessage)) break;
        if (ProgramGoneQuietly(program) || HandedOver()) return;
    }
    HidePanel();
    // Back on the finish message, when the program has ended without sending it, or to close for a
    // newly started copy.
    do {
        PollEvent();
    } while (!PanelGot(SiblingFinishedMessage) && !ProgramGoneQuietly(program) && !HandedOver());
    RestorePanel();
}

}  // namespace qv
