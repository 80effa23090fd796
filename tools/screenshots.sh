#!/usr/bin/env bash
# Opens the panel in each of its four layouts on a private Xvfb and saves a picture of each under
# docs/images/ (make screenshots). Each new copy takes over from the one before, as the panel does.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/wine-env.sh"

win_build=$root/build/win
prefix=$root/build/wine-shots
out=$root/docs/images
log=$root/build/screenshots-wine.log
mkdir -p "$root/build" "$out"
: >"$log"

cmake -S "$root" -B "$win_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$win_build" -j"$(nproc)" --target product >/dev/null

xvfb_start "$log"
xvfb_pid=$QV_XVFB_PID
export DISPLAY=$QV_XVFB_DISPLAY
stop_all() {
    [ -n "${WINEPREFIX:-}" ] && wine_server_stop
    xvfb_stop "$xvfb_pid"
}
trap stop_all EXIT

[ -f "$prefix/system.reg" ] && wine_env_export "$prefix" || wine_prefix_create "$prefix" "$log"
wine_install_programs "$win_build"
wine_write_first_settings >/dev/null

# The panel's X window with this exact title: "WxH+X+Y" of its frame on the screen.
panel_geometry() {
    xwininfo -root -tree 2>/dev/null |
        sed -n "s/^ *0x[0-9a-f]* \"$1\": .* \([0-9]*x[0-9]*\)+-\?[0-9]*+-\?[0-9]* *+\(-\?[0-9]*\)+\(-\?[0-9]*\) *$/\1+\2+\3/p" | head -n 1
}

previous=""
shoot() {
    local name=$1 arguments=$2 title=$3 geometry="" i
    (cd "$WINEPREFIX/drive_c/NETZEMO" && exec wine 'C:\NETZEMO\QVBOX.EXE' "$arguments") </dev/null >>"$log" 2>&1 &
    local pid=$!
    # The copy before closes when this one announces itself; wait for it to be gone.
    if [ -n "$previous" ]; then
        for ((i = 0; i < 200; i++)); do kill -0 "$previous" 2>/dev/null || break; sleep 0.05; done
    fi
    previous=$pid
    for ((i = 0; i < 400; i++)); do
        geometry=$(panel_geometry "$title")
        # Placed on the screen (it is built off screen first) and the taken-over copy gone.
        if [ -n "$geometry" ] && [[ "$geometry" != *+-* ]] && [ "$(xwininfo -root -tree | grep -c '"NET ZEMO')" = 1 ]; then
            break
        fi
        geometry=""
        sleep 0.05
    done
    [ -n "$geometry" ] || { echo "screenshots: no panel titled \"$title\"; see $log" >&2; exit 1; }
    sleep 0.7   # let the picture buttons paint
    import -window root -crop "$geometry" +repage "$out/$name.png"
    echo "screenshots: $out/$name.png ($geometry)"
}

shoot master-control "" "NET ZEMO 2.0 - MASTER CONTROL"
shoot screen-saver "Screen Saver" "NET ZEMO 2.0 - SCREEN SAVER"
shoot extended-player "Extended Video Player" "NET ZEMO 2.0 - MULTIMEDIA PLAYER"
shoot video-player "Video" "NET ZEMO 2.0 - MULTIMEDIA PLAYER"
