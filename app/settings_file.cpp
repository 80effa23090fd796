// Reading the settings file onto the panel, and saving it at close.
#include "app/settings_file.h"

#include <optional>

#include "base/state.h"
#include "dialogs/choice.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "settings/encoding.h"
#include "settings/file_guard.h"
#include "settings/reader.h"
#include "settings/settings.h"
#include "settings/writer.h"

namespace qv {

namespace {

// The panel is laid out for the command line once; later lines that show the panel leave that layout.
bool g_layoutApplied = false;

// What lines read before the panel was built set on its controls, for the panel once it stands.
struct ReadBeforePanel {
    std::optional<Text> minutesText;
    bool sound = false;
};
ReadBeforePanel g_beforePanel;

void ShowPanelForReader() {
    // Once the panel stands in its layout, showing it again with no mode changes nothing: skip the
    // window searches, so that a file with many such lines does not stall the start.
    if (g_layoutApplied && Panel.panel) return;
    ShowPanel(g_layoutApplied ? Text{} : Program.StartCommand);
    g_layoutApplied = true;
    ShowSettingsReadBeforePanel();
}

void SetControlText(std::uint16_t id, const Text& text) {
    if (plat::Window w = PanelControl(id)) plat::SetWindowText(w, text);
}

// One line's effect, at the point of the file where the line stands.
void ApplyReaderEffect(const ReaderEffect& effect) {
    switch (effect.kind) {
        case ReaderEffect::Kind::ShowPanel: ShowPanelForReader(); break;
        case ReaderEffect::Kind::MediaFile: SetControlText(ID_MEDIA_FILE, MediaFileLabel(effect.text)); break;
        case ReaderEffect::Kind::Minutes:
            if (!Panel.panel) g_beforePanel.minutesText = effect.text;
            SetControlText(ID_MINUTES_BOX, effect.text);
            break;
        case ReaderEffect::Kind::SoundRocker:
            if (!Panel.panel) g_beforePanel.sound = true;
            SetRocker(ID_SOUND_ROCKER,
                      Settings.soundRockerState == RockerState::On ? RockerState::Off : RockerState::On);
            break;
    }
}

}  // namespace

void ShowSettingsReadBeforePanel() {
    if (!Panel.panel) return;
    if (g_beforePanel.minutesText) SetControlText(ID_MINUTES_BOX, *g_beforePanel.minutesText);
    if (g_beforePanel.sound)
        SetRocker(ID_SOUND_ROCKER, Settings.soundRockerState == RockerState::On ? RockerState::Off : RockerState::On);
    g_beforePanel = ReadBeforePanel{};
}

void ReadSettingsBytes(const std::string& bytes) {
    g_layoutApplied = false;
    g_beforePanel = ReadBeforePanel{};
    ReadSettingLines(bytes, ApplyReaderEffect);
}

void ReadSettingsFile(const Text& path) {
    if (!ReadSettingsFileWithoutAsking(path)) TellSettingsFileUnread(path);
}

bool ReadSettingsFileWithoutAsking(const Text& path) {
    const plat::FileRead read = ReadFileWhenFree(path);
    RememberSettingsFileRead(read);
    if (read.status == plat::ReadStatus::Read) ReadSettingsBytes(AnsiFromMarkedUnicode(read.bytes));
    return read.status != plat::ReadStatus::Busy && read.status != plat::ReadStatus::Failed;
}

void TellSettingsFileUnread(const Text& path) {
    // The file is there but another program keeps it: the panel shows the defaults, and the save
    // will ask before it replaces the file.
    AskChoice(
        ChoiceIcon::Exclamation,
        "The settings file could not be read.|" + LiteralChoiceText(path) + "|The panel shows the default settings.", 1,
        "_OK");
}

SaveOutcome SaveSettingsAtClose() {
    const Text& path = Settings.SettingsFilePath;
    if (!SettingsFileUnchanged(path)) {
        const Text why = SettingsFileReadFailed() ? "The settings file could not be read when the panel started."
                                                  : "Another program has changed the settings file.";
        constexpr int kOverwrite = 1, kKeep = 2;
        const int answer = AskChoice(ChoiceIcon::Exclamation,
                                     why + "|" + LiteralChoiceText(path) + "|Overwrite it with the panel's settings?",
                                     kKeep, "_Overwrite it|_Keep the other version");
        if (answer != kOverwrite) {
            Program.SettingsChanged = false;
            return SaveOutcome::Kept;
        }
    }
    return WriteSettingsFile(WriteTarget::SettingsFile, MinutesBoxText()) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace qv
