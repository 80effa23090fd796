// Reading the settings file onto the panel, and saving it at close.
#include "app/settings_file.h"

#include <optional>

#include "app/program_state.h"
#include "dialogs/choice.h"
#include "dialogs/save_failure.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "settings/encoding.h"
#include "settings/file_guard.h"
#include "settings/key_table.h"
#include "settings/profile_form.h"
#include "settings/reader.h"
#include "settings/settings.h"
#include "settings/writer.h"

namespace qv {

namespace {

void ShowPanelForReader(ProgramState& state) {
    // Once the panel stands in its layout, showing it again with no mode changes nothing: skip the
    // window searches, so that a file with many such lines does not stall the start.
    SettingsReading& reading = state.reading;
    if (reading.layoutApplied && state.panel.window) return;
    ShowPanel(state.panel, state.settings, reading.layoutApplied ? std::nullopt : state.start.StartLayout);
    reading.layoutApplied = true;
    ShowSettingsReadBeforePanel(state);
}

void SetControlText(const PanelState& panel, std::uint16_t id, const Text& text) {
    if (plat::Window w = PanelControl(panel, id)) plat::SetWindowText(w, text);
}

// The Sound rocker as the settings have it.
void ShowSoundRocker(const ProgramState& state) {
    SetRocker(state.panel, ID_SOUND_ROCKER,
              state.settings.soundRockerState == RockerState::On ? RockerState::Off : RockerState::On);
}

// One line's effect, at the point of the file where the line stands.
void ApplyReaderEffect(ProgramState& state, const ReaderEffect& effect) {
    SettingsReading& reading = state.reading;
    switch (effect.kind) {
        case ReaderEffect::Kind::ShowPanel: ShowPanelForReader(state); break;
        case ReaderEffect::Kind::MediaFile:
            SetControlText(state.panel, ID_MEDIA_FILE, MediaFileLabel(effect.text));
            break;
        case ReaderEffect::Kind::Minutes:
            if (!state.panel.window) reading.minutesBeforePanel = effect.text;
            SetControlText(state.panel, ID_MINUTES_BOX, effect.text);
            break;
        case ReaderEffect::Kind::SoundRocker:
            if (!state.panel.window) reading.soundBeforePanel = true;
            ShowSoundRocker(state);
            break;
    }
}

}  // namespace

void ShowSettingsReadBeforePanel(ProgramState& state) {
    SettingsReading& reading = state.reading;
    if (!state.panel.window) return;
    if (reading.minutesBeforePanel) SetControlText(state.panel, ID_MINUTES_BOX, *reading.minutesBeforePanel);
    if (reading.soundBeforePanel) ShowSoundRocker(state);
    reading.minutesBeforePanel.reset();
    reading.soundBeforePanel = false;
}

namespace {

// Reads the lines onto the panel; `read` gets each value's bytes in the file.
void ReadSettingsLines(ProgramState& state, const std::vector<FileLine>& lines, ValuesRead* read) {
    state.reading = SettingsReading{};
    ReadSettingLines(
        lines, state.settings, [&state](const ReaderEffect& effect) { ApplyReaderEffect(state, effect); }, read);
}

// The VERSION line's value as the profile functions read it (start-up reads the version so), with its
// bytes in the file.
std::optional<ValueRead> VersionIn(const std::vector<FileLine>& lines) {
    for (const FileLine& line : lines) {
        const size_t eq = line.text.find('=');
        if (eq == Text::npos || UpperCase(ProfileReadForm(line.text.substr(0, eq))) != "VERSION") continue;
        const Text value = line.text.substr(eq + 1);
        const ProfileRange range = ProfileReadRange(value);
        return ValueRead{ProfileReadForm(value), line.OwnBytes(eq + 1 + range.begin, eq + 1 + range.end)};
    }
    return std::nullopt;
}

size_t VersionRow() {
    const auto keys = SettingsKeys();
    for (size_t row = 0; row < keys.size(); ++row)
        if (keys[row].field == KeyField::Version) return row;
    return keys.size();
}

}  // namespace

void ReadSettingsBytes(ProgramState& state, const std::string& text) {
    ReadSettingsLines(state, TextLines(text), nullptr);
}

void ReadSettingsFile(ProgramState& state, const Text& path) {
    if (!ReadSettingsFileWithoutAsking(state, path)) TellSettingsFileUnread(state, path);
}

bool ReadSettingsFileWithoutAsking(ProgramState& state, const Text& path) {
    const plat::FileRead read = ReadFileWhenFree(path);
    state.fileRead = SettingsFileRead{true, read, {}};
    if (read.status == plat::ReadStatus::Read) {
        // The file is read in the program's text; each value's bytes are kept for the save.
        const DecodedFile file = DecodeSettingsFile(read.bytes);
        SettingsFileForm form{file.encoding, {}};
        ReadSettingsLines(state, file.lines, &form.values);
        form.values.resize(SettingsKeys().size());
        if (const size_t row = VersionRow(); row < form.values.size()) form.values[row] = VersionIn(file.lines);
        state.fileRead.form = std::move(form);
    }
    return read.status != plat::ReadStatus::Busy && read.status != plat::ReadStatus::Failed;
}

void TellSettingsFileUnread(const ProgramState& state, const Text& path) {
    // The file is there but another program keeps it: the panel shows the defaults, and the save
    // will ask before it replaces the file.
    AskChoice(
        state.panel, plat::Icon::Exclamation,
        "The settings file could not be read.|" + LiteralChoiceText(path) + "|The panel shows the default settings.", 1,
        "_OK");
}

namespace {

enum class Before { Write, Keep, Back, Again };

// When the file is not what the panel read, says what became of it and asks before replacing it; the
// way back to the panel is the default, so that Esc keeps the changes.
Before AskBeforeReplacing(const ProgramState& state, const Text& path) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal joined to a temporary text.
    Text where = "|";
    where += LiteralChoiceText(path);
    where += "|";
    constexpr int kWrite = 1, kKeep = 2, kBack = 3;
    auto ask = [&](const Text& what, const Text& question, const Text& buttons) {
        switch (AskChoice(state.panel, plat::Icon::Exclamation, what + where + question, kBack, buttons)) {
            case kWrite: return Before::Write;
            case kKeep: return Before::Keep;
            default: return Before::Back;
        }
    };
    const Text overwrite = "Overwrite it with the panel's settings?";
    const Text overwriteButtons = "_Overwrite it|_Keep the other version|_Back to the panel";
    switch (CheckSettingsFile(state.fileRead, path)) {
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
                AskChoice(state.panel, plat::Icon::Exclamation,
                          "Another program is using the settings file." + where + "Close that program, then try again.",
                          kBackFromBusy, "_Try again|_Back to the panel");
            return answer == kTryAgain ? Before::Again : Before::Back;
        }
    }
    return Before::Back;
}

}  // namespace

SaveOutcome SaveSettingsAtClose(ProgramState& state) {
    const Text& path = state.settings.SettingsFilePath;
    for (;;) {
        switch (AskBeforeReplacing(state, path)) {
            case Before::Again: continue;
            case Before::Back: return SaveOutcome::Back;
            case Before::Keep: return SaveOutcome::Kept;
            case Before::Write: break;
        }
        for (;;) {
            const SettingsToWrite what{state.settings, MinutesBoxText(state.panel, state.settings),
                                       state.start.VersionText, state.fileRead.form};
            const WriteResult result = WriteSettingsFile(what, WriteTarget::SettingsFile);
            if (result) return SaveOutcome::Saved;
            if (!AskAfterFailedSave(state.panel, result, path)) return SaveOutcome::Back;
        }
    }
}

}  // namespace qv
