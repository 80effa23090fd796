// Fuzzes the media file-type list builder over WIN.INI's text and MPLAYER.INI's device descriptions.
//
// Input: the WIN.INI text, then a form feed (0x0C) and the lines of MPLAYER.INI's "Devices" section
// ("device=description"); without a form feed MPLAYER.INI has an empty "Devices" section. The list is
// built twice: through BuildFileFilterList on the in-memory platform (the profile function answers),
// and directly with answers taken raw from the input's lines (any length; an unknown device answers
// the 99 blanks that the profile function's default leaves).
#include <vector>

#include "fuzz/fuzz_support.h"
#include "media/filter_list.h"
#include "settings/settings.h"

namespace {

using qv::Text;

const std::vector<Text> kClosing = {"Audio Files", "*.WAV;*.MID;*.SND", "All Files", "*.*", ""};
constexpr size_t kMaxRows = 98;

void CheckList(const std::vector<Text>& list, const Text& winIni) {
    QV_FUZZ_CHECK(list.size() >= 2 + kClosing.size());
    QV_FUZZ_CHECK(list.size() % 2 == 1);  // pairs, then the empty element that ends them
    QV_FUZZ_CHECK(list[0] == "MPEG Files" && list[1] == "*.MP?;*.M?5;*.DAT");
    QV_FUZZ_CHECK(std::vector<Text>(list.end() - kClosing.size(), list.end()) == kClosing);
    const size_t middleEnd = list.size() - kClosing.size();
    QV_FUZZ_CHECK((middleEnd - 2) / 2 <= kMaxRows);  // each pair takes at least one row
    for (size_t i = 2; i < middleEnd; i += 2) {
        const Text& description = list[i];
        const Text& patterns = list[i + 1];
        QV_FUZZ_CHECK(!description.empty() && description.size() <= 19);
        QV_FUZZ_CHECK(description != "XXXX");  // the mark of a placed row never shows
        QV_FUZZ_CHECK(patterns.rfind("*.", 0) == 0);
    }
    // Without the multimedia-extensions header only the fixed pairs are offered.
    if (qv::UpperCase(winIni).find("[MCI EXTENSIONS]") == Text::npos) QV_FUZZ_CHECK(list.size() == 2 + kClosing.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text input = qvfuzz::Bytes(data, size);
    const size_t formFeed = input.find('\x0C');
    const Text winIni = input.substr(0, formFeed);
    const Text devices = formFeed == Text::npos ? Text() : input.substr(formFeed + 1);

    qvfuzz::FreshProgram();
    qv::InitSettings(qvfuzz::State().settings);
    memplat::S().winFlags = 0;  // not the NT family: the list comes from WIN.INI
    memplat::PutFile(qvfuzz::State().settings.WindowsDirectory + "\\WIN.INI", winIni);
    memplat::PutFile(qvfuzz::State().settings.WindowsDirectory + "\\MPLAYER.INI", "[Devices]\r\n" + devices);
    qvfuzz::State().fileFilters = qv::BuildFileFilterList(qvfuzz::State().settings.WindowsDirectory);
    CheckList(qvfuzz::State().fileFilters, winIni);

    const std::vector<Text> lines = qvfuzz::LfLines(devices);
    int asked = 0;
    auto raw = [&](const Text& device) {
        ++asked;
        for (const Text& line : lines)
            if (line.size() > device.size() && line.compare(0, device.size(), device) == 0 &&
                line[device.size()] == '=')
                return line.substr(device.size() + 1);
        return Text(99, ' ');
    };
    const std::vector<Text> direct = qv::WinIniFileFilterList(winIni, raw);
    CheckList(direct, winIni);
    QV_FUZZ_CHECK(asked <= static_cast<int>(kMaxRows));
    QV_FUZZ_CHECK(qv::WinIniFileFilterList(winIni, raw) == direct);  // nothing carried over between builds

    // The NT family always gets its fixed list.
    memplat::S().winFlags = plat::WF_WINNT;
    qvfuzz::State().fileFilters = qv::BuildFileFilterList(qvfuzz::State().settings.WindowsDirectory);
    QV_FUZZ_CHECK(qvfuzz::State().fileFilters == qv::NtFileFilterList());
    return 0;
}
