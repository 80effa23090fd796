// Fuzzes the settings file reader and writer over the whole file's bytes, read as ANSI under each of the
// code pages 1252, 1251 and 932 or, with a byte-order mark, as Unicode, through its effects on the
// settings and the in-memory panel. Checks that every value is the program's text without a line
// break, that a save keeps the file's form and every value's own bytes, and that saves read back the
// same and are saved again byte for byte.
#include <cstdlib>
#include <tuple>

#include "app/settings_file.h"
#include "base/state.h"
#include "base/utf.h"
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

// The settings file's text as a save would write it now (in the program's text).
std::string SavedText() {
    const qv::SettingsToWrite what = WhatASaveWrites();
    return qv::SettingsFileBytes(what.settings, what.minutesText, what.version);
}

void StartProgram(int codePage) {
    qvfuzz::FreshProgram();
    memplat::S().codePage = codePage;
    qv::BuildTitles(qvfuzz::State().panel, "XXXXX");
    qv::InitSettings(qvfuzz::State().settings);
}

void ReadFile(int codePage, const std::string& bytes) {
    StartProgram(codePage);
    memplat::PutFile(qvfuzz::State().settings.SettingsFilePath, bytes);
    qv::ReadSettingsFile(qvfuzz::State(), qvfuzz::State().settings.SettingsFilePath);
}

// What a save writes and a later read gives back (the minutes are saved from the panel's box).
auto SavedSettings() {
    const qv::SettingsRecord& s = qvfuzz::State().settings;
    return std::make_tuple(s.SaverPath, s.AnimationFile, s.AudioFile, s.StartWarningSound, s.EndWarningSound,
                           s.UsePassword, s.Password, s.CheckIoPorts, s.Looping, s.VideoWindowSize, s.MoveVideoWindow,
                           s.VideoMoveRate, s.VideoPlayMode, s.Governor, s.soundRockerState, s.PanelLeft, s.PanelTop);
}

// Whether a line brings up the panel: its part before the first "=", in upper case, begins with one of
// the two keys that show it. Lines end at CR and LF.
bool ShowsPanel(const std::vector<qv::FileLine>& lines) {
    for (const qv::FileLine& line : lines) {
        const size_t equals = line.text.find('=');
        if (equals == Text::npos || line.text.find_first_of("\r\n") < equals) continue;
        const Text key = qv::UpperCase(line.text.substr(0, equals + 1));
        if (key.rfind("LOOPING", 0) == 0 || key.rfind("SAVER PATH", 0) == 0) return true;
    }
    return false;
}

// A value is the program's text, and ends at its line's end.
bool ProgramText(const Text& t) {
    return t.find_first_of("\r\n") == Text::npos && qv::ValidUtf8(t) == t;
}
template <typename Number>
bool ProgramText(Number) {
    return true;
}

bool AllProgramText() {
    return std::apply([](const auto&... field) { return (ProgramText(field) && ...); }, SavedSettings());
}

void CheckUnderCodePage(int codePage, const std::string& input) {
    ReadFile(codePage, input);
    const qv::DecodedFile decoded = qv::DecodeSettingsFile(input);
    // Every line's bytes are the file's, in order: nothing is lost or made up by the decoding.
    std::string again = qv::ByteOrderMark(decoded.encoding);
    for (const qv::FileLine& line : decoded.lines) again += line.own;
    const bool utf16 =
        decoded.encoding == qv::FileEncoding::Utf16LittleEndian || decoded.encoding == qv::FileEncoding::Utf16BigEndian;
    QV_FUZZ_CHECK(again == input || (utf16 && input.size() % 2 == 1 && again == input.substr(0, input.size() - 1)));
    // The panel comes up exactly when a line asks for it, and then shows the video that was read.
    QV_FUZZ_CHECK(static_cast<bool>(qvfuzz::State().panel.window) == ShowsPanel(decoded.lines));
    if (qvfuzz::State().panel.window) {
        const memplat::FakeWindow* label = memplat::FindControl(qvfuzz::State().panel.window, qv::ID_MEDIA_FILE);
        QV_FUZZ_CHECK(label && label->text == qv::MediaFileLabel(qvfuzz::State().settings.AnimationFile));
    }
    QV_FUZZ_CHECK(AllProgramText());
    QV_FUZZ_CHECK(qvfuzz::State().settings.soundRockerState == qv::RockerState::On ||
                  qvfuzz::State().settings.soundRockerState == qv::RockerState::Off);

    // The saved text has the writer's 29 lines, each ended by CR LF.
    const std::string first = SavedText();
    size_t lineFeeds = 0;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] == '\n') {
            ++lineFeeds;
            QV_FUZZ_CHECK(i > 0 && first[i - 1] == '\r');
        }
    QV_FUZZ_CHECK(lineFeeds == 29 && first.back() == '\n');

    // Reading the saved text gives back every setting that was read, and saving again the same text.
    const auto read = SavedSettings();
    StartProgram(codePage);
    qv::ReadSettingsBytes(qvfuzz::State(), first);
    QV_FUZZ_CHECK(SavedSettings() == read);
    QV_FUZZ_CHECK(SavedText() == first);

    // A save in the file's own form keeps it, and every value the panel did not change as its bytes.
    ReadFile(codePage, input);
    const qv::SettingsFileForm form = qvfuzz::State().fileRead.form;
    const qv::WriteResult saved = qv::WriteSettingsFile(WhatASaveWrites(), qv::WriteTarget::SettingsFile);
    QV_FUZZ_CHECK(static_cast<bool>(saved));
    const std::string own = memplat::File(qvfuzz::State().settings.SettingsFilePath).value_or("");
    QV_FUZZ_CHECK(qv::DecodeSettingsFile(own).encoding == decoded.encoding);
    const qv::SettingsToWrite what = WhatASaveWrites();
    const std::vector<qv::LayoutLine> layout = qv::SettingsFileLayout(what.settings, what.minutesText, what.version);
    for (size_t i = 0; i < form.values.size() && i < layout.size(); ++i)
        if (form.values[i] && form.values[i]->text == layout[i].value)
            QV_FUZZ_CHECK(own.find(form.values[i]->own) != std::string::npos);
    // It reads back as the same settings, and is saved again byte for byte.
    ReadFile(codePage, own);
    QV_FUZZ_CHECK(SavedSettings() == read);
    QV_FUZZ_CHECK(static_cast<bool>(qv::WriteSettingsFile(WhatASaveWrites(), qv::WriteTarget::SettingsFile)));
    QV_FUZZ_CHECK(memplat::File(qvfuzz::State().settings.SettingsFilePath) == own);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = qvfuzz::Bytes(data, size);
    for (int codePage : {1252, 1251, 932}) CheckUnderCodePage(codePage, input);
    return 0;
}
