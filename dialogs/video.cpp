// Screen-saver video selection: the open-file dialog in the current video's folder.
#include "dialogs/video.h"

#include "media/filter_list.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "settings/settings.h"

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

Text SelectScreenSaverVideo(std::uint16_t commandId) {
    if (commandId != ID_SELECT_VIDEO) return {};

    Text folder = DirectoryPart(Settings.AnimationFile);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    EnterFolder(folder);

    HidePanel();
    plat::OpenFileRequest request;
    request.owner = Panel.panel;
    request.title = "Select a Multimedia file";
    request.initialDirectory = folder;
    request.filter = FileFilterList;
    request.bufferSize = kDialogBufferSize;
    // Cancel, a failure and a path too long for the buffer all come back empty.
    const Text chosen = plat::GetOpenFileName(request).value_or("");
    RestorePanel();

    if (!chosen.empty() && plat::FileExists(chosen)) {
        Settings.AnimationFile = chosen;
        return FileNamePart(chosen);
    }
    return FileNamePart(Settings.AnimationFile);
}

}  // namespace qv
