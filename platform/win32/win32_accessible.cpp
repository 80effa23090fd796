// The Win32 backend's answer to assistive technology: each of our controls hands out the window
// system's standard accessible object wrapped in one that adds what the program says of the control
// (role, name, value, position) and hides what lies out of view.
#include "platform/win32/win32_internal.h"

#include <oleacc.h>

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
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT) = nullptr;
    bool ready = false;
};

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
        Load(l.createStdAccessibleObject, oleacc, "CreateStdAccessibleObject");
        Load(l.lresultFromObject, oleacc, "LresultFromObject");
        Load(l.sysAllocStringLen, oleaut, "SysAllocStringLen");
        l.ready = l.coInitializeEx && l.createStdAccessibleObject && l.lresultFromObject && l.sysAllocStringLen;
        return l;
    }();
    return libs;
}

BSTR ToBstr(const std::string& text) {
    const std::wstring wide = Wide(text);
    return Libs().sysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

bool IsSelf(const VARIANT& v) {
    return v.vt == VT_I4 && v.lVal == CHILDID_SELF;
}

class ControlAccessible final : public IAccessible {
public:
    ControlAccessible(HWND control, IAccessible* standard) : control_(control), standard_(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(riid, kIID_IUnknown) || IsEqualIID(riid, kIID_IDispatch) || IsEqualIID(riid, kIID_IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The window behind the object, and the children, are the standard object's.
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

    // IAccessible: what the program said of the control, the rest from the standard object.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* n) override { return standard_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const plat::AccessibleInfo* info = Info();
        if (IsSelf(child) && name && info && !info->name.empty()) {
            *name = ToBstr(info->name);
            return *name ? S_OK : E_OUTOFMEMORY;
        }
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const plat::AccessibleInfo* info = Info();
        if (IsSelf(child) && value && info && !info->value.empty()) {
            *value = ToBstr(info->value);
            return *value ? S_OK : E_OUTOFMEMORY;
        }
        const HRESULT hr = standard_->get_accValue(child, value);
        if (IsSelf(child) && value && (FAILED(hr) || !*value) && IsPlainEdit()) {
            // An entry field's value is its text (a masked one keeps it to itself).
            *value = ToBstr(plat::GetWindowText(W(control_)));
            return *value ? S_OK : E_OUTOFMEMORY;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        const plat::AccessibleInfo* info = Info();
        if (IsSelf(child) && role && !info && IsPushButton()) {
            // The standard object calls every button a plain client area.
            role->vt = VT_I4;
            role->lVal = ROLE_SYSTEM_PUSHBUTTON;
            return S_OK;
        }
        if (IsSelf(child) && role && info) {
            LONG r = 0;
            switch (info->role) {
                case plat::AccessibleRole::PushButton: r = ROLE_SYSTEM_PUSHBUTTON; break;
                case plat::AccessibleRole::CheckButton: r = ROLE_SYSTEM_CHECKBUTTON; break;
                case plat::AccessibleRole::SpinButton: r = ROLE_SYSTEM_SPINBUTTON; break;
                default: break;
            }
            if (r) {
                role->vt = VT_I4;
                role->lVal = r;
                return S_OK;
            }
        }
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT hr = standard_->get_accState(child, state);
        if (!IsSelf(child) || !state || FAILED(hr)) return hr;
        LONG s = state->vt == VT_I4 ? state->lVal : 0;
        const plat::AccessibleInfo* info = Info();
        if (OutOfView(control_) || (info && info->role == plat::AccessibleRole::Decoration))
            s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        if (info && info->role == plat::AccessibleRole::CheckButton && info->checked) s |= STATE_SYSTEM_CHECKED;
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
        if (const char key = IsSelf(child) && keys && IsClass(L"Button") ? AccessKeyOf(control_) : 0) {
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
        const plat::AccessibleInfo* info = Info();
        if (IsSelf(child) && action && info && Pressable(*info)) {
            *action = ToBstr(info->role == plat::AccessibleRole::PushButton ? "Press"
                             : info->checked                                ? "Uncheck"
                                                                            : "Check");
            return *action ? S_OK : E_OUTOFMEMORY;
        }
        return standard_->get_accDefaultAction(child, action);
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
        const plat::AccessibleInfo* info = Info();
        if (IsSelf(child) && info && Pressable(*info)) {
            // Posted: the click may open a box, which must not hold up the caller.
            PostMessageW(control_, BM_CLICK, 0, 0);
            return S_OK;
        }
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Looked up on every question, so that what is heard follows the control's changes at once.
    const plat::AccessibleInfo* Info() const {
        auto it = g_backend.accessible.find(control_);
        return it == g_backend.accessible.end() ? nullptr : &it->second;
    }
    static bool Pressable(const plat::AccessibleInfo& info) {
        return info.role == plat::AccessibleRole::PushButton || info.role == plat::AccessibleRole::CheckButton;
    }
    bool IsClass(const wchar_t* kind) const {
        wchar_t name[16] = {};
        GetClassNameW(control_, name, static_cast<int>(std::size(name)));
        return lstrcmpiW(name, kind) == 0;
    }
    bool IsPushButton() const {
        const LONG_PTR type = GetWindowLongPtrW(control_, GWL_STYLE) & BS_TYPEMASK;
        return IsClass(L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
    }
    bool IsPlainEdit() const { return IsClass(L"Edit") && !(GetWindowLongPtrW(control_, GWL_STYLE) & ES_PASSWORD); }

    LONG references_ = 1;
    HWND control_;
    IAccessible* standard_;
};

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

bool OutOfView(HWND control) {
    HWND parent = GetParent(control);
    if (!parent) return false;
    RECT r{}, client{}, inside{};
    ::GetWindowRect(control, &r);
    GetClientRect(parent, &client);
    MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    return !IntersectRect(&inside, &r, &client);
}

LRESULT AnswerGetObject(HWND control, WPARAM wp, LPARAM lp) {
    if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    // The object is handed over through COM, which this thread joins on the first question.
    static const bool comReady = [] {
        if (!Libs().ready) return false;
        const HRESULT hr = Libs().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }();
    if (!comReady) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(Libs().createStdAccessibleObject(control, OBJID_CLIENT, kIID_IAccessible,
                                                reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    auto* wrapper = new ControlAccessible(control, standard);
    const LRESULT result = Libs().lresultFromObject(kIID_IAccessible, wp, static_cast<IAccessible*>(wrapper));
    wrapper->Release();
    return result;
}

}  // namespace win32
