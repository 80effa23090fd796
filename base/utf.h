// The program's text is UTF-8. These read and write it one character at a time, and as UTF-16 for the
// settings files that editors save so; a sequence that is no character reads as U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace qv {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character at `at` of UTF-8 bytes and how many bytes it takes (at least 1). A byte that starts no
// valid sequence (a stray continuation byte, an overlong form, a surrogate, a cut sequence) is one
// U+FFFD.
struct Decoded {
    char32_t character;
    std::size_t length;
};
Decoded NextUtf8(const std::string& bytes, std::size_t at);
// The same for UTF-16 code units; a surrogate without its partner is one U+FFFD.
Decoded NextUtf16(const std::u16string& units, std::size_t at);

void AppendUtf8(std::string& out, char32_t character);
void AppendUtf16(std::u16string& out, char32_t character);

// Whole texts; what is no character becomes U+FFFD.
std::u16string Utf16FromUtf8(const std::string& utf8);
std::string Utf8FromUtf16(const std::u16string& utf16);
// The text with every sequence that is no character replaced by U+FFFD (valid text stays as it is).
std::string ValidUtf8(const std::string& bytes);
// How many characters the UTF-8 text holds.
std::size_t CharacterCount(const std::string& utf8);

}  // namespace qv
