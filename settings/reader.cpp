// The settings file reader: parses the file's lines one by one and applies each setting.
#include "settings/reader.h"

#include "base/utf.h"
#include "settings/settings.h"

namespace qv {

namespace {

// The length of the line end that closes a value: CR LF, a bare LF or CR, or none on a last line.
size_t LineEndLength(const Text& value) {
    if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\r\n") == 0) return 2;
    return !value.empty() && (value.back() == '\n' || value.back() == '\r') ? 1 : 0;
}

bool NoTest(const Text& value) {
    return Contains(UpperCase(value), "NO");
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

Text LineKey(const Text& line) {
    for (size_t i = 0; i < line.size() && !IsLineEnd(line[i]); ++i)
        if (line[i] == '=') return UpperCase(line.substr(0, i + 1));
    return {};
}

Text LineValue(const Text& line, size_t keyBytes) {
    // The rules count characters: a line of Cyrillic or Japanese is as long as it reads.
    const size_t length = CharacterCount(line), k = CharacterCount(line.substr(0, keyBytes));
    if (length >= k + 10) return line.substr(keyBytes);
    if (!Contains(UpperCase(line), "NONE")) return line.substr(keyBytes - 1);
    // The "=" and the character after it are skipped.
    if (keyBytes >= line.size()) return {};
    return line.substr(keyBytes + NextUtf8(line, keyBytes).length);
}

void ApplySetting(const Text& key, const Text& rawValue, SettingsRecord& record, const ReaderEffects& apply,
                  const FileLine* line, ValuesRead* read) {
    size_t start = 0;
    // A tab counts as a blank, as it does for the profile functions that the saver reads with.
    while (start < rawValue.size() && (rawValue[start] == ' ' || rawValue[start] == '\t' || rawValue[start] == '='))
        ++start;
    const Text value = rawValue.substr(start);
    const Text text = value.substr(0, value.size() - LineEndLength(value));

    const auto keys = SettingsKeys();
    for (size_t row = 0; row < keys.size(); ++row) {
        const SettingsKey& k = keys[row];
        if (!k.readKey || key.compare(0, Text(k.readKey).size(), k.readKey) != 0) continue;
        switch (k.field) {
            case KeyField::Text: record.*k.text = text; break;
            // The minutes box shows the text as read, and a save the person made for another reason
            // writes it back so: the screen saver may take values that the spinner cannot reach. The
            // spinner steps from the nearest bound.
            case KeyField::Number:
            case KeyField::Minutes: record.*k.number = ReadNumber(value); break;
            case KeyField::Sound: record.soundRockerState = NoTest(value) ? RockerState::Off : RockerState::On; break;
            case KeyField::Fixed:
            case KeyField::Version: break;
        }
        if (read && line && (k.field == KeyField::Text || k.field == KeyField::Minutes) &&
            value.size() <= line->text.size()) {
            const size_t from = line->text.size() - value.size();
            if (read->size() < keys.size()) read->resize(keys.size());
            (*read)[row] = ValueRead{text, line->OwnBytes(from, from + text.size())};
        }
        if (!k.hasEffect) continue;
        const bool withText = k.effect == ReaderEffect::Kind::MediaFile || k.effect == ReaderEffect::Kind::Minutes;
        apply({k.effect, withText ? text : Text{}});
    }
}

void ReadSettingLines(const std::vector<FileLine>& lines, SettingsRecord& record, const ReaderEffects& apply,
                      ValuesRead* read) {
    for (const FileLine& line : lines) {
        const Text key = LineKey(line.text);
        if (key.empty()) continue;  // header, section, empty and blank lines carry no setting
        ApplySetting(key, LineValue(line.text, key.size()), record, apply, &line, read);
    }
}

void ReadSettingLines(const Text& text, SettingsRecord& record, const ReaderEffects& apply) {
    ReadSettingLines(TextLines(text), record, apply);
}

std::vector<ReaderEffect> ReadSettings(const Text& text, SettingsRecord& record) {
    std::vector<ReaderEffect> effects;
    ReadSettingLines(text, record, [&effects](const ReaderEffect& e) { effects.push_back(e); });
    return effects;
}

}  // namespace qv
