// QVPLAYER.EXE stand-in: shows which media file it was asked to play and whether it is there.
#include "siblings/common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sib::LogCommandLine();
    const std::string file = sib::Argument();
    sib::WindowSpec spec;
    spec.title = "NET ZEMO Player";
    if (file.empty()) {
        spec.lines = {"No media file was selected.", "Choose one with \"Select Video\" on the panel."};
    } else {
        const long long size = sib::FileSize(file);
        spec.lines = {"Asked to play:", file,
                      size < 0 ? "The file was not found." : "The file holds " + sib::Bytes(size) + "."};
    }
    return sib::RunWindow(spec);
}
