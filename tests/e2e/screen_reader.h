// A screen reader's view of the panel from outside its process, as assistive technology has it under
// Wine 8 (whose UI Automation sees nothing): the objects read through IAccessible, their children
// walked with AccessibleChildren, their default actions done, and the WinEvents that the panel's
// process sends, heard out of context by a hook on a thread of its own.
#pragma once

#include <oleacc.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {

// What assistive technology hears of one object.
struct Heard {
    bool read = false;
    HRESULT failure = S_OK;  // why nothing could be read
    std::string name, value, description, shortcut, defaultAction;
    long role = 0, state = 0;
    bool Invisible() const { return (state & STATE_SYSTEM_INVISIBLE) != 0; }
    bool Checked() const { return (state & STATE_SYSTEM_CHECKED) != 0; }
    bool Pressed() const { return (state & STATE_SYSTEM_PRESSED) != 0; }
};
std::ostream& operator<<(std::ostream& os, const Heard& h);

// The client object of window `w`, as AccessibleObjectFromWindow gives it (null when it cannot be had,
// with the reason in *failure).
IAccessible* ObjectOf(HWND w, HRESULT* failure = nullptr);
Heard HearObject(IAccessible* object);
// What is heard of the client object of `w`.
Heard Hear(HWND w);
// The children of the client object of `w` as AccessibleChildren walks them.
std::vector<Heard> HearChildren(HWND w);
// accDoDefaultAction on the client object of `w`; E_FAIL when there is none.
HRESULT DoDefaultAction(HWND w);

// One WinEvent as heard: the event, where it came from, and what a screen reader hears then of the
// object it names. For the system's events (the foreground, a dialog's start), which name the window
// object that Wine 8 leaves mute, that is the window's client object.
struct HeardEvent {
    DWORD event = 0;
    HWND window = nullptr;
    LONG object = 0, child = 0;
    Heard heard;
    bool complete = false;  // the object has been read
};
std::string EventName(DWORD event);

// Listens to every WinEvent of one process, out of context, from its construction to its end.
class EventListener {
public:
    explicit EventListener(DWORD pid);
    ~EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    bool Listening() const { return hook_ != nullptr; }
    std::vector<HeardEvent> Events() const;
    // Forgets the events heard so far.
    void Clear();
    // Waits until an event `event` from window `w` (any window when null) has been heard; returns it.
    std::optional<HeardEvent> WaitFor(DWORD event, HWND w = nullptr, DWORD timeoutMs = kWindowTimeoutMs) const;
    // The events heard, one a line, for a failure's message.
    std::string Report() const;

private:
    static DWORD WINAPI Run(void* self);
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND w, LONG object, LONG child, DWORD, DWORD);

    DWORD pid_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    DWORD threadId_ = 0;
    HWINEVENTHOOK hook_ = nullptr;
    mutable CRITICAL_SECTION lock_;
    std::vector<HeardEvent> events_;
    unsigned generation_ = 0;  // counts the Clear calls
};

}  // namespace e2e
