// Shared parts of the product's small companion programs: the command-line log, the argument, profile
// values, posting the panel's messages, and one window of text lines (optionally with entry fields).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace sib {

// When QV_SIBLING_LOG names a file (a Windows path; under Wine Z:\ reaches the Unix file system),
// appends the exact command line and a newline to it: opened, appended, closed.
void LogCommandLine();
// The command line without the program's name and the blanks after it.
std::string Argument();

std::string WindowsDirectory();
// A value of an .ini file by its full path; empty when missing.
std::string ProfileValue(const std::string& file, const char* section, const char* key);
bool FileExists(const std::string& path);
// The file's size in bytes, or -1 when it cannot be opened.
long long FileSize(const std::string& path);
// "1 byte", "12 bytes".
std::string Bytes(long long n);
std::string Upper(std::string s);

// Posts the message to every visible or hidden top-level window of the other programs.
void PostToEveryTopLevelWindow(UINT message);

struct Field {
    std::string label;
    std::string value;  // the initial text; RunWindow leaves the accepted text here
};

struct WindowSpec {
    std::string title;
    std::vector<std::string> lines;
    std::vector<Field> fields;  // when there are fields the window has "OK" and "Cancel", else "Close"
    bool fullScreen = false;    // black, the whole screen, ended by any key or click
    bool hidden = false;        // never shown; lives until WM_CLOSE
    int width = 460;
    void (*onShown)(HWND) = nullptr;
    void (*onClosing)(HWND) = nullptr;                        // however the window goes
    void (*onAccepted)(const std::vector<Field>&) = nullptr;  // "OK" with fields
    // Messages from WM_APP up that the window does not handle itself.
    void (*onPrivateMessage)(HWND, UINT) = nullptr;
};

// Creates the window, runs its message loop until the window is gone, and returns the exit code.
int RunWindow(WindowSpec params);
// Replaces the text lines of the running window.
void SetLines(HWND window, const std::vector<std::string>& lines);

}  // namespace sib
