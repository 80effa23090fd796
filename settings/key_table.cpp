// The settings file's key table.
#include "settings/key_table.h"

#include <array>

#include "settings/settings.h"

namespace qv {

namespace {

using R = SettingsRecord;
using F = KeyField;
using E = ReaderEffect::Kind;

// With no read key the reader skips the row, and the default Fixed kind has the writer put the
// line out with an empty value after it.
constexpr SettingsKey Fixed(const char* line) {
    return {line, nullptr};
}
// The one member pointer serves both ways, so what the reader stores is what the writer puts back.
// hasEffect stays false, so the default effect kind in the row is never handed on.
constexpr SettingsKey TextKey(const char* line, const char* readKey, Text R::*field) {
    return {line, readKey, F::Text, field};
}
// The true has to stand before the effect: without hasEffect the reader stores the text and moves
// on to the next row. The null before it fills the number field's place.
constexpr SettingsKey TextKey(const char* line, const char* readKey, Text R::*field, E effect) {
    return {line, readKey, F::Text, field, nullptr, true, effect};
}
// The read key must be in capitals even where the written line is not: LineKey turns "MCP Start
// PosX =" into "MCP START POSX =" before the comparison.
constexpr SettingsKey NumberKey(const char* line, const char* readKey, std::int16_t R::*field) {
    return {line, readKey, F::Number, nullptr, field};
}

// The reader's keys are matched as the start of the line's upper-cased key, so "AUDIO FILE" takes
// the written "AUDIO FILENAME" line.
const std::array<SettingsKey, 29> kKeys = {{
    Fixed("// ****  Screen Saver TARVOLT.INI file  **** //"),
    Fixed(" "),
    Fixed("[** File and Path info **]"),
    TextKey("SAVER PATH = ", "SAVER PATH", &R::SaverPath, E::ShowPanel),
    TextKey("ANIMATION FILE = ", "ANIMATION FILE", &R::AnimationFile, E::MediaFile),
    Fixed("PLAY STARTING VIDEO = "),
    TextKey("AUDIO FILENAME = ", "AUDIO FILE", &R::AudioFile),
    TextKey("PLAY STARTING WARNING SOUND = ", "PLAY STARTING WARNING SOUND", &R::StartWarningSound),
    TextKey("PLAY ENDING WARNING SOUND = ", "PLAY ENDING WARNING SOUND", &R::EndWarningSound),
    Fixed(""),
    Fixed("[** System Info **]"),
    {"VERSION=", nullptr, F::Version},
    {"MINUTES TO WAIT = ", "MINUTES TO WAIT", F::Minutes, nullptr, &R::minutesToWait, true, E::Minutes},
    Fixed("BLACK OUT SCREEN BEFORE PLAY = Yes"),
    TextKey("USE PASSWORD = ", "USE PASSWORD", &R::UsePassword),
    TextKey("PASSWORD = ", "PASSWORD", &R::Password),
    TextKey("CHECK I/O PORTS = ", "CHECK I/O PORTS", &R::CheckIoPorts),
    TextKey("LOOPING = ", "LOOPING", &R::Looping, E::ShowPanel),
    Fixed(" "),
    Fixed("[** Video Info **]"),
    TextKey("VIDEO WINDOW SIZE = ", "VIDEO WINDOW SIZE", &R::VideoWindowSize),
    TextKey("MOVE VIDEO WINDOW DURRING PLAY = ", "MOVE VIDEO WINDOW DURRING PLAY", &R::MoveVideoWindow),
    TextKey("VIDEO WINDOW MOVE RATE = ", "VIDEO WINDOW MOVE RATE", &R::VideoMoveRate),
    TextKey("VIDEO PLAY MODE = ", "VIDEO PLAY MODE", &R::VideoPlayMode),
    {"PLAY SOUNDTRACK = ", "PLAY SOUNDTRACK", F::Sound, nullptr, nullptr, true, E::SoundRocker},
    TextKey("GOVERNOR = ", "GOVERNOR", &R::Governor),
    NumberKey("MCP Start PosX = ", "MCP START POSX", &R::PanelLeft),
    NumberKey("MCP Start PosY = ", "MCP START POSY", &R::PanelTop),
    Fixed(" "),
}};

}  // namespace

// The span views a static array, so it stays valid while the program runs. A row's position
// matters beyond this table: the writer pairs layout line i with the remembered value i of a
// Unicode file.
std::span<const SettingsKey> SettingsKeys() {
    return kKeys;
}

}  // namespace qv
