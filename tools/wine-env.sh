#!/usr/bin/env bash
# Shared Wine and Xvfb handling for the end-to-end tests and `make run`: a project-local prefix with
# the settings the panel needs on a display without a window manager, the product's programs in
# C:\NETZEMO\, a private Xvfb, and openbox as the window manager of the tests' second lane, each
# started and stopped by its pid.
#
# Source it for the functions, or run it with a command (the ctest fixtures do):
#   wine-env.sh test-setup PREFIX STATE_FILE WIN_BUILD_DIR LOG_FILE [window-manager]
#   wine-env.sh test-cleanup STATE_FILE

QV_MARLETT=/usr/share/wine/fonts/marlett.ttf
QV_XVFB_SCREEN=${QV_XVFB_SCREEN:-1024x768x24}

# Points every later wine command at PREFIX (absolute) with the quiet settings; never ~/.wine.
wine_env_export() {
    local prefix=$1
    case "$prefix" in
        /*) ;;
        *) echo "wine-env: prefix must be an absolute path: $prefix" >&2; return 1 ;;
    esac
    if [ "$prefix" = "${HOME:-/nonexistent}/.wine" ]; then
        echo "wine-env: refusing to use ~/.wine" >&2
        return 1
    fi
    export WINEPREFIX=$prefix
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Stops the wine server of the current WINEPREFIX, and with it every program running there.
wine_server_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    [ -d "$WINEPREFIX" ] || return 0
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# Restarts the wine server of WINEPREFIX so that it keeps running between programs and each start is
# quick (`wineserver -p` refuses to start while another server runs for the prefix).
wine_server_persist() {
    wine_server_stop
    wineserver -p </dev/null >/dev/null 2>&1
}

# Managed=N: without a window manager, hiding or closing a managed window stalls 2 s waiting for one.
# Y gives the windows back to the user's window manager.
wine_set_managed() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f </dev/null >/dev/null 2>&1
}

# The caption buttons' glyphs; without this font they show as letters.
wine_install_marlett() {
    if [ ! -f "$QV_MARLETT" ]; then
        echo "wine-env: $QV_MARLETT is missing (package fonts-wine)" >&2
        return 1
    fi
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -f "$QV_MARLETT" "$WINEPREFIX/drive_c/windows/Fonts/"
}

# Makes a new prefix at PREFIX (an old one is removed first), with Managed=N and marlett.
# Output of the wine programs goes to LOG (they outlive this call and keep their output open).
wine_prefix_create() {
    local prefix=$1 log=${2:-/dev/null}
    wine_env_export "$prefix" || return 1
    if [ -d "$prefix" ] && [ -n "$(ls -A "$prefix")" ] && [ ! -f "$prefix/system.reg" ]; then
        echo "wine-env: $prefix is not empty and not a Wine prefix; not removing it" >&2
        return 1
    fi
    wine_server_stop
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    echo "wine-env: creating prefix $prefix" >>"$log"
    if ! wineboot -i </dev/null >>"$log" 2>&1; then
        echo "wine-env: wineboot -i failed for $prefix" >&2
        return 1
    fi
    wine_set_managed N >>"$log" 2>&1 || { echo "wine-env: could not set Managed=N" >&2; return 1; }
    wine_install_marlett
}

# Copies QVBOX.EXE and the siblings' programs of the Windows build into C:\NETZEMO\ of WINEPREFIX.
wine_install_programs() {
    local win_build=$1
    local dest=$WINEPREFIX/drive_c/NETZEMO
    if [ ! -f "$win_build/QVBOX.EXE" ]; then
        echo "wine-env: $win_build/QVBOX.EXE does not exist; build the Windows build first" >&2
        return 1
    fi
    mkdir -p "$dest"
    cp -f "$win_build/QVBOX.EXE" "$dest/"
    local exe
    for exe in "$win_build"/siblings/*.EXE "$win_build"/siblings/*.exe; do
        [ -f "$exe" ] && cp -f "$exe" "$dest/"
    done
    return 0
}

# Writes a first C:\windows\TARVOLT.INI whose SAVER PATH is C:\NETZEMO\, as an installer would,
# when the prefix has none.
wine_write_first_settings() {
    local windows=$WINEPREFIX/drive_c/windows
    if [ -n "$(find "$windows" -maxdepth 1 -iname TARVOLT.INI -print -quit)" ]; then
        return 0
    fi
    # The canonical settings file with an installer's first values in place, each line ended by CR LF.
    local canonical
    canonical="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/data/canonical_settings.ini"
    awk '
        BEGIN {
            v["ANIMATION FILE"] = ""; v["AUDIO FILENAME"] = ""; v["PLAY STARTING WARNING SOUND"] = ""
            v["PLAY ENDING WARNING SOUND"] = ""; v["MINUTES TO WAIT"] = "05"; v["USE PASSWORD"] = "NO"
            v["PASSWORD"] = ""; v["LOOPING"] = ""; v["MOVE VIDEO WINDOW DURRING PLAY"] = "Off"
            v["VIDEO PLAY MODE"] = "Normal"; v["PLAY SOUNDTRACK"] = "YES"; v["GOVERNOR"] = "Off"
            v["MCP Start PosX"] = "0"
        }
        {
            sub(/\r$/, "")
            eq = index($0, "=")
            if (eq) {
                key = substr($0, 1, eq - 1)
                sub(/ +$/, "", key)
                if (key in v) {
                    head = substr($0, 1, eq)
                    if (substr($0, eq + 1, 1) == " ") head = head " "
                    $0 = head v[key]
                }
            }
            printf "%s\r\n", $0
        }
    ' "$canonical" >"$windows/TARVOLT.INI"
    echo "wine-env: wrote a first C:\\windows\\TARVOLT.INI"
}

# Makes the prefix when it does not exist yet; an existing one is kept with its settings.
# Whether the X display in DISPLAY answers.
x_display_reachable() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# Starts a private Xvfb on the first free display number from 50 on and waits for its socket.
# Sets QV_XVFB_DISPLAY (":N") and QV_XVFB_PID. Its output goes to LOG.
xvfb_start() {
    local log=${1:-/dev/null} n pid i
    for ((n = 50; n < 200; n++)); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        setsid Xvfb ":$n" -screen 0 "$QV_XVFB_SCREEN" -nolisten tcp </dev/null >>"$log" 2>&1 &
        pid=$!
        # Up to 10 s for the socket; a display taken meanwhile by someone else makes this one exit.
        for ((i = 0; i < 500; i++)); do
            if [ -S "/tmp/.X11-unix/X$n" ] && [ -e "/tmp/.X$n-lock" ] &&
                [ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' ')" = "$pid" ]; then
                QV_XVFB_DISPLAY=":$n"
                QV_XVFB_PID=$pid
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.02
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    echo "wine-env: could not start Xvfb on any display from :50 to :199" >&2
    return 1
}

# Stops the process with this pid, if it is still the program named COMM, and waits up to 5 s for it.
pid_stop() {
    local pid=$1 comm=$2 i
    [ -n "$pid" ] || return 0
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$comm" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 250; i++)); do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$comm" ] || return 0
        sleep 0.02
    done
    kill -9 "$pid" 2>/dev/null || true
}

# Stops the Xvfb with this pid, if that pid is still an Xvfb.
xvfb_stop() {
    pid_stop "$1" Xvfb
}

# Whether a window manager runs on the display in DISPLAY: the root window names a window that names
# itself in _NET_SUPPORTING_WM_CHECK (a property left behind by a window manager that has ended names
# a window that is gone).
x_window_manager_running() {
    local check self
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/^.*window id # \(0x[0-9a-fA-F]*\).*$/\1/p')
    [ -n "$check" ] || return 1
    self=$(xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/^.*window id # \(0x[0-9a-fA-F]*\).*$/\1/p')
    [ -n "$self" ] && [ $((self)) -eq $((check)) ]
}

# Starts openbox, with Debian's configuration, as the window manager of the display in DISPLAY and
# waits until it answers. Sets QV_WM_PID. Its output goes to LOG.
openbox_start() {
    local log=${1:-/dev/null} pid i
    if ! command -v openbox >/dev/null; then
        echo "wine-env: openbox is not installed (package openbox)" >&2
        return 1
    fi
    setsid openbox --sm-disable </dev/null >>"$log" 2>&1 &
    pid=$!
    for ((i = 0; i < 500; i++)); do
        if x_window_manager_running; then
            QV_WM_PID=$pid
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    kill "$pid" 2>/dev/null || true
    echo "wine-env: openbox did not start on $DISPLAY" >&2
    return 1
}

# Stops the openbox with this pid, if that pid is still an openbox.
openbox_stop() {
    pid_stop "$1" openbox
}

# ctest fixture: a fresh prefix with the programs installed, a private Xvfb and a persistent wine
# server; with "window-manager", openbox runs on the Xvfb and the prefix leaves the windows to it
# (Managed=Y). The display, the pids and the prefix go to STATE_FILE for the tests and the clean-up.
wine_test_setup() {
    local prefix=$1 state=$2 win_build=$3 log=$4 lane=${5:-}
    mkdir -p "$(dirname "$log")"
    : >"$log"
    [ -f "$state" ] && wine_test_cleanup "$state"
    if ! xvfb_start "$log"; then
        cat "$log"
        return 1
    fi
    {
        echo "QV_E2E_DISPLAY=$QV_XVFB_DISPLAY"
        echo "QV_E2E_XVFB_PID=$QV_XVFB_PID"
        echo "QV_E2E_PREFIX=$prefix"
    } >"$state"
    export DISPLAY=$QV_XVFB_DISPLAY
    if [ "$lane" = window-manager ]; then
        if ! openbox_start "$log"; then
            cat "$log"
            return 1
        fi
        echo "QV_E2E_WM_PID=$QV_WM_PID" >>"$state"
    fi
    if ! wine_prefix_create "$prefix" "$log" || ! wine_install_programs "$win_build"; then
        cat "$log"
        return 1
    fi
    if [ "$lane" = window-manager ] && ! wine_set_managed Y; then
        echo "wine-env: could not set Managed=Y" >&2
        return 1
    fi
    if ! wine_server_persist; then
        cat "$log"
        return 1
    fi
    echo "e2e prefix $prefix on display $DISPLAY (Xvfb pid $QV_XVFB_PID${QV_WM_PID:+, openbox pid $QV_WM_PID})"
    ls "$prefix/drive_c/NETZEMO"
}

# ctest fixture clean-up: stops the wine server of the prefix and the Xvfb named in STATE_FILE.
wine_test_cleanup() {
    local state=$1
    [ -f "$state" ] || return 0
    local QV_E2E_DISPLAY="" QV_E2E_XVFB_PID="" QV_E2E_PREFIX="" QV_E2E_WM_PID=""
    # shellcheck disable=SC1090
    source "$state"
    if [ -n "$QV_E2E_PREFIX" ]; then
        (wine_env_export "$QV_E2E_PREFIX" && wine_server_stop)
    fi
    openbox_stop "$QV_E2E_WM_PID"
    xvfb_stop "$QV_E2E_XVFB_PID"
    rm -f "$state"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -uo pipefail
    case "${1:-}" in
        test-setup) shift; wine_test_setup "$@" ;;
        test-cleanup) shift; wine_test_cleanup "$@" ;;
        *) echo "usage: $0 test-setup PREFIX STATE WIN_BUILD LOG [window-manager] | test-cleanup STATE" >&2; exit 2 ;;
    esac
fi
