// The canonical settings file, its bytes embedded at build time.
#include "tests/data/canonical_settings.h"

#include <cstdio>
#include <cstdlib>

namespace qvdata {

namespace {

constexpr char kBytes[] =
#include "canonical_settings.inc"
    ;

// The key of a line: its text before the "=", without trailing blanks; empty without an "=".
std::string KeyOf(const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

}  // namespace

std::vector<std::string> CanonicalSettingsLines(const SettingValues& values) {
    std::vector<std::string> lines;
    const std::string bytes(kBytes, sizeof kBytes - 1);
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end == std::string::npos ? bytes.size() : end + 2;
    }
    for (const auto& [key, value] : values) {
        bool found = false;
        for (std::string& line : lines) {
            if (KeyOf(line) != key) continue;
            // The value follows the "=" and the one blank the writer puts after it.
            size_t at = line.find('=') + 1;
            if (at < line.size() && line[at] == ' ') ++at;
            line = line.substr(0, at) + value;
            found = true;
        }
        if (!found) {
            std::fprintf(stderr, "canonical settings file: no line has the key \"%s\"\n", key.c_str());
            std::abort();
        }
    }
    return lines;
}

std::string CanonicalSettingsFile(const SettingValues& values) {
    std::string out;
    for (const std::string& line : CanonicalSettingsLines(values)) out += line + "\r\n";
    return out;
}

}  // namespace qvdata
