// What the panel starts of the product's other programs: each program's path in the program
// directory and the argument it is given.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace qv {

struct SiblingStart {
    Text program;   // program directory + file name (ProgramFilePath)
    Text argument;  // exactly as passed; may be empty
};

// A file of the program directory: the directory without blanks at its end, a backslash unless it
// already ends with one, the name. The default directory (the Windows directory) has none at its end.
// With no directory, the file is where Windows finds the bare name: beside the running program first
// (QVBOX.EXE's directory, where the product's programs live), then along the system's search; the
// bare name when it is nowhere.
Text ProgramFilePath(const Text& programDirectory, const Text& fileName);

// A window handle as other programs are given it: unsigned decimal, no leading zeros or blanks.
Text WindowHandleText(std::uintptr_t handle);

// The screen saver in test mode: it shows the test settings file.
SiblingStart SaverTestStart(const Text& programDirectory);
// The video player with the selected media file (possibly empty).
SiblingStart PlayerStart(const Text& programDirectory, const Text& mediaFile);
// The stream test program with the product's test stream.
SiblingStart StreamTestStart(const Text& programDirectory);
// The streaming preferences program with the handle of the panel it reports to.
SiblingStart StreamPrefsStart(const Text& programDirectory, std::uintptr_t panelHandle);
// The partner firm's information program with the selected media file.
SiblingStart PartnerInfoStart(const Text& programDirectory, const Text& mediaFile);
// The resident screen saver: its installed path, no argument.
SiblingStart ResidentSaverStart(const Text& saverCommandPath);

}  // namespace qv
