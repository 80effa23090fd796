// How a command or scroll notification that one of the program's dialog-style windows receives
// becomes the event record. Both backends fill the record through these two functions, so that
// they cannot tell the same notification differently. Header-only, on platform.h's numbers alone.
#pragma once

#include "platform/platform.h"

namespace plat {

// WM_COMMAND received by `window`, from a control, a menu or an accelerator alike: the control id in
// the low word of wParam.
inline void RecordCommand(EventRecord& record, Window window, std::uintptr_t wParam, std::intptr_t lParam) {
    record.Message = WM_COMMAND;
    record.WParam = wParam;
    record.LParam = lParam;
    record.Window = window;
    record.Kind = EventKind::Command;
    record.CommandWindow = window;
    record.ControlId = static_cast<std::uint16_t>(wParam & 0xFFFF);
}

// WM_VSCROLL or WM_HSCROLL from the scroll bar whose handle is lParam. SB_THUMBTRACK, SB_ENDSCROLL
// and the other codes past SB_THUMBPOSITION leave the record alone and return false: a click on an
// arrow sends SB_LINEUP and then SB_ENDSCROLL within the same dispatch, and the step must survive.
inline bool RecordScroll(EventRecord& record, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const unsigned code = static_cast<unsigned>(wParam & 0xFFFF);
    if (code > SB_THUMBPOSITION || (message != WM_VSCROLL && message != WM_HSCROLL)) return false;
    record.Message = message;
    record.WParam = wParam;
    record.LParam = lParam;
    record.Window = Window{static_cast<std::uintptr_t>(lParam)};
    record.Kind = ScrollEventKind(message == WM_VSCROLL, code);
    record.CommandWindow = {};
    record.ControlId = 0;
    return true;
}

}  // namespace plat
