// What the settings file that start-up read was written in: its encoding, and the value of each line
// of the writer's layout as read, both as the panel holds it (ANSI) and in the file's own characters,
// so that a save gives back every value the panel did not change character for character.
#pragma once

#include <vector>

#include "base/text.h"
#include "settings/encoding.h"

namespace qv {

// An ANSI file, or none, is the default form.
struct SettingsFileForm {
    FileEncoding encoding = FileEncoding::Ansi;
    std::vector<Text> ansiValues;  // per line of the layout: the value as read, in ANSI
    std::vector<Text> ownValues;   // the same values in the file's own characters (UTF-8)
};

}  // namespace qv
