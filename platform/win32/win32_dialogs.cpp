// The Win32 backend's common dialogs and help: the open-file dialog and WinHelp.
#include "platform/win32/win32_internal.h"

using namespace win32;

namespace plat {

// ---- common dialogs and help -------------------------------------------------------------------

std::optional<Text> GetOpenFileName(const OpenFileRequest& request) {
    // "description\0patterns\0...\0\0", up to the first empty description.
    std::wstring filter;
    for (size_t i = 0; i + 1 < request.filter.size(); i += 2) {
        if (request.filter[i].empty()) break;
        filter += Wide(request.filter[i]);
        filter += L'\0';
        filter += Wide(request.filter[i + 1]);
        filter += L'\0';
    }
    filter += L'\0';
    filter += L'\0';

    // The buffers count characters, as the system's do.
    const int size = request.bufferSize > 0 ? request.bufferSize : 1;
    std::vector<wchar_t> file(static_cast<size_t>(size), L'\0');
    std::vector<wchar_t> fileTitle(static_cast<size_t>(size), L'\0');
    const std::wstring initialDirectory = Wide(request.initialDirectory);
    const std::wstring title = Wide(request.title);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = H(request.owner);
    ofn.hInstance = Instance();
    ofn.lpstrFilter = filter.size() > 2 ? filter.c_str() : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.lpstrFileTitle = fileTitle.data();
    ofn.nMaxFileTitle = static_cast<DWORD>(size);
    ofn.lpstrInitialDir = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_HIDEREADONLY;
    // Cancel, failure and a name too long for the buffer (FNERR_BUFFERTOOSMALL) all give nothing.
    // comdlg32 is loaded on first use: linking it costs every start several MiB and milliseconds.
    using OpenFileNameFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);
    static const auto getOpenFileName = [] {
        HMODULE dll = LoadLibraryW(L"comdlg32.dll");
        return dll ? reinterpret_cast<OpenFileNameFunction>(
                         reinterpret_cast<void*>(GetProcAddress(dll, "GetOpenFileNameW")))
                   : nullptr;
    }();
    if (!getOpenFileName || !getOpenFileName(&ofn)) return std::nullopt;
    return Utf8(std::wstring(file.data()));
}

namespace {

struct HelpRequest {
    HWND owner;
    std::wstring file;
    UINT command;
};

DWORD WINAPI AskHelpProgram(LPVOID parameter) {
    auto* request = static_cast<HelpRequest*>(parameter);
    WinHelpW(request->owner, request->file.c_str(), request->command, 0);
    delete request;
    return 0;
}

// Waits until the help program has taken the request that is out, or the time is up; meanwhile it
// answers the messages that other programs send, but only when it waits at all. True when the request
// was taken (and is forgotten).
bool WaitForHelpRequest(ULONGLONG deadline) {
    const HANDLE thread = g_backend.helpRequest;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD r = left == 0 ? WaitForSingleObject(thread, 0)
                                  : MsgWaitForMultipleObjectsEx(1, &thread, left, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0) {
            CloseHandle(thread);
            g_backend.helpRequest = nullptr;
            return true;
        }
        if (r != WAIT_OBJECT_0 + 1) return false;  // the time is up: the thread ends with the program at the latest
        ServeSentMessages();
    }
}

}  // namespace

bool WinHelp(Window owner, const Text& helpFile, unsigned command, int timeoutMs) {
    // WinHelp sends its request to the help program's window and waits for the answer as long as it
    // takes, and the help program may hold it with a box of its own: it is made on a thread of its own.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    if (g_backend.helpRequest && !WaitForHelpRequest(deadline)) return false;
    auto* request = new HelpRequest{H(owner), Wide(helpFile), command};
    HANDLE thread = CreateThread(nullptr, 0, AskHelpProgram, request, 0, nullptr);
    if (!thread) {
        delete request;
        return false;
    }
    g_backend.helpRequest = thread;
    return WaitForHelpRequest(deadline);
}

}  // namespace plat
