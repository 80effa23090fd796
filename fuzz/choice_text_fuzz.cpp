// Fuzzes the choice box's text and button parsing.
#include <cstdlib>

#include "dialogs/choice.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = qvfuzz::Bytes(data, size);
    const auto lines = qv::ChoiceLines(input);
    std::size_t total = 0;
    for (const auto& l : lines) total += l.size();
    if (lines.empty() || total > 1000) std::abort();
    const auto buttons = qv::ChoiceButtons(input);
    if (buttons.empty() || buttons.size() > 8) std::abort();
    const int answer = qv::ChoiceCancelAnswer(buttons, 1);
    if (answer < 1 || answer > static_cast<int>(buttons.size())) std::abort();
    // A text made literal shows as one line holding exactly that text (up to the 1000 characters used).
    const auto literal = qv::ChoiceLines(qv::LiteralChoiceText(input.substr(0, 400)));
    if (literal.size() != 1 || literal[0] != input.substr(0, 400)) std::abort();
    return 0;
}
