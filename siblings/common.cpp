// Shared parts of the product's companion programs.
#include "siblings/common.h"

#include <algorithm>
#include <cstdlib>

namespace sib {

namespace {

// Runs the one window a companion program shows, either a form with lines, edit fields and buttons
// or a black full-screen page, and offers small helpers for the command line, files and settings
// values. RunWindow moves its description into g_params, which painting, layout and the window
// procedure then read, so a process can serve only one such window at a time. Build creates the
// controls once, Paint draws the lines and labels around them, and Accept copies the edits back
// before the window goes. Events reach the calling program through the optional callbacks in
// g_params.
constexpr int kMargin = 16;
constexpr int kLineGap = 4;
constexpr int kFieldHeight = 22;
constexpr int kLabelWidth = 150;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
// Edit field i has the id 200 + i; Build assigns the ids and Accept finds the edits by them.
constexpr int kFirstFieldId = 200;
const char* const kClassName = "NetZemoCompanion";

WindowSpec g_params;
HFONT g_font = nullptr;
HBRUSH g_black = nullptr;

// Measured with g_font selected, because a fresh DC carries another font; the old object goes back
// before the DC is released.
int LineHeight(HWND w) {
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, g_font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return tm.tmHeight + kLineGap;
}

int LinesBottom(HWND w) {
    return kMargin + static_cast<int>(g_params.lines.size()) * LineHeight(w);
}

void Paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HGDIOBJ old = SelectObject(dc, g_font);
    SetBkMode(dc, TRANSPARENT);
    RECT client;
    GetClientRect(w, &client);
    const int step = LineHeight(w);
    if (g_params.fullScreen) {
        SetTextColor(dc, RGB(255, 255, 255));
        // Centres the block of lines: with a client height of 768 and three lines of 17 pixels,
        // top is (768 - 51) / 2 = 358.
        const int top = (client.bottom - static_cast<int>(g_params.lines.size()) * step) / 2;
        for (size_t i = 0; i < g_params.lines.size(); ++i) {
            RECT r{0, top + static_cast<int>(i) * step, client.right, top + static_cast<int>(i + 1) * step};
            DrawTextA(dc, g_params.lines[i].c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    } else {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        for (size_t i = 0; i < g_params.lines.size(); ++i) {
            RECT r{kMargin, kMargin + static_cast<int>(i) * step, client.right - kMargin,
                   kMargin + static_cast<int>(i + 1) * step};
            DrawTextA(dc, g_params.lines[i].c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        for (size_t i = 0; i < g_params.fields.size(); ++i) {
            // Must follow the same steps as y in Build, or the labels drift from their edits:
            // field i starts 8 + 26 * i pixels below the lines.
            const int y = LinesBottom(w) + kMargin / 2 + static_cast<int>(i) * (kFieldHeight + kLineGap);
            RECT r{kMargin, y + 3, kMargin + kLabelWidth, y + kFieldHeight};
            DrawTextA(dc, g_params.fields[i].label.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

HWND MakeChild(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
    HWND c = CreateWindowExA(std::string(cls) == "EDIT" ? WS_EX_CLIENTEDGE : 0, cls, text,
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    // Without this message a control draws in the system font instead of the one the lines use.
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), TRUE);
    return c;
}

// Lays out the fields and buttons below the lines and sizes the window around them.
void Build(HWND w) {
    // The width is that of the client area; the frame is added at the end. With two lines of 20
    // pixels and two fields, the edits start at y = 64 and 90, the buttons at 124, and the client
    // height is 124 + 28 + 16 = 168.
    const int width = g_params.width;
    int y = LinesBottom(w) + kMargin / 2;
    for (size_t i = 0; i < g_params.fields.size(); ++i) {
        MakeChild(w, "EDIT", g_params.fields[i].value.c_str(), ES_AUTOHSCROLL, kMargin + kLabelWidth, y,
                  width - 2 * kMargin - kLabelWidth, kFieldHeight, kFirstFieldId + static_cast<int>(i));
        y += kFieldHeight + kLineGap;
    }
    y += kMargin / 2;
    if (g_params.fields.empty()) {
        MakeChild(w, "BUTTON", "Close", BS_DEFPUSHBUTTON, (width - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight,
                  IDCANCEL);
    } else {
        MakeChild(w, "BUTTON", "OK", BS_DEFPUSHBUTTON, width / 2 - kButtonWidth - 8, y, kButtonWidth, kButtonHeight,
                  IDOK);
        MakeChild(w, "BUTTON", "Cancel", BS_PUSHBUTTON, width / 2 + 8, y, kButtonWidth, kButtonHeight, IDCANCEL);
    }
    RECT r{0, 0, width, y + kButtonHeight + kMargin};
    // Grows the client rectangle by the caption and borders; r.left and r.top turn negative, so
    // the outer size is taken as differences.
    AdjustWindowRect(&r, GetWindowLongA(w, GWL_STYLE), FALSE);
    // Centred on the screen: below the panel, which sits at the top.
    const int cx = r.right - r.left, cy = r.bottom - r.top;
    SetWindowPos(w, nullptr, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, cx, cy,
                 SWP_NOZORDER);
}

void Accept(HWND w) {
    for (size_t i = 0; i < g_params.fields.size(); ++i) {
        // Holds 511 characters and the terminator; longer text is cut there.
        char buf[512] = {};
        GetDlgItemTextA(w, kFirstFieldId + static_cast<int>(i), buf, sizeof buf);
        g_params.fields[i].value = buf;
    }
    if (g_params.onAccepted) g_params.onAccepted(g_params.fields);
}

LRESULT CALLBACK WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: Paint(w); return 0;
        case WM_ERASEBKGND:
            // A form leaves the erasing to DefWindowProcA, which uses the class brush.
            if (!g_params.fullScreen) break;
            {
                RECT r;
                GetClientRect(w, &r);
                FillRect(reinterpret_cast<HDC>(wp), &r, g_black);
            }
            // Tells Windows that the background is done, so that the class brush is not painted
            // over the black.
            return 1;
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (g_params.fullScreen) DestroyWindow(w);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK && !g_params.fields.empty()) {
                // The edits have to be read before DestroyWindow, which takes them away with their
                // parent.
                Accept(w);
                // IDOK without fields merely closes: IsDialogMessageA can send it for Enter
                // although no button has that id.
                DestroyWindow(w);
            } else if (LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK) {
                DestroyWindow(w);
            }
            return 0;
        case WM_DESTROY:
            // Runs for every way of closing, after onAccepted when OK was chosen.
            if (g_params.onClosing) g_params.onClosing(w);
            PostQuitMessage(0);
            return 0;
        default:
            // From WM_APP (0x8000) to 0xBFFF; from 0xC000 on lie the messages registered by name.
            if (msg >= WM_APP && msg < 0xC000 && g_params.onPrivateMessage) {
                g_params.onPrivateMessage(w, msg);
                return 0;
            }
            break;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

void LogCommandLine() {
    char path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("QV_SIBLING_LOG", path, sizeof path);
    // Zero means that the variable is unset or empty, and nothing is logged; a value too long for
    // the buffer returns the size it needs.
    if (n == 0 || n >= sizeof path) return;
    // Append access puts each write at the end of the file, and the sharing flags let several
    // programs keep it open at once.
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    // In UTF-8, every character as the program was given it.
    const wchar_t* wide = GetCommandLineW();
    const int length = lstrlenW(wide);
    // The first call only measures. As the length is given explicitly, the count includes no
    // terminator.
    std::string line(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, line.data(), static_cast<int>(line.size()), nullptr, nullptr);
    line += "\n";
    DWORD written = 0;
    WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(f);
}

std::string Argument() {
    // Skips the program's name, quoted or not, and the blanks after it: "C:\A B\X.EXE" /s gives
    // /s. The rest comes back as it stands, with its own quotes and trailing blanks.
    const char* p = GetCommandLineA();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p == '"') ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

std::string WindowsDirectory() {
    char buf[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryA(buf, sizeof buf);
    // On success n leaves out the terminator; a buffer too small gives the needed size instead,
    // hence both bounds.
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string("C:\\WINDOWS");
}

std::string ProfileValue(const std::string& file, const char* section, const char* key) {
    char buf[1024] = {};
    // With the empty default, a missing file, section or key reads the same as an empty value.
    GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file.c_str());
    return buf;
}

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Bytes(long long n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // -1 marks a failure, so that an empty file's 0 stays distinct.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Changes ASCII letters only; all other bytes, such as those of accented letters, stay as they
// are.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

void PostToEveryTopLevelWindow(UINT message) {
    // The message travels through the LPARAM because a lambda used as a Windows callback cannot
    // capture. Posting does not wait for the receivers, and this process's own windows are passed
    // over.
    EnumWindows(
        [](HWND w, LPARAM m) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != GetCurrentProcessId()) PostMessageA(w, static_cast<UINT>(m), 0, 0);
            return TRUE;
        },
        static_cast<LPARAM>(message));
}

int RunWindow(WindowSpec params) {
    // Has to come before the window is created, since WindowProc already reads g_params during
    // creation.
    g_params = std::move(params);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Stock objects belong to the system and are never deleted.
    g_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    g_black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);

    HWND w;
    if (g_params.fullScreen) {
        w = CreateWindowExA(WS_EX_TOPMOST, kClassName, g_params.title.c_str(), WS_POPUP, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance,
                            nullptr);
    } else {
        // The height of 200 is provisional; Build sets the real size and position before the
        // window is shown.
        w = CreateWindowExA(0, kClassName, g_params.title.c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                            g_params.width, 200, nullptr, nullptr, instance, nullptr);
        if (w) Build(w);
    }
    if (!w) return 1;
    if (!g_params.hidden) {
        ShowWindow(w, SW_SHOWNORMAL);
        UpdateWindow(w);
        if (g_params.fullScreen) SetForegroundWindow(w);
    }
    // Called for a hidden window too, before any message is taken from the queue.
    if (g_params.onShown) g_params.onShown(w);

    MSG m;
    // Ends on 0 for WM_QUIT and also on -1, which GetMessageA returns on an error.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        // Gives a form Tab, Enter and Escape as in a dialog. The full-screen page is left out so
        // that those keys arrive as WM_KEYDOWN and close it.
        if (!g_params.fullScreen && IsWindow(w) && IsDialogMessageA(w, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

void SetLines(HWND window, const std::vector<std::string>& lines) {
    // Only repaints. The controls stay where Build put them while Paint places the labels by the
    // present line count, so the two match as long as that count is unchanged.
    g_params.lines = lines;
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace sib
