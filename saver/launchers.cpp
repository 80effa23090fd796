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
bool PanelGot(const PanelState& panel, const plat::EventRecord& e, std::uint16_t message) {
    return e.Message == message && panel.window && e.Window == panel.window;
}

// Another copy's announcement: the wait ends and hands it on to the event loop, which closes the
// panel as a hand-over.
bool HandedOver(const PanelState& panel, const plat::EventRecord& e) {
    if (!PanelGot(panel, e, PanelSyncMessage) || e.WParam == panel.window.value) return false;
    plat::PostMessage(panel.window, PanelSyncMessage, e.WParam, 0);
    return true;
}

// Nothing was waiting, and the program is gone: nothing more will come from it.
bool ProgramGoneQuietly(const plat::EventRecord& e, plat::Process program) {
    return e.Message == 0 && plat::ProcessHasEnded(program);
}

}  // namespace

void TestSaver(const PanelState& panel, const SettingsRecord& settings, const SettingsFileForm& form,
               const Text& version) {
    for (;;) {
        const SettingsToWrite what{settings, MinutesBoxText(panel, settings), version, form};
        const WriteResult result = WriteSettingsFile(what, WriteTarget::TestSettingsFile);
        if (result) break;
        if (!AskAfterFailedSave(panel, result, settings.TestSettingsFilePath)) return;
    }
    plat::CloseProcess(Start(SaverTestStart(settings.SaverPath)));
}

void PlayMediaFile(const SettingsRecord& settings) {
    const plat::Process player = Start(PlayerStart(settings.SaverPath, settings.AnimationFile));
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

void TestStream(PanelState& panel, const SettingsRecord& settings) {
    const plat::Process program = Start(StreamTestStart(settings.SaverPath));
    AwaitSiblingFinish(panel, program);
    plat::CloseProcess(program);
}

void OpenStreamPreferences(PanelState& panel, const SettingsRecord& settings) {
    const plat::Process program = Start(StreamPrefsStart(settings.SaverPath, panel.window.value));
    AwaitSiblingFinish(panel, program);
    plat::CloseProcess(program);
}

void AwaitSiblingFinish(PanelState& panel, plat::Process program) {
    if (!program) return;
    const auto deadline = plat::NowMs() + kSiblingStartBudgetMs;
    plat::EventRecord e;
    for (;;) {
        const auto left = deadline - plat::NowMs();
        if (left <= 0) return;
        PollEvent(e, static_cast<int>(left < kIdleWaitMs ? left : kIdleWaitMs));
        if (PanelGot(panel, e, SiblingStartedMessage)) break;
        if (ProgramGoneQuietly(e, program) || HandedOver(panel, e)) return;
    }
    HidePanel(panel);
    // Back on the finish message, when the program has ended without sending it, or to close for a
    // newly started copy.
    do {
        PollEvent(e);
    } while (!PanelGot(panel, e, SiblingFinishedMessage) && !ProgramGoneQuietly(e, program) && !HandedOver(panel, e));
    RestorePanel(panel);
}

}  // namespace qv
