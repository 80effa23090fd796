// The choice box, built from the platform's windows and run by its own polling loop.
#include "dialogs/choice.h"

#include <algorithm>
#include <optional>

#include "panel/modes.h"
#include "platform/platform.h"
#include "pump/message_pump.h"
#include "resources/resources.h"

namespace qv {

namespace {

// Pixel sizes. The margin separates the box's edges, the icon, the text and the button row; the
// line gap is added below each text line.
constexpr int kMargin = 16, kButtonHeight = 26, kButtonGap = 8, kIconSize = 32, kLineGap = 2;

// Gives a caption as it appears on screen, for measuring and comparing. A mark is skipped and the
// character after it copied unexamined, so "&Yes" becomes "Yes" and "A&&B" becomes "A&B". An
// ampersand at the very end has nothing to mark and stays.
Text WithoutAccessMarks(const Text& caption) {
    Text out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

}  // namespace

// Escapes text so that ChoiceLines gives it back unchanged on one line: "a|b" becomes "a\|b". The
// added backslashes count toward the 1000 characters that ChoiceLines reads.
Text LiteralChoiceText(const Text& text) {
    Text out;
    for (char c : text) {
        if (c == '\\' || c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Splits at each bar; a backslash makes the next character literal. The list starts with one line,
// so back() is valid and empty text yields one empty line.
std::vector<Text> ChoiceLines(const Text& text) {
    std::vector<Text> lines(1);
    // The limit counts input characters, escapes and bars included; the rest is dropped. A
    // backslash in the last position read has nothing to escape and is kept as itself.
    const size_t n = std::min<size_t>(text.size(), 1000);
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\\' && i + 1 < n) {
            lines.back() += text[++i];
        } else if (text[i] == '|') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Turns "_Yes|_No" into "&Yes" and "&No", the platform's form for access keys. There is no escape
// here, and an empty string still gives one blank button.
std::vector<Text> ChoiceButtons(const Text& buttons) {
    std::vector<Text> captions(1);
    for (char c : buttons) {
        if (c == '|') {
            // The eighth bar ends the parse, so a ninth caption and all after it are dropped.
            if (captions.size() == 8) break;
            captions.emplace_back();
        } else if (c == '_') {
            captions.back() += '&';
        } else if (c == '&') {
            captions.back() += "&&";  // a literal ampersand
        } else {
            captions.back() += c;
        }
    }
    return captions;
}

// The 1-based answer for leaving the box without pressing a button. Case and access marks are
// ignored, so "_Yes|_No|_Cancel" gives 3; with no such caption the default button is the answer.
int ChoiceCancelAnswer(const std::vector<Text>& captions, int defaultButton) {
    for (size_t i = 0; i < captions.size(); ++i)
        if (UpperCase(WithoutAccessMarks(captions[i])) == "CANCEL") return static_cast<int>(i) + 1;
    return defaultButton;
}

void OpenHelpFromBox(const HelpOpener& openHelp) {
    if (!openHelp) return;
    const plat::Window focus = plat::GetFocus();
    openHelp();
    if (plat::IsWindow(focus)) plat::SetFocus(focus);
}

namespace {

// What a screen reader reads out when the box opens: its lines, as one text.
Text SpokenText(const std::vector<Text>& lines) {
    Text spoken;
    for (const Text& line : lines) {
        const size_t first = line.find_first_not_of(' ');
        if (first == Text::npos) continue;
        if (!spoken.empty()) spoken += ' ';
        spoken += line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
    return spoken;
}

// Where the box cannot be made: the system's message box, with the same buttons when they are one of
// its sets; otherwise it shows the text with OK and says that the choice cannot be offered, and the
// answer is that of a box left without a button, which changes nothing. Nothing when that box cannot
// be shown either.
std::optional<int> AskSystemInstead(const Text& title, plat::Icon icon, const std::vector<Text>& lines,
                                    const std::vector<Text>& captions, int defaultButton, bool leftIsNone) {
    Text text;
    for (const Text& line : lines) text += (text.empty() ? "" : "\n") + line;
    struct Set {
        plat::SystemButtons buttons;
        std::vector<Text> captions;
    };
    const Set sets[] = {{plat::SystemButtons::Ok, {"OK"}},
                        {plat::SystemButtons::OkCancel, {"OK", "CANCEL"}},
                        {plat::SystemButtons::YesNo, {"YES", "NO"}},
                        {plat::SystemButtons::YesNoCancel, {"YES", "NO", "CANCEL"}}};
    std::vector<Text> asked;
    for (const Text& c : captions) asked.push_back(UpperCase(WithoutAccessMarks(c)));
    for (const Set& set : sets)
        if (set.captions == asked) {
            const int answer = plat::AskSystemChoice(text, title, icon, set.buttons, defaultButton);
            return answer ? std::optional<int>(answer) : std::nullopt;
        }
    if (!plat::AskSystemChoice(text + "\n\nThis choice cannot be offered now; nothing is changed.", title, icon,
                               plat::SystemButtons::Ok, 1))
        return std::nullopt;
    return leftIsNone ? kNoButton : ChoiceCancelAnswer(captions, defaultButton);
}

// The box and its loop. Left without a button (Esc, its Close, the box gone), it answers kNoButton
// when `leftIsNone`, otherwise the Cancel answer. Where the box cannot be made, the system's box asks
// instead (AskSystemInstead); nothing when no box could be shown. With `openHelp`, F1 opens the help.
std::optional<int> RunChoiceBox(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton,
                                const Text& buttons, plat::Window* kept, bool leftIsNone,
                                const HelpOpener& openHelp = {}) {
    if (kept) *kept = {};
    DrainMessages();

    const std::vector<Text> lines = ChoiceLines(text);
    const std::vector<Text> captions = ChoiceButtons(buttons);
    const int count = static_cast<int>(captions.size());
    if (defaultButton < 1 || defaultButton > count) defaultButton = 1;
    const plat::Icon iconKind = icon;

    int textWidth = 0, lineHeight = 16;
    for (const Text& line : lines) {
        plat::Rect r = plat::MeasureText(line.empty() ? Text(" ") : line);
        textWidth = std::max(textWidth, r.Width());
        lineHeight = std::max(lineHeight, r.Height());
    }
    int buttonWidth = 75;
    for (const Text& c : captions)
        buttonWidth = std::max(buttonWidth, plat::MeasureText(WithoutAccessMarks(c)).Width() + 24);
    const int iconSpace = iconKind == plat::Icon::None ? 0 : kIconSize + kMargin;
    const int textHeight = static_cast<int>(lines.size()) * (lineHeight + kLineGap);
    const int rowWidth = count * buttonWidth + (count - 1) * kButtonGap;
    const Text title = PanelTitleNow(panel);
    // Wide enough for its title too, which a window manager would cut short, but never wider than the
    // work area: another program can give the panel a title of any length.
    const plat::Rect work = plat::WorkArea();
    const int widest = std::max(work.Width() - 8, 2 * kMargin);
    const int clientWidth = std::min(
        std::max(std::max(iconSpace + textWidth, rowWidth) + 2 * kMargin, plat::MeasureTitleWidth(title) - 8), widest);
    const int bodyHeight = std::max(textHeight, iconKind == plat::Icon::None ? 0 : kIconSize);
    const int clientHeight = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
    // Room for the caption and border that the window system adds around the client area.
    const int width = clientWidth + 8, height = clientHeight + 27;

    plat::WindowSpec box;
    box.kind = plat::WindowClass::Dialog;
    box.text = title;
    box.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU;
    box.x = work.left + (work.Width() - width) / 2;
    box.y = work.top + (work.Height() - height) / 2;
    box.width = width;
    box.height = height;
    plat::Window dialog = plat::CreateWindow(box);
    if (!dialog) return AskSystemInstead(title, iconKind, lines, captions, defaultButton, leftIsNone);
    // A screen reader hears it as a dialog with its text, when it opens.
    plat::AccessibleInfo heard;
    heard.role = plat::AccessibleRole::Dialog;
    heard.description = SpokenText(lines);
    plat::SetAccessibleInfo(dialog, heard);
    // The panel takes no input while the box is open.
    plat::BeginModal(dialog);

    if (iconKind != plat::Icon::None) plat::CreateIconControl(dialog, iconKind, kMargin, kMargin);
    for (size_t i = 0; i < lines.size(); ++i) {
        plat::WindowSpec label;
        label.kind = plat::WindowClass::Static;
        label.text = lines[i];
        // A line too long for the box ends in an ellipsis.
        label.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::SS_LEFT | plat::SS_NOPREFIX | plat::SS_ENDELLIPSIS;
        label.x = kMargin + iconSpace;
        label.y = kMargin + static_cast<int>(i) * (lineHeight + kLineGap);
        label.width = std::min(textWidth + 4, clientWidth - label.x - kMargin);
        label.height = lineHeight;
        label.parent = dialog;
        plat::CreateWindow(label);
    }
    const int buttonsLeft = (clientWidth - rowWidth) / 2;
    plat::Window defaultWindow{};
    for (int i = 0; i < count; ++i) {
        plat::WindowSpec button;
        button.kind = plat::WindowClass::Button;
        button.text = captions[i];
        button.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP |
                       (i + 1 == defaultButton ? plat::BS_DEFPUSHBUTTON : 0);
        button.x = buttonsLeft + i * (buttonWidth + kButtonGap);
        button.y = kMargin + bodyHeight + kMargin;
        button.width = buttonWidth;
        button.height = kButtonHeight;
        button.parent = dialog;
        button.id = static_cast<std::uint16_t>(ID_CHOICE_FIRST_BUTTON + i);
        plat::Window w = plat::CreateWindow(button);
        if (!w) {
            // A box without all its buttons is no answer: the system's box asks instead.
            plat::EndModal(dialog);
            plat::DestroyWindow(dialog);
            return AskSystemInstead(title, iconKind, lines, captions, defaultButton, leftIsNone);
        }
        if (i + 1 == defaultButton) defaultWindow = w;
    }
    plat::SetBackgroundColor(dialog, plat::PanelGrey);
    plat::Ctl3dSubclassDlg(dialog, plat::CTL3D_ALL);
    plat::ShowWindow(dialog);
    plat::BringWindowToTop(dialog);
    plat::SetFocus(defaultWindow);

    int answer = 0;
    bool answered = false;
    const auto leave = [&] {
        answer = leftIsNone ? kNoButton : ChoiceCancelAnswer(captions, defaultButton);
        answered = true;
    };
    bool lastWasEmpty = false;
    plat::EventRecord e;
    while (!answered) {
        PollEventOrWait(e, lastWasEmpty);
        if (IsHelpKey(e)) OpenHelpFromBox(openHelp);
        if (e.Message == plat::WM_COMMAND && e.CommandWindow == dialog) {
            if (e.ControlId >= ID_CHOICE_FIRST_BUTTON && e.ControlId < ID_CHOICE_FIRST_BUTTON + count) {
                answer = e.ControlId - ID_CHOICE_FIRST_BUTTON + 1;
                answered = true;
            } else if (e.ControlId == plat::IDOK) {
                // Enter presses the default button.
                answer = defaultButton;
                answered = true;
            } else if (e.ControlId == plat::IDCANCEL) {
                leave();
            }
        } else if (e.Message == plat::WM_SYSCOMMAND && e.WParam == plat::SC_CLOSE && e.Window == dialog) {
            leave();
        } else if (!plat::IsWindow(dialog)) {
            leave();
        }
    }
    plat::EndModal(dialog);
    if (kept)
        *kept = plat::IsWindow(dialog) ? dialog : plat::Window{};
    else if (plat::IsWindow(dialog))
        plat::DestroyWindow(dialog);
    return answer;
}

}  // namespace

int AskChoice(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton, const Text& buttons,
              plat::Window* kept, const HelpOpener& openHelp) {
    return RunChoiceBox(panel, icon, text, defaultButton, buttons, kept, false, openHelp)
        .value_or(ChoiceCancelAnswer(ChoiceButtons(buttons), defaultButton));
}

std::optional<int> AskChoiceIfShown(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton,
                                    const Text& buttons, plat::Window* kept) {
    return RunChoiceBox(panel, icon, text, defaultButton, buttons, kept, false);
}

int AskButton(const PanelState& panel, plat::Icon icon, const Text& text, int defaultButton, const Text& buttons) {
    return RunChoiceBox(panel, icon, text, defaultButton, buttons, nullptr, true).value_or(kNoButton);
}

}  // namespace qv
