// The in-memory platform backend: windows, queue, files and processes kept in plain tables.
#include "platform/memory/memory_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace memplat {

namespace {

State g_state;
size_t g_abandonedSteps = 0;  // see TakeAbandonedScriptSteps

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
}

void Log(const std::string& line) {
    g_state.log.push_back(line);
}

bool IsDialogStyle(const FakeWindow& w) {
    return !w.foreign && (w.kind == plat::WindowClass::Panel || w.kind == plat::WindowClass::Dialog);
}

FakeWindow* TopAncestor(plat::Window w) {
    FakeWindow* fw = Find(w);
    while (fw && fw->parent) fw = Find(fw->parent);
    return fw;
}

const char* ClassName(plat::WindowClass k) {
    switch (k) {
        case plat::WindowClass::Panel: return "Panel";
        case plat::WindowClass::Dialog: return "Dialog";
        case plat::WindowClass::Button: return "Button";
        case plat::WindowClass::Static: return "Static";
        case plat::WindowClass::Edit: return "Edit";
        case plat::WindowClass::ScrollBar: return "ScrollBar";
    }
    return "?";
}

// Profile files without a directory live in the Windows directory, as on Windows.
Text ProfilePath(const Text& file) {
    if (file.find('\\') != Text::npos) return file;
    return g_state.windowsDirectory + "\\" + file;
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
    for (const auto& [h, open] : g_state.openFiles)
        if (open.first == Upper(path)) return true;
    return false;
}

// Whether the file may not be written, moved or deleted now: a write handle holds it, or another
// program reads it (sharing reads only).
bool Locked(const Text& path) {
    return HeldOpen(path) || g_state.readElsewhere.count(Upper(path)) != 0;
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
    if (g_state.fault != f || g_state.faultCount == 0) return false;
    if (g_state.faultCount > 0) --g_state.faultCount;
    g_state.lastFileError = FaultError(f);
    return true;
}

plat::Window NewWindow(FakeWindow w) {
    w.handle = plat::Window{g_state.nextHandle};
    g_state.nextHandle += 4;
    g_state.windows[w.handle.value] = w;
    if (!w.parent) g_state.zOrder.insert(g_state.zOrder.begin(), w.handle.value);
    return w.handle;
}

void Enqueue(plat::Window target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    g_state.queue.push_back({target, message, wParam, lParam});
}

}  // namespace

State& S() {
    return g_state;
}

void Reset() {
    g_abandonedSteps += ScriptStepsLeft();
    g_state = State{};
    // Every GUI thread owns a hidden IME window, which a message posted to every top-level window reaches too.
    FakeWindow ime;
    ime.kind = plat::WindowClass::Static;
    ime.text = "Default IME";
    NewWindow(ime);
}

FakeWindow* Find(plat::Window w) {
    auto it = g_state.windows.find(w.value);
    return it == g_state.windows.end() ? nullptr : &it->second;
}

FakeWindow* FindControl(plat::Window parent, std::uint16_t id) {
    for (auto& [h, w] : g_state.windows)
        if (w.parent == parent && w.id == id) return &w;
    return nullptr;
}

plat::Window TopLevel(plat::WindowClass kind) {
    for (auto h : g_state.zOrder) {
        const FakeWindow& w = g_state.windows[h];
        if (!w.foreign && w.kind == kind) return w.handle;
    }
    return {};
}

plat::Window AddForeignWindow(const Text& title, bool closesOnWmClose) {
    FakeWindow w;
    w.kind = plat::WindowClass::Dialog;
    w.text = title;
    w.foreign = true;
    w.visible = true;
    w.closesOnWmClose = closesOnWmClose;
    return NewWindow(w);
}

void Post(plat::Window target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    Enqueue(target, message, wParam, lParam);
}

void Click(plat::Window control) {
    FakeWindow* c = Find(control);
    if (!c) return;
    Enqueue(c->parent, plat::WM_COMMAND, c->id, static_cast<std::intptr_t>(control.value));
}

void ClickId(plat::Window parent, std::uint16_t id) {
    if (FakeWindow* c = FindControl(parent, id)) Click(c->handle);
}

void Scroll(plat::Window bar, std::uint16_t code) {
    FakeWindow* b = Find(bar);
    if (!b) return;
    Enqueue(b->parent, plat::WM_VSCROLL, code, static_cast<std::intptr_t>(bar.value));
}

void Key(plat::Window w, std::uint16_t vk) {
    Enqueue(w, plat::WM_KEYDOWN, vk, 0);
    Enqueue(w, plat::WM_KEYUP, vk, 0);
}

// One typed character, as an edit box takes it at the end of its text.
void TypeChar(FakeWindow& edit, char c) {
    if (c == '\b') {
        if (!edit.text.empty()) edit.text.pop_back();
        return;
    }
    if ((edit.style & plat::ES_NUMBER) && (c < '0' || c > '9')) return;
    if (edit.textLimit && edit.text.size() >= edit.textLimit) return;
    edit.text += c;
}

void Type(plat::Window edit, const Text& text) {
    FakeWindow* e = Find(edit);
    if (!e || e->kind != plat::WindowClass::Edit) return;
    e->text.clear();
    for (char c : text) TypeChar(*e, c);
}

plat::Bitmap Draw(plat::Window button, bool pressed, plat::DrawAction action) {
    FakeWindow* b = Find(button);
    if (!b || !g_state.chooser) return {};
    const size_t comma = b->pictures.find(',');
    const int released = comma == Text::npos ? 0 : std::atoi(b->pictures.substr(0, comma).c_str());
    const int pressedPicture = comma == Text::npos ? 0 : std::atoi(b->pictures.substr(comma + 1).c_str());
    plat::Bitmap bm = g_state.chooser(released, pressedPicture, pressed, action);
    auto it = g_state.bitmaps.find(bm.value);
    Log("Draw " + Name(button) + " " + (bm ? (it != g_state.bitmaps.end() ? it->second : "?") : "nothing"));
    return bm;
}

void EndProgram(std::uintptr_t id) {
    for (auto& p : g_state.started)
        if (p.id == id) p.ended = true;
}

std::uintptr_t AddForeignProcess() {
    const std::uintptr_t id = g_state.nextForeignProcess++;
    g_state.foreignProcesses.insert(id);
    return id;
}

void EndForeignProcess(std::uintptr_t id) {
    g_state.foreignProcesses.erase(id);
}

void RemoveForeignWindow(plat::Window w) {
    FakeWindow* fw = Find(w);
    if (!fw || !fw->foreign) return;
    g_state.windows.erase(w.value);
    auto& z = g_state.zOrder;
    z.erase(std::remove(z.begin(), z.end(), w.value), z.end());
}

plat::Window AddOtherCopysPanel(const Text& title) {
    const plat::Window w = AddForeignWindow(title);
    Find(w)->copysPanel = true;
    return w;
}

plat::HandOverAnswer RequestHandOver(plat::HandOverRequest request) {
    const plat::HandOverAnswer answer =
        g_state.handOverResponder ? g_state.handOverResponder(request) : plat::HandOverAnswer::None;
    Log("HandOver asked " + std::to_string(static_cast<int>(request)) + " -> " +
        std::to_string(static_cast<int>(answer)));
    return answer;
}

bool QueryEndSession() {
    const bool fine = !g_state.endSessionResponder || g_state.endSessionResponder();
    Log(std::string("QueryEndSession -> ") + (fine ? "fine" : "not now"));
    return fine;
}

void At(std::int64_t atMs, std::function<void()> action) {
    g_state.timers.emplace_back(atMs, std::move(action));
}

void Script(std::vector<std::function<void()>> steps) {
    g_abandonedSteps += ScriptStepsLeft();
    auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    g_state.onIdle = [shared, next] {
        if (*next < shared->size()) (*shared)[(*next)++]();
    };
    g_state.scriptStepsLeft = [shared, next] { return shared->size() - *next; };
}

size_t ScriptStepsLeft() {
    return g_state.scriptStepsLeft ? g_state.scriptStepsLeft() : 0;
}

void DropScript() {
    g_state.onIdle = nullptr;
    g_state.scriptStepsLeft = nullptr;
}

size_t TakeAbandonedScriptSteps() {
    return std::exchange(g_abandonedSteps, 0);
}

std::vector<std::string> LogLines(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const auto& line : g_state.log)
        for (const auto& p : prefixes)
            if (line.compare(0, p.size(), p) == 0) {
                out.push_back(line);
                break;
            }
    return out;
}

std::string Name(plat::Window w) {
    if (!w) return "null";
    FakeWindow* fw = Find(w);
    if (!fw) return "dead";
    if (fw->foreign) return "'" + fw->text + "'";
    if (fw->parent) return "ctl" + std::to_string(fw->id);
    if (fw->kind == plat::WindowClass::Panel) return "panel";
    if (fw->kind == plat::WindowClass::Dialog) return "dialog";
    return "'" + fw->text + "'";
}

Text Upper(const Text& s) {
    Text out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

void PutFile(const Text& path, const std::string& bytes) {
    g_state.files[Upper(path)] = bytes;
}

std::optional<std::string> File(const Text& path) {
    auto it = g_state.files.find(Upper(path));
    if (it == g_state.files.end()) return std::nullopt;
    return it->second;
}

}  // namespace memplat

namespace plat {

using memplat::FakeWindow;
using memplat::Find;
using memplat::Name;
using memplat::S;

bool PollMessage(EventRecord& record, int waitMs) {
    record = EventRecord{};
    auto& st = S();
    ++st.pollDepth;
    struct Leave {
        ~Leave() { --S().pollDepth; }
    } leave;
    for (;;) {
        if (st.queue.empty()) {
            st.clockMs += waitMs > 0 ? waitMs : 1;
            for (size_t i = 0; i < st.timers.size();) {
                if (st.timers[i].first > st.clockMs) {
                    ++i;
                    continue;
                }
                std::function<void()> due = std::move(st.timers[i].second);
                st.timers.erase(st.timers.begin() + static_cast<std::ptrdiff_t>(i));
                due();
            }
            if (waitMs < 0) ++st.untimedWaits;
            if (waitMs > 0) ++st.timedWaits;
            if (++st.idlePolls > 2000000) {
                std::fprintf(stderr, "memplat: the program kept polling an empty queue; the test script ran out\n");
                std::abort();
            }
            // Only polls that wait as an event loop does give the test a turn; drains and the short
            // waits of bounded pumps never do.
            if ((waitMs < 0 || waitMs >= st.scriptWaitMs) && st.onIdle) st.onIdle();
            return false;
        }
        memplat::QueuedMessage m = st.queue.front();
        st.queue.erase(st.queue.begin());
        FakeWindow* target = Find(m.target);
        if (!target) continue;  // messages for destroyed windows are discarded

        record.Message = m.message;
        record.WParam = m.wParam;
        record.LParam = m.lParam;
        record.Window = m.target;
        FakeWindow* top = memplat::TopAncestor(m.target);
        bool inDialog = top && memplat::IsDialogStyle(*top);

        std::uint16_t command = 0;
        bool isCommand = false;
        Window commandTo{};
        if (m.message == WM_KEYDOWN && inDialog && (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN)) {
            // What IsDialogMessage makes of Esc and Enter.
            command = IDCANCEL;
            if (m.wParam == VK_RETURN) {
                command = IDOK;
                for (auto& [h, c] : st.windows)
                    if (c.parent == top->handle && c.kind == WindowClass::Button &&
                        (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                        command = c.id;
            }
            isCommand = true;
            commandTo = top->handle;
        } else if (m.message == BM_CLICK && target->kind == WindowClass::Button && target->parent) {
            command = target->id;
            isCommand = true;
            commandTo = target->parent;
        } else if (m.message == WM_COMMAND) {
            command = static_cast<std::uint16_t>(m.wParam & 0xFFFF);
            isCommand = true;
            commandTo = m.target;
        } else if (m.message == WM_CLOSE && inDialog && !target->parent) {
            record.Message = WM_SYSCOMMAND;
            record.WParam = SC_CLOSE;
        } else if ((m.message == WM_VSCROLL || m.message == WM_HSCROLL) && inDialog) {
            record.Kind = ScrollEventKind(m.message == WM_VSCROLL, m.wParam & 0xFFFF);
            record.Window = Window{static_cast<std::uintptr_t>(m.lParam)};
        }
        if (isCommand) {
            FakeWindow* receiver = Find(commandTo);
            record.Message = WM_COMMAND;
            record.WParam = command;
            record.Window = commandTo;
            record.Kind = EventKind::Command;
            if (receiver && memplat::IsDialogStyle(*receiver)) {
                record.CommandWindow = commandTo;
                record.ControlId = command;
            }
        }
        return true;
    }
}

bool LetOneMessageThrough() {
    auto& st = S();
    while (!st.queue.empty() && !Find(st.queue.front().target)) st.queue.erase(st.queue.begin());
    if (st.queue.empty()) return false;
    // Everything the fake queues is input, a command or a private message, except WM_NULL.
    if (st.queue.front().message != 0) return false;
    st.queue.erase(st.queue.begin());
    return true;
}

std::int64_t NowMs() {
    return S().clockMs;
}

Window CreateWindow(const WindowSpec& params) {
    FakeWindow w;
    w.kind = params.kind;
    w.text = params.text;
    w.style = params.style;
    w.rect = {params.x, params.y, params.x + params.width, params.y + params.height};
    w.parent = params.parent;
    w.id = params.id;
    w.visible = (params.style & WS_VISIBLE) != 0;
    if (params.parent && !Find(params.parent)) return {};
    Window h = memplat::NewWindow(w);
    char buf[160];
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d style=0x%X", params.x, params.y, params.width, params.height,
                  params.style);
    memplat::Log(std::string("Create ") + memplat::ClassName(params.kind) + " " + Name(h) + " \"" + params.text + "\"" +
                 buf);
    return h;
}

void DestroyWindow(Window w) {
    FakeWindow* fw = Find(w);
    if (!fw) return;
    memplat::Log("Destroy " + Name(w));
    std::vector<std::uintptr_t> children;
    for (auto& [h, c] : S().windows)
        if (c.parent == w) children.push_back(h);
    for (auto h : children) DestroyWindow(Window{h});
    if (S().focus == w) S().focus = {};
    S().windows.erase(w.value);
    auto& z = S().zOrder;
    z.erase(std::remove(z.begin(), z.end(), w.value), z.end());
}

bool IsWindow(Window w) {
    return Find(w) != nullptr;
}

Window FindWindowByTitle(const Text& title) {
    memplat::Log("FindWindow \"" + title + "\"");
    for (auto h : S().zOrder) {
        const FakeWindow& w = S().windows[h];
        if (w.text == title) return w.handle;
    }
    return {};
}

Window GetDlgItem(Window parent, std::uint16_t id) {
    FakeWindow* c = memplat::FindControl(parent, id);
    return c ? c->handle : Window{};
}

Window GetFirstChild(Window parent) {
    for (auto& [h, c] : S().windows)
        if (c.parent == parent && parent) return c.handle;
    return {};
}

Window GetNextSibling(Window w) {
    FakeWindow* fw = Find(w);
    if (!fw || !fw->parent) return {};
    for (auto it = S().windows.upper_bound(w.value); it != S().windows.end(); ++it)
        if (it->second.parent == fw->parent) return it->second.handle;
    return {};
}

std::uint32_t GetWindowStyle(Window w) {
    FakeWindow* fw = Find(w);
    return fw ? fw->style : 0;
}

Window GetFocus() {
    return S().focus;
}

void SetFocus(Window w) {
    memplat::Log("SetFocus " + Name(w));
    if (Find(w)) S().focus = w;
}

void ShowWindow(Window w) {
    memplat::Log("Show " + Name(w));
    FakeWindow* fw = Find(w);
    if (!fw) return;
    // Showing a hidden top-level window activates it, which brings it to the top.
    auto& z = S().zOrder;
    auto it = std::find(z.begin(), z.end(), w.value);
    if (!fw->visible && it != z.end()) {
        z.erase(it);
        z.insert(z.begin(), w.value);
    }
    fw->visible = true;
}

void BringWindowToTop(Window w) {
    memplat::Log("BringToTop " + Name(w));
    auto& z = S().zOrder;
    auto it = std::find(z.begin(), z.end(), w.value);
    if (it != z.end()) {
        z.erase(it);
        z.insert(z.begin(), w.value);
    }
}

Rect GetWindowRect(Window w) {
    FakeWindow* fw = Find(w);
    if (!fw) return {};
    Rect r = fw->rect;
    for (FakeWindow* p = Find(fw->parent); p; p = Find(p->parent)) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

void MoveWindow(Window w, int x, int y, int width, int height) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d", x, y, width, height);
    memplat::Log("Move " + Name(w) + buf);
    if (FakeWindow* fw = Find(w)) fw->rect = {x, y, x + width, y + height};
}

Text GetWindowText(Window w) {
    FakeWindow* fw = Find(w);
    return fw ? fw->text : Text{};
}

void SetWindowText(Window w, const Text& text) {
    memplat::Log("SetText " + Name(w) + " \"" + text + "\"");
    if (FakeWindow* fw = Find(w)) fw->text = text;
}

int ScreenWidth() {
    return S().screenWidth;
}
int ScreenHeight() {
    return S().screenHeight;
}
int MeasureCaptionedClientHeight() {
    return S().captionedClientHeight;
}
int MeasurePanelNonClientHeight() {
    return S().panelNonClientHeight;
}
Rect MeasureText(const Text& text) {
    return {0, 0, static_cast<int>(text.size()) * 8, 16};
}

int MeasureTitleWidth(const Text& title) {
    // A bold caption font: wider than the controls' font, with the icon and the close button beside it.
    return static_cast<int>(title.size()) * 9 + 60;
}

void BeginModal(Window box) {
    memplat::Log("BeginModal " + Name(box));
    for (auto& [handle, w] : S().windows)
        if (!w.foreign && !(w.style & WS_CHILD) && w.handle != box && w.enabled) {
            w.enabled = false;
            w.heldBy = box;
        }
}

void EndModal(Window box) {
    memplat::Log("EndModal " + Name(box));
    for (auto& [handle, w] : S().windows)
        if (w.heldBy == box) {
            w.enabled = true;
            w.heldBy = {};
        }
}

bool PostMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    memplat::Log("Post " + Name(w) + " " + memplat::Hex(message) + " " + std::to_string(wParam) + " " +
                 std::to_string(lParam));
    FakeWindow* fw = Find(w);
    if (!fw) return false;
    if (!fw->foreign) memplat::Enqueue(w, message, wParam, lParam);
    return true;
}

std::intptr_t SendMessage(Window w, std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    memplat::Log("Send " + Name(w) + " " + memplat::Hex(message) + " " + std::to_string(wParam) + " " +
                 std::to_string(lParam));
    FakeWindow* fw = Find(w);
    if (!fw) return 0;
    if (fw->kind == WindowClass::Edit && message == EM_LIMITTEXT) fw->textLimit = wParam;
    if (fw->kind == WindowClass::Edit && message == WM_CHAR) memplat::TypeChar(*fw, static_cast<char>(wParam));
    if (message == WM_CLOSE && fw->foreign && fw->closesOnWmClose) {
        S().windows.erase(w.value);
        auto& z = S().zOrder;
        z.erase(std::remove(z.begin(), z.end(), w.value), z.end());
    }
    return 0;  // BM_GETCHECK of an owner-drawn button is 0 too
}

void BroadcastMessage(std::uint16_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    memplat::Log("Broadcast " + memplat::Hex(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    for (auto h : S().zOrder) {
        const FakeWindow& w = S().windows[h];
        if (!w.foreign) memplat::Enqueue(w.handle, message, wParam, lParam);
    }
}

void Ctl3dRegister() {
    memplat::Log("Ctl3dRegister");
}
void Ctl3dAutoSubclass() {
    memplat::Log("Ctl3dAutoSubclass");
}

void Ctl3dSubclassDlg(Window w, std::uint16_t kinds) {
    memplat::Log("Ctl3dSubclassDlg " + Name(w) + " " + memplat::Hex(kinds));
    if (FakeWindow* fw = Find(w)) fw->grey = true;
    for (auto& [h, c] : S().windows)
        if (c.parent == w) c.grey = true;
}

void Ctl3dUnregister() {
    memplat::Log("Ctl3dUnregister");
}

void SetBackgroundColor(Window w, std::uint32_t rgb) {
    memplat::Log("Background " + Name(w) + " " + memplat::Hex(rgb));
    if (FakeWindow* fw = Find(w)) fw->grey = rgb == PanelGrey;
}

Window CreateIconControl(Window parent, Icon icon, int x, int y) {
    WindowSpec params;
    params.kind = WindowClass::Static;
    params.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    params.x = x;
    params.y = y;
    params.width = 32;
    params.height = 32;
    params.parent = parent;
    params.text = "icon" + std::to_string(static_cast<int>(icon));
    Window h = CreateWindow(params);
    if (FakeWindow* fw = Find(h)) fw->icon = icon;
    return h;
}

void MessageBeep(unsigned type) {
    memplat::Log("Beep " + std::to_string(type));
}

void ShowInformationBox(Window owner, const Text& text, const Text& caption, Window replaced) {
    memplat::Log("InfoBox " + Name(owner) + " \"" + caption + "\" \"" + text + "\"");
    if (S().onInformationBox) S().onInformationBox(text, caption);
    DestroyWindow(replaced);
}

Bitmap LoadBitmap(const Text& resourceName) {
    memplat::Log("LoadBitmap " + resourceName);
    if (S().missingBitmaps.count(memplat::Upper(resourceName))) return {};
    Bitmap b{S().nextBitmap++};
    S().bitmaps[b.value] = memplat::Upper(resourceName);
    return b;
}

void DeleteBitmap(Bitmap b) {
    auto it = S().bitmaps.find(b.value);
    memplat::Log("DeleteBitmap " + (it == S().bitmaps.end() ? std::string("invalid") : it->second));
    if (it != S().bitmaps.end()) S().bitmaps.erase(it);
}

void SetPictureChooser(PictureChooser chooser) {
    S().chooser = chooser;
}

void SetButtonPictures(Window button, int released, int pressed) {
    const Text pictures = std::to_string(released) + "," + std::to_string(pressed);
    memplat::Log("Pictures " + Name(button) + " " + pictures);
    if (FakeWindow* fw = Find(button)) fw->pictures = pictures;
}

void SetAccessibleInfo(Window control, const AccessibleInfo& info) {
    static const char* const kRoles[] = {"Standard", "PushButton", "CheckButton", "SpinButton", "Decoration"};
    memplat::Log("Accessible " + Name(control) + " " + kRoles[static_cast<int>(info.role)] + " \"" + info.name +
                 "\" \"" + info.value + "\"" + (info.checked ? " checked" : ""));
    if (FakeWindow* fw = Find(control)) fw->accessible = info;
}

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
    // As on the real system, an existing link is followed: the file it points to is emptied.
    const Text upper = memplat::Upper(ResolveFileLinks(path));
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

bool CreateMissingLinkTarget(const Text& path) {
    if (!S().links.count(memplat::Upper(path))) return false;
    const Text target = memplat::Upper(ResolveFileLinks(path));
    if (S().files.count(target)) return false;
    memplat::Log("CreateFile " + path);
    S().files[target] = "";
    return true;
}

Text ResolveFileLinks(const Text& path) {
    Text at = path;
    for (int hops = 0; hops < 32; ++hops) {  // a loop of links ends somewhere
        auto it = S().links.find(memplat::Upper(at));
        if (it == S().links.end()) return at;
        at = it->second;
    }
    return path;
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

// The fake's ANSI code page is Latin-1 without the C1 controls (0x80 to 0x9F), which stand for no
// character, as some bytes of the real code pages do.
static bool IsFakeAnsiCharacter(unsigned c) {
    return c < 0x80 || (c >= 0xA0 && c < 0x100);
}

Text WideToAnsi(const std::u16string& wide) {
    Text out;
    for (char16_t c : wide) out += IsFakeAnsiCharacter(c) ? static_cast<char>(c) : '?';
    return out;
}

std::optional<std::u16string> AnsiToWide(const Text& ansi) {
    std::u16string out;
    for (char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (!IsFakeAnsiCharacter(byte)) return std::nullopt;
        out += static_cast<char16_t>(byte);
    }
    return out;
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
        for (const Text& line : memplat::Lines(*bytes)) {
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
    std::vector<Text> lines = memplat::Lines(memplat::File(path).value_or(""));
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
    memplat::PutFile(path, out);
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
    S().startNumber += S().laterStarts;
    return number;
}

bool IsLatestStart(std::uint32_t number) {
    return number == S().startNumber;
}

Window FindOtherCopysPanel() {
    memplat::Log("FindOtherCopysPanel");
    for (auto h : S().zOrder)
        if (S().windows[h].copysPanel) return S().windows[h].handle;
    return {};
}

HandOverAnswer AskPanelToHandOver(Window panel, HandOverRequest request, int timeoutMs) {
    const HandOverAnswer answer =
        S().handOverAnswer && memplat::Find(panel) ? S().handOverAnswer(panel, request) : HandOverAnswer::None;
    if (answer == HandOverAnswer::None) S().clockMs += timeoutMs;  // the wait for an answer ran out
    memplat::Log("AskHandOver " + Name(panel) + " " + std::to_string(static_cast<int>(request)) + " -> " +
                 std::to_string(static_cast<int>(answer)));
    return answer;
}

void SetHandOverResponder(HandOverResponder responder) {
    S().handOverResponder = responder;
}

void SetEndSessionResponder(EndSessionResponder responder) {
    S().endSessionResponder = responder;
}

bool InsideOwnPoll() {
    return S().pollDepth > 0 && !S().inSystemLoop;
}

bool HasOpenBox(Window panel) {
    for (const auto& [h, w] : S().windows)
        if (!w.foreign && w.visible && !w.parent && w.kind == WindowClass::Dialog && w.handle != panel) return true;
    return false;
}

void AllowForegroundFor(Window w) {
    memplat::Log("AllowForeground " + Name(w));
}

void BringOwnWindowsForward(Window panel) {
    Window front = panel;
    for (auto h : S().zOrder) {
        const memplat::FakeWindow& w = S().windows[h];
        if (!w.foreign && w.visible && (w.kind == WindowClass::Panel || w.kind == WindowClass::Dialog)) {
            front = w.handle;
            break;
        }
    }
    memplat::Log("Forward " + Name(front));
    auto& z = S().zOrder;
    if (auto it = std::find(z.begin(), z.end(), front.value); it != z.end()) {
        z.erase(it);
        z.insert(z.begin(), front.value);
    }
}

std::optional<Text> GetOpenFileName(const OpenFileRequest& request) {
    memplat::Log("OpenFileDialog \"" + request.title + "\" in " + request.initialDirectory);
    if (S().openFileAnswer) return S().openFileAnswer(request);
    return std::nullopt;
}

bool WinHelp(Window owner, const Text& helpFile, unsigned command, int timeoutMs) {
    memplat::Log("WinHelp " + Name(owner) + " " + helpFile + " " + std::to_string(command));
    // The help program's own loop runs inside the call.
    if (S().onWinHelp) {
        S().inSystemLoop = true;
        S().onWinHelp();
        S().inSystemLoop = false;
    }
    if (S().helpAnswers) return true;
    S().clockMs += timeoutMs;
    return false;
}

}  // namespace plat
