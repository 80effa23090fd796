// What the Win32 backend's files share: <windows.h> after platform.h with the clashing macros undone,
// the backend's state in one record, and the conversions between the program's handles and Win32's.
//
// platform.h is included before <windows.h>: several of its names (CreateWindow, SendMessage,
// GetWindowText, WM_CLOSE, ...) are macros there. The macros that would rename our own functions are
// undefined below, and the backend uses the Windows constants, never the plat:: ones of the same name.
#pragma once

#include "platform/platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commdlg.h>

#undef CreateWindow
#undef DeleteFile
#undef FindWindow
#undef GetOpenFileName
#undef GetProfileString
#undef GetWindowsDirectory
#undef GetShortPathName
#undef GetWindowText
#undef LoadBitmap
#undef PostMessage
#undef SendMessage
#undef SetCurrentDirectory
#undef SetWindowText
#undef WinHelp
#undef WriteProfileString

#include "platform/win32/start_process.h"
#include "resources/resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

struct SharedCopies;  // win32_copies.cpp

constexpr COLORREF kGrey = RGB(192, 192, 192);

// What we know about each of our top-level windows.
struct TopLevelInfo {
    plat::WindowClass kind = plat::WindowClass::Panel;
    bool grey = false;      // marked by Ctl3dSubclassDlg
    bool hasColor = false;  // set by SetBackgroundColor
    COLORREF color = kGrey;
    HWND lastFocus = nullptr;    // the control that had the focus when the window lost the activation
    HWND heldBy = nullptr;       // the box that holds this window (BeginModal)
    bool dialogStarted = false;  // a box announced to assistive technology as a dialog that starts
};

// An answer to WM_GETOBJECT that its asker has not collected yet: under Wine a global atom, its name,
// and the bytes of the marshalled object that it names.
struct StandingAnswer {
    ATOM atom = 0;
    std::wstring name;
    std::string data;
};

// Everything the backend keeps between calls.
struct BackendState {
    std::map<HWND, TopLevelInfo> topLevels;
    std::vector<HWND> creationOrder;  // live Panel and Dialog windows, oldest first
    std::map<COLORREF, HBRUSH> brushes;
    plat::PictureChooser chooser;
    bool panelClassRegistered = false;
    bool dialogClassRegistered = false;
    HWND replacedBox = nullptr;                    // see plat::ShowInformationBox
    std::map<HWND, std::vector<HWND>> held;        // each open box and the windows it holds (BeginModal)
    std::map<HWND, std::pair<int, int>> pictures;  // picture buttons: released and pressed picture
    std::map<HWND, plat::AccessibleInfo> accessible;
    std::map<HWND, std::vector<StandingAnswer>> standingAnswers;  // a few for each window, oldest first
    std::map<HWND, std::pair<HWND, RECT>> placed;  // our controls: the parent and the place in its client area
    // Our controls: the window procedure of their class, which ours hands every message on to.
    std::map<HWND, WNDPROC> controlProcs;
    // The controls made by CreateWindow, by parent and id. GetDlgItem asks the wine server for the
    // list of children on every call, and a layout change looks up a dozen controls.
    std::map<std::pair<HWND, WORD>, HWND> controls;
    HANDLE startupLock = nullptr;
    // The record of starts that every copy shares (plat::TakeStartNumber), mapped while the program
    // runs, and this copy's wake-up event, which the others find by its number.
    HANDLE copiesMapping = nullptr;
    SharedCopies* copies = nullptr;
    HANDLE copyEvent = nullptr;
    plat::HandOverResponder handOverResponder;
    plat::EndSessionResponder endSessionResponder;
    // The help request on its way to the help program, on a thread of its own (plat::WinHelp).
    HANDLE helpRequest = nullptr;
    // The record that the running PollMessage fills; the window procedure writes into it.
    plat::EventRecord* record = nullptr;
    // A posted message taken by a peek that also ran a sent message which filled the record; the
    // next poll handles it first.
    bool hasPending = false;
    MSG pending{};
    // Scroll bars' arrows, tracked by the backend while they are held (see ScrollBarProc).
    WNDPROC scrollBarProc = nullptr;  // the system's scroll bar procedure
    HWND heldBar = nullptr;           // the scroll bar whose arrow is held, or none
    WORD heldCode = 0;                // SB_LINEUP or SB_LINEDOWN
};

inline BackendState g_backend;

inline HWND H(plat::Window w) {
    return reinterpret_cast<HWND>(w.value);
}
inline plat::Window W(HWND h) {
    return plat::Window{reinterpret_cast<std::uintptr_t>(h)};
}
inline HANDLE PH(plat::Process p) {
    return reinterpret_cast<HANDLE>(p.value);
}
inline HANDLE FH(plat::FileHandle f) {
    return reinterpret_cast<HANDLE>(f.value);
}

inline HINSTANCE Instance() {
    return GetModuleHandleW(nullptr);
}

// The program's UTF-8 text for the wide functions, and back: the only conversions of the backend.
inline std::wstring Wide(const plat::Text& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), n);
    return out;
}
inline plat::Text Utf8(const wchar_t* text, int length) {
    if (!text || length <= 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    plat::Text out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}
inline plat::Text Utf8(const std::wstring& text) {
    return Utf8(text.data(), static_cast<int>(text.size()));
}

// Serves messages that other threads send us (so they are not held up) without touching the posted ones.
inline void ServeSentMessages() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// The letter after a control's caption access mark ("&Close": C), upper-cased, or 0.
char AccessKeyOf(HWND control);
// Whether a control lies wholly outside its parent's client area (a layout moved it out of view).
bool OutOfView(HWND control);
// WM_GETOBJECT for one of our windows: its accessible object, or 0 for the window system's own. While a
// few earlier answers for the window stand uncollected, the oldest is given again.
LRESULT AnswerGetObject(HWND window, WPARAM wp, LPARAM lp);
// Takes back the window's answers that nobody collected, as the window goes.
void TakeBackAnswers(HWND window);
// What a listening screen reader is told: a window's text changed (an entry field's value, any other
// window's name); a control's AccessibleInfo changed; one of our windows became the active one (and a
// box starts); a box goes. The controls that a move of one of them or a resize of their window takes in
// or out of view are told from the places that the program gave them (NotePlace, at creation; the
// moves keep them), without asking the window system: ViewBefore notes a window's client size before
// the move, AnnounceViewChange tells what changed with `place`, a control's new place in its parent.
void AnnounceTextChange(HWND window);
void AnnounceInfoChange(HWND control, const plat::AccessibleInfo& before, const plat::AccessibleInfo& now);
void NotePlace(HWND control, HWND parent, const RECT& place);
SIZE ViewBefore(HWND moved);
void AnnounceViewChange(HWND moved, SIZE clientBefore, const RECT& place);
void AnnounceActivation(HWND window);
void AnnounceDialogStart(HWND window);
void AnnounceDialogEnd(HWND window);

// The end-to-end tests' questions to the running panel (win32_probes.cpp): true, with the answer,
// when `msg` is one of them.
bool AnswerTestProbe(HWND window, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer);

// ---- the keyboard policy (win32_keyboard.cpp) ----

bool IsButtonClass(HWND h);
// Moves the focus to `target`; when it is a push button it also becomes the default one, as in a
// dialog box, so that Enter presses the button the user tabbed to.
void FocusDialogControl(HWND dialog, HWND target);
// The window's tab stops that can take the focus and lie at least partly in its client area (a
// layout moves the controls it hides below the window), in reading order.
std::vector<HWND> TabOrder(HWND dialog);
bool InTabOrder(HWND dialog, HWND control);
// Tab and Shift+Tab: the next or previous tab stop in reading order; an entry field gets its whole
// text selected, as in a dialog box.
void MoveFocusInReadingOrder(HWND dialog, bool backward);
// Tab, Shift+Tab, the arrow keys and Alt+letter for our windows, ahead of IsDialogMessage, which
// walks the tab stops in creation order (hidden controls included) and knows no picture button's
// caption. Returns whether the key was taken.
bool HandleDialogKey(const MSG& msg);

}  // namespace win32
