// Reading the settings file onto the panel, and saving it at close.
#include "app/settings_file.h"

#include <optional>

#include "base/state.h"
#include "dialogs/choice.h"
#include "dialogs/save_failure.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "settings/encoding.h"
#include "settings/file_form.h"
#include "settings/file_guard.h"
#include "settings/profile_form.h"
#include "settings/reader.h"
#include "settings/settings.h"
#include "settings/writer.h"

namespace qv {

namespace {

// The panel is laid out for the command line once; later lines that show the panel leave that layout.
bool g_layoutApplied = false;

// The minutes text that the last read set, for the file's form.
std::optional<Text> g_minutesRead;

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
    ShowPanel(g_layoutApplied ? std::nullopt : Program.StartLayout);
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
            g_minutesRead = effect.text;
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
    g_minutesRead.reset();
    ReadSettingLines(bytes, Settings, ApplyReaderEffect);
}

namespace {

// The VERSION line's value as the profile functions read it (start-up reads the version so).
Text VersionIn(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const Text line = text.substr(start, lf == std::string::npos ? Text::npos : lf - start);
        start = lf == std::string::npos ? text.size() : lf + 1;
        const size_t eq = line.find('=');
        if (eq != Text::npos && UpperCase(ProfileReadForm(line.substr(0, eq))) == "VERSION")
            return ProfileReadForm(line.substr(eq + 1));
    }
    return {};
}

std::vector<Text> LayoutValues(const SettingsRecord& s, const Text& minutes, const Text& version) {
    std::vector<Text> values;
    for (const LayoutLine& line : SettingsFileLayout(s, minutes, version)) values.push_back(line.value);
    return values;
}

// Reads a Unicode file: its settings in ANSI onto the panel, and, kept aside, the same settings in the
// file's own characters, so that a save can give back what the panel did not change.
void ReadUnicodeSettings(const DecodedFile& file) {
    SettingsRecord own = Settings;
    std::optional<Text> ownMinutes;
    for (const ReaderEffect& effect : ReadSettings(file.utf8, own))
        if (effect.kind == ReaderEffect::Kind::Minutes) ownMinutes = effect.text;
    ReadSettingsBytes(file.ansi);
    SettingsFileForm form{file.encoding, LayoutValues(Settings, g_minutesRead.value_or(Text{}), VersionIn(file.ansi)),
                          LayoutValues(own, ownMinutes.value_or(Text{}), VersionIn(file.utf8))};
    // The reader's rule for short lines counts bytes, which differ between the two texts: a value that
    // came out otherwise in the file's own characters is kept as the panel has it.
    for (size_t i = 0; i < form.ownValues.size() && i < form.ansiValues.size(); ++i)
        if (AnsiFromUtf8(form.ownValues[i]) != form.ansiValues[i])
            form.ownValues[i] = Utf8FromAnsi(form.ansiValues[i]).value_or(form.ansiValues[i]);
    RememberSettingsFileForm(form);
}

}  // namespace

void ReadSettingsFile(const Text& path) {
    if (!ReadSettingsFileWithoutAsking(path)) TellSettingsFileUnread(path);
}

bool ReadSettingsFileWithoutAsking(const Text& path) {
    const plat::FileRead read = ReadFileWhenFree(path);
    RememberSettingsFileRead(read);
    ForgetSettingsFileForm();
    if (read.status == plat::ReadStatus::Read) {
        const DecodedFile file = DecodeSettingsFile(read.bytes);
        if (file.encoding == FileEncoding::Ansi)
            ReadSettingsBytes(file.ansi);
        else
            ReadUnicodeSettings(file);
    }
    return read.status != plat::ReadStatus::Busy && read.status != plat::ReadStatus::Failed;
}

void TellSettingsFileUnread(const Text& path) {
    // The file is there but another program keeps it: the panel shows the defaults, and the save
    // will ask before it replaces the file.
    AskChoice(
        plat::Icon::Exclamation,
        "The settings file could not be read.|" + LiteralChoiceText(path) + "|The panel shows the default settings.", 1,
        "_OK");
}

namespace {

enum class Before { Write, Keep, Back, Again };

// When the file is not what the panel read, says what became of it and asks before replacing it; the
// way back to the panel is the default, so that Esc keeps the changes.
Before AskBeforeReplacing(const Text& path) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal joined to a temporary text.
    Text where = "|";
    where += LiteralChoiceText(path);
    where += "|";
    constexpr int kWrite = 1, kKeep = 2, kBack = 3;
    auto ask = [&](const Text& what, const Text& question, const Text& buttons) {
        switch (AskChoice(plat::Icon::Exclamation, what + where + question, kBack, buttons)) {
            case kWrite: return Before::Write;
            case kKeep: return Before::Keep;
            default: return Before::Back;
        }
    };
    const Text overwrite = "Overwrite it with the panel's settings?";
    const Text overwriteButtons = "_Overwrite it|_Keep the other version|_Back to the panel";
    switch (CheckSettingsFile(path)) {
        case SettingsFileState::Unchanged: return Before::Write;
        case SettingsFileState::Changed:
            return ask("Another program has changed the settings file.", overwrite, overwriteButtons);
        case SettingsFileState::ReadFailedThen:
            return ask("The settings file could not be read when the panel started.", overwrite, overwriteButtons);
        case SettingsFileState::Unreadable:
            return ask("The settings file cannot be read now.", overwrite, overwriteButtons);
        case SettingsFileState::Deleted:
            return ask("Another program has deleted the settings file.", "Write it again with the panel's settings?",
                       "_Write it|_Leave it deleted|_Back to the panel");
        case SettingsFileState::InUse: {
            constexpr int kTryAgain = 1, kBackFromBusy = 2;
            const int answer =
                AskChoice(plat::Icon::Exclamation,
                          "Another program is using the settings file." + where + "Close that program, then try again.",
                          kBackFromBusy, "_Try again|_Back to the panel");
            return answer == kTryAgain ? Before::Again : Before::Back;
        }
    }
    return Before::Back;
}

}  // namespace

SaveOutcome SaveSettingsAtClose() {
    const Text& path = Settings.SettingsFilePath;
    for (;;) {
        switch (AskBeforeReplacing(path)) {
            case Before::Again: continue;
            case Before::Back: return SaveOutcome::Back;
            case Before::Keep: Program.SettingsChanged = false; return SaveOutcome::Kept;
            case Before::Write: break;
        }
        for (;;) {
            const WriteResult result = WriteSettingsFile(WriteTarget::SettingsFile, MinutesBoxText());
            if (result) return SaveOutcome::Saved;
            if (!AskAfterFailedSave(result, path)) return SaveOutcome::Back;
        }
    }
}

}  // namespace qv
