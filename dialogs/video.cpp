// Screen-saver video selection: the open-file dialog in the current video's folder.
#include "dialogs/video.h"

#include "panel/modes.h"
#include "platform/platform.h"
#include "resources/resources.h"

namespace qv {

namespace {

constexpr int kDialogBufferSize = 240;

// Makes `folder` the current directory; failures are ignored, and the dialog then opens wherever the
// system is. Only a folder that begins with a drive ("C:") selects a drive.
void EnterFolder(const Text& folder) {
    if (folder.empty()) return;
    const char drive = UpperCase(folder.substr(0, 1))[0];
    if (drive >= 'A' && drive <= 'Z' && folder.size() >= 2 && folder[1] == ':') plat::SetCurrentDrive(drive);
    plat::SetCurrentDirectory(folder);
}

}  // namespace

Text SelectScreenSaverVideo(PanelState& panel, SettingsRecord& settings, const std::vector<Text>& filters,
                            std::uint16_t commandId) {
    if (commandId != ID_SELECT_VIDEO) return {};
    Text folder = DirectoryPart(settings.AnimationFile);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    EnterFolder(folder);

    HidePanel(panel);
    plat::OpenFileRequest request;
    request.owner = panel.window;
    request.title = "Select a Multimedia file";
    request.initialDirectory = folder;
    request.filter = filters;
    request.bufferSize = kDialogBufferSize;
    // Cancel, a failure and a path too long for the buffer all come back empty.
    const Text chosen = plat::GetOpenFileName(request).value_or("");
    RestorePanel(panel);
    if (!chosen.empty() && plat::FileExists(chosen)) {
        settings.AnimationFile = chosen;
        return FileNamePart(chosen);
    }
    return FileNamePart(settings.AnimationFile);
}

}  // namespace qv
