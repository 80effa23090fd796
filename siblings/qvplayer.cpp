// QVPLAYER.EXE stand-in: shows which media file it was asked to play and whether it is there.
#include "siblings/common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sib::LogCommandLine();
    const std::string file = sib::Argument();
    sib::WindowSpec params;
    params.title = "NET ZEMO Player";
    if (file.empty()) {
        params.lines = {"No media file was selected.", "Choose one with \"Select Video\" on the panel."};
    } else {
        const long long size = sib::FileSize(file);
        params.lines = {"Asked to play:", file,
                        size < 0 ? "The file was not found." : "The file holds " + sib::Bytes(size) + "."};
    }
    return sib::RunWindow(params);
}
