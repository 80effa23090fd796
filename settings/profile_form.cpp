// The values as the profile functions read them.
#include "settings/profile_form.h"

namespace qv {

namespace {

// The characters the profile functions drop around a value (measured under Wine).
bool DroppedAtEnds(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

}  // namespace

Text ProfileReadForm(const Text& value) {
    size_t begin = 0, end = value.size();
    while (begin < end && DroppedAtEnds(value[begin])) ++begin;
    while (end > begin && DroppedAtEnds(value[end - 1])) --end;
    Text out = value.substr(begin, end - begin);
    if (out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front())
        out = out.substr(1, out.size() - 2);
    return out;
}

bool HoldsLineBreak(const Text& value) {
    return value.find_first_of("\r\n") != Text::npos;
}

bool HoldsControlCharacter(const Text& value) {
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return true;
    return false;
}

}  // namespace qv
