// The program's modal choice box: an icon, lines of text and up to eight buttons.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/text.h"
#include "panel/panel_state.h"
#include "platform/platform.h"

namespace qv {

// `text` is split into lines at "|" (a backslash makes the next character literal; at most 1000
// characters are used); `buttons` is split at "|" (at most 8), "_" marking a caption's access key.
// Returns the chosen button's number from 1. Closing the box without a button answers "Cancel"
// when there is such a button, otherwise the default button. With `kept`, an answered box stays on
// the screen and is handed back there, for a box that takes its place or for the caller to destroy.
// The box has the panel's title as it stands.
// What F1 does in a box that offers the help: opens it, as F1 on the panel does.
using HelpOpener = std::function<void()>;
// With `openHelp`, F1 in the box opens the help and the box stays.
int AskChoice(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton, const Text& buttons,
              plat::Window* kept = nullptr, const HelpOpener& openHelp = {});
// AskChoice, which falls back on the system's message box where the box cannot be made (with its
// buttons when they are one of the system's sets; otherwise it says that the choice cannot be offered
// and answers as a close without a button), and gives nothing when no box could be shown at all.
// AskChoice answers that as a close without a button.
std::optional<int> AskChoiceIfShown(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton,
                                    const Text& buttons, plat::Window* kept = nullptr);

// F1 released: the key that opens the help.
inline bool IsHelpKey(const plat::EventRecord& e) {
    return e.Message == plat::WM_KEYUP && e.WParam == plat::VK_F1;
}
// Opens the help from a box, which then has the keyboard again (a message about a missing help file
// would leave it inactive).
void OpenHelpFromBox(const HelpOpener& openHelp);

// What AskButton answers for a box left without pressing a button.
inline constexpr int kNoButton = 0;
// AskChoice for a box whose every button stores something: a box left without pressing one (Esc, its
// Close, the box gone) answers kNoButton, as one that no box could show. Enter presses the default
// button.
int AskButton(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton, const Text& buttons);

// Makes a text show literally in a choice box line: backslashes and "|" are escaped (for paths).
Text LiteralChoiceText(const Text& text);

// The parsing of AskChoice, for the box and its tests.
std::vector<Text> ChoiceLines(const Text& text);
std::vector<Text> ChoiceButtons(const Text& buttons);  // captions with "&" access marks
// The answer for a close without a button.
int ChoiceCancelAnswer(const std::vector<Text>& captions, int defaultButton);

}  // namespace qv
