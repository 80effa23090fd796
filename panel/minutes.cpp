// The minutes spinner and box.
#include "panel/minutes.h"

#include <algorithm>

#include "panel/controls.h"
#include "pump/message_pump.h"
#include "settings/settings.h"

namespace qv {

Text MinutesBoxText() {
    plat::Window box = PanelControl(ID_MINUTES_BOX);
    if (box) return plat::GetWindowText(box);
    return MinutesDisplay(Settings.minutesToWait);
}

void ShowMinutes(plat::Window box, int value) {
    plat::SetWindowText(box, MinutesDisplay(value));
}

void StepMinutes(plat::Window scrollBar, std::int16_t kind) {
    if (!scrollBar || scrollBar != Panel.minutesSpin) return;
    // Steps start within 1..minutesMax whatever the value holds.
    int value = std::clamp<int>(Settings.minutesToWait, 1, std::max<int>(1, Settings.minutesMax));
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

void ReadMinutesBox(plat::Window box) {
    const std::int16_t kind = CurrentEvent().Kind;
    if (kind != plat::EventKind::LineUp && kind != plat::EventKind::LineDown && plat::GetFocus() == box) return;
    const int n = ParseMinutes(box);
    if (n == kNotMinutes) {
        plat::SetFocus(box);
        return;
    }
    Settings.minutesToWait = static_cast<std::int16_t>(n);
    if (plat::GetFocus() == box) plat::SetFocus(Panel.closeButton);
}

void TreatMinutesKeyAsArrow(plat::EventRecord& event) {
    if (event.Message != plat::WM_KEYDOWN || !Panel.minutesBox || event.Window != Panel.minutesBox) return;
    if (event.WParam != plat::VK_UP && event.WParam != plat::VK_DOWN) return;
    const std::uint16_t code = event.WParam == plat::VK_UP ? plat::SB_LINEUP : plat::SB_LINEDOWN;
    event = plat::EventRecord{};
    event.Message = plat::WM_VSCROLL;
    event.WParam = code;
    event.Window = Panel.minutesSpin;
    event.Kind = plat::ScrollEventKind(true, code);
}

}  // namespace qv
