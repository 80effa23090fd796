// The settings file's one key table: each line of the file as the writer lays it out, with the key the
// reader matches, the record's field the line carries and what reading it asks of the panel.
#pragma once

#include <cstdint>
#include <span>

#include "base/text.h"

namespace qv {

struct SettingsRecord;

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

// How a line's value goes between the file and the record.
enum class KeyField {
    Fixed,    // the line is written as it stands and carries nothing
    Text,     // a text field, written as kept and read without its blanks and line end
    Number,   // a number field, read from the value's leading digits
    Minutes,  // read as the minutes number; written as the minutes box's text
    Sound,    // the Sound rocker: written "YES" or "NO", read as off when the value holds "NO"
    Version,  // written as the program's version; read by start-up, not by the reader
};

struct SettingsKey {
    const char* line;     // the line as the writer writes it, up to its value
    const char* readKey;  // the upper-cased start of a line's key that the reader takes; null: none
    KeyField field = KeyField::Fixed;
    Text SettingsRecord::*text = nullptr;            // for Text
    std::int16_t SettingsRecord::*number = nullptr;  // for Number and Minutes
    bool hasEffect = false;
    ReaderEffect::Kind effect = ReaderEffect::Kind::ShowPanel;
};

// The file's 29 lines in the writer's order; the reader tries each row on every line, in this order.
std::span<const SettingsKey> SettingsKeys();

}  // namespace qv
