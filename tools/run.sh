#!/usr/bin/env bash
# `make run`: builds QVBOX.EXE, installs it with the product's other programs in a project-local Wine
# prefix, writes a first TARVOLT.INI when there is none, and opens the panel on the user's display
# until it is closed: its window manager draws the panel's frame when one answers on the display,
# otherwise Wine draws it. Without a reachable display it opens the panel on a private Xvfb instead,
# saves a screenshot, closes the panel and prints where the screenshot is.
#   QV_WINEPREFIX  the prefix (default build/wine-run; never ~/.wine)
#   QV_SCREENSHOT  the screenshot without a display (default build/run-screenshot.png)
#   QV_RUN_BUILD   0: use the Windows build as it is (its test does, beside the other tests)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"

absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

win_build=$root/build/win
prefix=$(absolute "${QV_WINEPREFIX:-$root/build/wine-run}")
shot=$(absolute "${QV_SCREENSHOT:-$root/build/run-screenshot.png}")
log=$root/build/run-wine.log
mkdir -p "$root/build"
: >"$log"

if [ "${QV_RUN_BUILD:-1}" != 0 ]; then
    echo "run: building the Windows build in $win_build"
    bash "$root/tools/configure.sh" win "$win_build"
    cmake --build "$win_build" -j"${NPROC:-$(nproc)}" --target product
fi

# The settings file an installer would leave: the program directory as the saver path, CR LF lines.
prepare_prefix() {
    if [ -f "$prefix/system.reg" ]; then
        wine_env_export "$prefix"
    else
        echo "run: creating the Wine prefix $prefix"
        wine_prefix_create "$prefix" "$log"
    fi
    wine_install_marlett
    wine_install_programs "$win_build"
    wine_write_first_settings
}

# The panel's X window once it stands at its place (it is built off screen first).
panel_shown() {
    xwininfo -root -tree 2>/dev/null | grep -Eq '"NET ZEMO[^"]*": .* [0-9]+x[0-9]+\+[0-9]+\+[0-9]+ '
}

if x_display_reachable; then
    prepare_prefix
    # A window manager places and decorates the panel; without one, nothing would draw its frame and
    # caption (Managed=Y), so Wine draws them itself.
    if x_window_manager_running; then
        wine_set_managed Y
        echo "run: a window manager runs on display $DISPLAY: it draws the panel's frame"
    else
        wine_set_managed N
        echo "run: no window manager runs on display $DISPLAY: Wine draws the panel's frame"
    fi
    echo "run: opening the panel on display $DISPLAY (prefix $prefix)"
    cd "$prefix/drive_c/NETZEMO"
    exec wine 'C:\NETZEMO\QVBOX.EXE'
fi

echo "run: no reachable display; opening the panel on a private Xvfb"
xvfb_start "$log"
xvfb_pid=$QV_XVFB_PID
export DISPLAY=$QV_XVFB_DISPLAY
wine_pid=""
stop_all() {
    if [ -n "${WINEPREFIX:-}" ]; then wine_server_stop; fi
    if [ -n "$wine_pid" ]; then wait "$wine_pid" 2>/dev/null || true; fi
    xvfb_stop "$xvfb_pid"
}
trap stop_all EXIT

prepare_prefix
wine_set_managed N   # no window manager on Xvfb
echo "run: Xvfb on $DISPLAY (pid $xvfb_pid), prefix $prefix"
(cd "$prefix/drive_c/NETZEMO" && exec wine 'C:\NETZEMO\QVBOX.EXE') </dev/null >>"$log" 2>&1 &
wine_pid=$!

for ((i = 0; i < 600; i++)); do
    panel_shown && break
    if ! kill -0 "$wine_pid" 2>/dev/null; then
        echo "run: QVBOX.EXE ended before its panel appeared; see $log" >&2
        exit 1
    fi
    sleep 0.05
done
if ! panel_shown; then
    echo "run: no panel window within 30 s; see $log" >&2
    exit 1
fi
sleep 0.5   # let the picture buttons paint
import -window root "$shot"
echo "run: screenshot of the panel saved to $shot"
echo "run: closing the panel and stopping Xvfb"
