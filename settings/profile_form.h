// How the screen saver, which reads the settings file through the profile functions, gets a value
// back: what a line's value turns into on that way, and which values cannot stand on a line at all.
#pragma once

#include "base/text.h"

namespace qv {

// The value as the profile functions give it back: without blanks, tabs and the other characters they
// drop at both ends (VT, FF, CR, LF, 0x1A), and then without a pair of matching quotes (" or ')
// around it.
Text ProfileReadForm(const Text& value);
// Where that form lies in the value: value.substr(begin, end - begin) is it.
struct ProfileRange {
    size_t begin = 0, end = 0;
};
ProfileRange ProfileReadRange(const Text& value);

// Whether the value holds a CR or LF, which would end its line early and start a line of its own.
bool HoldsLineBreak(const Text& value);

// Whether the value holds a control character (below 0x20, or DEL).
bool HoldsControlCharacter(const Text& value);

}  // namespace qv
