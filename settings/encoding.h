// The settings file in the form another program left it: ANSI in the machine's code page, or Unicode
// saved by an editor (UTF-16 in either byte order, or UTF-8, each with its byte-order mark). Read
// line by line into the program's text, with each line's own bytes kept beside it, and written back
// in the same form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace qv {

enum class FileEncoding { Ansi, Utf16LittleEndian, Utf16BigEndian, Utf8 };

// One line of the file. A line ends at CR, LF or CR LF, as the profile functions (through which the
// screen saver reads the file) end it, so no line holds a CR but at its end.
struct FileLine {
    Text text;        // UTF-8, its line end included (none after a last line without one)
    std::string own;  // the line's bytes in the file
    // For each byte offset of `text` at which a character starts, and for its end: the offset of that
    // character's bytes in `own`.
    std::vector<std::uint32_t> ownAt;
    // The file's bytes of text[from, to), both offsets at characters.
    std::string OwnBytes(std::size_t from, std::size_t to) const {
        return own.substr(ownAt[from], ownAt[to] - ownAt[from]);
    }
};

struct DecodedFile {
    FileEncoding encoding = FileEncoding::Ansi;
    std::vector<FileLine> lines;
};
// A file beginning with a byte-order mark is Unicode; any other is ANSI, each character decoded with
// the machine's code page (a byte or pair that is none reads as U+FFFD, its bytes kept).
DecodedFile DecodeSettingsFile(const std::string& bytes);
// The program's own text cut into lines, its bytes its own.
std::vector<FileLine> TextLines(const Text& text);

// The text in the file's encoding, without a byte-order mark; nothing when an ANSI file's code page
// has no form for a character.
std::optional<std::string> EncodeText(FileEncoding encoding, const Text& text);
// What a file in the encoding begins with: its byte-order mark, nothing for ANSI.
std::string ByteOrderMark(FileEncoding encoding);

}  // namespace qv
