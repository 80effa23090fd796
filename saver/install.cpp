// Screen-saver installation.
#include "saver/install.h"

#include "app/event_loop.h"
#include "app/state.h"
#include "platform/platform.h"
#include "protocol/messages.h"

namespace qv {

bool CloseRunningSavers(int budgetMs) {
    bool found = false;
    const auto deadline = plat::NowMs() + budgetMs;
    plat::EventRecord scratch;
    for (;;) {
        plat::Window saver = plat::FindWindowByTitle(ScreenSaverWindowTitle);
        if (!saver) break;
        found = true;
        plat::SendMessage(saver, plat::WM_CLOSE, 0, 0);
        plat::PollMessage(scratch, 0);
        if (plat::NowMs() >= deadline) break;
        if (plat::FindWindowByTitle(ScreenSaverWindowTitle)) plat::PollMessage(scratch, 10);
    }
    return found;
}

void ApplySaverSwitch(int) {}

bool SaverStateForLaterClose() { return Program.SaverWasRunning; }

}  // namespace qv
