#!/usr/bin/env bash
# Opens the panel in each of its four layouts on a private Xvfb and saves a picture of each under
# docs/images/ (make screenshots). Each new copy takes over from the one before, as the panel does.
# Then, driven from the keyboard as a person would drive it, a long media name, the password box,
# the options box and the close question.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/wine-env.sh"

win_build=$root/build/win
prefix=$root/build/wine-shots
out=$root/docs/images
log=$root/build/screenshots-wine.log
mkdir -p "$root/build" "$out"
: >"$log"

bash "$root/tools/configure.sh" win "$win_build" >/dev/null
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
settings=$(find "$WINEPREFIX/drive_c/windows" -maxdepth 1 -iname TARVOLT.INI -print -quit)
first_settings=$(cat "$settings")
# The settings file of the pictures, with this media file.
use_media_file() {
    printf '%s\n' "$first_settings" | sed "s|^ANIMATION FILE = .*\r\$|ANIMATION FILE = $1\r|" >"$settings"
}
use_media_file 'C:\\VIDEOS\\SEA WAVES.MPG'

# The panel's X window with this exact title: "WxH+X+Y" of its frame on the screen.
panel_geometry() {
    xwininfo -root -tree 2>/dev/null |
        sed -n "s/^ *0x[0-9a-f]* \"$1\": .* \([0-9]*x[0-9]*\)+-\?[0-9]*+-\?[0-9]* *+\(-\?[0-9]*\)+\(-\?[0-9]*\) *$/\1+\2+\3/p" | head -n 1
}

previous=""
# Saves a picture of the X window with this frame geometry.
take() {
    local name=$1 geometry=$2
    sleep 0.7   # let the picture buttons paint
    import -window root -crop "$geometry" +repage "$out/$name.png"
    echo "screenshots: $out/$name.png ($geometry)"
}

# The geometry of a box titled $1 that is not the panel (a choice box carries the panel's title).
box_geometry() {
    xwininfo -root -tree 2>/dev/null |
        sed -n "s/^ *0x[0-9a-f]* \"$1\": .* \([0-9]*x[0-9]*\)+-\?[0-9]*+-\?[0-9]* *+\(-\?[0-9]*\)+\(-\?[0-9]*\) *$/\1+\2+\3/p" |
        { grep -v '^437x' || true; } | head -n 1
}

# Makes the panel titled $1 the active window with a click on its caption, as a person would.
activate_panel() {
    local geometry x y
    geometry=$(panel_geometry "$1")
    x=${geometry#*+}
    y=${x#*+}
    x=${x%+*}
    xdotool mousemove $((x + 150)) $((y + 8)) click 1
    sleep 0.3
}

# Presses the keys in the active window, waits for a box titled $2 and saves its picture as $1.
shoot_box() {
    local name=$1 title=$2 geometry="" i
    shift 2
    xdotool key --delay 60 "$@"
    for ((i = 0; i < 200; i++)); do
        geometry=$(box_geometry "$title")
        [ -n "$geometry" ] && [[ "$geometry" != *+-* ]] && break
        geometry=""
        sleep 0.05
    done
    [ -n "$geometry" ] || { echo "screenshots: no box titled \"$title\" after $*; see $log" >&2; exit 1; }
    take "$name" "$geometry"
}

# Presses the keys and waits until no box titled $1 is left.
answer_box() {
    local title=$1 i
    shift
    xdotool key --delay 60 "$@"
    for ((i = 0; i < 200; i++)); do
        [ -z "$(box_geometry "$title")" ] && return 0
        sleep 0.05
    done
    echo "screenshots: the box titled \"$title\" stays after $*" >&2
    exit 1
}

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
    take "$name" "$geometry"
}

shoot master-control "" "NET ZEMO 2.0 - MASTER CONTROL"
shoot screen-saver "Screen Saver" "NET ZEMO 2.0 - SCREEN SAVER"
shoot extended-player "Extended Video Player" "NET ZEMO 2.0 - MULTIMEDIA PLAYER"
shoot video-player "Video" "NET ZEMO 2.0 - MULTIMEDIA PLAYER"

# A media name too long for its label ends in an ellipsis.
use_media_file 'C:\\VIDEOS\\THE SEA AT DAWN WITH WAVES ON A LONG SANDY BEACH.MPG'
saver_title="NET ZEMO 2.0 - SCREEN SAVER"
shoot long-media-name "Screen Saver" "$saver_title"
# The boxes, opened with the access keys of their buttons: P&assword, &Options, Play &Location; Esc
# on the panel asks the close question once something has changed.
shoot_box password-box "Change Password" alt+a
answer_box "Change Password" Escape
answer_box "$saver_title" Return   # "Password was not changed."
activate_panel "$saver_title"
shoot_box options-box "$saver_title" alt+o
answer_box "$saver_title" Escape
activate_panel "$saver_title"
# Another place than the stored one (Tab to "Random", Space): the preselected answer changes nothing.
answer_box "$saver_title" alt+l Tab space
activate_panel "$saver_title"
shoot_box close-question "$saver_title" Escape
answer_box "$saver_title" n
