// The values as the profile functions read them.
#include "settings/profile_form.h"

namespace qv {

namespace {

// The characters the profile functions drop around a value (measured under Wine).
bool DroppedAtEnds(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

}  // namespace

ProfileRange ProfileReadRange(const Text& value) {
    size_t begin = 0, end = value.size();
    while (begin < end && DroppedAtEnds(value[begin])) ++begin;
    while (end > begin && DroppedAtEnds(value[end - 1])) --end;
    if (end - begin >= 2 && (value[begin] == '"' || value[begin] == '\'') && value[end - 1] == value[begin]) {
        ++begin;
        --end;
    }
    return {begin, end};
}

Text ProfileReadForm(const Text& value) {
    const ProfileRange r = ProfileReadRange(value);
    return value.substr(r.begin, r.end - r.begin);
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
