// Fuzzes the settings file reader over the whole file's bytes (ANSI, or Unicode with a byte-order
// mark), through its effects on the settings and the in-memory panel, and checks that a save of what
// was read keeps it and reads back the same.
#include <cstdlib>
#include <tuple>

#include "app/settings_file.h"
#include "base/state.h"
#include "fuzz/fuzz_support.h"
#include "panel/controls.h"
#include "panel/minutes.h"
#include "settings/encoding.h"
#include "settings/settings.h"
#include "settings/writer.h"

namespace {

using qv::Text;

qv::SettingsToWrite WhatASaveWrites() {
    const qv::ProgramState& s = qvfuzz::State();
    return {s.settings, qv::MinutesBoxText(s.panel, s.settings), s.start.VersionText, s.fileRead.form};
}

// The settings file's bytes as a save would write them now (in ANSI).
std::string SavedBytes() {
    const qv::SettingsToWrite what = WhatASaveWrites();
    return qv::SettingsFileBytes(what.settings, what.minutesText, what.version);
}

void StartProgram() {
    qvfuzz::FreshProgram();
    qv::BuildTitles(qvfuzz::State().panel, "XXXXX");
    qv::InitSettings(qvfuzz::State().settings);
}

// What a save writes and a later read gives back (the minutes are saved from the panel's box).
auto SavedSettings() {
    const qv::SettingsRecord& s = qvfuzz::State().settings;
    return std::make_tuple(s.SaverPath, s.AnimationFile, s.AudioFile, s.StartWarningSound, s.EndWarningSound,
                           s.UsePassword, s.Password, s.CheckIoPorts, s.Looping, s.VideoWindowSize, s.MoveVideoWindow,
                           s.VideoMoveRate, s.VideoPlayMode, s.Governor, s.soundRockerState, s.PanelLeft, s.PanelTop);
}

// Whether a line brings up the panel: its part before the first "=", in upper case, begins with one
// of the two keys that show it.
bool ShowsPanel(const Text& input) {
    size_t start = 0;
    while (start < input.size()) {
        size_t lf = input.find('\n', start);
        const Text line = input.substr(start, lf == Text::npos ? Text::npos : lf - start);
        start = lf == Text::npos ? input.size() : lf + 1;
        const size_t equals = line.find('=');
        if (equals == Text::npos) continue;
        const Text key = qv::UpperCase(line.substr(0, equals + 1));
        if (key.rfind("LOOPING", 0) == 0 || key.rfind("SAVER PATH", 0) == 0) return true;
    }
    return false;
}

bool NoLineFeed(const Text& t) {
    return t.find('\n') == Text::npos;
}
template <typename Number>
bool NoLineFeed(Number) {
    return true;
}

bool NoLineFeeds() {
    return std::apply([](const auto&... field) { return (NoLineFeed(field) && ...); }, SavedSettings());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text input = qvfuzz::Bytes(data, size);
    StartProgram();
    memplat::PutFile(qvfuzz::State().settings.SettingsFilePath, input);
    qv::ReadSettingsFile(qvfuzz::State(), qvfuzz::State().settings.SettingsFilePath);

    // A file with a Unicode byte-order mark is read in the ANSI code page; any other as it is.
    const Text ansi = qv::AnsiFromMarkedUnicode(input);
    const bool marked =
        input.rfind("\xFF\xFE", 0) == 0 || input.rfind("\xFE\xFF", 0) == 0 || input.rfind("\xEF\xBB\xBF", 0) == 0;
    QV_FUZZ_CHECK(marked || ansi == input);
    QV_FUZZ_CHECK(!marked || ansi.size() < input.size());
    // The panel comes up exactly when a line asks for it, and then shows the video that was read.
    QV_FUZZ_CHECK(static_cast<bool>(qvfuzz::State().panel.window) == ShowsPanel(ansi));
    if (qvfuzz::State().panel.window) {
        const memplat::FakeWindow* label = memplat::FindControl(qvfuzz::State().panel.window, qv::ID_MEDIA_FILE);
        QV_FUZZ_CHECK(label && label->text == qv::MediaFileLabel(qvfuzz::State().settings.AnimationFile));
    }
    // A value ends at its line's end.
    QV_FUZZ_CHECK(NoLineFeeds());
    QV_FUZZ_CHECK(qvfuzz::State().settings.soundRockerState == qv::RockerState::On ||
                  qvfuzz::State().settings.soundRockerState == qv::RockerState::Off);

    // The saved file has the writer's 29 lines, each ended by CR LF.
    const std::string first = SavedBytes();
    size_t lineFeeds = 0;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] == '\n') {
            ++lineFeeds;
            QV_FUZZ_CHECK(i > 0 && first[i - 1] == '\r');
        }
    QV_FUZZ_CHECK(lineFeeds == 29 && first.back() == '\n');

    // Reading the saved file gives back every setting that was read, and saving again the same bytes.
    const auto read = SavedSettings();
    StartProgram();
    qv::ReadSettingsBytes(qvfuzz::State(), first);
    QV_FUZZ_CHECK(SavedSettings() == read);
    QV_FUZZ_CHECK(SavedBytes() == first);

    // A save in the file's own encoding keeps that encoding, and reads back as the same settings.
    StartProgram();
    memplat::PutFile(qvfuzz::State().settings.SettingsFilePath, input);
    qv::ReadSettingsFile(qvfuzz::State(), qvfuzz::State().settings.SettingsFilePath);
    std::string own;
    QV_FUZZ_CHECK(static_cast<bool>(qv::BytesInTheFilesEncoding(WhatASaveWrites(), own)));
    QV_FUZZ_CHECK(qv::DecodeSettingsFile(own).encoding == qv::DecodeSettingsFile(input).encoding);
    // A value with a line break (a bare CR stays in a value) is never written.
    bool lineBreak = false;
    const qv::SettingsToWrite what = WhatASaveWrites();
    for (const qv::LayoutLine& line : qv::SettingsFileLayout(what.settings, what.minutesText, what.version))
        lineBreak = lineBreak || line.value.find_first_of("\r\n") != Text::npos;
    const qv::WriteResult saved = qv::WriteSettingsFile(WhatASaveWrites(), qv::WriteTarget::SettingsFile);
    QV_FUZZ_CHECK((saved.fault == qv::WriteFault::LineBreak) == lineBreak);
    QV_FUZZ_CHECK(lineBreak || saved);
    QV_FUZZ_CHECK(memplat::File(qvfuzz::State().settings.SettingsFilePath) == (lineBreak ? input : own));
    if (!lineBreak) {
        StartProgram();
        memplat::PutFile(qvfuzz::State().settings.SettingsFilePath, own);
        qv::ReadSettingsFile(qvfuzz::State(), qvfuzz::State().settings.SettingsFilePath);
        QV_FUZZ_CHECK(SavedSettings() == read);
    }
    return 0;
}
