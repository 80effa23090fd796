// Everything the program keeps from one event to the next, in one record that the program's entry
// owns and hands down: a run, or a test, starts from a fresh one.
#pragma once

#include <vector>

#include "app/changes.h"
#include "app/handover.h"
#include "app/settings_file.h"
#include "base/state.h"
#include "dialogs/help.h"
#include "panel/panel_state.h"
#include "saver/install.h"
#include "settings/file_guard.h"
#include "settings/settings.h"

namespace qv {

struct ProgramState {
    StartupState start;             // the command line, the version, the screen
    SettingsRecord settings;        // every value kept for TARVOLT.INI
    SettingsFileRead fileRead;      // what start-up read, for the save
    SettingsReading reading;        // the reader's progress onto the panel
    std::vector<Text> fileFilters;  // the video dialog's file types
    PanelState panel;               // the panel's windows, layout, pictures and Saver rocker
    HelpState help;
    SaverSwitchState saverSwitch;  // what the saver switch found at start-up
    HandOverSide handOver;         // where the panel stands for a newly started copy
    PanelSnapshot unchanged;       // the panel as read or last saved
};

}  // namespace qv
