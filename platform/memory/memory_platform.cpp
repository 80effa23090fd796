// The in-memory platform backend: its state in one record, and what the tests do as the user or
// another program. The platform operations are in memory_windows, memory_system and memory_dialogs.
#include "platform/memory/memory_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "platform/memory/memory_internal.h"

namespace memplat {

namespace {

// The helpers below work on this one record, which the backend's other files reach through S().
// Click, Scroll, Key and Post only append to its queue, while Type, Draw, RequestHandOver and
// QueryEndSession take effect before they return.
State g_state;
// Outside State, because Reset assigns a fresh State and would wipe the count it has just added
// to.
size_t g_abandonedSteps = 0;  // see TakeAbandonedScriptSteps
// NameControl's table: (the parent's class, the id) -> name; made on first use, as the tests fill it
// while their program starts.
std::map<std::pair<plat::WindowClass, std::uint16_t>, std::string>& ControlNames() {
    static std::map<std::pair<plat::WindowClass, std::uint16_t>, std::string> names;
    return names;
}

}  // namespace

std::string Hex(unsigned v) {
    char buf[16];
    // The width is a minimum: 0x111 gives "0x0111", 0x12345 stays "0x12345".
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
    // Null when `w` is not live, and also when a parent on the way up is gone.
    FakeWindow* fw = Find(w);
    while (fw && fw->parent) fw = Find(fw->parent);
    return fw;
}

plat::Window NewWindow(FakeWindow w) {
    // The handle goes in before the copy into the map, so that the stored window knows its own
    // handle.
    w.handle = plat::Window{g_state.nextHandle};
    g_state.nextHandle += 4;
    g_state.windows[w.handle.value] = w;
    if (!w.parent) g_state.zOrder.insert(g_state.zOrder.begin(), w.handle.value);
    return w.handle;
}

void Enqueue(plat::Window target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    g_state.queue.push_back({target, message, wParam, lParam});
}

State& S() {
    return g_state;
}

void Reset() {
    // Counted first: the new State has no scriptStepsLeft, so the steps left could no longer be
    // told.
    g_abandonedSteps += ScriptStepsLeft();
    g_state = State{};
    // Every GUI thread owns a hidden IME window, which a message posted to every top-level window reaches too.
    FakeWindow ime;
    ime.kind = plat::WindowClass::Static;
    ime.text = "Default IME";
    // Takes the first handle and a place in zOrder, so a fresh fake already has one window; its
    // Static class keeps it out of a TopLevel search for the panel or a dialog.
    NewWindow(ime);
}

// The pointer leads into the map: adding windows leaves it valid, erasing this window or Reset
// does not.
FakeWindow* Find(plat::Window w) {
    auto it = g_state.windows.find(w.value);
    return it == g_state.windows.end() ? nullptr : &it->second;
}

FakeWindow* FindControl(plat::Window parent, std::uint16_t id) {
    // The map runs in handle order, so of two controls with the same id the one made first is
    // found.
    for (auto& [h, w] : g_state.windows)
        if (w.parent == parent && w.id == id) return &w;
    return nullptr;
}

plat::Window TopLevel(plat::WindowClass kind) {
    for (auto h : g_state.zOrder) {
        // The lookup would insert an empty window for an unknown handle, so a top-level window
        // must leave `windows` and zOrder together, as in RemoveForeignWindow.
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
    // RecordScroll reads the code from the low word of wParam and takes the bar's handle from
    // lParam.
    Enqueue(b->parent, plat::WM_VSCROLL, code, static_cast<std::intptr_t>(bar.value));
}

void Key(plat::Window w, std::uint16_t vk) {
    Enqueue(w, plat::WM_KEYDOWN, vk, 0);
    Enqueue(w, plat::WM_KEYUP, vk, 0);
}

// One typed character, as an edit box takes it at the end of its text.
void TypeChar(FakeWindow& edit, char c) {
    // Handled before the digit and length checks, so that it also works in a full or digits-only
    // box. With a limit of 3, "1234\b5" ends as "125": the 4 is dropped, the backspace removes the
    // 3.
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
    // The text changes directly; no message is queued to tell the parent.
    e->text.clear();
    for (char c : text) TypeChar(*e, c);
}

plat::Bitmap Draw(plat::Window button, bool pressed, plat::DrawAction action) {
    FakeWindow* b = Find(button);
    if (!b || !g_state.chooser) return {};
    const size_t comma = b->pictures.find(',');
    // "12,13" gives 12 released and 13 pressed; without a comma both are 0.
    const int released = comma == Text::npos ? 0 : std::atoi(b->pictures.substr(0, comma).c_str());
    const int pressedPicture = comma == Text::npos ? 0 : std::atoi(b->pictures.substr(comma + 1).c_str());
    plat::Bitmap bm = g_state.chooser(released, pressedPicture, pressed, action);
    auto it = g_state.bitmaps.find(bm.value);
    Log("Draw " + Name(button) + " " + (bm ? (it != g_state.bitmaps.end() ? it->second : "?") : "nothing"));
    return bm;
}

void EndProgram(std::uintptr_t id) {
    // The entry is only marked, so the list of started programs stays complete.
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
    // `fw` dangles from here on; the zOrder clean-up uses only the handle value.
    g_state.windows.erase(w.value);
    auto& z = g_state.zOrder;
    z.erase(std::remove(z.begin(), z.end(), w.value), z.end());
}

plat::Window AddOtherCopysPanel(const Text& title) {
    const plat::Window w = AddForeignWindow(title);
    Find(w)->copysPanel = true;
    return w;
}

std::uint32_t StartLaterCopy() {
    // Incremented before use, so the first number is 1 and 0 can stand for no copy.
    const std::uint32_t number = ++g_state.startNumber;
    g_state.startingCopies.insert(number);
    return number;
}

void EndCopy(std::uint32_t number) {
    g_state.startingCopies.erase(number);
}

void SettleCopy(std::uint32_t number, bool withPanel) {
    // The maximum keeps the mark from falling when copies settle out of order: after 3, settling 2
    // leaves it at 3.
    g_state.settledStart = std::max(g_state.settledStart, number);
    if (withPanel) g_state.panelStart = std::max(g_state.panelStart, number);
    g_state.startingCopies.erase(number);
    // Only a program that has taken a number, and an earlier one than this copy's, is woken.
    if (g_state.ownStart && g_state.ownStart < number) g_state.woken = true;
}

plat::HandOverAnswer RequestHandOver(plat::HandOverRequest request, std::uint32_t asker, bool stream) {
    if (!asker) {
        // The default asker is made once and remembered, so repeated requests come from the same
        // copy.
        if (!g_state.askingCopy) g_state.askingCopy = StartLaterCopy();
        asker = g_state.askingCopy;
    }
    const plat::HandOverAsk ask{request, asker, stream};
    const plat::HandOverAnswer answer =
        g_state.handOverResponder ? g_state.handOverResponder(ask) : plat::HandOverAnswer::None;
    // Logged after the responder has run, so whatever it logs itself comes before this line.
    Log("HandOver asked " + std::to_string(static_cast<int>(request)) + (stream ? " stream" : "") + " -> " +
        std::to_string(static_cast<int>(answer)));
    return answer;
}

bool QueryEndSession() {
    const bool fine = !g_state.endSessionResponder || g_state.endSessionResponder();
    Log(std::string("QueryEndSession -> ") + (fine ? "fine" : "not now"));
    return fine;
}

void At(std::int64_t atMs, std::function<void()> action) {
    // `atMs` is a time on the fake's clock, not a delay from now.
    g_state.timers.emplace_back(atMs, std::move(action));
}

void Script(std::vector<std::function<void()>> steps) {
    g_abandonedSteps += ScriptStepsLeft();
    auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    // Held by shared pointer, because onIdle and scriptStepsLeft must see the same position, even
    // when either function is copied.
    auto next = std::make_shared<size_t>(0);
    g_state.onIdle = [shared, next] {
        // The position moves on before the step runs, so a step that polls in turn gets the next
        // step, not itself again.
        if (*next < shared->size()) (*shared)[(*next)++]();
    };
    g_state.scriptStepsLeft = [shared, next] { return shared->size() - *next; };
}

size_t ScriptStepsLeft() {
    return g_state.scriptStepsLeft ? g_state.scriptStepsLeft() : 0;
}

void DropScript() {
    // Unlike Script and Reset, this adds nothing to the abandoned count.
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
                // A line that matches several prefixes is listed once.
                break;
            }
    return out;
}

std::string Name(plat::Window w) {
    if (!w) return "null";
    FakeWindow* fw = Find(w);
    if (!fw) return "dead";
    // Tested before the class, since AddForeignWindow makes Dialog windows, which would otherwise
    // be named "dialog".
    if (fw->foreign) return "'" + fw->text + "'";
    if (fw->parent) {
        const FakeWindow* parent = Find(fw->parent);
        auto named = parent ? ControlNames().find({parent->kind, fw->id}) : ControlNames().end();
        return named != ControlNames().end() ? "ctl:" + named->second : "ctl" + std::to_string(fw->id);
    }
    if (fw->kind == plat::WindowClass::Panel) return "panel";
    if (fw->kind == plat::WindowClass::Dialog) return "dialog";
    return "'" + fw->text + "'";
}

void NameControl(plat::WindowClass parentKind, std::uint16_t id, const std::string& name) {
    ControlNames()[{parentKind, id}] = name;
}

Text Upper(const Text& s) {
    Text out = s;
    // Only a to z change; other bytes stay as they are, whatever the code page.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

void PutFile(const Text& path, const std::string& bytes) {
    g_state.files[Upper(path)] = bytes;
}

std::optional<std::string> File(const Text& path) {
    // PutFile stores under the same upper-case key, so paths match regardless of ASCII case; an
    // empty file still gives a value, unlike an absent one.
    auto it = g_state.files.find(Upper(path));
    if (it == g_state.files.end()) return std::nullopt;
    return it->second;
}

}  // namespace memplat
