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

void ApplySetting(const Text& key, const Text& rawValue, SettingsRecord& record, const ReaderEffects& apply) {
    size_t start = 0;
    // A tab counts as a blank, as it does for the profile functions that the saver reads with.
    while (start < rawValue.size() && (rawValue[start] == ' ' || rawValue[start] == '\t' || rawValue[start] == '='))
        ++start;
    const Text value = rawValue.substr(start);
    const Text text = TextValue(value);

    for (const SettingsKey& row : SettingsKeys()) {
        if (!row.readKey || key.compare(0, Text(row.readKey).size(), row.readKey) != 0) continue;
        switch (row.field) {
            case KeyField::Text: record.*row.text = text; break;
            // The minutes box shows the text as read, and a save the person made for another reason
            // writes it back so: the screen saver may take values that the spinner cannot reach. The
            // spinner steps from the nearest bound.
            case KeyField::Number:
            case KeyField::Minutes: record.*row.number = ReadNumber(value); break;
            case KeyField::Sound: record.soundRockerState = NoTest(value) ? RockerState::Off : RockerState::On; break;
            case KeyField::Fixed:
            case KeyField::Version: break;
        }
        if (!row.hasEffect) continue;
        const bool withText = row.effect == ReaderEffect::Kind::MediaFile || row.effect == ReaderEffect::Kind::Minutes;
        apply({row.effect, withText ? text : Text{}});
    }
}

void ReadSettingLines(const std::string& bytes, SettingsRecord& record, const ReaderEffects& apply) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        const Text line = bytes.substr(start, end - start);
        start = end;
        const Text key = LineKey(line);
        if (key.empty()) continue;  // header, section, empty and blank lines carry no setting
        ApplySetting(key, LineValue(line, key.size()), record, apply);
    }
}

std::vector<ReaderEffect> ReadSettings(const std::string& bytes, SettingsRecord& record) {
    std::vector<ReaderEffect> effects;
    ReadSettingLines(bytes, record, [&effects](const ReaderEffect& e) { effects.push_back(e); });
    return effects;
}

}  // namespace qv
