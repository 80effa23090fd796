// The Win32 backend's copies of the program: the record of starts that every copy shares (a named
// file mapping), each copy's named wake-up event, which lives exactly as long as the copy, and the
// waits of the hand-over, which wake on another copy's end through its process handle.
#include "platform/win32/win32_internal.h"

#include <string>

using namespace win32;

namespace win32 {

// What every copy sees of the others. Each copy writes its own slot (its number modulo the slot
// count) as it starts; a slot overwritten by a much later copy only loses the process to wait on.
struct SharedCopies {
    volatile LONG last;        // the number the latest start took
    volatile LONG settled;     // the highest number whose start has been settled
    volatile LONG panelStart;  // the highest number whose start was settled with its panel on the screen
    volatile LONG reserved;
    struct Slot {
        volatile LONG number;
        volatile LONG pid;
    } slots[64];
};

}  // namespace win32

namespace {

constexpr const wchar_t* kCopiesName = L"Local\\NETZEMO.QVBOX.Copies";
constexpr LONG kSlotCount = 64;
// A copy looks this far back and forth among the numbers; far more copies than ever start together.
constexpr std::uint32_t kMostCopies = 256;

SharedCopies* Copies() {
    return g_backend.copies;
}

// The event of the copy that took `number`: it exists while that copy runs.
std::wstring EventName(std::uint32_t number) {
    return L"Local\\NETZEMO.QVBOX.Copy." + std::to_wstring(number);
}

// Raises `value` to `to` unless it is higher already.
void RaiseTo(volatile LONG* value, LONG to) {
    for (LONG seen = *value; seen < to;) {
        const LONG before = InterlockedCompareExchange(value, to, seen);
        if (before == seen) return;
        seen = before;
    }
}

LONG Read(volatile LONG* value) {
    return InterlockedCompareExchange(value, 0, 0);
}

// The process of the copy that took `number`, opened to wait on, when its slot still names it.
HANDLE OpenCopyProcess(std::uint32_t number, DWORD access) {
    SharedCopies* c = Copies();
    if (!c) return nullptr;
    SharedCopies::Slot& slot = c->slots[number % kSlotCount];
    const LONG pid = Read(&slot.pid);
    if (static_cast<std::uint32_t>(Read(&slot.number)) != number || pid == 0) return nullptr;
    return OpenProcess(access, FALSE, static_cast<DWORD>(pid));
}

bool CopyRuns(std::uint32_t number) {
    // The event goes with the copy's last handle; a process id alone could have been given to another.
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, EventName(number).c_str());
    if (!event) return false;
    CloseHandle(event);
    HANDLE process = OpenCopyProcess(number, SYNCHRONIZE);
    if (!process) return true;
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

}  // namespace

namespace plat {

std::uint32_t TakeStartNumber() {
    if (!g_backend.copies) {
        g_backend.copiesMapping =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedCopies), kCopiesName);
        if (!g_backend.copiesMapping) return 0;
        g_backend.copies = static_cast<SharedCopies*>(
            MapViewOfFile(g_backend.copiesMapping, FILE_MAP_WRITE, 0, 0, sizeof(SharedCopies)));
        if (!g_backend.copies) return 0;
    }
    SharedCopies* c = g_backend.copies;
    const auto number = static_cast<std::uint32_t>(InterlockedIncrement(&c->last));
    g_backend.copyEvent = CreateEventW(nullptr, FALSE, FALSE, EventName(number).c_str());
    SharedCopies::Slot& slot = c->slots[number % kSlotCount];
    InterlockedExchange(&slot.pid, static_cast<LONG>(GetCurrentProcessId()));
    InterlockedExchange(&slot.number, static_cast<LONG>(number));
    return number;
}

bool CopyStarting(std::uint32_t number) {
    SharedCopies* c = Copies();
    if (!c || number == 0) return true;
    return static_cast<std::uint32_t>(Read(&c->settled)) < number && CopyRuns(number);
}

bool LaterCopyStarting(std::uint32_t number) {
    SharedCopies* c = Copies();
    if (!c || number == 0) return false;
    const auto last = static_cast<std::uint32_t>(Read(&c->last));
    if (last <= number) return false;
    const std::uint32_t from = last - number > kMostCopies ? last - kMostCopies : number;
    for (std::uint32_t n = last; n > from; --n)
        if (CopyStarting(n)) return true;
    return false;
}

void SettleStart(std::uint32_t number, bool withPanel) {
    SharedCopies* c = Copies();
    if (!c || number == 0) return;
    const auto before = static_cast<std::uint32_t>(Read(&c->settled));
    RaiseTo(&c->settled, static_cast<LONG>(number));
    if (withPanel) RaiseTo(&c->panelStart, static_cast<LONG>(number));
    // The copies that waited for this one learn it at once.
    for (std::uint32_t n = number - 1; n > before && number - n <= kMostCopies; --n) WakeCopy(n);
}

bool LaterStartSettled(std::uint32_t number, bool withPanel) {
    SharedCopies* c = Copies();
    if (!c || number == 0) return false;
    return static_cast<std::uint32_t>(Read(withPanel ? &c->panelStart : &c->settled)) > number;
}

void WakeCopy(std::uint32_t number) {
    if (number == 0) return;
    if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(number).c_str())) {
        SetEvent(event);
        CloseHandle(event);
    }
}

void WaitForCopies(std::uint32_t number, int timeoutMs, Process watched) {
    std::vector<HANDLE> handles, opened;
    if (g_backend.copyEvent) handles.push_back(g_backend.copyEvent);
    if (watched) handles.push_back(PH(watched));
    if (SharedCopies* c = Copies(); c && number != 0) {
        const auto last = static_cast<std::uint32_t>(Read(&c->last));
        for (std::uint32_t n = last; n > number && handles.size() < MAXIMUM_WAIT_OBJECTS - 1 && last - n < kMostCopies;
             --n)
            if (CopyStarting(n))
                if (HANDLE p = OpenCopyProcess(n, SYNCHRONIZE)) opened.push_back(p), handles.push_back(p);
    }
    MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.empty() ? nullptr : handles.data(),
                                timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    for (HANDLE p : opened) CloseHandle(p);
}

void AllowForegroundForCopy(std::uint32_t number) {
    HANDLE process = OpenCopyProcess(number, PROCESS_QUERY_LIMITED_INFORMATION);
    if (!process) return;
    if (const DWORD pid = GetProcessId(process)) AllowSetForegroundWindow(pid);
    CloseHandle(process);
}

}  // namespace plat
