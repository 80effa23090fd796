// Decoding and encoding the settings file's lines.
#include "settings/encoding.h"

#include "base/utf.h"
#include "platform/platform.h"

namespace qv {

namespace {

// Input shorter than the mark compares unequal instead of failing, so an empty or one-byte file
// simply has no mark.
bool StartsWith(const std::string& bytes, const char* mark, size_t n) {
    return bytes.compare(0, n, mark, n) == 0;
}

// Builds lines character by character: each character's text and own bytes, a new line after CR
// (unless LF follows) and after LF.
class LineBuilder {
public:
    // One character: `text` in UTF-8 (empty: `c`), and `n` bytes of the file at `own`.
    void Add(char32_t c, const char* text, size_t textLength, const char* own, size_t n, bool followedByLineFeed) {
        FileLine& line = Current();
        const size_t before = line.text.size();
        if (textLength)
            line.text.append(text, textLength);
        else
            AppendUtf8(line.text, c);
        line.own.append(own, n);
        line.ownAt.resize(line.text.size() + 1, 0);  // inside the character: 0
        line.ownAt.back() = static_cast<std::uint32_t>(line.own.size());
        const bool lineEnd = line.text.size() == before + 1 && (c == '\n' || (c == '\r' && !followedByLineFeed));
        open_ = !lineEnd;
    }
    std::vector<FileLine> Take() { return std::move(lines_); }

private:
    FileLine& Current() {
        if (!open_) {
            lines_.push_back(FileLine{{}, {}, {0}});
            open_ = true;
        }
        return lines_.back();
    }
    std::vector<FileLine> lines_;
    bool open_ = false;
};

std::vector<FileLine> Utf8Lines(const std::string& bytes, size_t from) {
    LineBuilder lines;
    for (size_t i = from; i < bytes.size();) {
        const Decoded d = NextUtf8(bytes, i);
        const bool valid = d.character != kReplacementCharacter || d.length > 1;
        lines.Add(d.character, valid ? bytes.data() + i : nullptr, valid ? d.length : 0, bytes.data() + i, d.length,
                  i + 1 < bytes.size() && bytes[i + 1] == '\n');
        i += d.length;
    }
    return lines.Take();
}

std::vector<FileLine> Utf16Lines(const std::string& bytes, size_t from, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {  // an odd last byte is no character
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    LineBuilder lines;
    for (size_t i = 0; i < units.size();) {
        const Decoded d = NextUtf16(units, i);
        lines.Add(d.character, nullptr, 0, bytes.data() + from + 2 * i, 2 * d.length,
                  i + 1 < units.size() && units[i + 1] == u'\n');
        i += d.length;
    }
    return lines.Take();
}

std::vector<FileLine> AnsiLines(const std::string& bytes) {
    LineBuilder lines;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool followedByLineFeed = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (b < 0x80) {  // every code page of Windows begins with ASCII
            lines.Add(b, bytes.data() + i, 1, bytes.data() + i, 1, followedByLineFeed);
            ++i;
            continue;
        }
        // A line end is never the second byte of a character, whatever the byte before it.
        size_t length = plat::AnsiCharacterLength(bytes, i);
        if (length == 2 && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n')) length = 1;
        const std::optional<Text> decoded = plat::TextFromAnsi(bytes.substr(i, length));
        if (decoded && !decoded->empty())
            lines.Add(0, decoded->data(), decoded->size(), bytes.data() + i, length, false);
        else
            lines.Add(kReplacementCharacter, nullptr, 0, bytes.data() + i, length, false);
        i += length;
    }
    return lines.Take();
}

}  // namespace

DecodedFile DecodeSettingsFile(const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xFE", 2)) return {FileEncoding::Utf16LittleEndian, Utf16Lines(bytes, 2, false)};
    if (StartsWith(bytes, "\xFE\xFF", 2)) return {FileEncoding::Utf16BigEndian, Utf16Lines(bytes, 2, true)};
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return {FileEncoding::Utf8, Utf8Lines(bytes, 3)};
    return {FileEncoding::Ansi, AnsiLines(bytes)};
}

std::vector<FileLine> TextLines(const Text& text) {
    return Utf8Lines(text, 0);
}

std::optional<std::string> EncodeText(FileEncoding encoding, const Text& text) {
    switch (encoding) {
        case FileEncoding::Ansi: return plat::AnsiFromText(text);
        case FileEncoding::Utf8: return ValidUtf8(text);
        case FileEncoding::Utf16LittleEndian:
        case FileEncoding::Utf16BigEndian: {
            const bool bigEndian = encoding == FileEncoding::Utf16BigEndian;
            std::string out;
            for (char16_t unit : Utf16FromUtf8(text)) {
                const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
                out += bigEndian ? std::string{high, low} : std::string{low, high};
            }
            return out;
        }
    }
    return std::nullopt;
}

std::string ByteOrderMark(FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Utf16LittleEndian: return "\xFF\xFE";
        case FileEncoding::Utf16BigEndian: return "\xFE\xFF";
        case FileEncoding::Utf8: return "\xEF\xBB\xBF";
        case FileEncoding::Ansi: break;
    }
    return {};
}

}  // namespace qv
