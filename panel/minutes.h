// The minutes spinner and the minutes box: idle minutes 1..99 shown as two digits.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "panel/panel_state.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace qv {

// Steps the minutes for an arrow of the spinner and shows the value in the box. A value outside
// 1..99 (as read from the file) is stepped from the nearest bound.
void StepMinutes(const PanelState& panel, SettingsRecord& settings, plat::Window scrollBar, plat::EventKind kind);
// Sets the box text to the two-digit form of the value.
void ShowMinutes(plat::Window box, int value);
// Takes over what the person typed in the box when `event` is an arrow (or the Up or Down key) that
// steps the minutes: a number from 1 to 99 becomes the minutes, and after a click on an arrow the
// focus moves on to Close (`byKey` keeps it in the box); anything else gives the focus back to the box.
void ReadMinutesBox(const PanelState& panel, SettingsRecord& settings, const plat::EventRecord& event, plat::Window box,
                    bool byKey);
// The box's number when it is from 1 to 99, otherwise kNotMinutes.
inline constexpr int kNotMinutes = 999;
int ParseMinutes(plat::Window box);
// The minutes for the settings file: the box's text, or the stored minutes when there is no box.
Text MinutesBoxText(const PanelState& panel, const SettingsRecord& settings);
// The Up and Down keys in the minutes box stand for the spinner's arrows (the spinner is no tab stop:
// a click on a scroll bar with a tab stop takes the focus from the box before the arrow counts): the
// event becomes the arrow's notification, of kind LineUp or LineDown from the spinner. Returns whether
// it did.
bool TreatMinutesKeyAsArrow(const PanelState& panel, plat::EventRecord& event);

// The person's editing of the minutes box, followed from one event to the next.
struct MinutesEditing {
    bool boxHadFocus = false;
    Text textBefore;  // the box text when it got the focus, or when its typing was last settled
};
// Notes the focus coming into the box, and settles what was typed there when the focus leaves it or
// `settleNow` (a command or a close request comes while the box has the focus).
void FollowMinutesBox(const PanelState& panel, SettingsRecord& settings, MinutesEditing& editing, bool settleNow);
// What the person typed is a number from 1 to 99: the box takes digits only, two of them; a typed 0
// becomes 01, and an emptied box shows again what it held before. A text the person did not change
// stays as it is, whatever it holds.
void SettleMinutesBox(SettingsRecord& settings, plat::Window box, const Text& textBefore);

}  // namespace qv
