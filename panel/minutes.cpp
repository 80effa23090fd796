// The minutes spinner and box.
#include "panel/minutes.h"

#include <algorithm>

#include "panel/controls.h"
#include "pump/message_pump.h"
#include "settings/settings.h"

namespace qv {

namespace {

int NearestMinutes(int value) {
    return std::clamp<int>(value, 1, std::max<int>(1, Settings.minutesMax));
}

bool AllDigits(const Text& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Text MinutesBoxText() {
    plat::Window box = PanelControl(ID_MINUTES_BOX);
    if (box) return plat::GetWindowText(box);
    return MinutesDisplay(Settings.minutesToWait);
}

void ShowMinutes(plat::Window box, int value) {
    plat::SetWindowText(box, MinutesDisplay(value));
}

void StepMinutes(plat::Window scrollBar, plat::EventKind kind) {
    if (!scrollBar || scrollBar != Panel.minutesSpin) return;
    int value = NearestMinutes(Settings.minutesToWait);
    if (kind == plat::EventKind::LineUp) {
        if (++value > Settings.minutesMax) value = Settings.minutesMax;
    } else if (kind == plat::EventKind::LineDown) {
        if (--value <= 0) value = 1;
    }
    ShowMinutes(Panel.minutesBox, value);
    Settings.minutesToWait = static_cast<std::int16_t>(value);
}

int ParseMinutes(plat::Window box) {
    int n = ReadNumber(plat::GetWindowText(box));
    return n >= 1 && n <= 99 ? n : kNotMinutes;
}

void ReadMinutesBox(plat::Window box, bool byKey) {
    const plat::EventKind kind = CurrentEvent().Kind;
    if (kind != plat::EventKind::LineUp && kind != plat::EventKind::LineDown) return;
    const int n = ParseMinutes(box);
    if (n == kNotMinutes) {
        plat::SetFocus(box);
        return;
    }
    Settings.minutesToWait = static_cast<std::int16_t>(n);
    if (!byKey && plat::GetFocus() == box) plat::SetFocus(Panel.closeButton);
}

bool TreatMinutesKeyAsArrow(plat::EventRecord& event) {
    if (event.Message != plat::WM_KEYDOWN || !Panel.minutesBox || event.Window != Panel.minutesBox) return false;
    if (event.WParam != plat::VK_UP && event.WParam != plat::VK_DOWN) return false;
    const std::uint16_t code = event.WParam == plat::VK_UP ? plat::SB_LINEUP : plat::SB_LINEDOWN;
    event = plat::EventRecord{};
    event.Message = plat::WM_VSCROLL;
    event.WParam = code;
    event.Window = Panel.minutesSpin;
    event.Kind = plat::ScrollEventKind(true, code);
    return true;
}

void SettleMinutesBox(plat::Window box, const Text& textBefore) {
    const Text text = plat::GetWindowText(box);
    if (text == textBefore) return;
    if (AllDigits(text)) {
        // A number of minutes, or a typed 0 taken at the nearest bound and shown so.
        const int n = ReadNumber(text);
        if (n != NearestMinutes(n)) ShowMinutes(box, NearestMinutes(n));
        Settings.minutesToWait = static_cast<std::int16_t>(NearestMinutes(n));
        return;
    }
    // Emptied (or given a text that is no number): what the box held before, unless the arrows have
    // stepped the minutes since.
    if (ReadNumber(textBefore) == Settings.minutesToWait)
        plat::SetWindowText(box, textBefore);
    else
        ShowMinutes(box, NearestMinutes(Settings.minutesToWait));
}

void FollowMinutesBox(MinutesEditing& editing, bool settleNow) {
    plat::Window box = Panel.minutesBox;
    if (!box) return;
    const bool focused = plat::GetFocus() == box;
    if (focused && !editing.boxHadFocus) editing.textBefore = plat::GetWindowText(box);
    if (editing.boxHadFocus && (!focused || settleNow)) {
        SettleMinutesBox(box, editing.textBefore);
        editing.textBefore = plat::GetWindowText(box);
    }
    editing.boxHadFocus = focused;
}

}  // namespace qv
