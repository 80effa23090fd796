// The limit for the boxes a click opens: the bare window, which on a posted kBenchBoxMessage opens the
// bare equivalent of one of the panel's boxes from its window procedure: its own window with the same
// controls (the password box, the choice boxes), MessageBox (the maker's information) or
// GetOpenFileName (the video dialog, comdlg32 linked as a plain program links it). The box ends on any
// of its buttons; the program then waits in GetMessage again.
#include "bench/bench_window.h"

#include <commdlg.h>

namespace {

// Opens one box per posted request and returns to waiting once that box is gone. WinMain fills the
// two globals before its loop, since the boxes need the instance and the owner window. MainProc
// hands a request to OpenBox, which builds a box with NewBox and Child and runs it in RunBox, or
// calls the system's own dialog. Either way a nested message loop runs inside the window
// procedure, so OpenBox returns only after the box has closed.
HINSTANCE g_instance;
HWND g_main;

// Destroying the window is the whole signal that the box is over: RunBox notices that the handle
// is no longer a window. No quit message is posted here, because WM_QUIT would end the program's
// main loop too.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // BN_CLICKED is 0, so this also catches Enter and Escape, which IsDialogMessage turns into
    // WM_COMMAND with a zero high word. Notifications from the edit fields carry other codes, so
    // typing leaves the box open.
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND Child(HWND box, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    // For a child window the menu parameter carries the control's id, hence the cast.
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, box,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), g_instance, nullptr);
    // A stock font needs no deleting. FALSE asks for no repaint, as the box is still hidden while
    // it is being filled.
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
    return c;
}

HWND NewBox(const char* title, DWORD style, int x, int y, int w, int h) {
    // The initialiser runs on the first call only, so the class is registered once; a failure is
    // remembered, and later calls return nullptr as well.
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = BoxProc;
        wc.hInstance = g_instance;
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "QVBENCHBOX";
        return RegisterClassExA(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // With g_main as owner the box stays above the main window. None of the styles passed in has
    // WS_VISIBLE, so the box stays hidden until RunBox shows it with its controls in place.
    return CreateWindowExA(0, "QVBENCHBOX", title, style, x, y, w, h, g_main, nullptr, g_instance, nullptr);
}

// Shows the box and runs its loop until it is gone.
void RunBox(HWND box, HWND focus) {
    // A box that could not be made arrives here as null; going on would call SetFocus with null
    // and take the keyboard focus away.
    if (!box) return;
    ShowWindow(box, SW_SHOW);
    SetFocus(focus);
    MSG m;
    // IsWindow comes first: after the click that destroys the box, GetMessage would otherwise
    // block until some unrelated message arrived. The null filter keeps the main window's messages
    // flowing too.
    while (IsWindow(box) && GetMessageA(&m, nullptr, 0, 0) > 0) {
        // IsDialogMessage supplies Tab, arrow keys and the "&" shortcuts. When it returns true it
        // has already dispatched the message, so dispatching again would handle it twice.
        if (!IsDialogMessageA(box, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

// The password box without a current password: a heading, two masked fields with their labels, the
// "Use Password?" switch with its label, OK and Cancel.
void PasswordBox() {
    HWND box = NewBox("Change Password", WS_POPUP | WS_BORDER | WS_CAPTION, 70, 5, 388, 232);
    Child(box, "STATIC", "Enter New Password", SS_CENTER, 10, 20, 360, 20, 400);
    HWND first = Child(box, "EDIT", "", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 190, 50, 150, 20, 402);
    Child(box, "EDIT", "", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 190, 90, 150, 20, 403);
    Child(box, "BUTTON", "", BS_AUTOCHECKBOX, 190, 123, 45, 25, 404);
    Child(box, "STATIC", "New Password", SS_RIGHT, 10, 52, 160, 20, 411);
    Child(box, "STATIC", "Retype New Password", SS_RIGHT, 10, 92, 160, 20, 412);
    Child(box, "STATIC", "Use Password?", SS_RIGHT, 10, 128, 160, 20, 413);
    Child(box, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 160, 100, 40, IDOK);
    Child(box, "BUTTON", "&Cancel", WS_TABSTOP, 210, 160, 100, 40, IDCANCEL);
    RunBox(box, first);
}

// A choice box: an icon, one static per line, a row of buttons, the first the default.
void ChoiceBox(LPCSTR icon, const char* const* lines, int lineCount, const char* const* buttons, int buttonCount) {
    constexpr int kMargin = 16, kLine = 18, kButtonW = 100, kButtonH = 26, kGap = 8;
    // Height follows the number of lines: five lines give 16 + 90 + 16 + 26 + 16 = 164, two give
    // 110.
    const int clientW = 480, clientH = kMargin + lineCount * kLine + kMargin + kButtonH + kMargin;
    const int w = clientW + 8, h = clientH + 27;
    HWND box = NewBox("QV BENCH BOXES", WS_POPUP | WS_CAPTION | WS_SYSMENU, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h);
    HWND iconControl = Child(box, "STATIC", nullptr, SS_ICON, kMargin, kMargin, 32, 32, 0xFFFF);
    // Icons loaded with a null instance are shared system ones and need no destroying.
    SendMessageA(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
    // The text starts at x = 64, right of the icon, and is 400 wide, which leaves a margin of 16
    // at the right.
    for (int i = 0; i < lineCount; ++i)
        Child(box, "STATIC", lines[i], SS_LEFT | SS_NOPREFIX, 2 * kMargin + 32, kMargin + i * kLine,
              clientW - 3 * kMargin - 32, kLine, 0xFFFF);
    // Centres the row: four buttons take 400 plus three gaps of 8, so the first starts at (480 -
    // 424) / 2 = 28; three start at 82.
    const int left = (clientW - buttonCount * kButtonW - (buttonCount - 1) * kGap) / 2;
    HWND first = nullptr;
    for (int i = 0; i < buttonCount; ++i) {
        HWND b = Child(box, "BUTTON", buttons[i], (i == 0 ? BS_DEFPUSHBUTTON : 0) | WS_TABSTOP,
                       left + i * (kButtonW + kGap), clientH - kMargin - kButtonH, kButtonW, kButtonH, 101 + i);
        if (i == 0) first = b;
    }
    RunBox(box, first);
}

void OpenBox(WPARAM kind) {
    switch (kind) {
        case bench::kBoxPassword: PasswordBox(); break;
        case bench::kBoxPlayLocation: {
            const char* lines[] = {"Video playback location:", " - Always Centered", " - Move Randomly",
                                   " - Cycle Through Nine Tiled Positions", "- or Full Screen (MPEG/AVI Only)"};
            const char* buttons[] = {"Center", "Random", "Tiled", "Full"};
            ChoiceBox(reinterpret_cast<LPCSTR>(IDI_QUESTION), lines, 5, buttons, 4);
            break;
        }
        case bench::kBoxCloseQuestion: {
            const char* lines[] = {"You have made changes.", "Do you wish to save them?"};
            const char* buttons[] = {"Yes", "No", "Cancel"};
            ChoiceBox(reinterpret_cast<LPCSTR>(IDI_QUESTION), lines, 2, buttons, 3);
            break;
        }
        case bench::kBoxOptions: {
            const char* lines[] = {"OPTIONS:", "Info on NET ZEMO", "Info on Tarvolt Sofware, Inc.",
                                   "Info on Vantrel Multimedia, Inc."};
            const char* buttons[] = {"NET &ZEMO", "&Tarvolt", "V&antrel", "&Cancel"};
            ChoiceBox(reinterpret_cast<LPCSTR>(IDI_APPLICATION), lines, 4, buttons, 4);
            break;
        }
        case bench::kBoxMessage:
            // MessageBox runs its own loop and disables its owner meanwhile, whereas the boxes
            // made by NewBox leave the main window enabled.
            MessageBoxA(g_main,
                        "NET ZEMO 2.0\rTarvolt Sofware, Inc.\r100 Placeholder Road\rAnytown, ST 00000\rFAX: (555) "
                        "555-0199\rE-mail: info@example.com\rInternet: http://www.example.com",
                        "NET ZEMO - Multimedia Viewer", MB_OK | MB_ICONINFORMATION);
            break;
        case bench::kBoxOpenFile: {
            // The dialog reads its initial file name from this buffer, so it must start as an
            // empty string.
            char file[240] = "", title[240] = "";
            OPENFILENAMEA ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = g_main;
            // Pairs of description and pattern, each ended by a null, with an extra null closing
            // the list. The filter index counts from 1.
            ofn.lpstrFilter =
                "Video for Windows (*.avi)\0*.avi\0MPEG Video (*.mpg)\0*.mpg;*.mpeg\0All files (*.*)\0*.*\0\0";
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            ofn.lpstrFileTitle = title;
            ofn.nMaxFileTitle = sizeof title;
            ofn.lpstrTitle = "Select a Multimedia file";
            ofn.Flags = OFN_HIDEREADONLY;
            // The result is ignored: choosing a file and cancelling both just end the box.
            GetOpenFileNameA(&ofn);
            break;
        }
        default: break;
    }
}

// Everything but the box request must reach BenchWindowProc, which keeps the title on WM_CREATE
// and posts the quit message on WM_DESTROY.
LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == bench::kBenchBoxMessage) {
        OpenBox(wp);
        return 0;
    }
    return bench::BenchWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_instance = instance;
    g_main = bench::CreateBenchWindow(instance, bench::kBoxesTitle, MainProc);
    if (!g_main) return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
