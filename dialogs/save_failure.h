// The box after a save that wrote nothing: what happened to the file, from the system's error, and a
// way back to the panel with its changes (Esc goes there); "Try again" where the cause may pass.
#pragma once

#include "base/text.h"
#include "panel/panel_state.h"
#include "settings/writer.h"

namespace qv {

// Shows why the save of `path` failed; returns true when the user chose "Try again".
bool AskAfterFailedSave(const PanelState& panel, const WriteResult& result, const Text& path);

}  // namespace qv
