// What the settings file that start-up read was written in: its encoding, and the value of each line
// of the writer's layout as read, both as the panel holds it and as the file's own bytes, so that a
// save gives back every value the panel did not change byte for byte.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "settings/encoding.h"

namespace qv {

struct ValueRead {
    Text text;        // as the panel holds it
    std::string own;  // its bytes in the file
};

// An ANSI file, or none, is the default form.
struct SettingsFileForm {
    FileEncoding encoding = FileEncoding::Ansi;
    std::vector<std::optional<ValueRead>> values;  // per line of the layout; none for a line not read
};

}  // namespace qv
