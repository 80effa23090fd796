// The start-up sequence.
#include "app/startup.h"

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

constexpr int kSaverCloseWaitMs = 5000;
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

// The running panel came back while this copy made its own: it stays, and this copy ends.
int EndForOldPanel(ProgramState& state, Succession& succession) {
    plat::SettleStart(state.handOver.start, false);
    FreeButtonImages(state.panel);
    if (state.panel.window) plat::DestroyWindow(state.panel.window);
    return EndWithoutPanel(succession.locked, 0);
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
    state.handOver.start = plat::TakeStartNumber();
    // The running panel hands over, or stays (and this copy ends); once its close is done, the saver
    // that it may have switched on is there.
    Succession succession = BeginSuccession(state, Contains(UpperCase(commandLine), "STREAM"));
    if (succession.outcome != Succession::Outcome::GoOn)
        return EndWithoutPanel(succession.locked, succession.outcome == Succession::Outcome::GiveUp ? 1 : 0);
    // With the lock held no other copy's panel can come up meanwhile (the one handing over waits).
    panel.noOtherPanel = true;
    DrainMessages();
    state.saverSwitch.saverWasRunning = CloseRunningSavers(kSaverCloseWaitMs);

    InitSettings(settings);
    const bool unread = !ReadSettingsFileWithoutAsking(state, settings.SettingsFilePath);
    // No settings file, or no line that shows the panel.
    if (!panel.window) ShowPanel(panel, settings, state.start.StartLayout);
    ShowSettingsReadBeforePanel(state);
    if (!panel.window) return EndWithoutPanel(succession.locked, 1);
    // From here a copy started later finds this panel and asks it: the old panel goes and the lock is
    // let go before the panel asks anything.
    if (unread) {
        if (!OldPanelStepsAside(state, succession) || !FinishSuccession(state, succession))
            return EndForOldPanel(state, succession);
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
    // The old panel leaves the screen as this one comes on, and ends once it is there.
    if (!OldPanelStepsAside(state, succession)) return EndForOldPanel(state, succession);
    // The focus is on Close when the panel opens: set before it is shown, each button is drawn once.
    plat::SetFocus(panel.closeButton);
    plat::ShowWindow(panel.window);
    plat::BringWindowToTop(panel.window);
    plat::PaintNow(panel.window);
    if (!FinishSuccession(state, succession)) return EndForOldPanel(state, succession);

    // What nothing in view needs, once the panel is painted; before the event loop, the first to
    // answer a newly started copy: the saver switch is known before any copy is told to go on.
    if (!saverRockerInView) FindSaverRocker(state);
    state.fileFilters = BuildFileFilterList(settings.WindowsDirectory);
    RunEventLoop(state);
    AwaitStartedSaver(state.saverSwitch, kStartedSaverWaitMs);

    FreeButtonImages(panel);
    if (panel.window && plat::IsWindow(panel.window)) plat::DestroyWindow(panel.window);
    plat::Ctl3dUnregister();
    RemoveHandOverResponders();
    plat::SetPictureChooser(nullptr);
    return 0;
}

}  // namespace qv
