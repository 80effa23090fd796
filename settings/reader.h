// Reading the settings file's lines into a settings record, line by line through the key table, and
// what each line asks of the panel: its SAVER PATH and LOOPING lines bring the panel up. The rules
// count characters, never bytes, and a line ends at CR, LF or CR LF, as the profile functions end it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "settings/encoding.h"
#include "settings/file_form.h"
#include "settings/key_table.h"

namespace qv {

struct SettingsRecord;

// Takes each effect as soon as its line is in the record, so that the panel sees the record as it stood
// at that line.
using ReaderEffects = std::function<void(const ReaderEffect&)>;
// For each line of the writer's layout (the key table's rows), the text value the reader last set
// from the file and its bytes there.
using ValuesRead = std::vector<std::optional<ValueRead>>;

// Reads settings from the file's lines into `record`, applying each line's setting and handing on its
// effects in line order; `read`, when given, gets each text value with its bytes. Touches nothing but
// `record` and `read`.
void ReadSettingLines(const std::vector<FileLine>& lines, SettingsRecord& record, const ReaderEffects& apply,
                      ValuesRead* read = nullptr);
// The same for the program's own text.
void ReadSettingLines(const Text& text, SettingsRecord& record, const ReaderEffects& apply);
// Reads the text into `record` and gives the effects in line order.
std::vector<ReaderEffect> ReadSettings(const Text& text, SettingsRecord& record);

// The steps each line passes through, in order.
// The key: the line up to and including its first "=", upper-cased; empty when there is no "=".
Text LineKey(const Text& line);
// The raw value for a key of `k` bytes (the line includes its line end).
Text LineValue(const Text& line, size_t k);
// Applies the value to every row of the key table whose key starts the line's key, in table order.
// With `line` and `read`, each text value's bytes in the file go to `read` (the value is the end of
// the line's text).
void ApplySetting(const Text& key, const Text& value, SettingsRecord& record, const ReaderEffects& apply,
                  const FileLine* line = nullptr, ValuesRead* read = nullptr);

}  // namespace qv
