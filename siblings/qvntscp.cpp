// QVNTSCP.EXE stand-in: the streaming preferences. Reports to the panel whose window handle it was
// given (decimal) when it is up and when it is closed, and keeps two preferences in QVSTREAM.INI.
#include <cstdlib>

#include "protocol/messages.h"
#include "siblings/common.h"

namespace {

// The window callbacks below are plain function pointers, so their lambdas cannot capture; the
// panel's handle is kept here for them, set once in WinMain before RunWindow starts.
HWND g_panel = nullptr;
const char* const kSection = "Streaming";

std::string PreferencesFile() {
    return sib::WindowsDirectory() + "\\QVSTREAM.INI";
}

// Checks the handle at each call, since the panel may be gone by the time this window closes, and
// posts so as not to wait for the panel.
void TellPanel(UINT message) {
    if (g_panel && IsWindow(g_panel)) PostMessageA(g_panel, message, 0, 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sib::LogCommandLine();
    const std::string argument = sib::Argument();
    // Text that does not start with a number gives 0, hence a null handle and no reports; "1234"
    // gives the handle 0x4D2.
    g_panel = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argument.c_str(), nullptr, 10)));

    const std::string file = PreferencesFile();
    std::string server = sib::ProfileValue(file, kSection, "Server");
    std::string buffer = sib::ProfileValue(file, kSection, "BufferSeconds");
    sib::WindowSpec params;
    params.title = "NET ZEMO Streaming Preferences";
    params.lines = {
        g_panel ? "For the control panel window " + argument + "." : std::string("No control panel was named."),
        "The preferences are kept in " + file + ".",
    };
    // The order matters: onAccepted reads the server as fields[0] and the seconds as fields[1]. A
    // missing or empty buffer value is shown as 5, which reaches the file only through "OK".
    params.fields = {{"Stream server:", server}, {"Buffer (seconds):", buffer.empty() ? "5" : buffer}};
    params.onShown = [](HWND) { TellPanel(qv::SiblingStartedMessage); };
    params.onClosing = [](HWND) { TellPanel(qv::SiblingFinishedMessage); };
    params.onAccepted = [](const std::vector<sib::Field>& fields) {
        const std::string f = PreferencesFile();
        WritePrivateProfileStringA(kSection, "Server", fields[0].value.c_str(), f.c_str());
        WritePrivateProfileStringA(kSection, "BufferSeconds", fields[1].value.c_str(), f.c_str());
    };
    return sib::RunWindow(params);
}
