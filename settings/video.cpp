// Screen-saver video selection.
#include "settings/video.h"

#include "settings/settings.h"

namespace qv {

Text SelectScreenSaverVideo(std::uint16_t commandId) {
    return commandId == 111 ? FileNamePart(Settings.AnimationFile) : Text{};
}

}  // namespace qv
