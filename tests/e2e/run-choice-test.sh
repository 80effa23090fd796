#!/usr/bin/env bash
# `make run` on a display without a window manager and on one with openbox: tools/run.sh opens the
# panel with Wine drawing its frame (an unmanaged window, which Wine makes override-redirect) in the
# first case and leaves it to the window manager (which takes it into a frame of its own and gives it
# a WM_STATE) in the second. A private Xvfb, openbox and the prefix are started and stopped here, by
# their pids and the prefix's own wine server.
#   run-choice-test.sh WORK_DIR
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"

work=$1
mkdir -p "$work"
log=$work/run-choice.log
: >"$log"
prefix=$work/prefix
QV_XVFB_PID="" QV_WM_PID="" run_pid=""
stop_all() {
    if [ -n "$run_pid" ]; then
        (wine_env_export "$prefix" && wine_server_stop)
        wait "$run_pid" 2>/dev/null
    fi
    openbox_stop "$QV_WM_PID"
    xvfb_stop "$QV_XVFB_PID"
}
trap stop_all EXIT

xvfb_start "$log" || exit 1
export DISPLAY=$QV_XVFB_DISPLAY

# The X window of the panel once it is shown, or nothing within 60 s.
panel_window() {
    local i w
    for ((i = 0; i < 1200; i++)); do
        w=$(xdotool search --name '^NET ZEMO .* - ' 2>/dev/null | head -n 1)
        [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$w"; return 0; }
        kill -0 "$run_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Opens the panel with `make run`'s script and checks how its window is managed: "unmanaged" or "managed".
check_run() {
    local expected=$1 w state
    QV_RUN_BUILD=0 QV_WINEPREFIX=$prefix bash "$root/tools/run.sh" >>"$log" 2>&1 &
    run_pid=$!
    if ! w=$(panel_window); then
        echo "run-choice: no panel from tools/run.sh ($expected expected); see $log" >&2
        cat "$log" >&2
        return 1
    fi
    if xwininfo -id "$w" | grep -q 'Override Redirect State: yes'; then
        state=unmanaged
    elif xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state'; then
        state=managed
    else
        state="neither (no WM_STATE, not override-redirect)"
    fi
    echo "run-choice: window manager ${QV_WM_PID:+openbox }${QV_WM_PID:-none}: the panel is $state"
    (wine_env_export "$prefix" && wine_server_stop)
    wait "$run_pid" 2>/dev/null
    run_pid=""
    if [ "$state" != "$expected" ]; then
        echo "run-choice: expected the panel $expected" >&2
        grep '^run:' "$log" >&2
        return 1
    fi
}

check_run unmanaged || exit 1
openbox_start "$log" || exit 1
check_run managed || exit 1
echo "run-choice: make run leaves the panel to the window manager only when one answers"
