// Message numbers, window titles and program names shared with the product's other programs.
#pragma once

#include <cstdint>

namespace qv {

// A panel has started or is closing; the settings file may have changed. Word parameter 0.
inline constexpr std::uint16_t PanelSyncMessage = 0x9999;
// Open the streaming preferences.
inline constexpr std::uint16_t StreamPrefsMessage = 0xAAAA;
// A stream program started by the panel is up; the panel gets out of its way.
inline constexpr std::uint16_t SiblingStartedMessage = 0x9090;
// That stream program has finished; the panel comes back.
inline constexpr std::uint16_t SiblingFinishedMessage = 0x9191;

// Title of the resident screen saver's window; it closes on WM_CLOSE.
inline constexpr const char* ScreenSaverWindowTitle = "SCREEN SAVER";

inline constexpr const char* ProductName = "NET ZEMO";

// The product's programs, in the program directory.
inline constexpr const char* SaverProgram = "QVSAVER.EXE";
inline constexpr const char* PlayerProgram = "QVPLAYER.EXE";
inline constexpr const char* StreamTestProgram = "QVPIPE.EXE";
inline constexpr const char* StreamPrefsProgram = "QVNTSCP.EXE";
inline constexpr const char* PartnerProgram = "VANTREL.EXE";
inline constexpr const char* StreamTestFile = "test.xpg";
// Argument with which the screen saver shows the test settings file.
inline constexpr const char* SaverTestArgument = "TEST";

}  // namespace qv
