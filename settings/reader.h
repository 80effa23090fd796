// Reading the settings file's bytes into a settings record, line by line through the key table, and
// what each line asks of the panel: its SAVER PATH and LOOPING lines bring the panel up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "settings/key_table.h"

namespace qv {

struct SettingsRecord;

// Takes each effect as soon as its line is in the record, so that the panel sees the record as it stood
// at that line.
using ReaderEffects = std::function<void(const ReaderEffect&)>;

// Reads settings from the file's bytes into `record`, line by line, applying each line's setting and
// handing on its effects in line order. Touches nothing but `record`.
void ReadSettingLines(const std::string& bytes, SettingsRecord& record, const ReaderEffects& apply);
// Reads the bytes into `record` and gives the effects in line order.
std::vector<ReaderEffect> ReadSettings(const std::string& bytes, SettingsRecord& record);

// The steps each line passes through, in order.
// The key: the line up to and including its first "=", upper-cased; empty when there is no "=".
Text LineKey(const Text& line);
// The raw value for a key of length k (the line includes its line end).
Text LineValue(const Text& line, size_t k);
// Applies the value to every row of the key table whose key starts the line's key, in table order.
void ApplySetting(const Text& key, const Text& value, SettingsRecord& record, const ReaderEffects& apply);

}  // namespace qv
