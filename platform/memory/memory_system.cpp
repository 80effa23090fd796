// The in-memory backend's files, profiles and processes: plain tables, with the faults a test asks for.
#include <iconv.h>
#include <stdint.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "platform/memory/memory_internal.h"

namespace memplat {
namespace {

// Where the links from `path` lead, followed to their end, whether a file is there or not.
Text LinkEnd(const Text& path) {
    Text at = path;
    for (int hops = 0; hops < 32; ++hops) {  // a loop of links ends somewhere
        auto it = S().links.find(Upper(at));
        if (it == S().links.end()) return at;
        at = it->second;
    }
    return path;
}

// Profile files without a directory live in the Windows directory, as on Windows.
Text ProfilePath(const Text& file) {
    if (file.find('\\') != Text::npos) return file;
    return S().windowsDirectory + "\\" + file;
}

// The text in the ANSI code page, as the profile functions write a file: "?" for each character that
// the code page cannot hold.
std::string AnsiOrQuestionMarks(const Text& text) {
    if (std::optional<std::string> whole = plat::AnsiFromText(text)) return *whole;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // The bytes of one UTF-8 character: its lead byte and the continuation bytes after it.
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out += plat::AnsiFromText(text.substr(i, n)).value_or("?");
        i += n;
    }
    return out;
}

// The profile functions drop blanks, tabs, VT, FF, CR and 0x1A around keys and values (measured under Wine).
Text Trim(const Text& s) {
    constexpr const char* kDropped = " \t\v\f\r\x1A";
    size_t b = s.find_first_not_of(kDropped);
    if (b == Text::npos) return "";
    size_t e = s.find_last_not_of(kDropped);
    return s.substr(b, e - b + 1);
}

// Splits into lines without their line ends.
std::vector<Text> Lines(const std::string& bytes) {
    std::vector<Text> out;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        Text line = bytes.substr(start, nl == Text::npos ? Text::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        if (nl == Text::npos) break;
        start = nl + 1;
    }
    return out;
}

bool IsSection(const Text& line, const Text& section) {
    Text t = Trim(line);
    return t.size() >= 2 && t.front() == '[' && Upper(Trim(t.substr(1, t.find(']') - 1))) == Upper(section);
}

// WIN.INI's [windows] section lives in the registry under Wine: its values read back exactly as
// written, without trimming or unquoting.
bool IsRegistrySection(const Text& file, const Text& section) {
    return Upper(file) == "WIN.INI" && Upper(Trim(section)) == "WINDOWS";
}

// A value copied into a buffer of `bufferSize` as the profile functions copy it: one between matching
// quotes (" or ') loses them, and when it fills the buffer the closing quote's place costs one more
// character.
Text CopyProfileValue(const Text& value, int bufferSize, bool unquote) {
    if (bufferSize <= 0) return "";
    const bool quoted = unquote && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    const Text rest = quoted ? value.substr(1) : value;
    Text out = rest.substr(0, std::min(rest.size(), static_cast<size_t>(bufferSize - 1)));
    if (quoted && static_cast<size_t>(bufferSize) >= rest.size() && !out.empty()) out.pop_back();
    return out;
}

// Whether one of the program's write handles holds the file (opened without sharing).
bool HeldOpen(const Text& path) {
    for (const auto& [h, open] : S().openFiles)
        if (open.first == Upper(path)) return true;
    return false;
}

// Whether the file may not be written, moved or deleted now: a write handle holds it, or another
// program reads it (sharing reads only).
bool Locked(const Text& path) {
    return HeldOpen(path) || S().readElsewhere.count(Upper(path)) != 0;
}

// The system's reason for each fault: a create refused, a write or flush on a full disk, a replace
// onto a target held open.
plat::FileError FaultError(FileFault f) {
    switch (f) {
        case FileFault::Create: return plat::FileError::NoAccess;
        case FileFault::Write:
        case FileFault::Flush: return plat::FileError::DiskFull;
        case FileFault::Busy: return plat::FileError::InUse;
        default: return plat::FileError::Other;
    }
}

bool Strikes(FileFault f) {
    if (S().fault != f || S().faultCount == 0) return false;
    if (S().faultCount > 0) --S().faultCount;
    S().lastFileError = FaultError(f);
    return true;
}

}  // namespace
}  // namespace memplat

namespace plat {

using memplat::FakeWindow;
using memplat::Find;
using memplat::Name;
using memplat::S;

bool FileExists(const Text& path) {
    return S().files.count(memplat::Upper(path)) != 0;
}

std::optional<std::string> ReadWholeFile(const Text& path) {
    memplat::Log("ReadFile " + path);
    if (memplat::HeldOpen(path)) return std::nullopt;  // the write handle shares nothing
    return memplat::File(path);
}

FileRead ReadFileChecked(const Text& path) {
    memplat::Log("ReadFile " + path);
    const Text upper = memplat::Upper(path);
    auto held = S().heldOpenUntilMs.find(upper);
    if (held != S().heldOpenUntilMs.end() && S().clockMs < held->second && S().files.count(upper))
        return {ReadStatus::Busy, {}};
    if (auto bytes = memplat::File(path)) return {ReadStatus::Read, *bytes};
    return {ReadStatus::Missing, {}};
}

FileHandle CreateFileForWriting(const Text& path) {
    memplat::Log("CreateFile " + path);
    if (memplat::Strikes(memplat::FileFault::Create)) return {};
    if (memplat::Locked(path)) {
        S().lastFileError = FileError::InUse;
        return {};
    }
    // As on the real system, a link is followed: the file it points to is emptied, or made.
    const Text upper = memplat::Upper(memplat::LinkEnd(path));
    FileHandle f{S().nextFile++};
    S().openFiles[f.value] = {upper, ""};
    S().files[upper] = "";
    return f;
}

FileHandle CreateNewFileForWriting(const Text& path, bool* nameTaken) {
    memplat::Log("CreateFile " + path);  // as CreateFileForWriting: the log names what is created
    const Text upper = memplat::Upper(path);
    const bool taken = S().files.count(upper) || S().links.count(upper);
    if (nameTaken) *nameTaken = taken;
    if (taken || memplat::Strikes(memplat::FileFault::Create)) return {};
    FileHandle f{S().nextFile++};
    S().openFiles[f.value] = {upper, ""};
    S().files[upper] = "";
    return f;
}

bool WriteFileBytes(FileHandle f, const std::string& bytes) {
    auto it = S().openFiles.find(f.value);
    if (it == S().openFiles.end()) return false;
    ++S().writeCalls;
    if (memplat::Strikes(memplat::FileFault::Write)) {
        // A write that stops part-way, as on a full disk.
        S().files[it->second.first] += bytes.substr(0, bytes.size() / 2);
        return false;
    }
    S().files[it->second.first] += bytes;
    return true;
}

bool FlushFile(FileHandle f) {
    if (!S().openFiles.count(f.value)) return false;
    return !memplat::Strikes(memplat::FileFault::Flush);
}

bool CloseFile(FileHandle f) {
    memplat::Log("CloseFile");
    bool ok = S().openFiles.erase(f.value) != 0;
    return ok && !memplat::Strikes(memplat::FileFault::Close);
}

ReplaceResult ReplaceFileWith(const Text& from, const Text& to) {
    memplat::Log("ReplaceFile " + from + " -> " + to);
    if (auto link = S().links.find(memplat::Upper(from)); link != S().links.end()) {
        // The link itself moves over the target.
        S().files.erase(memplat::Upper(to));
        S().links[memplat::Upper(to)] = link->second;
        S().links.erase(link);
        return ReplaceResult::Replaced;
    }
    auto it = S().files.find(memplat::Upper(from));
    if (it == S().files.end() || memplat::Strikes(memplat::FileFault::Replace)) {
        S().lastFileError = FileError::Other;
        return ReplaceResult::Failed;
    }
    if (memplat::Strikes(memplat::FileFault::Busy) || memplat::Locked(from) || memplat::Locked(to)) {
        S().lastFileError = FileError::InUse;
        return ReplaceResult::Busy;
    }
    std::string bytes = it->second;
    S().files.erase(it);
    S().links.erase(memplat::Upper(to));     // a link in the target's place is replaced, not followed
    S().readOnly.erase(memplat::Upper(to));  // as under Wine running as root: the new file has no mark
    S().files[memplat::Upper(to)] = bytes;
    return ReplaceResult::Replaced;
}

void SleepMs(int ms) {
    memplat::Log("Sleep " + std::to_string(ms));
    S().clockMs += ms;
}

bool DeleteFile(const Text& path) {
    memplat::Log("DeleteFile " + path);
    if (memplat::Locked(path)) return false;
    if (S().links.erase(memplat::Upper(path)) != 0) return true;  // the link goes, not what it points to
    return S().files.erase(memplat::Upper(path)) != 0;
}

FileError LastFileError() {
    return S().lastFileError;
}

bool IsReadOnlyFile(const Text& path) {
    return S().readOnly.count(memplat::Upper(path)) != 0 && FileExists(path);
}

NameResult GiveFileNewName(const Text& from, const Text& to) {
    memplat::Log("NameFile " + from + " -> " + to);
    const Text upper = memplat::Upper(to);
    if (S().files.count(upper) || S().links.count(upper)) return NameResult::Taken;
    auto it = S().files.find(memplat::Upper(from));
    if (it == S().files.end()) {
        S().lastFileError = FileError::Other;
        return NameResult::Failed;
    }
    S().files[upper] = it->second;
    return NameResult::Given;
}

std::optional<Text> MissingLinkTarget(const Text& path) {
    if (!S().links.count(memplat::Upper(path))) return std::nullopt;
    const Text target = memplat::LinkEnd(path);
    if (S().files.count(memplat::Upper(target))) return std::nullopt;
    memplat::Log("LinkTarget " + path + " -> " + target);
    return target;
}

Text ResolveFileLinks(const Text& path) {
    // As under Wine, a link that leads to no file cannot be followed.
    const Text end = memplat::LinkEnd(path);
    return S().files.count(memplat::Upper(end)) ? end : path;
}

std::optional<Text> SearchForFile(const Text& name) {
    memplat::Log("SearchPath " + name);
    for (const Text& directory : S().searchDirectories) {
        const Text path = directory + "\\" + name;
        if (S().files.count(memplat::Upper(path))) return path;
    }
    return std::nullopt;
}

std::optional<Text> GetShortPathName(const Text& path) {
    memplat::Log("ShortPath " + path);
    auto it = S().shortPaths.find(memplat::Upper(path));
    if (it == S().shortPaths.end()) return std::nullopt;
    return it->second;
}

// The fake's ANSI code page is one of the system's own, converted by the C library's iconv: the
// same tables as Windows', but that bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D of 1252 stand for nothing.
namespace {

const char* IconvName(int codePage) {
    switch (codePage) {
        case 1251: return "CP1251";
        case 932: return "CP932";
        default: return "CP1252";
    }
}

std::optional<std::string> Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 4, '\0');
    char* source = const_cast<char*>(in.data());
    size_t sourceLeft = in.size();
    char* target = out.data();
    size_t targetLeft = out.size();
    const size_t r = iconv(cd, &source, &sourceLeft, &target, &targetLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || sourceLeft != 0) return std::nullopt;
    out.resize(out.size() - targetLeft);
    return out;
}

// The C library's case forms for every script, as the system's.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

template <typename Map>
Text MapCase(const Text& text, Map map) {
    const locale_t locale = CaseLocale();
    std::optional<std::string> wide = Convert("UTF-32LE", "UTF-8", text);
    if (!locale || !wide) return text;
    for (size_t i = 0; i + 4 <= wide->size(); i += 4) {
        auto* unit = reinterpret_cast<unsigned char*>(wide->data() + i);
        const wint_t c = unit[0] | (unit[1] << 8) | (unit[2] << 16) | (static_cast<wint_t>(unit[3]) << 24);
        const auto mapped = static_cast<std::uint32_t>(map(c, locale));
        for (int k = 0; k < 4; ++k) unit[k] = static_cast<unsigned char>(mapped >> (8 * k));
    }
    return Convert("UTF-8", "UTF-32LE", *wide).value_or(text);
}

}  // namespace

std::optional<Text> TextFromAnsi(const std::string& bytes) {
    if (bytes.empty()) return Text{};
    return Convert("UTF-8", IconvName(S().codePage), bytes);
}

std::optional<std::string> AnsiFromText(const Text& text) {
    if (text.empty()) return std::string{};
    return Convert(IconvName(S().codePage), "UTF-8", text);
}

std::size_t AnsiCharacterLength(const std::string& bytes, std::size_t at) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    const bool lead = S().codePage == 932 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
    return lead && at + 1 < bytes.size() ? 2 : 1;
}

Text LowerCaseText(const Text& text) {
    return MapCase(text, towlower_l);
}

Text UpperCaseText(const Text& text) {
    return MapCase(text, towupper_l);
}

Text GetWindowsDirectory() {
    return S().windowsDirectory;
}

bool SetCurrentDrive(char letter) {
    memplat::Log(std::string("Drive ") + letter);
    return true;
}

bool SetCurrentDirectory(const Text& path) {
    memplat::Log("Chdir " + path);
    S().currentDirectory = path;
    return true;
}

Text GetProfileString(const Text& file, const Text& section, const Text& key, const Text& defaultValue,
                      int bufferSize) {
    memplat::Log("GetProfile " + file + " [" + section + "] " + key);
    // As under Wine, trailing blanks of the default are dropped, all but the first character.
    const size_t last = defaultValue.find_last_not_of(' ');
    Text value = defaultValue.substr(0, last == Text::npos ? 1 : last + 1);
    const bool registry = memplat::IsRegistrySection(file, section);
    if (auto bytes = memplat::File(memplat::ProfilePath(file))) {
        bool in = false;
        // Profile files are in the ANSI code page, as the system's are.
        for (const Text& line : memplat::Lines(plat::TextFromAnsi(*bytes).value_or(*bytes))) {
            if (memplat::Trim(line).rfind('[', 0) == 0) {
                if (in) break;  // only the first section of the name is searched
                in = memplat::IsSection(line, memplat::Trim(section));
                continue;
            }
            size_t eq = line.find('=');
            if (in && eq != Text::npos &&
                memplat::Upper(memplat::Trim(line.substr(0, eq))) == memplat::Upper(memplat::Trim(key))) {
                value = registry ? line.substr(eq + 1) : memplat::Trim(line.substr(eq + 1));
                break;
            }
        }
    }
    return memplat::CopyProfileValue(value, bufferSize, !registry);
}

bool WriteProfileString(const Text& file, const Text& section, const Text& key, const Text& value) {
    memplat::Log("WriteProfile " + file + " [" + section + "] " + key + "=" + value);
    if (S().unwritableProfiles.count(memplat::Upper(file))) return false;
    Text path = memplat::ProfilePath(file);
    const std::string bytes = memplat::File(path).value_or("");
    std::vector<Text> lines = memplat::Lines(plat::TextFromAnsi(bytes).value_or(bytes));
    int sectionAt = -1, keyAt = -1, sectionEnd = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (memplat::Trim(lines[i]).rfind('[', 0) == 0) {
            if (sectionAt >= 0 && sectionEnd < 0) sectionEnd = i;
            if (memplat::IsSection(lines[i], section) && sectionAt < 0) sectionAt = i;
            continue;
        }
        size_t eq = lines[i].find('=');
        if (sectionAt >= 0 && sectionEnd < 0 && eq != Text::npos &&
            memplat::Upper(memplat::Trim(lines[i].substr(0, eq))) == memplat::Upper(key))
            keyAt = i;
    }
    if (sectionAt < 0) {
        lines.push_back("[" + section + "]");
        lines.push_back(key + "=" + value);
    } else if (keyAt >= 0) {
        lines[keyAt] = key + "=" + value;
    } else {
        int at = sectionEnd < 0 ? static_cast<int>(lines.size()) : sectionEnd;
        while (at > sectionAt + 1 && memplat::Trim(lines[at - 1]).empty()) --at;
        lines.insert(lines.begin() + at, key + "=" + value);
    }
    std::string out;
    for (const Text& l : lines) out += l + "\r\n";
    memplat::PutFile(path, memplat::AnsiOrQuestionMarks(out));
    return true;
}

std::uint32_t GetWinFlags() {
    return S().winFlags;
}

Process StartProgram(const Text& program, const Text& commandLine) {
    memplat::Log("Start " + commandLine);
    auto& st = S();
    bool starts = st.everyProgramStarts || st.startableUpper.count(memplat::Upper(program));
    std::uintptr_t id = starts ? 100 + st.started.size() : 0;
    st.started.push_back({program, commandLine, id, !starts || st.endStartedPrograms});
    if (starts && st.onStart) {
        const memplat::StartedProgram copy = st.started.back();
        st.onStart(copy);
    }
    return Process{id};
}

Process OpenWindowProcess(Window w) {
    memplat::Log("OpenProcess " + Name(w));
    FakeWindow* fw = Find(w);
    return Process{fw && fw->foreign ? fw->process : 0};
}

bool ProgramStarting(const Text& fileName) {
    memplat::Log("ProgramStarting " + fileName);
    return S().startingPrograms.count(memplat::Upper(fileName)) > 0;
}

bool ProcessHasEnded(Process p) {
    if (S().foreignProcesses.count(p.value)) return false;
    for (auto& s : S().started)
        if (s.id == p.value) return s.ended;
    return true;
}

bool WaitForProcessIdle(Process p, int timeoutMs) {
    memplat::Log("WaitIdle " + std::to_string(p.value) + " " + std::to_string(timeoutMs));
    return true;
}

void CloseProcess(Process) {}

bool AcquireStartupLock(int timeoutMs) {
    if (S().startupLockBusy) {
        memplat::Log("Lock busy");
        S().clockMs += timeoutMs;
        return false;
    }
    memplat::Log("Lock");
    S().startupLockHeld = true;
    return true;
}

void ReleaseStartupLock() {
    memplat::Log("Unlock");
    S().startupLockHeld = false;
}

std::uint32_t TakeStartNumber() {
    const std::uint32_t number = ++S().startNumber;
    S().ownStart = number;
    for (std::uint32_t i = 0; i < S().laterStarts; ++i) memplat::StartLaterCopy();
    return number;
}

bool CopyStarting(std::uint32_t number) {
    if (number == 0) return true;
    if (number <= S().settledStart) return false;
    return number == S().ownStart || S().startingCopies.count(number) > 0;
}

bool LaterCopyStarting(std::uint32_t number) {
    if (S().ownStart > number && S().ownStart > S().settledStart) return true;
    for (std::uint32_t n : S().startingCopies)
        if (n > number && n > S().settledStart) return true;
    return false;
}

void SettleStart(std::uint32_t number, bool withPanel) {
    memplat::Log("Settle " + std::to_string(number) + (withPanel ? " with its panel" : " without a panel"));
    S().settledStart = std::max(S().settledStart, number);
    if (withPanel) S().panelStart = std::max(S().panelStart, number);
}

bool LaterStartSettled(std::uint32_t number, bool withPanel) {
    return (withPanel ? S().panelStart : S().settledStart) > number;
}

void WakeCopy(std::uint32_t number) {
    memplat::Log("Wake " + std::to_string(number));
    if (number == S().ownStart) S().woken = true;
}

void AllowForegroundForCopy(std::uint32_t number) {
    memplat::Log("AllowForeground copy " + std::to_string(number));
}

}  // namespace plat
