// The Win32 backend's answer to assistive technology: each of our windows hands out the window
// system's standard accessible object wrapped in one that adds what the program says of it (role,
// name, value, description, state), walks a window's children in reading order, hides what lies out
// of view and gives it no default action; the events that tell a listening screen reader what
// changed; and the bound on what the answers cost while their askers leave them uncollected.
#include "platform/win32/win32_internal.h"

#include <oleacc.h>

#include <cstring>
#include <cwchar>

#include "platform/keyboard_rules.h"

namespace win32 {

namespace {

// Spelled out: mingw-w64's import library resolves IID_IAccessible to the bytes of a jump thunk.
constexpr GUID kIID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The libraries are loaded on the first question, not at start-up: only assistive technology needs them.
struct Libraries {
    HRESULT(WINAPI* coInitializeEx)(void*, DWORD) = nullptr;
    HRESULT(WINAPI* coReleaseMarshalData)(IStream*) = nullptr;
    HRESULT(WINAPI* createStreamOnHGlobal)(HGLOBAL, BOOL, IStream**) = nullptr;
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT) = nullptr;
    HRESULT(WINAPI* variantClear)(VARIANTARG*) = nullptr;
    bool ready = false;
};

// Leaves `f` null when the library did not load or has no such export, so one missing piece shows
// up in `ready` and not as a crash here. The step through void* keeps compilers from warning about
// a cast between unlike function types.
template <typename F>
void Load(F& f, HMODULE module, const char* name) {
    f = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

const Libraries& Libs() {
    static const Libraries libs = [] {
        Libraries l;
        HMODULE ole = LoadLibraryW(L"ole32.dll");
        HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
        Load(l.coInitializeEx, ole, "CoInitializeEx");
        Load(l.coReleaseMarshalData, ole, "CoReleaseMarshalData");
        Load(l.createStreamOnHGlobal, ole, "CreateStreamOnHGlobal");
        Load(l.createStdAccessibleObject, oleacc, "CreateStdAccessibleObject");
        Load(l.lresultFromObject, oleacc, "LresultFromObject");
        Load(l.sysAllocStringLen, oleaut, "SysAllocStringLen");
        Load(l.variantClear, oleaut, "VariantClear");
        l.ready = l.coInitializeEx && l.coReleaseMarshalData && l.createStreamOnHGlobal &&
                  l.createStdAccessibleObject && l.lresultFromObject && l.sysAllocStringLen && l.variantClear;
        return l;
    }();
    return libs;
}

BSTR ToBstr(const std::string& text) {
    const std::wstring wide = Wide(text);
    return Libs().sysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

BSTR WindowTextBstr(HWND h) {
    const int length = GetWindowTextLengthW(h);
    BSTR b = Libs().sysAllocStringLen(nullptr, static_cast<UINT>(std::max(length, 0)));
    if (b && length > 0) GetWindowTextW(h, b, length + 1);
    return b;
}

// Whether the question is about the control itself and not one of its parts, such as the arrow of
// a scroll bar. What the program said applies to the control, so questions about parts go to the
// standard object unchanged.
bool IsSelf(const VARIANT& v) {
    return v.vt == VT_I4 && v.lVal == CHILDID_SELF;
}

const plat::AccessibleInfo* InfoOf(HWND h) {
    auto it = g_backend.accessible.find(h);
    return it == g_backend.accessible.end() ? nullptr : &it->second;
}

bool IsClass(HWND h, const wchar_t* kind) {
    wchar_t name[16] = {};
    GetClassNameW(h, name, static_cast<int>(std::size(name)));
    return lstrcmpiW(name, kind) == 0;
}

LONG_PTR StyleOf(HWND h) {
    return GetWindowLongPtrW(h, GWL_STYLE);
}

bool IsDecoration(HWND h) {
    const plat::AccessibleInfo* info = InfoOf(h);
    return info && info->role == plat::AccessibleRole::Decoration;
}

bool IsOwnTopLevel(HWND h) {
    return g_backend.topLevels.count(h) != 0;
}

// A button of the window system's own kind: a push button whose name is its caption.
bool IsPlainPushButton(HWND h) {
    const LONG_PTR type = StyleOf(h) & BS_TYPEMASK;
    return IsClass(h, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// What the control's default action is, or nullptr when it has none: a control out of view, or
// hidden from assistive technology, has none.
const char* DefaultActionOf(HWND h) {
    if (OutOfView(h) || IsDecoration(h)) return nullptr;
    const plat::AccessibleInfo* info = InfoOf(h);
    if (info && info->role == plat::AccessibleRole::CheckButton) return info->checked ? "Uncheck" : "Check";
    if ((info && info->role == plat::AccessibleRole::PushButton) || (!info && IsPlainPushButton(h))) return "Press";
    return nullptr;
}

// The role the program gives the window, or 0 for the standard object's.
LONG RoleOf(HWND h) {
    if (const plat::AccessibleInfo* info = InfoOf(h)) {
        switch (info->role) {
            case plat::AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
            case plat::AccessibleRole::CheckButton: return ROLE_SYSTEM_CHECKBUTTON;
            case plat::AccessibleRole::SpinButton: return ROLE_SYSTEM_SPINBUTTON;
            case plat::AccessibleRole::Dialog: return ROLE_SYSTEM_DIALOG;
            case plat::AccessibleRole::Decoration: return 0;
            case plat::AccessibleRole::Standard: break;
        }
    }
    // The standard object calls every button and label a plain client area.
    if (IsPlainPushButton(h)) return ROLE_SYSTEM_PUSHBUTTON;
    if (IsClass(h, L"Static")) {
        const LONG_PTR type = StyleOf(h) & SS_TYPEMASK;
        if (type == SS_ICON || type == SS_BITMAP) return ROLE_SYSTEM_GRAPHIC;
        if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) return ROLE_SYSTEM_STATICTEXT;
    }
    return 0;
}

// The children of `parent` as a screen reader walks them: those in view in reading order, the tab
// stops among them in Tab's order, each label just before the tab stop that follows it; then those
// out of view and the frames, which report themselves invisible. A label whose text is another
// control's name is heard in that control.
std::vector<HWND> HeardChildren(HWND parent) {
    std::vector<HWND> inView, rest;
    std::vector<qv::Box> boxes;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const plat::AccessibleInfo* info = InfoOf(c);
        if (info && info->namesAnother) continue;
        if (!(StyleOf(c) & WS_VISIBLE) || OutOfView(c) || IsDecoration(c)) {
            rest.push_back(c);
            continue;
        }
        RECT r{};
        ::GetWindowRect(c, &r);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        inView.push_back(c);
        boxes.push_back({r.left, r.top, r.right, r.bottom});
    }
    const std::vector<HWND> stops = TabOrder(parent);
    std::map<HWND, std::vector<HWND>> labelsBefore;
    std::vector<HWND> pending;
    for (size_t i : plat::ReadingOrder(boxes)) {
        const HWND h = inView[i];
        if (std::find(stops.begin(), stops.end(), h) == stops.end()) {
            pending.push_back(h);
            continue;
        }
        labelsBefore[h] = std::move(pending);
        pending.clear();
    }
    std::vector<HWND> heard;
    for (HWND stop : stops) {
        const std::vector<HWND>& labels = labelsBefore[stop];
        heard.insert(heard.end(), labels.begin(), labels.end());
        heard.push_back(stop);
    }
    heard.insert(heard.end(), pending.begin(), pending.end());
    heard.insert(heard.end(), rest.begin(), rest.end());
    return heard;
}

IDispatch* ObjectFor(HWND h);

// A window's children as a screen reader enumerates them (AccessibleChildren).
class HeardChildList final : public IEnumVARIANT {
public:
    HeardChildList(std::vector<HWND> children, size_t at) : children_(std::move(children)), at_(at) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(riid, kIID_IUnknown) && !IsEqualIID(riid, kIID_IEnumVARIANT)) return E_NOINTERFACE;
        *out = static_cast<IEnumVARIANT*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = InterlockedDecrement(&references_);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        if (!items) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < children_.size(); ++at_) {
            IDispatch* object = ObjectFor(children_[at_]);
            if (!object) continue;  // gone since the list was made
            VariantInit(&items[n]);
            items[n].vt = VT_DISPATCH;
            items[n].pdispVal = object;
            ++n;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        at_ = std::min(children_.size(), at_ + count);
        return at_ < children_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        *out = new HeardChildList(children_, at_);
        return S_OK;
    }

private:
    LONG references_ = 1;
    std::vector<HWND> children_;
    size_t at_;
};

class WindowAccessible final : public IAccessible {
public:
    WindowAccessible(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(riid, kIID_IUnknown) || IsEqualIID(riid, kIID_IDispatch) || IsEqualIID(riid, kIID_IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        if (IsEqualIID(riid, kIID_IEnumVARIANT) && IsOwnTopLevel(window_)) {
            *out = static_cast<IEnumVARIANT*>(new HeardChildList(HeardChildren(window_), 0));
            return S_OK;
        }
        // The window behind the object, and a control's children, are the standard object's.
        if (IsEqualIID(riid, kIID_IOleWindow) || IsEqualIID(riid, kIID_IEnumVARIANT))
            return standard_->QueryInterface(riid, out);
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = InterlockedDecrement(&references_);
        if (n == 0) {
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(n);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return standard_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return standard_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        return standard_->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* error, UINT* argument) override {
        return standard_->Invoke(id, riid, lcid, flags, params, result, error, argument);
    }

    // IAccessible: what the program said of the window, the rest from the standard object.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* n) override {
        if (!IsOwnTopLevel(window_) || !n) return standard_->get_accChildCount(n);
        *n = static_cast<LONG>(HeardChildren(window_).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!IsOwnTopLevel(window_) || !out || child.vt != VT_I4 || child.lVal < 1)
            return standard_->get_accChild(child, out);
        const std::vector<HWND> children = HeardChildren(window_);
        if (static_cast<size_t>(child.lVal) > children.size()) return E_INVALIDARG;
        *out = ObjectFor(children[static_cast<size_t>(child.lVal) - 1]);
        return *out ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const plat::AccessibleInfo* info = InfoOf(window_);
        if (IsSelf(child) && name && info && !info->name.empty()) {
            *name = ToBstr(info->name);
            return *name ? S_OK : E_OUTOFMEMORY;
        }
        if (IsSelf(child) && name && IsClass(window_, L"Static") && (StyleOf(window_) & SS_NOPREFIX)) {
            // A label that shows "&" as it is is named as it reads (the standard object drops one).
            *name = WindowTextBstr(window_);
            return *name ? S_OK : E_OUTOFMEMORY;
        }
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const plat::AccessibleInfo* info = InfoOf(window_);
        if (IsSelf(child) && value && info && !info->value.empty()) {
            *value = ToBstr(info->value);
            return *value ? S_OK : E_OUTOFMEMORY;
        }
        const HRESULT hr = standard_->get_accValue(child, value);
        if (IsSelf(child) && value && (FAILED(hr) || !*value) && IsPlainEdit()) {
            // An entry field's value is its text (a masked one keeps it to itself).
            *value = WindowTextBstr(window_);
            return *value ? S_OK : E_OUTOFMEMORY;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        const plat::AccessibleInfo* info = InfoOf(window_);
        if (IsSelf(child) && text && info && !info->description.empty()) {
            *text = ToBstr(info->description);
            return *text ? S_OK : E_OUTOFMEMORY;
        }
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (IsSelf(child) && role)
            if (const LONG r = RoleOf(window_)) {
                role->vt = VT_I4;
                role->lVal = r;
                return S_OK;
            }
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT hr = standard_->get_accState(child, state);
        if (!IsSelf(child) || !state || FAILED(hr)) return hr;
        LONG s = state->vt == VT_I4 ? state->lVal : 0;
        const plat::AccessibleInfo* info = InfoOf(window_);
        if (OutOfView(window_) || IsDecoration(window_)) s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        if (info && info->role == plat::AccessibleRole::CheckButton && info->checked) s |= STATE_SYSTEM_CHECKED;
        if (info && info->pressed) s |= STATE_SYSTEM_PRESSED;
        if (RoleOf(window_) == ROLE_SYSTEM_STATICTEXT) s |= STATE_SYSTEM_READONLY;
        state->vt = VT_I4;
        state->lVal = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        // Alt with the caption's marked letter, upper-cased as a keyboard's key is named.
        if (const char key = IsSelf(child) && keys && IsClass(window_, L"Button") ? AccessKeyOf(window_) : 0) {
            *keys = ToBstr(std::string("Alt+") + key);
            return *keys ? S_OK : E_OUTOFMEMORY;
        }
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!IsSelf(child) || !action || IsOwnTopLevel(window_)) return standard_->get_accDefaultAction(child, action);
        const char* name = DefaultActionOf(window_);
        *action = name ? ToBstr(name) : nullptr;
        if (!name) return S_FALSE;  // nothing to do
        return *action ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
        return standard_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!IsSelf(child) || IsOwnTopLevel(window_)) return standard_->accDoDefaultAction(child);
        // What the system's proxies answer for a control that performs no action.
        if (!DefaultActionOf(window_)) return DISP_E_MEMBERNOTFOUND;
        // Posted: the click may open a box, which must not hold up the caller.
        PostMessageW(window_, BM_CLICK, 0, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    bool IsPlainEdit() const { return IsClass(window_, L"Edit") && !(StyleOf(window_) & ES_PASSWORD); }

    LONG references_ = 1;
    HWND window_;
    IAccessible* standard_;
};

// Our object for the window, or null; the caller owns the reference.
WindowAccessible* NewObject(HWND h) {
    if (!::IsWindow(h)) return nullptr;
    IAccessible* standard = nullptr;
    if (FAILED(
            Libs().createStdAccessibleObject(h, OBJID_CLIENT, kIID_IAccessible, reinterpret_cast<void**>(&standard))) ||
        !standard)
        return nullptr;
    return new WindowAccessible(h, standard);
}

IDispatch* ObjectFor(HWND h) {
    return NewObject(h);
}

// ---- what the answers cost ---------------------------------------------------------------------

// Under Wine each answer to WM_GETOBJECT is a global atom "wine_oleacc:PID:MAPPING:SIZE" that names a
// file mapping holding the marshalled object; the asker's ObjectFromLresult deletes the atom and
// takes the mapping. An asker that never does leaves all three standing, and the atoms of the whole
// session run out. So a window keeps at most a few answers standing, enough for a screen reader that
// asks again while it collects (from inside an event's call-back, say); with that many standing, the
// next question gets the oldest again (the object is the same window's), and a window that goes takes
// back its own. Answers of another form (Windows') are handed out as they come.
constexpr size_t kStandingAnswersPerWindow = 4;
constexpr wchar_t kWineAnswerPrefix[] = L"wine_oleacc:";

std::wstring AtomName(LRESULT answer) {
    if (answer <= 0 || answer != static_cast<ATOM>(answer)) return {};
    wchar_t name[64] = {};
    const UINT n = GlobalGetAtomNameW(static_cast<ATOM>(answer), name, static_cast<int>(std::size(name)));
    return std::wstring(name, n);
}

bool Collected(const StandingAnswer& answer) {
    return AtomName(answer.atom) != answer.name;
}

// The mapping and the size that an answer's name gives, when it is one of this process's.
bool ParseWineAnswer(const std::wstring& name, HANDLE& mapping, DWORD& size) {
    const size_t prefix = std::size(kWineAnswerPrefix) - 1;
    if (name.compare(0, prefix, kWineAnswerPrefix) != 0) return false;
    wchar_t* end = nullptr;
    if (std::wcstoul(name.c_str() + prefix, &end, 16) != GetCurrentProcessId() || *end != L':') return false;
    mapping = ULongToHandle(std::wcstoul(end + 1, &end, 16));
    if (*end != L':') return false;
    size = std::wcstoul(end + 1, &end, 16);
    return *end == 0;
}

// The bytes of an answer's mapping, or nothing when the handle maps nothing of that size.
std::optional<std::string> MappedBytes(HANDLE mapping, DWORD size) {
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (!view) return std::nullopt;
    MEMORY_BASIC_INFORMATION region{};
    std::optional<std::string> bytes;
    if (VirtualQuery(view, &region, sizeof region) && region.RegionSize >= size)
        bytes.emplace(static_cast<const char*>(view), size);
    UnmapViewOfFile(view);
    return bytes;
}

// An answer to keep count of: one of this process's under Wine, with the marshalled object's bytes.
std::optional<StandingAnswer> StandingFrom(LRESULT answer) {
    std::wstring name = AtomName(answer);
    HANDLE mapping = nullptr;
    DWORD size = 0;
    if (!ParseWineAnswer(name, mapping, size)) return std::nullopt;
    std::optional<std::string> bytes = MappedBytes(mapping, size);
    if (!bytes) return std::nullopt;
    return StandingAnswer{static_cast<ATOM>(answer), std::move(name), std::move(*bytes)};
}

// Takes back an answer that nobody collected: its atom, the marshalled object's reference to ours,
// and the mapping, which is closed only while it still holds the object (an asker that was collecting
// it meanwhile has taken it over).
void Withdraw(const StandingAnswer& answer) {
    if (Collected(answer)) return;
    GlobalDeleteAtom(answer.atom);
    HANDLE mapping = nullptr;
    DWORD size = 0;
    if (!ParseWineAnswer(answer.name, mapping, size) || MappedBytes(mapping, size) != answer.data) return;
    CloseHandle(mapping);
    HGLOBAL data = GlobalAlloc(GMEM_FIXED, answer.data.size());
    if (!data) return;
    std::memcpy(data, answer.data.data(), answer.data.size());
    IStream* stream = nullptr;
    if (FAILED(Libs().createStreamOnHGlobal(data, TRUE, &stream)) || !stream) {
        GlobalFree(data);
        return;
    }
    Libs().coReleaseMarshalData(stream);
    stream->Release();
}

// ---- events ------------------------------------------------------------------------------------

void Announce(DWORD event, HWND h, LONG object) {
    NotifyWinEvent(event, h, object, CHILDID_SELF);
}

}  // namespace

// The letter after a caption's access mark ("&Close": C), upper-cased, or 0.
char AccessKeyOf(HWND control) {
    wchar_t text[64] = {};
    GetWindowTextW(control, text, static_cast<int>(std::size(text)));
    for (const wchar_t* p = text; p[0] && p[1]; ++p) {
        if (p[0] != L'&') continue;
        if (p[1] != L'&') return p[1] < 0x80 ? static_cast<char>(std::toupper(static_cast<unsigned char>(p[1]))) : 0;
        ++p;
    }
    return 0;
}

// Compares the control and its parent's client area in screen coordinates. A control that is
// partly inside counts as in view; one that merely touches the edge, say with its top at 200 in a
// client area 200 high, does not. Without a parent there is nothing to be out of, so the answer is
// false.
bool OutOfView(HWND control) {
    HWND parent = GetParent(control);
    if (!parent) return false;
    RECT r{}, client{}, inside{};
    ::GetWindowRect(control, &r);
    GetClientRect(parent, &client);
    // Maps the rectangle as two points, its top left and bottom right corners.
    MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    return !IntersectRect(&inside, &r, &client);
}

LRESULT AnswerGetObject(HWND window, WPARAM wp, LPARAM lp) {
    if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    if (auto it = g_backend.standingAnswers.find(window); it != g_backend.standingAnswers.end()) {
        std::vector<StandingAnswer>& standing = it->second;
        standing.erase(std::remove_if(standing.begin(), standing.end(), Collected), standing.end());
        if (standing.size() >= kStandingAnswersPerWindow) return standing.front().atom;
    }
    // The object is handed over through COM, which this thread joins on the first question.
    static const bool comReady = [] {
        if (!Libs().ready) return false;
        const HRESULT hr = Libs().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }();
    if (!comReady) return 0;
    WindowAccessible* object = NewObject(window);
    if (!object) return 0;
    const LRESULT result = Libs().lresultFromObject(kIID_IAccessible, wp, static_cast<IAccessible*>(object));
    object->Release();
    if (std::optional<StandingAnswer> standing = StandingFrom(result))
        g_backend.standingAnswers[window].push_back(std::move(*standing));
    return result;
}

void TakeBackAnswers(HWND window) {
    auto it = g_backend.standingAnswers.find(window);
    if (it == g_backend.standingAnswers.end()) return;
    const std::vector<StandingAnswer> standing = std::move(it->second);
    g_backend.standingAnswers.erase(it);
    for (const StandingAnswer& answer : standing) Withdraw(answer);
}

void AnnounceTextChange(HWND window) {
    // An entry field's text is its value; any other window's is its name.
    if (IsClass(window, L"Edit"))
        Announce(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT);
    else if (!InfoOf(window) || InfoOf(window)->name.empty())
        Announce(EVENT_OBJECT_NAMECHANGE, window, IsOwnTopLevel(window) ? OBJID_WINDOW : OBJID_CLIENT);
}

void AnnounceInfoChange(HWND control, const plat::AccessibleInfo& before, const plat::AccessibleInfo& now) {
    if (before.checked != now.checked || before.pressed != now.pressed || before.role != now.role)
        Announce(EVENT_OBJECT_STATECHANGE, control, OBJID_CLIENT);
    if (before.name != now.name) Announce(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT);
    if (before.value != now.value) Announce(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT);
    if (before.description != now.description) Announce(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT);
}

namespace {

SIZE ClientSize(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

bool InView(const RECT& place, SIZE client) {
    return place.left < place.right && place.top < place.bottom && place.right > 0 && place.bottom > 0 &&
           place.left < client.cx && place.top < client.cy;
}

// A control came into view or went: told as the window system tells a window shown or hidden.
bool AnnounceIfChanged(HWND control, bool wasInView, bool isInView) {
    if (wasInView == isInView || IsDecoration(control)) return false;
    Announce(isInView ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, control, OBJID_WINDOW);
    return true;
}

}  // namespace

void NotePlace(HWND control, HWND parent, const RECT& place) {
    if (control && parent) g_backend.placed[control] = {parent, place};
}

SIZE ViewBefore(HWND moved) {
    return IsOwnTopLevel(moved) ? ClientSize(moved) : SIZE{};
}

void AnnounceViewChange(HWND moved, SIZE clientBefore, const RECT& place) {
    bool changed = false;
    HWND parent = moved;
    if (IsOwnTopLevel(moved)) {
        // A resize: the controls whose places its new client area takes in or leaves out.
        const SIZE client = ClientSize(moved);
        if (client.cx == clientBefore.cx && client.cy == clientBefore.cy) return;
        for (const auto& [control, placed] : g_backend.placed)
            if (placed.first == moved)
                changed |=
                    AnnounceIfChanged(control, InView(placed.second, clientBefore), InView(placed.second, client));
    } else if (auto it = g_backend.placed.find(moved); it != g_backend.placed.end()) {
        parent = it->second.first;
        const SIZE client = ClientSize(parent);
        changed = AnnounceIfChanged(moved, InView(it->second.second, client), InView(place, client));
        it->second.second = place;
    }
    // The walk of the window's children has changed with them.
    if (changed) Announce(EVENT_OBJECT_REORDER, parent, OBJID_CLIENT);
}

void AnnounceActivation(HWND window) {
    auto it = g_backend.topLevels.find(window);
    if (it == g_backend.topLevels.end()) return;
    // As the system announces a message box: its window in front, then the dialog it starts.
    Announce(EVENT_SYSTEM_FOREGROUND, window, OBJID_WINDOW);
    AnnounceDialogStart(window);
}

void AnnounceDialogStart(HWND window) {
    auto it = g_backend.topLevels.find(window);
    if (it == g_backend.topLevels.end() || it->second.kind != plat::WindowClass::Dialog || it->second.dialogStarted)
        return;
    it->second.dialogStarted = true;
    Announce(EVENT_SYSTEM_DIALOGSTART, window, OBJID_WINDOW);
}

void AnnounceDialogEnd(HWND window) {
    auto it = g_backend.topLevels.find(window);
    if (it != g_backend.topLevels.end() && it->second.dialogStarted)
        Announce(EVENT_SYSTEM_DIALOGEND, window, OBJID_WINDOW);
}

}  // namespace win32
