// Fuzzes the settings file reader over the whole file's bytes, through its effects on the settings
// and the in-memory panel, and checks that a save of what was read reads back the same.
#include <cstdlib>

#include "app/state.h"
#include "fuzz/fuzz_support.h"
#include "panel/controls.h"
#include "settings/reader.h"
#include "settings/settings.h"
#include "settings/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvfuzz::FreshProgram();
    qv::BuildTitles("XXXXX");
    qv::InitSettings();
    memplat::PutFile(qv::Settings.SettingsFilePath, qvfuzz::Bytes(data, size));
    qv::ReadSettingsFile(qv::Settings.SettingsFilePath);
    if (!qv::Panel.panel) return 0;

    // Whatever was read, the saved file must read back to the same saved bytes.
    const std::string first = qv::SettingsFileBytes();
    qvfuzz::FreshProgram();
    qv::BuildTitles("XXXXX");
    qv::InitSettings();
    qv::ReadSettingsBytes(first);
    if (qv::SettingsFileBytes() != first) std::abort();
    return 0;
}
