// The start-up limit for a window with the panel's controls: the bare window, filled before it is
// shown with the 32 controls of the panel's Master Control layout (the same classes, styles, places,
// sizes and font), and nothing else: no settings, no pictures, no grey look.
#include "bench/bench_window.h"

namespace {

// Creates a window complete with child controls from a constant table, then waits for messages.
// WinMain passes AddControls to CreateBenchWindow, which calls it after creating the window and
// before showing it, so the first display already includes the cost of the controls. Each table
// row becomes one child window, and a single font serves them all.
struct BareControl {
    const char* cls;
    const char* text;
    DWORD style;
    int x, y, width, height;
    WORD id;
};

// Windows asks the parent to paint an owner-drawn button through WM_DRAWITEM. BenchWindowProc has
// no case for it, so these buttons get no drawn face.
constexpr DWORD kPicture = BS_OWNERDRAW | WS_TABSTOP;
// Some rows share a place, such as "&System Mon" and "Test Stream" at 10, 105. The window opens
// only 66 high, so the lower rows start outside it, yet they are created like the rest and count
// towards the start-up time.
const BareControl kControls[] = {
    {"Button", "&Call Player", kPicture, 5, 5, 95, 35, 196},
    {"Button", "&Call Saver", kPicture, 115, 5, 95, 35, 195},
    {"Button", "&Options", kPicture, 225, 5, 40, 35, 182},
    {"Button", "Help&?", kPicture, 280, 5, 40, 35, 183},
    {"Button", "&Close", kPicture, 335, 5, 95, 35, 181},
    {"Static", "", SS_BLACKFRAME, 0, 0, 435, 45, 300},
    {"Static", "", SS_BLACKFRAME, 1, 1, 433, 43, 301},
    {"Static", "", SS_BLACKFRAME, 0, 55, 435, 45, 302},
    {"Static", "", SS_BLACKFRAME, 0, 55, 435, 45, 303},
    {"Button", "&Test", kPicture, 10, 60, 95, 35, 184},
    {"Button", "Select &Video", kPicture, 115, 60, 95, 35, 111},
    {"Static", "Media File is ", SS_NOPREFIX | SS_CENTER | SS_ENDELLIPSIS, 221, 70, 206, 20, 112},
    {"Button", "P&assword", kPicture, 10, 149, 95, 35, 104},
    {"Button", "Play &Location", kPicture, 115, 105, 95, 35, 115},
    {"Button", "&System Mon", kPicture, 10, 105, 95, 35, 113},
    {"Static", "Start After", SS_RIGHT, 221, 115, 85, 25, 205},
    {"Edit", "01", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, 311, 115, 17, 17, 102},
    {"Static", "Minute(s)", SS_LEFT, 330, 115, 75, 20, 206},
    {"ScrollBar", "Text", SBS_VERT, 410, 105, 20, 35, 101},
    {"Static", "Sound Once", SS_CENTER, 118, 159, 95, 20, 208},
    {"Button", "Sound", kPicture, 216, 153, 45, 25, 114},
    {"Static", "Screen Saver", SS_CENTER, 273, 159, 108, 20, 209},
    {"Button", "Saver", kPicture, 380, 153, 45, 25, 186},
    {"Static", "", SS_BLACKFRAME, 115, 149, 151, 35, 310},
    {"Static", "", SS_BLACKFRAME, 272, 149, 158, 35, 311},
    {"Static", "", SS_BLACKFRAME, 220, 61, 210, 33, 312},
    {"Static", "", SS_BLACKFRAME, 220, 105, 185, 35, 313},
    {"Static", "", SS_BLACKFRAME, 220, 106, 210, 33, 314},
    {"Button", "&Play", kPicture, 10, 205, 95, 35, 190},
    {"Static", "<- Streaming Controls", SS_NOPREFIX | SS_CENTER, 221, 115, 208, 20, 122},
    {"Button", "Test Stream", kPicture, 10, 105, 95, 35, 121},
    {"Button", "Stream Prefs", kPicture, 115, 105, 95, 35, 123},
};

void AddControls(HWND window) {
    // MulDiv rounds 8 * 96 / 72 = 10.67 to 11, the pixel height of 8 points at 96 dots per inch;
    // the minus sign asks for character height instead of cell height. The controls use the handle
    // without owning it, so it must not be deleted while they exist.
    const HFONT font =
        CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    // The callback receives only the window, so the program's instance is fetched here.
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const BareControl& c : kControls) {
        HWND h = CreateWindowExA(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.width, c.height, window,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), instance, nullptr);
        // A control that could not be made is skipped and the rest still follow; without the font
        // they keep their default one.
        if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The window procedure is the default one, named only because the callback comes after it in
    // the parameter list.
    if (!bench::CreateBenchWindow(instance, "QV BENCH BARE CONTROLS", bench::BenchWindowProc, AddControls)) return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
