// Decoding and encoding marked Unicode settings files.
#include "settings/encoding.h"

#include "platform/platform.h"

namespace qv {

namespace {

// Input shorter than the mark compares unequal instead of failing, so an empty or one-byte file
// simply has no mark.
bool StartsWith(const std::string& bytes, const char* mark, size_t n) {
    return bytes.compare(0, n, mark, n) == 0;
}

// `from` skips the mark. Units are copied without checking surrogate pairs; ToUtf8 deals with an
// unpaired half later.
std::u16string FromUtf16(const std::string& bytes, size_t from, bool bigEndian) {
    std::u16string out;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {  // an odd last byte is no character
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        out += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return out;
}

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string FromUtf8(const std::string& bytes, size_t from) {
    std::u16string out;
    size_t i = from;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // can't lead, such as 0x80.
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the input is invalid. This test also keeps the loop
        // below from reading past the end.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        // `valid` is tested first because `extra` may be -1, which must not index `least`. The
        // minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. ED A0 80 gives 0xD800, a
        // surrogate, and is rejected too.
        valid = valid && c >= least[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            out += u'\uFFFD';
            // Only one byte is skipped, so the bytes after it get their own chance: E2 41 becomes
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D, the lower ten 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high half followed by a low half is joined, and `++i` consumes the second: D83D DE00
        // becomes U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;  // half a pair is no character
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC becomes E2 82 AC: four bits, then six, then six.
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
    return out;
}

}  // namespace

// The UTF-8 result is made from the wide text, not from the ANSI one, so it doesn't depend on the
// ANSI code page.
DecodedFile DecodeSettingsFile(const std::string& bytes) {
    std::u16string wide;
    FileEncoding encoding = FileEncoding::Ansi;
    if (StartsWith(bytes, "\xFF\xFE", 2)) {
        encoding = FileEncoding::Utf16LittleEndian;
        wide = FromUtf16(bytes, 2, false);
    } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
        encoding = FileEncoding::Utf16BigEndian;
        wide = FromUtf16(bytes, 2, true);
    } else if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        encoding = FileEncoding::Utf8;
        wide = FromUtf8(bytes, 3);
    } else {
        // Without a mark the bytes pass through unchanged, even if they happen to be UTF-8, and
        // the UTF-8 member stays empty.
        return {FileEncoding::Ansi, bytes, {}};
    }
    return {encoding, plat::WideToAnsi(wide), ToUtf8(wide)};
}

std::string AnsiFromMarkedUnicode(const std::string& bytes) {
    return DecodeSettingsFile(bytes).ansi;
}

// Decoding starts at byte 0, so a leading mark would be converted as a character.
std::string AnsiFromUtf8(const std::string& utf8) {
    return plat::WideToAnsi(FromUtf8(utf8, 0));
}

std::optional<std::string> Utf8FromAnsi(const Text& ansi) {
    const std::optional<std::u16string> wide = plat::AnsiToWide(ansi);
    if (!wide) return std::nullopt;
    return ToUtf8(*wide);
}

// `utf8` comes without a mark; the mark is added here. Any value other than the two tested, Ansi
// included, yields little-endian UTF-16.
std::string EncodeUtf8As(FileEncoding encoding, const std::string& utf8) {
    if (encoding == FileEncoding::Utf8) return "\xEF\xBB\xBF" + utf8;
    const bool bigEndian = encoding == FileEncoding::Utf16BigEndian;
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : FromUtf8(utf8, 0)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        // The braces build a string of exactly two bytes, so a zero byte is kept: "A" in
        // little-endian is 41 00.
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

}  // namespace qv
