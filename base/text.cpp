// Text and path helpers.
#include "base/text.h"

namespace qv {

namespace {

// U+00C0..U+00FF are 0xC3 0x80..0xBF in UTF-8: a change of case changes the second byte by 0x20.
constexpr unsigned char kLatin1Lead = 0xC3;

}  // namespace

Text UpperCase(const Text& s) {
    Text out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto u = static_cast<unsigned char>(out[i]);
        if (u >= 'a' && u <= 'z') {
            out[i] = static_cast<char>(u - 0x20);
        } else if (u == kLatin1Lead && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

Text LowerCase(const Text& s) {
    Text out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto u = static_cast<unsigned char>(out[i]);
        if (u >= 'A' && u <= 'Z') {
            out[i] = static_cast<char>(u + 0x20);
        } else if (u == kLatin1Lead && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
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
