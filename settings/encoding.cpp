// Decoding and encoding the settings file's lines.
#include "settings/encoding.h"

#include "base/utf.h"
#include "platform/platform.h"

namespace qv {

namespace {

bool StartsWith(const std::string& bytes, const char* mark, size_t n) {
    return bytes.compare(0, n, mark, n) == 0;
}

// Builds lines character by character: each character's text and own bytes, a new line after CR
// (unless LF follows) and after LF.
class LineBuilder {
public:
    void Add(const Text& text, const std::string& own, bool followedByLineFeed) {
        FileLine& line = Current();
        line.text += text;
        line.own += own;
        for (size_t i = 1; i < text.size(); ++i) line.ownAt.push_back(0);  // inside the character
        line.ownAt.push_back(static_cast<std::uint32_t>(line.own.size()));
        open_ = !(text == "\n" || (text == "\r" && !followedByLineFeed));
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
        Text text;
        AppendUtf8(text, d.character);
        lines.Add(text, bytes.substr(i, d.length), i + 1 < bytes.size() && bytes[i + 1] == '\n');
        i += d.length;
    }
    return lines.Take();
}

std::vector<FileLine> Utf16Lines(const std::string& bytes, size_t from, bool bigEndian) {
    std::u16string units;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {  // an odd last byte is no character
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    LineBuilder lines;
    for (size_t i = 0; i < units.size();) {
        const Decoded d = NextUtf16(units, i);
        Text text;
        AppendUtf8(text, d.character);
        lines.Add(text, bytes.substr(from + 2 * i, 2 * d.length), i + 1 < units.size() && units[i + 1] == u'\n');
        i += d.length;
    }
    return lines.Take();
}

std::vector<FileLine> AnsiLines(const std::string& bytes) {
    LineBuilder lines;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A line end is never the second byte of a character, whatever the byte before it.
        size_t length = b < 0x80 ? 1 : plat::AnsiCharacterLength(bytes, i);
        if (length == 2 && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n')) length = 1;
        const std::string own = bytes.substr(i, length);
        Text text = own;
        if (b >= 0x80) {
            text.clear();
            const std::optional<Text> decoded = plat::TextFromAnsi(own);
            if (decoded && !decoded->empty())
                text = *decoded;
            else
                AppendUtf8(text, kReplacementCharacter);
        }
        lines.Add(text, own, i + 1 < bytes.size() && bytes[i + 1] == '\n');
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
