// A screen reader's view of the panel: IAccessible from outside the process, WinEvents out of context.
#include "tests/e2e/screen_reader.h"

#include <map>
#include <sstream>

namespace e2e {

namespace {

// Spelled out: mingw-w64's import library gives IID_IAccessible the wrong bytes.
const GUID kIID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Frees the BSTR after converting it, so the caller must neither use nor free it again; null gives
// an empty string. The length comes from SysStringLen, not from a terminator, so characters after
// an embedded null are kept. The first conversion only measures, the second writes.
std::string FromBstr(BSTR b) {
    if (!b) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(SysStringLen(b)), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(SysStringLen(b)), s.data(), n, nullptr, nullptr);
    SysFreeString(b);
    return s;
}

// CHILDID_SELF in a VT_I4 addresses the object itself instead of one of its simple child elements.
VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The one listener whose hook runs now (the hook's call-back has no place for its own data).
EventListener* g_listener = nullptr;

}  // namespace

// std::hex sticks to the stream, so both ways out restore std::dec; otherwise the object and child
// ids that EventListener::Report prints next would come out in hexadecimal.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    if (!h.read) return os << "(nothing could be read: 0x" << std::hex << h.failure << std::dec << ")";
    return os << "name " << Quoted(h.name) << ", role " << h.role << ", value " << Quoted(h.value) << ", description "
              << Quoted(h.description) << ", shortcut " << Quoted(h.shortcut) << ", default action "
              << Quoted(h.defaultAction) << ", state 0x" << std::hex << h.state << std::dec;
}

// The caller owns the returned reference and must Release it. *failure is written on success too,
// and a null window gives E_HANDLE without asking the system.
IAccessible* ObjectOf(HWND w, HRESULT* failure) {
    IAccessible* object = nullptr;
    const HRESULT hr =
        w ? AccessibleObjectFromWindow(w, OBJID_CLIENT, kIID_IAccessible, reinterpret_cast<void**>(&object)) : E_HANDLE;
    if (failure) *failure = hr;
    return SUCCEEDED(hr) ? object : nullptr;
}

// Borrows the object; the caller still releases it. A property that the object refuses keeps its
// default, so `read` means that there was an object to ask, not that each property was answered.
Heard HearObject(IAccessible* object) {
    Heard h;
    if (!object) return h;
    const VARIANT self = Self();
    BSTR b = nullptr;
    if (SUCCEEDED(object->get_accName(self, &b))) h.name = FromBstr(b);
    // FromBstr has freed the previous string. Starting from null also covers S_FALSE, which passes
    // SUCCEEDED without giving a text and so ends as an empty string.
    b = nullptr;
    if (SUCCEEDED(object->get_accValue(self, &b))) h.value = FromBstr(b);
    b = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &b))) h.description = FromBstr(b);
    b = nullptr;
    if (SUCCEEDED(object->get_accKeyboardShortcut(self, &b))) h.shortcut = FromBstr(b);
    b = nullptr;
    if (SUCCEEDED(object->get_accDefaultAction(self, &b))) h.defaultAction = FromBstr(b);
    VARIANT v;
    VariantInit(&v);
    // A role may also come as a string; only a numeric one is taken, otherwise role stays 0.
    // VariantClear then frees whatever came and empties `v` for the state.
    if (SUCCEEDED(object->get_accRole(self, &v)) && v.vt == VT_I4) h.role = v.lVal;
    VariantClear(&v);
    if (SUCCEEDED(object->get_accState(self, &v)) && v.vt == VT_I4) h.state = v.lVal;
    VariantClear(&v);
    h.read = true;
    return h;
}

Heard Hear(HWND w) {
    HRESULT failure = S_OK;
    IAccessible* object = ObjectOf(w, &failure);
    Heard h = HearObject(object);
    if (!object) h.failure = failure;
    if (object) object->Release();
    return h;
}

std::vector<Heard> HearChildren(HWND w) {
    std::vector<Heard> heard;
    IAccessible* object = ObjectOf(w);
    if (!object) return heard;
    LONG count = 0;
    if (SUCCEEDED(object->get_accChildCount(&count)) && count > 0) {
        std::vector<VARIANT> children(static_cast<size_t>(count));
        LONG got = 0;
        // AccessibleChildren may deliver fewer than `count` and still succeed, so only the first
        // `got` entries are walked.
        if (SUCCEEDED(AccessibleChildren(object, 0, count, children.data(), &got))) {
            for (LONG i = 0; i < got; ++i) {
                VARIANT& c = children[static_cast<size_t>(i)];
                IAccessible* child = nullptr;
                if (c.vt == VT_DISPATCH && c.pdispVal)
                    c.pdispVal->QueryInterface(kIID_IAccessible, reinterpret_cast<void**>(&child));
                // A child that is a simple element, or has no IAccessible, is heard as null: it
                // adds an entry with read false, so the positions still match the walk.
                heard.push_back(HearObject(child));
                if (child) child->Release();
                VariantClear(&c);
            }
        }
    }
    object->Release();
    return heard;
}

HRESULT DoDefaultAction(HWND w) {
    IAccessible* object = ObjectOf(w);
    if (!object) return E_FAIL;
    const HRESULT hr = object->accDoDefaultAction(Self());
    object->Release();
    return hr;
}

// An event outside the table is given by number, as EVENT_OBJECT_SELECTION is: "event 0x8006".
std::string EventName(DWORD event) {
    static const std::map<DWORD, const char*> names = {
        {EVENT_SYSTEM_FOREGROUND, "foreground"},
        {EVENT_SYSTEM_DIALOGSTART, "dialog start"},
        {EVENT_SYSTEM_DIALOGEND, "dialog end"},
        {EVENT_OBJECT_CREATE, "create"},
        {EVENT_OBJECT_DESTROY, "destroy"},
        {EVENT_OBJECT_SHOW, "show"},
        {EVENT_OBJECT_HIDE, "hide"},
        {EVENT_OBJECT_REORDER, "reorder"},
        {EVENT_OBJECT_FOCUS, "focus"},
        {EVENT_OBJECT_STATECHANGE, "state change"},
        {EVENT_OBJECT_LOCATIONCHANGE, "location"},
        {EVENT_OBJECT_NAMECHANGE, "name change"},
        {EVENT_OBJECT_DESCRIPTIONCHANGE, "description change"},
        {EVENT_OBJECT_VALUECHANGE, "value change"},
    };
    auto it = names.find(event);
    if (it != names.end()) return it->second;
    std::ostringstream os;
    os << "event 0x" << std::hex << event;
    return os.str();
}

// Returns once the thread has tried to set its hook, or after the time-out, so that what a test
// triggers next is heard. Listening() tells whether the hook was set.
EventListener::EventListener(DWORD pid) : pid_(pid) {
    InitializeCriticalSection(&lock_);
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, &threadId_);
    if (thread_) WaitForSingleObject(ready_, kWindowTimeoutMs);
}

EventListener::~EventListener() {
    if (thread_) {
        // WM_QUIT makes GetMessageA return 0, which ends the loop in Run; the thread then removes
        // its own hook. The wait comes before the lock is deleted because OnEvent uses that lock.
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, kWindowTimeoutMs);
        CloseHandle(thread_);
    }
    if (ready_) CloseHandle(ready_);
    DeleteCriticalSection(&lock_);
}

// Out-of-context events are delivered through the message loop of the thread that set the hook, so
// setting it, pumping messages and unhooking all happen here. COM is initialised for this thread
// because OnEvent reads the objects on it.
DWORD WINAPI EventListener::Run(void* self) {
    auto* listener = static_cast<EventListener*>(self);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    // Set before the hook, since OnEvent drops what arrives while there is no listener.
    g_listener = listener;
    listener->hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, listener->pid_, 0, WINEVENT_OUTOFCONTEXT);
    // Signalled even when the hook failed, so the constructor need not sit out its time-out.
    SetEvent(listener->ready_);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    if (listener->hook_) UnhookWinEvent(listener->hook_);
    g_listener = nullptr;
    CoUninitialize();
    return 0;
}

void CALLBACK EventListener::OnEvent(HWINEVENTHOOK, DWORD event, HWND w, LONG object, LONG child, DWORD, DWORD) {
    EventListener* listener = g_listener;
    if (!listener) return;
    // Noted first: reading the object below lets further events in, which keep their order after it.
    EnterCriticalSection(&listener->lock_);
    const size_t at = listener->events_.size();
    // Remembered with the index because Clear may run during the read: an event noted at index 3
    // must not write its result into a different event that has index 3 afterwards.
    const unsigned generation = listener->generation_;
    listener->events_.push_back({event, w, object, child, {}});
    LeaveCriticalSection(&listener->lock_);
    // The read fills a local copy with the lock released, so Events and Clear on the test's thread
    // need not wait for the panel's answer.
    HeardEvent e{event, w, object, child, {}};
    // What a reader asks on hearing it: the object the event names, or for the system's events the
    // window's client object (Wine's window object answers nothing).
    if (w && (object == OBJID_CLIENT || object == OBJID_WINDOW)) {
        IAccessible* heard = nullptr;
        VARIANT childId;
        VariantInit(&childId);
        if (object == OBJID_CLIENT && child == CHILDID_SELF) {
            e.heard = Hear(w);
        } else if (object == OBJID_WINDOW && IsWindow(w)) {
            e.heard = Hear(w);
        } else if (SUCCEEDED(AccessibleObjectFromEvent(w, static_cast<DWORD>(object), static_cast<DWORD>(child), &heard,
                                                       &childId)) &&
                   heard) {
            e.heard = HearObject(heard);
            heard->Release();
        }
    }
    EnterCriticalSection(&listener->lock_);
    if (generation == listener->generation_ && at < listener->events_.size()) {
        listener->events_[at].heard = e.heard;
        // Set even when nothing could be read, or when the event names no window, so WaitFor can
        // still return it; heard.read tells the difference.
        listener->events_[at].complete = true;
    }
    LeaveCriticalSection(&listener->lock_);
}

std::vector<HeardEvent> EventListener::Events() const {
    EnterCriticalSection(&lock_);
    std::vector<HeardEvent> copy = events_;
    LeaveCriticalSection(&lock_);
    return copy;
}

void EventListener::Clear() {
    EnterCriticalSection(&lock_);
    events_.clear();
    ++generation_;
    LeaveCriticalSection(&lock_);
}

// Returns the earliest match since the last Clear, including events heard before this call; call
// Clear before the action whose event is wanted. Events still being read are passed over, and a
// time-out gives nullopt.
std::optional<HeardEvent> EventListener::WaitFor(DWORD event, HWND w, DWORD timeoutMs) const {
    std::optional<HeardEvent> found;
    WaitUntil(
        [&] {
            for (const HeardEvent& e : Events())
                if (e.complete && e.event == event && (!w || e.window == w)) {
                    found = e;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// Includes events whose read is unfinished; they show as "(nothing could be read: 0x0)".
std::string EventListener::Report() const {
    std::ostringstream os;
    const std::vector<HeardEvent> events = Events();
    if (events.empty()) os << "  (no events)\n";
    for (const HeardEvent& e : events) {
        // Zeroed first, so a window that is already gone prints an empty class name.
        char window[64] = {};
        GetClassNameA(e.window, window, sizeof window);
        os << "  " << EventName(e.event) << " on " << e.window << " (" << window << ") object " << e.object << " child "
           << e.child << ": " << e.heard << "\n";
    }
    return os.str();
}

}  // namespace e2e
