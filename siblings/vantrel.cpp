// VANTREL.EXE stand-in: information about the partner firm Vantrel Multimedia and the media file the
// panel passed on.
#include "siblings/common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sib::LogCommandLine();
    const std::string file = sib::Argument();
    sib::WindowSpec params;
    params.title = "Vantrel Multimedia";
    params.lines = {
        "Vantrel Multimedia, Inc.",
        "Partner firm of NET ZEMO.",
        "",
        file.empty() ? std::string("No media file was passed on.") : "Media file: " + file,
    };
    if (!file.empty()) params.lines.push_back(sib::FileExists(file) ? "The file is there." : "The file was not found.");
    return sib::RunWindow(params);
}
