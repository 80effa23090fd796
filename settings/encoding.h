// Settings files saved as Unicode by an editor (UTF-16 in either byte order, or UTF-8, each with its
// byte-order mark): read in the ANSI code page for the panel, and in their own characters, so that a
// save can write them back in their encoding without losing a character.
#pragma once

#include <optional>
#include <string>

#include "base/text.h"

namespace qv {

enum class FileEncoding { Ansi, Utf16LittleEndian, Utf16BigEndian, Utf8 };

struct DecodedFile {
    FileEncoding encoding = FileEncoding::Ansi;
    std::string ansi;  // the text in the ANSI code page, without the mark; what it cannot hold is "?"
    std::string utf8;  // for a Unicode file: the text in UTF-8, without the mark
};
// A file beginning with a byte-order mark is decoded; any other is ANSI, taken as it is.
DecodedFile DecodeSettingsFile(const std::string& bytes);

// The bytes in the ANSI code page when they begin with a byte-order mark, without the mark; any other
// bytes as they are.
std::string AnsiFromMarkedUnicode(const std::string& bytes);

// UTF-8 text in the ANSI code page, as a Unicode file's text is read for the panel.
std::string AnsiFromUtf8(const std::string& utf8);
// ANSI text in UTF-8; nothing when a byte is no character of the code page.
std::optional<std::string> Utf8FromAnsi(const Text& ansi);
// UTF-8 text as the bytes of a file in `encoding` (a Unicode one), its byte-order mark first.
std::string EncodeUtf8As(FileEncoding encoding, const std::string& utf8);

}  // namespace qv
