// QVSAVER.EXE stand-in: the resident screen saver keeps a hidden window titled "SCREEN SAVER" until it
// is sent WM_CLOSE (made after the delay in QVSAVER.DLY beside it, when that file exists); with "TEST"
// it shows the test settings file full screen until a key or a click.
#include "protocol/messages.h"
#include "siblings/common.h"

#include <cstdlib>

namespace {

std::string OnOff(const std::string& value) {
    return sib::Upper(value).find("YES") != std::string::npos ? "on" : "off";
}

std::string OrNone(const std::string& value) {
    return value.empty() ? "(none)" : value;
}

// What the saver would play, from a settings file; the password itself is never shown.
std::vector<std::string> SettingsLines(const std::string& file) {
    if (!sib::FileExists(file)) return {"The settings file " + file + " was not found."};
    return {
        "Video: " + OrNone(sib::ProfileValue(file, "** File and Path info **", "ANIMATION FILE")),
        "Starts after: " + OrNone(sib::ProfileValue(file, "** System Info **", "MINUTES TO WAIT")) + " minute(s)",
        "Soundtrack: " + OnOff(sib::ProfileValue(file, "** Video Info **", "PLAY SOUNDTRACK")),
        "Password: " + OnOff(sib::ProfileValue(file, "** System Info **", "USE PASSWORD")),
        "Play location: " + OrNone(sib::ProfileValue(file, "** Video Info **", "MOVE VIDEO WINDOW DURRING PLAY")),
        "System monitor: " + OrNone(sib::ProfileValue(file, "** System Info **", "CHECK I/O PORTS")),
    };
}

std::vector<std::string> ResidentLines() {
    std::vector<std::string> lines = {"The NET ZEMO screen saver is running with these settings:", ""};
    for (const std::string& l : SettingsLines(sib::WindowsDirectory() + "\\TARVOLT.INI")) lines.push_back(l);
    return lines;
}

// A slow saver for the tests: when the file QVSAVER.DLY stands beside this program, its number is how many
// milliseconds the resident saver takes before its window exists.
void WaitAsASlowSaver() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::string file(path, n);
    file = file.substr(0, file.rfind('\\') + 1) + "QVSAVER.DLY";
    HANDLE f = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    char text[16] = {};
    DWORD got = 0;
    ReadFile(f, text, sizeof text - 1, &got, nullptr);
    CloseHandle(f);
    const long ms = std::strtol(text, nullptr, 10);
    if (ms > 0 && ms <= 60000) Sleep(static_cast<DWORD>(ms));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sib::LogCommandLine();
    sib::WindowSpec params;
    if (sib::Upper(sib::Argument()) == qv::SaverTestArgument) {
        // A window of its own title, so that panels do not take a test for the resident saver.
        params.title = "SCREEN SAVER - TEST";
        params.fullScreen = true;
        params.lines = {"NET ZEMO SCREEN SAVER - TEST", ""};
        for (const std::string& l : SettingsLines(sib::WindowsDirectory() + "\\QV_TEST.INI")) params.lines.push_back(l);
        params.lines.push_back("");
        params.lines.push_back("Press a key or click to end the test.");
        return sib::RunWindow(params);
    }
    // One resident saver at a time.
    if (FindWindowA(nullptr, qv::ScreenSaverWindowTitle)) return 0;
    WaitAsASlowSaver();
    params.title = qv::ScreenSaverWindowTitle;
    params.hidden = true;
    params.lines = ResidentLines();
    // A panel announces with this message that the settings file may have changed.
    params.onPrivateMessage = [](HWND w, UINT message) {
        if (message == qv::PanelSyncMessage) sib::SetLines(w, ResidentLines());
    };
    return sib::RunWindow(params);
}
