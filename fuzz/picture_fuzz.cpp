// Fuzzes the picture buttons' drawing rule and the number reader, each against a plain restatement
// of its rule.
#include <cstdlib>

#include "base/text.h"
#include "fuzz/fuzz_support.h"
#include "panel/buttons.h"

namespace {

using qv::Text;

const char* const kNames[qv::ButtonImageCount] = {
    "POWR_OUT", "POWR_IN", "PASS_OUT", "PASS_IN", "ROCK_OUT", "ROCK_IN", "SELE_OUT", "SELE_IN", "SYSM_OUT", "SYSM_IN",
    "LOCA_OUT", "LOCA_IN", "OPTN_OUT", "OPTN_IN", "TEST_OUT", "TEST_IN", "HELP_OUT", "HELP_IN", "PLAY_OUT", "PLAY_IN",
    "SAVE_OUT", "SAVE_IN", "VIDO_OUT", "VIDO_IN", "OSTR_OUT", "OSTR_IN", "TSTR_OUT", "TSTR_IN",
};

// Blanks, a sign, digits (a fraction or anything else ends them), held in 16 bits.
int Number(const Text& s) {
    size_t i = s.find_first_not_of(' ');
    if (i == Text::npos) return 0;
    bool negative = s[i] == '-';
    if (s[i] == '-' || s[i] == '+') ++i;
    Text digits;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits += s[i++];
    digits.erase(0, digits.find_first_not_of('0'));
    long magnitude = digits.size() > 6 ? 1000000 : (digits.empty() ? 0 : std::stol(digits));
    long value = negative ? -magnitude : magnitude;
    return static_cast<int>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The resource name of the picture a button with these two references shows, or nothing.
Text ExpectedPicture(int released, int pressed, bool isPressed, plat::DrawAction action) {
    const int reference = isPressed ? pressed : released;
    if (action == plat::DrawAction::Focus || reference < 1 || reference > qv::ButtonImageCount) return "";
    return kNames[reference - 1];
}

Text Drawn(plat::Bitmap b) {
    if (!b) return "";
    auto it = memplat::S().bitmaps.find(b.value);
    QV_FUZZ_CHECK(it != memplat::S().bitmaps.end());  // only loaded pictures are drawn
    return it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool loaded = [] {
        memplat::Reset();
        qv::LoadButtonImages(qvfuzz::State().panel);
        return true;
    }();
    (void)loaded;
    const Text text = qvfuzz::Bytes(data, size);
    // Any two references, in or out of range, and each drawing request.
    if (size >= 4) {
        const int released = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        const int pressed = static_cast<std::int16_t>(data[2] | (data[3] << 8));
        for (bool isPressed : {false, true})
            for (auto action : {plat::DrawAction::Entire, plat::DrawAction::Select, plat::DrawAction::Focus})
                QV_FUZZ_CHECK(Drawn(qv::ChoosePicture(qvfuzz::State().panel, released, pressed, isPressed, action)) ==
                              ExpectedPicture(released, pressed, isPressed, action));
    }

    QV_FUZZ_CHECK(qv::ReadNumber(text) == Number(text));
    // A number written is read back as itself.
    if (size >= 2) {
        const int n = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        QV_FUZZ_CHECK(qv::ReadNumber(qv::WriteNumber(n)) == n);
        QV_FUZZ_CHECK(qv::ReadNumber(qv::WriteNumber(n) + text) == Number(qv::WriteNumber(n) + text));
    }

    return 0;
}
