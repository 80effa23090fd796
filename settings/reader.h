// Reading the settings file into the settings record; its SAVER PATH and LOOPING lines bring up the panel.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"

namespace qv {

void ReadSettingsFile(const Text& path);
// Reads settings from the file's bytes, line by line, applying each line's setting.
void ReadSettingsBytes(const std::string& bytes);
// Shows on the panel, once it is built, the minutes and the Sound rocker that lines read before it set.
void ShowSettingsReadBeforePanel();

// The steps each line passes through, in order.
// The key: the line up to and including its first "=", upper-cased; empty when there is no "=".
Text LineKey(const Text& line);
// The raw value for a key of length k (the line includes its line end).
Text LineValue(const Text& line, size_t k);
void ApplySetting(const Text& key, const Text& value);

}  // namespace qv
