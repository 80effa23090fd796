// The start-up sequence.
#include "app/startup.h"

#include <vector>

#include "app/event_loop.h"
#include "app/handover.h"
#include "app/program_state.h"
#include "app/settings_file.h"
#include "dialogs/help.h"
#include "media/filter_list.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/geometry.h"
#include "panel/layout_table.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "protocol/messages.h"
#include "pump/message_pump.h"
#include "saver/install.h"
#include "settings/file_guard.h"
#include "settings/settings.h"

namespace qv {

namespace {

// Copies started together are let through the start one at a time; each gives up at once when a
// later copy has started, so only the last one started takes over. The lock is held for one
// hand-over at most, each of whose waits is bounded; a copy that still cannot get it ends.
constexpr int kStartupLockWaitMs = 30000;
constexpr int kTakeoverWaitMs = 3000;
constexpr int kSaverCloseWaitMs = 5000;
// A closing panel keeps its window up to 2 s until the saver it switched on has its window, and its
// program up to 3 s more; a copy taking over waits for that end, a little longer, before it looks for
// running savers.
constexpr int kSaverStartWaitMs = 3000;
constexpr int kPanelEndWaitMs = kSaverStartWaitMs + 1000;
// The client height of the captioned test window on a standard display: FrameExcess is what a display
// takes beyond it.
constexpr int kStandardCaptionedClientHeight = 73;
// A version text this long leaves no room for the titles' suffixes.
constexpr size_t kVersionWithoutSuffixes = 25;

// The panel metrics. Before the panel is built the left edge has no lower limit; once it is, a
// panel wider than the screen starts at x = 10. The stream row is known from the start, so that a
// panel opened in the Extended Player layout by its command line has room for it.
void SetPanelMetrics(ProgramState& state, bool beforeBuild) {
    const int screenWidth = state.start.ScreenWidth;
    const int left = (screenWidth - kPanelWidth) / 2;
    state.settings.PanelLeft = static_cast<std::int16_t>(beforeBuild ? left : CentredPanelLeft(screenWidth));
    state.settings.PanelTop = 10;
    PanelMetrics& metrics = state.panel.metrics;
    metrics.PanelWidth = kPanelWidth;
    // From the panel's own caption and border, so that every layout's client area has its exact
    // height; FrameExcess, measured on a sizable window, misses the panel's thinner frame.
    metrics.PanelBaseHeight = static_cast<std::int16_t>(metrics.PanelClientHeight + metrics.PanelNonClientHeight);
}

bool AllEnded(const std::vector<plat::Process>& processes) {
    for (plat::Process p : processes)
        if (!plat::ProcessHasEnded(p)) return false;
    return true;
}

// Ends the program before it has shown a panel.
int EndWithoutPanel(bool locked, int exitCode) {
    if (locked) plat::ReleaseStartupLock();
    plat::Ctl3dUnregister();
    RemoveHandOverResponders();
    plat::SetPictureChooser(nullptr);
    return exitCode;
}

// The saver switch as start-up finds it, on the Saver rocker: on when "Run" starts the saver or a
// saver ran (SetRocker flips the state it is given).
void FindSaverRocker(ProgramState& state) {
    const bool on = FindSaverSwitchState(state.saverSwitch, state.settings, state.saverSwitch.saverWasRunning);
    state.panel.saverRockerState = SetRocker(state.panel, ID_SAVER_ROCKER, on ? RockerState::Off : RockerState::On);
}

}  // namespace

void BuildTitles(PanelState& panel, const Text& versionText) {
    const Text base = Text(ProductName) + " " + versionText;
    const bool plain = versionText.size() >= kVersionWithoutSuffixes;
    for (const LayoutRow& row : LayoutRows()) PanelTitle(panel, row.layout) = plain ? base : base + row.titleSuffix;
}

int CentredPanelLeft(int screenWidth) {
    int left = (screenWidth - kPanelWidth) / 2;  // C++ division truncates toward zero, as the layout expects
    return left < 0 ? 10 : left;
}

int RunProgram(ProgramState& state, const Text& commandLine) {
    PanelState& panel = state.panel;
    SettingsRecord& settings = state.settings;
    plat::SetPictureChooser([&panel](int released, int pressed, bool isPressed, plat::DrawAction action) {
        return ChoosePicture(panel, released, pressed, isPressed, action);
    });

    state.start.StartCommand = commandLine;
    state.start.StartLayout = LayoutNamedBy(commandLine);
    state.start.VersionText = plat::GetProfileString("TARVOLT.INI", "** System Info **", "VERSION", "XXXXX", 100);
    BuildTitles(panel, state.start.VersionText);
    state.start.ScreenWidth = static_cast<std::int16_t>(plat::ScreenWidth());

    panel.metrics.FrameExcess =
        static_cast<std::int16_t>(kStandardCaptionedClientHeight - plat::MeasureCaptionedClientHeight());
    panel.metrics.PanelNonClientHeight = static_cast<std::int16_t>(plat::MeasurePanelNonClientHeight());
    SetPanelMetrics(state, true);

    plat::Ctl3dRegister();
    plat::Ctl3dAutoSubclass();

    InstallHandOverResponders(state);
    const std::uint32_t start = plat::TakeStartNumber();
    // Never past the lock unlocked: that is how two panels came up side by side.
    if (!plat::AcquireStartupLock(kStartupLockWaitMs)) return EndWithoutPanel(false, 0);
    if (!plat::IsLatestStart(start)) return EndWithoutPanel(true, 0);
    // A copy's panel whatever its title (its settings file may have a new version since it started).
    const plat::Window running = plat::FindOtherCopysPanel();
    std::vector<plat::Process> runningPrograms;
    if (running) {
        if (AskRunningPanel(running, start) == TakeOver::Stay) return EndWithoutPanel(true, 0);
        if (plat::Process p = plat::OpenWindowProcess(running)) runningPrograms.push_back(p);
    }
    plat::BroadcastMessage(PanelSyncMessage, 0, 0);
    // Let a running panel close, and discard the announcement it sends back as it goes. Once its
    // window has gone, the saver it may have switched on is there when its program has ended.
    DrainMessages();
    bool gone = true;
    if (running) {
        PumpUntil(kTakeoverWaitMs, [&] { return gone = !plat::IsWindow(running) && !plat::FindOtherCopysPanel(); });
        if (gone) PumpUntil(kPanelEndWaitMs, [&] { return AllEnded(runningPrograms); });
    }
    for (plat::Process p : runningPrograms) plat::CloseProcess(p);
    // Another copy's panel would not close: leave it, and everything else, alone.
    if (!gone) return EndWithoutPanel(true, 1);
    // With the lock held no other copy's panel can come up meanwhile.
    panel.noOtherPanel = true;
    DrainMessages();
    state.saverSwitch.saverWasRunning = CloseRunningSavers(kSaverCloseWaitMs);

    InitSettings(settings);
    const bool unread = !ReadSettingsFileWithoutAsking(state, settings.SettingsFilePath);
    // No settings file, or no line that shows the panel.
    if (!panel.window) ShowPanel(panel, settings, state.start.StartLayout);
    ShowSettingsReadBeforePanel(state);
    if (!panel.window) return EndWithoutPanel(true, 1);
    // From here a copy started later finds this panel and asks it: the lock is let go before the
    // panel asks anything.
    plat::ReleaseStartupLock();
    if (unread) {
        MarkStartupBox(state.handOver, true);
        TellSettingsFileUnread(state, settings.SettingsFilePath);
        MarkStartupBox(state.handOver, false);
    }

    // The Saver rocker is in view in the Screen Saver layout only: elsewhere the panel is painted
    // before its state is found (the process list it may take is the slowest part of the start).
    const bool saverRockerInView = panel.layout == PanelLayout::Saver;
    if (saverRockerInView) FindSaverRocker(state);
    SetPanelMetrics(state, false);
    // The layout named on the command line keeps its height; Master Control is PanelBaseHeight high.
    const int height = panel.layout != PanelLayout::Master ? plat::GetWindowRect(panel.window).Height()
                                                           : panel.metrics.PanelBaseHeight;
    plat::MoveWindow(panel.window, settings.PanelLeft, settings.PanelTop, panel.metrics.PanelWidth, height);
    // The focus is on Close when the panel opens: set before it is shown, each button is drawn once.
    plat::SetFocus(panel.closeButton);
    plat::ShowWindow(panel.window);
    plat::BringWindowToTop(panel.window);
    plat::PaintNow(panel.window);

    // What nothing in view needs, once the panel is painted; before the event loop, the first to
    // answer a newly started copy: the saver switch is known before any copy is told to go on.
    if (!saverRockerInView) FindSaverRocker(state);
    state.fileFilters = BuildFileFilterList(settings.WindowsDirectory);
    RunEventLoop(state);
    AwaitStartedSaver(state.saverSwitch, kSaverStartWaitMs);

    FreeButtonImages(panel);
    if (panel.window && plat::IsWindow(panel.window)) plat::DestroyWindow(panel.window);
    plat::Ctl3dUnregister();
    RemoveHandOverResponders();
    plat::SetPictureChooser(nullptr);
    return 0;
}

}  // namespace qv
