// Text and path helpers.
#include "base/text.h"

namespace qv {

// Converts case, splits paths and turns numbers into text and back. The case helpers test each
// byte as unsigned against fixed ranges, so the result depends neither on the locale nor on
// whether char is signed. They change a copy and leave the caller's text alone. Both path helpers
// cut at the last backslash; a forward slash counts as an ordinary character.
char UpperCaseChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE) ? static_cast<char>(u - 0x20) : c;
}

Text UpperCase(const Text& s) {
    Text out = s;
    for (char& c : out) c = UpperCaseChar(c);
    return out;
}

Text LowerCase(const Text& s) {
    Text out = s;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE)) c = static_cast<char>(u + 0x20);
    }
    return out;
}

bool Contains(const Text& haystack, const Text& needle) {
    return haystack.find(needle) != Text::npos;
}

Text FileNamePart(const Text& path) {
    size_t slash = path.rfind('\\');
    return slash == Text::npos ? path : path.substr(slash + 1);
}

Text DirectoryPart(const Text& path) {
    size_t slash = path.rfind('\\');
    return slash == Text::npos ? Text{} : path.substr(0, slash);
}

std::int16_t ReadNumber(const Text& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // The cap is one above the positive limit so that -32768 stays reachable: "-40000" is held
        // at 32768 and negated, while "40000" ends as 32767.
        if (value > 32768) value = 32768;  // further digits cannot bring it back into range
    }
    if (negative) value = -value;
    if (value > 32767) value = 32767;
    if (value < -32768) value = -32768;
    return static_cast<std::int16_t>(value);
}

Text WriteNumber(long long n) {
    return std::to_string(n);
}

}  // namespace qv
