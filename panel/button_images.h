// The panel's 28 button pictures, named in the order they are loaded.
#pragma once

namespace qv {

// Images in loading order; a button refers to them by index + 1 (0: not loaded).
enum ButtonImage : int {
    POWR_OUT,
    POWR_IN,
    PASS_OUT,
    PASS_IN,
    ROCK_OUT,
    ROCK_IN,
    SELE_OUT,
    SELE_IN,
    SYSM_OUT,
    SYSM_IN,
    LOCA_OUT,
    LOCA_IN,
    OPTN_OUT,
    OPTN_IN,
    TEST_OUT,
    TEST_IN,
    HELP_OUT,
    HELP_IN,
    PLAY_OUT,
    PLAY_IN,
    SAVE_OUT,
    SAVE_IN,
    VIDO_OUT,
    VIDO_IN,
    OSTR_OUT,
    OSTR_IN,
    TSTR_OUT,
    TSTR_IN,
    ButtonImageCount
};

}  // namespace qv
