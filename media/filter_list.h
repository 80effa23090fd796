// The list of media file types that the video dialog offers, built once at start-up.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace qv {

// A list is: description, patterns, description, patterns, ...; ended by the first empty description.

// The NT list when the system says it is of the NT family; otherwise the list derived from WIN.INI's
// multimedia-extensions section (in `windowsDirectory`) and MPLAYER.INI's device descriptions.
std::vector<Text> BuildFileFilterList(const Text& windowsDirectory);

// What the profile function returns for a device in MPLAYER.INI's "Devices" section (asked with a
// default of 100 spaces and a 100-character buffer); its length is the returned count.
using DeviceDescriptionLookup = std::function<Text(const Text& deviceName)>;

// The fixed list of the NT family.
std::vector<Text> NtFileFilterList();
// The list derived from the bytes of WIN.INI (empty when it could not be read), describing each
// extension's device through `describe`.
std::vector<Text> WinIniFileFilterList(std::string_view winIni, const DeviceDescriptionLookup& describe);

}  // namespace qv
