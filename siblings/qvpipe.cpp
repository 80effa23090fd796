// QVPIPE.EXE stand-in: the stream test. Tells every top-level window that it is up, shows the stream
// file it was given, and tells them again when the user closes it.
#include "protocol/messages.h"
#include "siblings/common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sib::LogCommandLine();
    const std::string stream = sib::Argument();
    const long long size = stream.empty() ? -1 : sib::FileSize(stream);
    sib::WindowSpec params;
    params.title = "NET ZEMO Stream Test";
    params.lines = {
        "Stream file: " + (stream.empty() ? std::string("(none given)") : stream),
        size < 0 ? "The stream file was not found." : "The stream file holds " + sib::Bytes(size) + ".",
        "Close this window to end the stream test.",
    };
    params.onShown = [](HWND) { sib::PostToEveryTopLevelWindow(qv::SiblingStartedMessage); };
    params.onClosing = [](HWND) { sib::PostToEveryTopLevelWindow(qv::SiblingFinishedMessage); };
    return sib::RunWindow(params);
}
