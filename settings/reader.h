// Reading the settings file's bytes into the settings record, line by line, and what each line asks of
// the panel: its SAVER PATH and LOOPING lines bring the panel up.
#pragma once

#include <functional>
#include <string>

#include "base/text.h"

namespace qv {

// What a line asks of the panel once its setting is in the record.
struct ReaderEffect {
    enum class Kind {
        ShowPanel,    // the panel comes up (SAVER PATH, LOOPING)
        MediaFile,    // the media-file label shows `text`, the video's path
        Minutes,      // the minutes box shows `text`
        SoundRocker,  // the Sound rocker shows the record's state
    };
    Kind kind;
    Text text;
};
// Takes each effect as soon as its line is in the record, so that the panel sees the record as it stood
// at that line.
using ReaderEffects = std::function<void(const ReaderEffect&)>;

// Reads settings from the file's bytes, line by line, applying each line's setting and handing on its
// effects in line order.
void ReadSettingLines(const std::string& bytes, const ReaderEffects& apply);

// The steps each line passes through, in order.
// The key: the line up to and including its first "=", upper-cased; empty when there is no "=".
Text LineKey(const Text& line);
// The raw value for a key of length k (the line includes its line end).
Text LineValue(const Text& line, size_t k);
void ApplySetting(const Text& key, const Text& value, const ReaderEffects& apply);

}  // namespace qv
