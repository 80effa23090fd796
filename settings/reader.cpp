// The settings file reader: parses the file's bytes line by line and applies each setting.
#include "settings/reader.h"

#include "settings/settings.h"

namespace qv {

namespace {

// The value without its line end (CR LF, or a bare LF, or none on a last line).
Text TextValue(const Text& value) {
    Text out = value;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

bool NoTest(const Text& value) {
    return Contains(UpperCase(value), "NO");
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

void ApplySetting(const Text& key, const Text& rawValue, const ReaderEffects& apply) {
    size_t start = 0;
    // A tab counts as a blank, as it does for the profile functions that the saver reads with.
    while (start < rawValue.size() && (rawValue[start] == ' ' || rawValue[start] == '\t' || rawValue[start] == '='))
        ++start;
    const Text value = rawValue.substr(start);
    const Text text = TextValue(value);
    auto is = [&key](const char* name) { return key.compare(0, Text(name).size(), name) == 0; };

    if (is("LOOPING")) {
        Settings.Looping = text;
        apply({ReaderEffect::Kind::ShowPanel, {}});
    }
    if (is("SAVER PATH")) {
        Settings.SaverPath = text;
        apply({ReaderEffect::Kind::ShowPanel, {}});
    }
    if (is("MCP START POSX")) Settings.PanelLeft = ReadNumber(value);
    if (is("MCP START POSY")) Settings.PanelTop = ReadNumber(value);
    if (is("ANIMATION FILE")) {
        Settings.AnimationFile = text;
        apply({ReaderEffect::Kind::MediaFile, text});
    }
    if (is("AUDIO FILE")) Settings.AudioFile = text;
    if (is("PLAY STARTING WARNING SOUND")) Settings.StartWarningSound = text;
    if (is("PLAY ENDING WARNING SOUND")) Settings.EndWarningSound = text;
    if (is("MINUTES TO WAIT")) {
        // The box shows the text as read, and a save the person made for another reason writes it
        // back so: the screen saver may take values that the spinner cannot reach. The spinner
        // steps from the nearest bound.
        Settings.minutesToWait = ReadNumber(value);
        apply({ReaderEffect::Kind::Minutes, text});
    }
    if (is("USE PASSWORD")) Settings.UsePassword = text;
    if (is("PASSWORD")) Settings.Password = text;
    if (is("VIDEO WINDOW SIZE")) Settings.VideoWindowSize = text;
    if (is("MOVE VIDEO WINDOW DURRING PLAY")) Settings.MoveVideoWindow = text;
    if (is("VIDEO WINDOW MOVE RATE")) Settings.VideoMoveRate = text;
    if (is("VIDEO PLAY MODE")) Settings.VideoPlayMode = text;
    if (is("PLAY SOUNDTRACK")) {
        Settings.soundRockerState = NoTest(value) ? RockerState::Off : RockerState::On;
        apply({ReaderEffect::Kind::SoundRocker, {}});
    }
    if (is("CHECK I/O PORTS")) Settings.CheckIoPorts = text;
    if (is("GOVERNOR")) Settings.Governor = text;
}

void ReadSettingLines(const std::string& bytes, const ReaderEffects& apply) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        const Text line = bytes.substr(start, end - start);
        start = end;
        const Text key = LineKey(line);
        if (key.empty()) continue;  // header, section, empty and blank lines carry no setting
        ApplySetting(key, LineValue(line, key.size()), apply);
    }
}

}  // namespace qv
