// The Win32 backend's files, profiles and processes: reading and replacing files, the profile
// functions, starting and watching programs, and the start-up lock.
#include "platform/win32/win32_internal.h"

#include <winternl.h>

using namespace win32;

namespace {

constexpr const wchar_t* kStartupLockName = L"Local\\NETZEMO.QVBOX.Startup";

// Windows 3.x system flags that the program may ask about; only the NT flag is read.
constexpr std::uint32_t kWfPmode = 0x0001, kWfCpu486 = 0x0008, kWfEnhanced = 0x0020, kWf80x87 = 0x0400,
                        kWfWinNT = 0x4000;

// Why the last file operation that failed did so, from the system's error.
plat::FileError g_fileError = plat::FileError::None;

plat::FileError FileErrorOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return plat::FileError::Missing;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return plat::FileError::InUse;
        case ERROR_WRITE_PROTECT: return plat::FileError::ReadOnly;
        case ERROR_ACCESS_DENIED: return plat::FileError::NoAccess;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return plat::FileError::DiskFull;
        // Codes that are not listed still count as a failure: Other is an error without a known
        // reason, not the absence of one.
        default: return plat::FileError::Other;
    }
}

// Records the system's error for the operation that just failed; returns false.
bool Failed() {
    // Call this straight after the failing API call, because another call in between may overwrite
    // the thread's last error. Functions that have more to do first save the code and use
    // FileErrorOf themselves.
    g_fileError = FileErrorOf(GetLastError());
    return false;
}

// The path of the file open as `f`, after every link, in its usual form: "\\?\C:\..." for a drive
// becomes "C:\...", "\\?\UNC\server\..." for a share "\\server\..."; empty when it is neither.
plat::Text FinalPathOf(HANDLE f) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD n = GetFinalPathNameByHandleW(f, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(f, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
    }
    if (n == 0 || n >= buffer.size()) return {};
    const plat::Text final = Utf8(buffer.data(), static_cast<int>(n));
    if (final.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + final.substr(8);
    if (final.rfind("\\\\?\\", 0) == 0 && final.size() > 6 && final[5] == ':') return final.substr(4);
    return {};
}

}  // namespace

namespace plat {

// ---- files -------------------------------------------------------------------------------------

bool FileExists(const Text& path) {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadWholeFile(const Text& path) {
    HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(f, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(f);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(f, buffer, sizeof buffer, &n, nullptr)) {
            CloseHandle(f);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    CloseHandle(f);
    return bytes;
}

FileRead ReadFileChecked(const Text& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return {
            error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::Missing : ReadStatus::Failed,
            {}};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {ReadStatus::Missing, {}};
    HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {ReadStatus::Missing, {}};
        const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        return {busy ? ReadStatus::Busy : ReadStatus::Failed, {}};
    }
    FileRead result{ReadStatus::Read, {}};
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(f, buffer, sizeof buffer, &n, nullptr)) {
            const DWORD error = GetLastError();
            result = {error == ERROR_LOCK_VIOLATION ? ReadStatus::Busy : ReadStatus::Failed, {}};
            break;
        }
        if (n == 0) break;
        result.bytes.append(buffer, n);
    }
    CloseHandle(f);
    return result;
}

FileHandle CreateFileForWriting(const Text& path) {
    HANDLE f =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        Failed();
        return {};
    }
    return FileHandle{reinterpret_cast<std::uintptr_t>(f)};
}

FileHandle CreateNewFileForWriting(const Text& path, bool* nameTaken) {
    HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD error = f == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (nameTaken) *nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    if (f == INVALID_HANDLE_VALUE) {
        g_fileError = FileErrorOf(error);
        return {};
    }
    return FileHandle{reinterpret_cast<std::uintptr_t>(f)};
}

bool WriteFileBytes(FileHandle f, const std::string& bytes) {
    if (!f) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // Pieces of at most 1 MiB keep the length within a DWORD whatever the string's size:
        // 2,621,440 bytes go out as 1,048,576 twice and then 524,288. An empty string skips the
        // loop and succeeds.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(FH(f), bytes.data() + done, chunk, &written, nullptr)) return Failed();
        // A write that succeeds but takes nothing would repeat this loop for ever, so it is
        // reported as a full disk.
        if (written == 0) {
            g_fileError = FileError::DiskFull;
            return false;
        }
        done += written;
    }
    return true;
}

bool FlushFile(FileHandle f) {
    return f && (FlushFileBuffers(FH(f)) != FALSE || Failed());
}

// A file from CreateFileForWriting has to be closed before ReplaceFileWith moves it, since its
// handle shares nothing and the move would meet a sharing violation. An empty handle gives false
// and leaves the recorded error as it was.
bool CloseFile(FileHandle f) {
    return f && (CloseHandle(FH(f)) != FALSE || Failed());
}

ReplaceResult ReplaceFileWith(const Text& from, const Text& to) {
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ReplaceResult::Replaced;
    const DWORD error = GetLastError();
    g_fileError = FileErrorOf(error);
    if (error == ERROR_SHARING_VIOLATION) return ReplaceResult::Busy;
    if (error != ERROR_ACCESS_DENIED) return ReplaceResult::Failed;
    // Under Wine a target that another program holds open refuses the move with "access denied", as a
    // target the user may not replace does: asking for the right to delete it tells them apart.
    HANDLE probe = CreateFileW(Wide(to).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const DWORD probeError = probe == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    if (probeError != ERROR_SHARING_VIOLATION && probeError != ERROR_LOCK_VIOLATION) return ReplaceResult::Failed;
    g_fileError = FileError::InUse;
    return ReplaceResult::Busy;
}

// Meaningful only just after a function that records its errors has failed: a success does not
// reset it, and ReadWholeFile, ReadFileChecked and DeleteFile never set it.
FileError LastFileError() {
    return g_fileError;
}

bool IsReadOnlyFile(const Text& path) {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

NameResult GiveFileNewName(const Text& from, const Text& to) {
    // Measured under Wine: a link to a missing file counts as a taken name here ("already exists").
    if (CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return NameResult::Given;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return NameResult::Taken;
    g_fileError = FileErrorOf(error);
    return NameResult::Failed;
}

std::optional<Text> MissingLinkTarget(const Text& path) {
    // A name that reads as no file but that a new file cannot take is a link to nothing (measured
    // under Wine: "file not found", then "file exists" for CREATE_NEW, which does not follow links).
    if (GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    HANDLE probe = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {  // it was a free name after all: leave nothing behind
        CloseHandle(probe);
        DeleteFileW(Wide(path).c_str());
        return std::nullopt;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    // Wine cannot read where a link that leads nowhere points. Opening it to create follows it and
    // makes the file, which tells its path: shared for deletion only, so that no other program opens
    // the empty file, and deleted on close, so that it goes again even when this program is ended
    // meanwhile.
    HANDLE f = CreateFileW(Wide(path).c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        Failed();
        return std::nullopt;
    }
    const Text target = FinalPathOf(f);
    CloseHandle(f);
    if (target.empty()) return std::nullopt;
    return target;
}

void SleepMs(int ms) {
    Sleep(static_cast<DWORD>(ms));
}

bool DeleteFile(const Text& path) {
    return DeleteFileW(Wide(path).c_str()) != FALSE;
}

Text ResolveFileLinks(const Text& path) {
    HANDLE f = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (f == INVALID_HANDLE_VALUE) return path;
    const Text final = FinalPathOf(f);
    CloseHandle(f);
    return final.empty() ? path : final;
}

std::optional<Text> SearchForFile(const Text& name) {
    if (name.empty()) return std::nullopt;
    // Without a path of its own, SearchPath looks in the running program's directory first.
    const std::wstring wide = Wide(name);
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    for (;;) {
        wchar_t* filePart = nullptr;
        const DWORD n =
            SearchPathW(nullptr, wide.c_str(), nullptr, static_cast<DWORD>(buffer.size()), buffer.data(), &filePart);
        if (n == 0) return std::nullopt;
        if (n < buffer.size()) return Utf8(buffer.data(), static_cast<int>(n));
        buffer.assign(static_cast<size_t>(n) + 1, L'\0');
    }
}

std::optional<Text> GetShortPathName(const Text& path) {
    const std::wstring wide = Wide(path);
    const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const DWORD n = GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size()) return std::nullopt;
    return Utf8(buffer.data(), static_cast<int>(n));
}

// ---- text in the ANSI code page ----------------------------------------------------------------

std::optional<Text> TextFromAnsi(const std::string& bytes) {
    if (bytes.empty()) return Text{};
    const int length = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), n);
    return Utf8(wide);
}

std::optional<std::string> AnsiFromText(const Text& text) {
    if (text.empty()) return std::string{};
    const std::wstring wide = Wide(text);
    const int length = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &lost);
    if (n <= 0 || lost) return std::nullopt;
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data(), n, nullptr, &lost);
    if (lost) return std::nullopt;
    return out;
}

std::size_t AnsiCharacterLength(const std::string& bytes, std::size_t at) {
    return IsDBCSLeadByte(static_cast<BYTE>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
}

namespace {

Text MapCase(const Text& text, DWORD(WINAPI* map)(LPWSTR, DWORD)) {
    std::wstring wide = Wide(text);
    if (wide.empty()) return text;
    map(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

}  // namespace

Text LowerCaseText(const Text& text) {
    return MapCase(text, CharLowerBuffW);
}

Text UpperCaseText(const Text& text) {
    return MapCase(text, CharUpperBuffW);
}

Text GetWindowsDirectory() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const UINT n = GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return Utf8(buffer.data(), static_cast<int>(n));
        buffer.resize(static_cast<size_t>(n) + 1);  // n is the size needed, terminator included
    }
}

bool SetCurrentDrive(char letter) {
    const wchar_t drive[3] = {static_cast<wchar_t>(static_cast<unsigned char>(letter)), L':', L'\0'};
    return SetCurrentDirectoryW(drive) != FALSE;
}

bool SetCurrentDirectory(const Text& path) {
    return SetCurrentDirectoryW(Wide(path).c_str()) != FALSE;
}

// ---- profiles ----------------------------------------------------------------------------------

Text GetProfileString(const Text& file, const Text& section, const Text& key, const Text& defaultValue,
                      int bufferSize) {
    if (bufferSize <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(bufferSize), L'\0');
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(defaultValue).c_str(),
                                             buffer.data(), static_cast<DWORD>(bufferSize), Wide(file).c_str());
    return Utf8(buffer.data(), static_cast<int>(std::min<size_t>(n, static_cast<size_t>(bufferSize))));
}

bool WriteProfileString(const Text& file, const Text& section, const Text& key, const Text& value) {
    return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                      Wide(file).c_str()) != FALSE;
}

// ---- system ------------------------------------------------------------------------------------

std::uint32_t GetWinFlags() {
    std::uint32_t flags = kWfPmode | kWfCpu486 | kWfEnhanced | kWf80x87;
    bool nt;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version))
        nt = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    else
        nt = (GetVersion() & 0x80000000u) == 0;
    if (nt) flags |= kWfWinNT;
    return flags;
}

Process StartProgram(const Text& program, const Text& commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    const std::wstring application = Wide(program);
    if (!qvwin::StartProcessAgainIfLost(program.empty() ? nullptr : application.c_str(), Wide(commandLine), nullptr, 0,
                                        si, pi))
        return {};
    CloseHandle(pi.hThread);
    return Process{reinterpret_cast<std::uintptr_t>(pi.hProcess)};
}

bool ProcessHasEnded(Process p) {
    // A timeout of 0 only looks and never blocks. No process counts as ended; a wait that fails
    // counts as still running.
    return !p || WaitForSingleObject(PH(p), 0) == WAIT_OBJECT_0;
}

namespace {

// Carries the question into EnumWindows and the answer out, through the callback's LPARAM.
struct WindowOfProcess {
    DWORD pid;
    bool found;
};

BOOL CALLBACK NoteWindowOfProcess(HWND w, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowOfProcess*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != search->pid) return TRUE;
    search->found = true;
    // Returning FALSE stops the enumeration, which makes EnumWindows itself return FALSE too; the
    // caller therefore reads `found` and not that result.
    return FALSE;
}

}  // namespace

bool ProgramStarting(const Text& fileName) {
    // The process list in one question to the system: a Toolhelp snapshot costs a file mapping on
    // top, and under Wine five times the time, on every start while the saver is off.
    std::vector<char> list(64 * 1024);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status =
            NtQuerySystemInformation(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &needed);
        if (status == static_cast<NTSTATUS>(0xC0000004L) && list.size() < (64u << 20)) {  // too small
            list.resize(std::max<size_t>(list.size() * 2, needed + 4096));
            continue;
        }
        if (status < 0) return false;
        break;
    }
    std::vector<DWORD> pids;
    const std::wstring name = Wide(fileName);
    for (size_t at = 0;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(list.data() + at);
        const DWORD pid = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p->UniqueProcessId));
        const std::wstring image = p->ImageName.Buffer
                                       ? std::wstring(p->ImageName.Buffer, p->ImageName.Length / sizeof(WCHAR))
                                       : std::wstring();
        if (pid != GetCurrentProcessId() && lstrcmpiW(image.c_str(), name.c_str()) == 0) pids.push_back(pid);
        if (!p->NextEntryOffset) break;
        at += p->NextEntryOffset;
    }
    for (DWORD pid : pids) {
        WindowOfProcess search{pid, false};
        EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), NoteWindowOfProcess,
                           reinterpret_cast<LPARAM>(&search));
        if (!search.found) return true;
    }
    return false;
}

Process OpenWindowProcess(Window w) {
    DWORD pid = 0;
    if (!w || !GetWindowThreadProcessId(H(w), &pid) || !pid) return {};
    // SYNCHRONIZE is the right to wait on the process, which ProcessHasEnded needs. The caller
    // closes the handle with CloseProcess.
    return Process{reinterpret_cast<std::uintptr_t>(OpenProcess(SYNCHRONIZE, FALSE, pid))};
}

bool WaitForProcessIdle(Process p, int timeoutMs) {
    if (!p) return true;
    // WAIT_FAILED covers a program that has ended or has no message queue: nothing to wait for.
    return WaitForInputIdle(PH(p), timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs)) != WAIT_TIMEOUT;
}

void CloseProcess(Process p) {
    if (p) CloseHandle(PH(p));
}

bool AcquireStartupLock(int timeoutMs) {
    if (!g_backend.startupLock) g_backend.startupLock = CreateMutexW(nullptr, FALSE, kStartupLockName);
    if (!g_backend.startupLock) return false;
    // Waits for the lock while still answering messages that other programs send us (a broadcast
    // SendMessage would otherwise hang on us); posted messages stay queued for the program.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &g_backend.startupLock, left, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) return true;
        if (r == WAIT_OBJECT_0 + 1) {
            ServeSentMessages();
            continue;
        }
        return false;  // timed out or failed
    }
}

void ReleaseStartupLock() {
    // Must run on the thread that acquired the lock, once for each successful AcquireStartupLock,
    // since a mutex counts repeated acquisitions by its owner. The handle stays open for the next
    // one.
    if (g_backend.startupLock) ReleaseMutex(g_backend.startupLock);
}

}  // namespace plat
