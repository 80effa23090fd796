// The minutes spinner and the minutes box: idle minutes 1..99 shown as two digits.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "platform/platform.h"

namespace qv {

// Steps the minutes for an arrow of the spinner and shows the value in the box.
void StepMinutes(plat::Window scrollBar, std::int16_t kind);
// Sets the box text to the two-digit form of the value.
void ShowMinutes(plat::Window box, int value);
// Takes over what the user typed in the box when an arrow is clicked or the box loses the focus.
void ReadMinutesBox(plat::Window box);
// The box's number when it is from 1 to 99, otherwise kNotMinutes.
inline constexpr int kNotMinutes = 999;
int ParseMinutes(plat::Window box);
// The minutes for the settings file: the box's text, or the stored minutes when there is no box.
Text MinutesBoxText();
// The Up and Down keys in the minutes box stand for the spinner's arrows (the spinner is no tab stop:
// a click on a scroll bar with a tab stop takes the focus from the box before the arrow counts): the
// event becomes the arrow's notification, of kind LineUp or LineDown from the spinner.
void TreatMinutesKeyAsArrow(plat::EventRecord& event);

}  // namespace qv
