// The canonical settings file of the tests and the benchmark, from tests/data/canonical_settings.ini:
// the writer's 29 lines with a value on every line that carries one. Variants put other values in
// place by key, so that the file's layout is spelled out in one place only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qvdata {

// Keys as the file writes them before their "=" ("SAVER PATH", "VERSION", "MCP Start PosX"), each with
// the value to put in its line's place.
using SettingValues = std::vector<std::pair<std::string, std::string>>;

// The file's lines without their line ends, with `values` in place; a key the file does not have ends
// the program, as a test written against a layout that is not there would mean nothing.
std::vector<std::string> CanonicalSettingsLines(const SettingValues& values = {});
// Those lines as the file's bytes, each ended by CR LF.
std::string CanonicalSettingsFile(const SettingValues& values = {});

}  // namespace qvdata
