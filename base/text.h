// Text and path helpers used across the program: case forms, path parts, numbers read from text.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

using Text = std::string;

// "a".."z" and 0xE0..0xFE become the character 0x20 below; nothing else changes.
Text UpperCase(const Text& s);
// The same for one character.
char UpperCaseChar(char c);
// "A".."Z" and 0xC0..0xDE become the character 0x20 above; nothing else changes.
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
