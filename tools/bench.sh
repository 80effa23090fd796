#!/usr/bin/env bash
# `make bench`: measures QVBOX.EXE against the bare Win32 program (the limit) and the busy-polling one.
# Builds the Windows programs (QVBOX.EXE, the product's other programs, qvbench.exe and the
# reference programs) and the native growth benchmark, prepares a private Wine prefix on a private
# Xvfb with QVBOX.EXE in C:\NETZEMO\, runs qvbench.exe there, prints its table and writes it with the
# machine it ran on to docs/performance.md. Stops what it started: the prefix's wine server
# (wineserver -k) and the Xvfb, by its pid.
#   QV_BENCH_WIN_BUILD   the Windows build directory (default build/win)
#   QV_BENCH_HOST_BUILD  the native build for the growth benchmark (default build/host-bench)
#   QV_BENCH_PREFIX      the Wine prefix, made anew for each run (default build/wine-bench)
#   QV_BENCH_ARGS        extra qvbench.exe arguments, e.g. "--idle-runs 1 --starts 5"
#   QV_BENCH_RUNS        whole runs of qvbench.exe (default 3); each row shows the run of median ratio
#   QV_BENCH_QVBOX       another QVBOX.EXE to measure instead of the build's (to try a change)
#   QV_BENCH_DOC         where the table goes (default docs/performance.md; "-" for nowhere)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"

absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

win_build=$(absolute "${QV_BENCH_WIN_BUILD:-$root/build/win}")
host_build=$(absolute "${QV_BENCH_HOST_BUILD:-$root/build/host-bench}")
prefix=$(absolute "${QV_BENCH_PREFIX:-$root/build/wine-bench}")
doc=${QV_BENCH_DOC:-$root/docs/performance.md}
log=$root/build/bench-wine.log
results=$root/build/bench-results
mkdir -p "$root/build" "$results"
: >"$log"

# ---- build -----------------------------------------------------------------------------------------
echo "bench: building the Windows programs in $win_build"
bash "$root/tools/configure.sh" win "$win_build" >/dev/null
targets=(QVBOX qvbench bare_window busy_window bare_boxes bare_controls bare_visible many_windows)
# The product's other programs, when the build has them: a closing panel starts the resident saver.
available=$(cmake --build "$win_build" --target help | sed -n 's/^\.\.\. \([A-Za-z_]*\).*/\1/p')
for t in QVSAVER QVPLAYER QVPIPE QVNTSCP VANTREL; do
    if grep -qx "$t" <<<"$available"; then targets+=("$t"); fi
done
cmake --build "$win_build" -j"$(nproc)" --target "${targets[@]}"

echo "bench: building the growth benchmark in $host_build"
bash "$root/tools/configure.sh" host "$host_build" -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF >/dev/null
cmake --build "$host_build" -j"$(nproc)" --target growth_bench

echo "bench: 6 growth (native)"
"$host_build/bench/growth_bench" >"$results/growth-rows.md"

# ---- prefix and display ----------------------------------------------------------------------------
xvfb_pid=""
stop_all() {
    if [ -n "${WINEPREFIX:-}" ]; then wine_server_stop; fi
    xvfb_stop "$xvfb_pid"
}
trap stop_all EXIT

xvfb_start "$log"
xvfb_pid=$QV_XVFB_PID
export DISPLAY=$QV_XVFB_DISPLAY
echo "bench: Xvfb on $DISPLAY (pid $xvfb_pid); creating the prefix $prefix"
wine_prefix_create "$prefix" "$log"
wine_install_programs "$win_build"
qvbox_measured="$win_build/QVBOX.EXE"
if [ -n "${QV_BENCH_QVBOX:-}" ]; then
    qvbox_measured=$(absolute "$QV_BENCH_QVBOX")
    cp -f "$qvbox_measured" "$WINEPREFIX/drive_c/NETZEMO/QVBOX.EXE"
fi
bench_dir=$WINEPREFIX/drive_c/QVBENCH
mkdir -p "$bench_dir"
cp -f "$win_build"/bench/qvbench.exe "$win_build"/bench/bare_window.exe "$win_build"/bench/busy_window.exe \
    "$win_build"/bench/bare_boxes.exe "$win_build"/bench/bare_controls.exe \
    "$win_build"/bench/bare_visible.exe "$win_build"/bench/many_windows.exe "$bench_dir/"

# The settings file an installer leaves, so that the panel starts as it would for a user.
wine_write_first_settings >/dev/null

# A persistent server, as on a desktop where other programs keep it running; a first program starts
# the prefix's services, so that they do not hold the benchmark's output open.
wine_server_persist
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
server_pid=""
for p in $(pgrep -x wineserver64; pgrep -x wineserver); do
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then server_pid=$p; fi
done
# qvbench.exe reads the processor time of these and of its programs' Linux processes from /proc.
export QV_BENCH_PREFIX=$WINEPREFIX
export QV_BENCH_WINESERVER_PID=$server_pid

# ---- run -------------------------------------------------------------------------------------------
rows_win=$(winepath -w "$results/growth-rows.md" 2>/dev/null)
echo "bench: running qvbench.exe (wine server pid ${server_pid:-unknown}); progress in $results/qvbench-progress.log"
runs=${QV_BENCH_RUNS:-3}
: >"$results/qvbench-progress.log"
tables=()
for run in $(seq 1 "$runs"); do
    echo "bench: whole run $run of $runs" | tee -a "$results/qvbench-progress.log" >&2
    # shellcheck disable=SC2086
    (cd "$bench_dir" && wine 'C:\QVBENCH\qvbench.exe' --rows "$rows_win" ${QV_BENCH_ARGS:-}) \
        </dev/null >"$results/table-$run.md" 2> >(tee -a "$results/qvbench-progress.log" >&2)
    tables+=("$(winepath -w "$results/table-$run.md" 2>/dev/null)")
done
if [ "$runs" -gt 1 ]; then
    (cd "$bench_dir" && wine 'C:\QVBENCH\qvbench.exe' --merge "${tables[@]}") </dev/null >"$results/table.md"
else
    cp -f "$results/table-1.md" "$results/table.md"
fi
tr -d '\r' <"$results/table.md" >"$results/table.tmp" && mv "$results/table.tmp" "$results/table.md"
echo
cat "$results/table.md"

# ---- the record ------------------------------------------------------------------------------------
if [ "$doc" != "-" ]; then
    mkdir -p "$(dirname "$doc")"
    {
        echo "# Performance of QVBOX.EXE"
        echo
        echo "Written by \`make bench\` (tools/bench.sh) on each run; the figures below are that run's."
        echo
        echo "## Machine"
        echo
        echo "| | |"
        echo "|---|---|"
        bash "$root/tools/machine-rows.sh"
        echo "| wine | $(wine --version 2>/dev/null) |"
        echo "| display | Xvfb ${QV_XVFB_SCREEN}, no window manager (Managed=N) |"
        echo "| QVBOX.EXE measured | ${qvbox_measured#"$root"/} |"
        echo "| qvbench arguments | ${QV_BENCH_ARGS:-(defaults)} |"
        echo "| whole runs | $runs |"
        echo "| load average at the end (1, 5, 15 min) | $(cut -d' ' -f1-3 /proc/loadavg) |"
        echo
        echo "## Results"
        echo
        cat "$results/table.md"
        echo
        echo "## Goals not met in this run"
        echo
        if grep -q '| no |$' "$results/table.md"; then
            grep '| no |$' "$results/table.md" | cut -d'|' -f2,3,8,9 |
                sed 's/^ */- /; s/ *| */: /; s/ *| */: /; s/ *| */ (goal /; s/ *$/)/'
        else
            echo "None."
        fi
        echo
        echo "## How it is measured"
        echo
        echo "- qvbench.exe runs under Wine beside the programs it starts, in a new prefix with a persistent wine"
        echo "  server. \"bare\" is bench/bare_window.cpp (one window, GetMessage); \"busy\" is bench/busy_window.cpp"
        echo "  (the same window, PeekMessage without waiting); \"bare boxes\" is bench/bare_boxes.cpp (the bare"
        echo "  window, which opens each box's bare equivalent from a posted message). Ratios compare with the"
        echo "  bare program measured in the same run, side by side."
        echo "- The whole bench runs $runs times on a machine that other work shares; each row is the run whose"
        echo "  ratio (or, for a reference row, median) is the median of the runs, with the minimum and maximum"
        echo "  over all runs and the median of each run."
        echo "- Boxes: from PostMessage of the click to the panel (for the maker's information box, of the"
        echo "  \"_Tarvolt\" click to the options box) until a new top-level window of the program stands on the"
        echo "  screen with its default push button visible; the bare equivalents are its own window with the"
        echo "  same controls (password box, choice boxes), MessageBox and GetOpenFileName, opened from a posted"
        echo "  message. The panel runs in the Screen Saver layout; each box is answered (Cancel, or OK for"
        echo "  the information box) before the next. \"_Tarvolt\" is clicked once the options box answers a"
        echo "  sent message (it waits for input): it stands on the screen some milliseconds before it has"
        echo "  finished opening, and a click then would charge the rest of its opening to the information box."
        echo "- Idle: processor time over the stated seconds, after the program has shown its window and"
        echo "  settled, of its Linux process (the sum of its threads' /proc schedstat; under Wine"
        echo "  GetProcessTimes reports nothing for another process), and of the wine server meanwhile. The"
        echo "  bare window is measured before and after the panel's layouts in each run. The times the"
        echo "  program went to sleep are its threads' voluntary context switches (/proc status): each"
        echo "  request to the wine server is one, so none means the server's time is not the program's."
        echo "- Start-up: from CreateProcess to the window with the expected title visible and on the screen"
        echo "  (\"shown\"), and on to the program painted and idle: a sampler reads the program's schedule"
        echo "  (/proc/PID/schedstat of its Linux process, kept open, every 50 µs, no request to the wine"
        echo "  server) and takes its last run before it stays 100 ms without running, once its window is"
        echo "  shown. Showing a window makes a program paint it before it waits, and none of the programs"
        echo "  measured wakes while it sits open, so that moment is the end of its start: painting, and"
        echo "  whatever work the program does behind the first paint. The floor is bench/bare_visible.cpp:"
        echo "  the bare window with exactly what the panel shows when it opens (the top row's five picture"
        echo "  buttons with their five pictures, its two frames, the program's icon in the caption, the focus"
        echo "  mark on Close), painted. \"bare with the panel's 32 controls\" is bench/bare_controls.cpp: the"
        echo "  bare window filled, before it is shown, with all the panel's controls (classes, styles, places,"
        echo "  sizes, font) and nothing else. Windows are looked for by class, which the wine server answers"
        echo "  in one request however many windows there are."
        echo "- Handover: from starting a second copy to the first copy's window destroyed and the second"
        echo "  copy's window shown, and on to its painted and idle moment as above. The floor is the same bare"
        echo "  window with what the panel shows, started with --take-over: it finds the running copy by its"
        echo "  window class and sends it WM_CLOSE (which returns once that window is destroyed), then makes"
        echo "  its own window. Each kind runs five rounds at a time in turn."
        echo "- Scale: the settings file as installed followed by one line repeated up to 1 MiB, each kind"
        echo "  of line against a file of unknown keys of the same length; and start-up and hand-over"
        echo "  beside bench/many_windows.cpp, a program with 1,000 hidden top-level windows, against the"
        echo "  floors measured beside it."
        echo "- Layout change: PostMessage(panel, WM_COMMAND, 195) to the panel's new height and title (polled"
        echo "  every 100 µs), against the bare program's reply to a posted message that retitles, moves and"
        echo "  resizes its window (the least any layout change does; under Wine without a window manager a new"
        echo "  title repaints the caption at once), and, for information, to one that only moves and resizes it."
        echo "- Memory: peak working set from GetProcessMemoryInfo (PROCESS_MEMORY_COUNTERS_EX); Wine leaves"
        echo "  PrivateUsage empty for another process, so private bytes are the Linux process's private"
        echo "  resident memory (Private_Clean + Private_Dirty of /proc/PID/smaps_rollup)."
        echo "- Growth: bench/growth_bench.cpp, natively against the in-memory platform."
    } >"$doc"
    echo "bench: wrote $doc"
fi
