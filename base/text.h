// Text and path helpers used across the program: case forms, path parts, numbers read from text. Texts
// are UTF-8 and are handled by characters: a backslash byte is always a backslash.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

using Text = std::string;

// The case forms for keys, words and program names: "a".."z" and the Latin-1 letters U+00E0..U+00FE
// (but U+00F7) become the character 0x20 below; nothing else changes. Names a person reads go through
// the system's case forms (plat::LowerCaseText), which know every script.
Text UpperCase(const Text& s);
// "A".."Z" and U+00C0..U+00DE (but U+00D7) become the character 0x20 above; nothing else changes.
Text LowerCase(const Text& s);
bool Contains(const Text& haystack, const Text& needle);

// The characters after the last backslash (the whole path when there is none).
Text FileNamePart(const Text& path);
// The characters before the last backslash, without it (empty when there is none).
Text DirectoryPart(const Text& path);

// The number at the start of the text: leading blanks skipped, an optional sign, digits; a fraction is
// cut toward zero; 0 when there is none. Kept within the 16-bit signed range.
std::int16_t ReadNumber(const Text& s);
// Plain decimal, "-" for negatives.
Text WriteNumber(long long n);

}  // namespace qv
