// Fuzzes the picture buttons' image text and drawing rule, and the number reader behind it.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "panel/buttons.h"
#include "settings/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool loaded = [] {
        memplat::Reset();
        qv::LoadButtonImages();
        return true;
    }();
    (void)loaded;
    const std::string text = qvfuzz::Bytes(data, size);
    for (bool pressed : {false, true})
        for (auto action : {plat::DrawAction::Entire, plat::DrawAction::Select, plat::DrawAction::Focus}) {
            plat::Bitmap b = qv::ChoosePicture(text, pressed, action);
            if (b && !memplat::S().bitmaps.count(b.value)) std::abort();   // only loaded pictures are drawn
            if (b && action == plat::DrawAction::Focus) std::abort();
        }
    const int n = qv::ReadNumber(text);
    if (n < -32768 || n > 32767) std::abort();
    return 0;
}
