// UTF-8 and UTF-16, one character at a time.
#include "base/utf.h"

namespace qv {

Decoded NextUtf8(const std::string& bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return {lead, 1};
    const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= bytes.size()) return {kReplacementCharacter, 1};
    char32_t c = extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return {kReplacementCharacter, 1};
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacementCharacter, 1};
    return {c, static_cast<std::size_t>(extra) + 1};
}

Decoded NextUtf16(const std::u16string& units, std::size_t at) {
    const char32_t u = units[at];
    if (u < 0xD800 || u > 0xDFFF) return {u, 1};
    if (u <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF)
        return {0x10000 + ((u - 0xD800) << 10) + (units[at + 1] - 0xDC00), 2};
    return {kReplacementCharacter, 1};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

std::u16string Utf16FromUtf8(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = NextUtf8(utf8, i);
        AppendUtf16(out, d.character);
        i += d.length;
    }
    return out;
}

std::string Utf8FromUtf16(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size();) {
        const Decoded d = NextUtf16(utf16, i);
        AppendUtf8(out, d.character);
        i += d.length;
    }
    return out;
}

std::string ValidUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded d = NextUtf8(bytes, i);
        if (d.character == kReplacementCharacter && d.length == 1)  // one byte is never U+FFFD itself
            AppendUtf8(out, d.character);
        else
            out.append(bytes, i, d.length);
        i += d.length;
    }
    return out;
}

std::size_t CharacterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); i += NextUtf8(utf8, i).length) ++n;
    return n;
}

}  // namespace qv
