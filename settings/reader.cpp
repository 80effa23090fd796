// The settings file reader: parses the file's bytes line by line and applies each setting.
#include "settings/reader.h"

#include <algorithm>
#include <optional>

#include "app/state.h"
#include "dialogs/choice.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "settings/encoding.h"
#include "settings/file_guard.h"
#include "settings/settings.h"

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

// The value without its line end (CR LF, or a bare LF, or none on a last line).
Text TextValue(const Text& value) {
    Text out = value;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

bool NoTest(const Text& value) { return Contains(UpperCase(value), "NO"); }

void SetControlText(std::uint16_t id, const Text& text) {
    if (plat::Window w = PanelControl(id)) plat::SetWindowText(w, text);
}

}  // namespace

Text LineKey(const Text& line) {
    for (size_t i = 0; i < line.size() && line[i] != '\n'; ++i)
        if (line[i] == '=') return UpperCase(line.substr(0, i + 1));
    return {};
}

Text LineValue(const Text& line, size_t k) {
    const size_t length = line.size();
    if (length >= k + 10) return line.substr(k);
    if (!Contains(UpperCase(line), "NONE")) return line.substr(k - 1);
    return k + 1 <= length ? line.substr(k + 1) : Text{};
}

void ApplySetting(const Text& key, const Text& rawValue) {
    size_t start = 0;
    // A tab counts as a blank, as it does for the profile functions that the saver reads with.
    while (start < rawValue.size() && (rawValue[start] == ' ' || rawValue[start] == '\t' || rawValue[start] == '='))
        ++start;
    const Text value = rawValue.substr(start);
    const Text text = TextValue(value);
    auto is = [&key](const char* name) { return key.compare(0, Text(name).size(), name) == 0; };

    if (is("LOOPING")) {
        Settings.Looping = text;
        ShowPanelForReader();
    }
    if (is("SAVER PATH")) {
        Settings.SaverPath = text;
        ShowPanelForReader();
    }
    if (is("MCP START POSX")) Settings.PanelLeft = ReadNumber(value);
    if (is("MCP START POSY")) Settings.PanelTop = ReadNumber(value);
    if (is("ANIMATION FILE")) {
        Settings.AnimationFile = text;
        SetControlText(ID_MEDIA_FILE, MediaFileLabel(text));
    }
    if (is("AUDIO FILE")) Settings.AudioFile = text;
    if (is("PLAY STARTING WARNING SOUND")) Settings.StartWarningSound = text;
    if (is("PLAY ENDING WARNING SOUND")) Settings.EndWarningSound = text;
    if (is("MINUTES TO WAIT")) {
        // A number outside 1..99 is taken at the nearest bound, and shown as the spinner shows it.
        const int read = ReadNumber(value);
        const int minutes = std::clamp(read, 1, std::max<int>(1, Settings.minutesMax));
        const Text shown = read == minutes ? text : MinutesDisplay(minutes);
        if (!Panel.panel) g_beforePanel.minutesText = shown;
        SetControlText(ID_MINUTES_BOX, shown);
        Settings.minutesToWait = static_cast<std::int16_t>(minutes);
    }
    if (is("USE PASSWORD")) Settings.UsePassword = text;
    if (is("PASSWORD")) Settings.Password = text;
    if (is("VIDEO WINDOW SIZE")) Settings.VideoWindowSize = text;
    if (is("MOVE VIDEO WINDOW DURRING PLAY")) Settings.MoveVideoWindow = text;
    if (is("VIDEO WINDOW MOVE RATE")) Settings.VideoMoveRate = text;
    if (is("VIDEO PLAY MODE")) Settings.VideoPlayMode = text;
    if (is("PLAY SOUNDTRACK")) {
        if (!Panel.panel) g_beforePanel.sound = true;
        Settings.soundRockerState = SetRocker(ID_SOUND_ROCKER, NoTest(value) ? RockerState::On : RockerState::Off);
    }
    if (is("CHECK I/O PORTS")) Settings.CheckIoPorts = text;
    if (is("GOVERNOR")) Settings.Governor = text;
}

void ShowSettingsReadBeforePanel() {
    if (!Panel.panel) return;
    if (g_beforePanel.minutesText) SetControlText(ID_MINUTES_BOX, *g_beforePanel.minutesText);
    if (g_beforePanel.sound) SetRocker(ID_SOUND_ROCKER, Settings.soundRockerState == RockerState::On ? RockerState::Off : RockerState::On);
    g_beforePanel = ReadBeforePanel{};
}

void ReadSettingsBytes(const std::string& bytes) {
    g_layoutApplied = false;
    g_beforePanel = ReadBeforePanel{};
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        const Text line = bytes.substr(start, end - start);
        start = end;
        const Text key = LineKey(line);
        if (key.empty()) continue;   // header, section, empty and blank lines carry no setting
        ApplySetting(key, LineValue(line, key.size()));
    }
}

void ReadSettingsFile(const Text& path) {
    const plat::FileRead read = ReadFileWhenFree(path);
    RememberSettingsFileRead(read);
    if (read.status == plat::ReadStatus::Read) ReadSettingsBytes(AnsiFromMarkedUnicode(read.bytes));
    if (read.status != plat::ReadStatus::Busy && read.status != plat::ReadStatus::Failed) return;
    // The file is there but another program keeps it: the panel shows the defaults, and the save
    // will ask before it replaces the file.
    AskChoice(ChoiceIcon::Exclamation, "The settings file could not be read.|" + LiteralChoiceText(path) +
                     "|The panel shows the default settings.", 1, "_OK");
}

}  // namespace qv
