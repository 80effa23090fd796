// Fuzzes the choice box's text and button parsing, and the box itself on the in-memory platform.
//
// The whole input is parsed both as a text and as a button list. For the box, the first three bytes
// choose how it is answered, its icon and its default button; the rest is the text, a NUL, and the
// button list (without a NUL the buttons are "Yes|No|Cancel").
#include <algorithm>
#include <cstdlib>

#include "base/state.h"
#include "dialogs/choice.h"
#include "fuzz/fuzz_support.h"

namespace {

using qv::Text;

// Joins lines into a choice text that shows exactly those lines.
Text Joined(const std::vector<Text>& lines) {
    Text out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "|" : "") + qv::LiteralChoiceText(lines[i]);
    return out;
}

void CheckParsing(const Text& input) {
    const auto lines = qv::ChoiceLines(input);
    QV_FUZZ_CHECK(!lines.empty());
    size_t characters = 0;
    for (const auto& l : lines) characters += l.size();
    QV_FUZZ_CHECK(characters + lines.size() - 1 <= std::min<size_t>(input.size(), 1000));
    // Lines made literal and joined show as the same lines again.
    const Text again = Joined(lines);
    if (again.size() <= 1000) QV_FUZZ_CHECK(qv::ChoiceLines(again) == lines);
    // A text made literal shows as one line holding exactly that text (up to the 1000 characters used).
    const auto literal = qv::ChoiceLines(qv::LiteralChoiceText(input.substr(0, 400)));
    QV_FUZZ_CHECK(literal.size() == 1 && literal[0] == input.substr(0, 400));

    const auto buttons = qv::ChoiceButtons(input);
    const size_t bars = static_cast<size_t>(std::count(input.begin(), input.end(), '|'));
    QV_FUZZ_CHECK(buttons.size() == std::min<size_t>(bars + 1, 8));
    for (const Text& caption : buttons)
        QV_FUZZ_CHECK(caption.find('|') == Text::npos && caption.find('_') == Text::npos);
    const int answer = qv::ChoiceCancelAnswer(buttons, 1);
    QV_FUZZ_CHECK(answer >= 1 && answer <= static_cast<int>(buttons.size()));
}

std::vector<memplat::FakeWindow> Children(plat::Window box, plat::WindowClass kind) {
    std::vector<memplat::FakeWindow> out;
    for (auto& [handle, w] : memplat::S().windows)
        if (w.parent == box && w.kind == kind && (w.style & plat::SS_ICON) != plat::SS_ICON) out.push_back(w);
    return out;
}

void CheckBox(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return;
    const int mode = data[0] % 11, requestedDefault = data[2] % 10;
    const auto icon = static_cast<plat::Icon>(data[1] % 6);
    Text text, buttons = "Yes|No|Cancel";
    const Text rest = qvfuzz::Bytes(data + 3, size - 3);
    const size_t nul = rest.find('\0');
    text = rest.substr(0, nul);
    if (nul != Text::npos) buttons = rest.substr(nul + 1);

    const auto captions = qv::ChoiceButtons(buttons);
    const int count = static_cast<int>(captions.size());
    const int defaultButton = requestedDefault >= 1 && requestedDefault <= count ? requestedDefault : 1;
    // Modes 0-7 click a button, 8 presses Enter, 9 Esc, 10 closes the box from its system menu.
    const int click = mode < 8 ? mode % count + 1 : 0;
    const int expected = click ? click : mode == 8 ? defaultButton : qv::ChoiceCancelAnswer(captions, defaultButton);

    qvfuzz::FreshProgram();
    qv::PanelTitle(qvfuzz::State().panel, qv::PanelLayout::Master) = "NET ZEMO XXXXX - MASTER CONTROL";
    bool shown = false;
    memplat::Script({[&] {
        const plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog);
        QV_FUZZ_CHECK(box);
        std::vector<Text> lineTexts, buttonTexts;
        for (const auto& w : Children(box, plat::WindowClass::Static)) lineTexts.push_back(w.text);
        Text defaultCaption;
        for (const auto& w : Children(box, plat::WindowClass::Button)) {
            buttonTexts.push_back(w.text);
            if ((w.style & 0xF) == plat::BS_DEFPUSHBUTTON) defaultCaption = w.text;
        }
        QV_FUZZ_CHECK(lineTexts == qv::ChoiceLines(text));
        QV_FUZZ_CHECK(buttonTexts == captions);
        QV_FUZZ_CHECK(defaultCaption == captions[defaultButton - 1]);
        shown = true;
        if (click)
            memplat::ClickId(box, static_cast<std::uint16_t>(100 + click));
        else if (mode == 8)
            memplat::Key(box, 0x0D);
        else if (mode == 9)
            memplat::Key(box, plat::VK_ESCAPE);
        else
            memplat::Post(box, plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
    }});
    QV_FUZZ_CHECK(qv::AskChoice(qvfuzz::State().panel, icon, text, requestedDefault, buttons) == expected);
    QV_FUZZ_CHECK(shown);
    QV_FUZZ_CHECK(!memplat::TopLevel(plat::WindowClass::Dialog));  // the box is gone
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckParsing(qvfuzz::Bytes(data, size));
    CheckBox(data, size);
    return 0;
}
