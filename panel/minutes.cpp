// The minutes spinner and box.
#include "panel/minutes.h"

#include <algorithm>

#include "panel/controls.h"

namespace qv {

namespace {

// Keeps the stored minutes and the text of the minutes box in step. StepMinutes starts from the
// stored value and overwrites the box, so a typed number has to be stored by ReadMinutesBox before
// it. Typing that ends without an arrow is settled by FollowMinutesBox, which compares the focus
// from one call to the next and so relies on being called regularly.
int NearestMinutes(const SettingsRecord& settings, int value) {
    // std::clamp needs an upper bound no lower than the lower one, so a minutesMax below 1 counts
    // as 1.
    return std::clamp<int>(value, 1, std::max<int>(1, settings.minutesMax));
}

bool AllDigits(const Text& text) {
    // all_of is true for an empty text, hence the separate test.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Text MinutesBoxText(const PanelState& panel, const SettingsRecord& settings) {
    plat::Window box = PanelControl(panel, ID_MINUTES_BOX);
    if (box) return plat::GetWindowText(box);
    return MinutesDisplay(settings.minutesToWait);
}

void ShowMinutes(plat::Window box, int value) {
    plat::SetWindowText(box, MinutesDisplay(value));
}

void StepMinutes(const PanelState& panel, SettingsRecord& settings, plat::Window scrollBar, plat::EventKind kind) {
    // Without a panel both handles can be null and would compare equal.
    if (!scrollBar || scrollBar != panel.minutesSpin) return;
    // A stored 0 is first raised to 1, so an up arrow gives 2; at the bounds the value holds
    // instead of wrapping.
    int value = NearestMinutes(settings, settings.minutesToWait);
    if (kind == plat::EventKind::LineUp) {
        if (++value > settings.minutesMax) value = settings.minutesMax;
    } else if (kind == plat::EventKind::LineDown) {
        if (--value <= 0) value = 1;
    }
    ShowMinutes(panel.minutesBox, value);
    settings.minutesToWait = static_cast<std::int16_t>(value);
}

int ParseMinutes(plat::Window box) {
    int n = ReadNumber(plat::GetWindowText(box));
    return n >= 1 && n <= 99 ? n : kNotMinutes;
}

void ReadMinutesBox(const PanelState& panel, SettingsRecord& settings, const plat::EventRecord& event, plat::Window box,
                    bool byKey) {
    const plat::EventKind kind = event.Kind;
    if (kind != plat::EventKind::LineUp && kind != plat::EventKind::LineDown) return;
    const int n = ParseMinutes(box);
    if (n == kNotMinutes) {
        plat::SetFocus(box);
        return;
    }
    settings.minutesToWait = static_cast<std::int16_t>(n);
    if (!byKey && plat::GetFocus() == box) plat::SetFocus(panel.closeButton);
}

bool TreatMinutesKeyAsArrow(const PanelState& panel, plat::EventRecord& event) {
    if (event.Message != plat::WM_KEYDOWN || !panel.minutesBox || event.Window != panel.minutesBox) return false;
    if (event.WParam != plat::VK_UP && event.WParam != plat::VK_DOWN) return false;
    // Taken before the event is cleared, as it depends on the key in WParam.
    const std::uint16_t code = event.WParam == plat::VK_UP ? plat::SB_LINEUP : plat::SB_LINEDOWN;
    event = plat::EventRecord{};
    event.Message = plat::WM_VSCROLL;
    event.WParam = code;
    // StepMinutes ignores any scroll bar but this one.
    event.Window = panel.minutesSpin;
    event.Kind = plat::ScrollEventKind(true, code);
    return true;
}

void SettleMinutesBox(SettingsRecord& settings, plat::Window box, const Text& textBefore) {
    const Text text = plat::GetWindowText(box);
    if (text == textBefore) return;
    if (AllDigits(text)) {
        // A number of minutes, or a typed 0 taken at the nearest bound and shown so.
        const int n = ReadNumber(text);
        const int minutes = NearestMinutes(settings, n);
        // A 5 typed alone is left without its leading zero, since only a number moved to a bound
        // is rewritten.
        if (n != minutes) ShowMinutes(box, minutes);
        settings.minutesToWait = static_cast<std::int16_t>(minutes);
        return;
    }
    // Emptied (or given a text that is no number): what the box held before, unless the arrows have
    // stepped the minutes since.
    if (ReadNumber(textBefore) == settings.minutesToWait)
        plat::SetWindowText(box, textBefore);
    else
        ShowMinutes(box, NearestMinutes(settings, settings.minutesToWait));
}

void FollowMinutesBox(const PanelState& panel, SettingsRecord& settings, MinutesEditing& editing, bool settleNow) {
    plat::Window box = panel.minutesBox;
    if (!box) return;
    const bool focused = plat::GetFocus() == box;
    if (focused && !editing.boxHadFocus) editing.textBefore = plat::GetWindowText(box);
    // Tests the focus noted at the last call, so the call that first sees the focus in the box
    // settles nothing.
    if (editing.boxHadFocus && (!focused || settleNow)) {
        SettleMinutesBox(settings, box, editing.textBefore);
        // Read again because settling may have rewritten the box, and the next settling compares
        // with this text.
        editing.textBefore = plat::GetWindowText(box);
    }
    // Stays last, since both tests above need the earlier value.
    editing.boxHadFocus = focused;
}

}  // namespace qv
