#!/usr/bin/env bash
# `make stress`: the kill, race, slow-saver race, hand-over, dying-copy, hung-panel and accessibility flood end-to-end tests with their long counts, under Wine in a prefix and
# on an Xvfb of their own, and their figures written into docs/reliability.md between its stress
# figures markers (tools/doc-section.sh). Exits non-zero when a test fails; the figures are written either way.
#   tools/stress.sh [WIN_BUILD_DIR]      the Windows build (default build/win), already built
# Counts (the defaults are the long forms; `make test` runs the short ones):
#   QV_KILL_ROUNDS   panels ended during a save (default 500)
#   QV_RACE_COPIES   copies started together per round (default 10)
#   QV_RACE_ROUNDS   rounds of those (default 50)
#   QV_HANDOVER_ROUNDS  rounds of the two hand-over orders with a running saver (default 25)
#   QV_SLOW_RACE_ROUNDS  rounds of copies started together while a slow saver runs (default 10)
#   QV_SLOW_RACE_COPIES  copies per such round (default 6)
#   QV_SLOW_SAVER_DELAYS how long the saver takes to show its window, in ms, round by round in turn (default "3000 4500")
#   QV_DYING_ROUNDS  rounds of each dying-copy test: four copies with the last killed, a second copy killed (default 50)
#   QV_ACCESSIBILITY_REQUESTS  accessibility requests that nobody collects (default 100000)
#   QV_STRESS_DOC    where the figures go (default docs/reliability.md; "-" for nowhere)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

win_build=$(absolute "${1:-$root/build/win}")
exe=$win_build/qvbox_e2e.exe
doc=${QV_STRESS_DOC:-$root/docs/reliability.md}
export QV_KILL_ROUNDS=${QV_KILL_ROUNDS:-500}
export QV_RACE_COPIES=${QV_RACE_COPIES:-10}
export QV_RACE_ROUNDS=${QV_RACE_ROUNDS:-50}
export QV_HANDOVER_ROUNDS=${QV_HANDOVER_ROUNDS:-25}
export QV_SLOW_RACE_ROUNDS=${QV_SLOW_RACE_ROUNDS:-10}
export QV_SLOW_RACE_COPIES=${QV_SLOW_RACE_COPIES:-6}
export QV_SLOW_SAVER_DELAYS=${QV_SLOW_SAVER_DELAYS:-3000 4500}
export QV_DYING_ROUNDS=${QV_DYING_ROUNDS:-50}
export QV_ACCESSIBILITY_REQUESTS=${QV_ACCESSIBILITY_REQUESTS:-100000}

work=$root/build/stress
prefix=$work/prefix
state=$work/state.sh
mkdir -p "$work"
if [ ! -f "$exe" ] || [ ! -f "$win_build/QVBOX.EXE" ]; then
    echo "stress: $exe or QVBOX.EXE is missing; build the Windows build first" >&2
    exit 1
fi

# A fresh prefix with the programs, a private Xvfb and a persistent wine server; stopped at the end.
trap 'bash "$root/tools/wine-env.sh" test-cleanup "$state"' EXIT
if ! bash "$root/tools/wine-env.sh" test-setup "$prefix" "$state" "$win_build" "$work/setup.log" >/dev/null; then
    echo "stress: could not prepare Wine (see $work/setup.log)" >&2
    exit 1
fi

# Runs one suite; its output goes to the terminal and to $work/SUITE.log. Sets the suite's status.
run_suite() {
    local suite=$1 started ended
    started=$(date +%s)
    echo "stress: $suite"
    bash "$root/tests/e2e/run-e2e.sh" "$state" "$exe" "--gtest_filter=$suite.*" 2>&1 | tr -d '\r' | tee "$work/$suite.log"
    local status=${PIPESTATUS[0]}
    ended=$(date +%s)
    echo "$status $((ended - started))" >"$work/$suite.status"
    return "$status"
}

failed=0
run_suite KillDuringSave || failed=1
run_suite StartRace || failed=1
run_suite SlowSaverRace || failed=1
run_suite HandOver || failed=1
run_suite DyingCopy || failed=1
run_suite HungPanel || failed=1
run_suite AccessibilityCost || failed=1

# "QV-FIGURES NAME key=value ..." from a suite's log, as "key=value" lines.
figures() { sed -n "s/^QV-FIGURES $2 //p" "$work/$1.log" | tail -1 | tr ' ' '\n'; }
value() { sed -n "s/^$2=//p" <<<"$1"; }
result() {
    local status
    status=$(cut -d' ' -f1 "$work/$1.status")
    if [ "$status" = 0 ]; then echo "passed"; else echo "FAILED (exit $status, see build/stress/$1.log)"; fi
}
seconds() { cut -d' ' -f2 "$work/$1.status"; }

kill=$(figures KillDuringSave kill)
killlink=$(figures KillDuringSave kill-link)
race=$(figures StartRace race)
slowrace=$(figures SlowSaverRace slowrace)
handover=$(figures HandOver handover)
dying=$(figures DyingCopy dying)
dyingsecond=$(figures DyingCopy dying-second)
hung=$(figures HungPanel hung)
accessibility=$(figures AccessibilityCost accessibility)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
mem=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain 2>/dev/null)" ]; then commit="$commit with local changes"; fi

section=$work/figures.md
{
    echo "Last full run of \`make stress\`: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit."
    echo
    echo "| Test | Rounds | Outcomes | Time | Result |"
    echo "|---|---|---|---|---|"
    if [ -n "$kill" ]; then
        echo "| kills during a save (KillDuringSave) | $(value "$kill" rounds) | old file $(value "$kill" old), new file $(value "$kill" new) (in $(value "$kill" ended-before-kill) of them the panel had ended before the kill), torn $(value "$kill" torn); TARVOLT.INI.NEW left $(value "$kill" temporary-left) times; kills 0 to $(($(value "$kill" window-us) / 1000)) ms after \"Yes\", seed $(value "$kill" seed) | $(seconds KillDuringSave) s | $(result KillDuringSave) |"
    else
        echo "| kills during a save (KillDuringSave) | $QV_KILL_ROUNDS | no figures | $(seconds KillDuringSave) s | $(result KillDuringSave) |"
    fi
    if [ -n "$killlink" ]; then
        echo "| kills during a save through a link to a file not there yet (KillDuringSave) | $(value "$killlink" rounds) | file still missing $(value "$killlink" old), new file $(value "$killlink" new) (in $(value "$killlink" ended-before-kill) of them the panel had ended before the kill), empty or torn $(value "$killlink" torn); REAL.INI.NEW left $(value "$killlink" temporary-left) times; kills 0 to $(($(value "$killlink" window-us) / 1000)) ms after \"Yes\", seed $(value "$killlink" seed) | (with the row above) | $(result KillDuringSave) |"
    fi
    if [ -n "$race" ]; then
        echo "| copies started together (StartRace) | $(value "$race" rounds) × $(value "$race" copies) copies ($(value "$race" starts) starts) | one answering panel and nothing left behind in $(value "$race" good-rounds) rounds, failed $(value "$race" failed-rounds); one panel left $(value "$race" settle-ms-mean) ms after the start on average, at most $(value "$race" settle-ms-max) ms | $(seconds StartRace) s | $(result StartRace) |"
    else
        echo "| copies started together (StartRace) | $QV_RACE_ROUNDS × $QV_RACE_COPIES copies | no figures | $(seconds StartRace) s | $(result StartRace) |"
    fi
    if [ -n "$slowrace" ]; then
        echo "| copies started together while a slow saver runs (SlowSaverRace) | $(value "$slowrace" rounds) × $(value "$slowrace" copies) copies, the saver taking ${QV_SLOW_SAVER_DELAYS// / or } ms in turn | one answering panel, the saver shown on, and one saver after its close in $(value "$slowrace" good-rounds) rounds, failed $(value "$slowrace" failed-rounds); at most $(value "$slowrace" panels-max) panel(s) on the screen at once and $(value "$slowrace" savers-max) saver(s) after the close; one panel ready at most $(value "$slowrace" settle-ms-max) ms after the start | $(seconds SlowSaverRace) s | $(result SlowSaverRace) |"
    else
        echo "| copies started together while a slow saver runs (SlowSaverRace) | $QV_SLOW_RACE_ROUNDS × $QV_SLOW_RACE_COPIES copies | no figures | $(seconds SlowSaverRace) s | $(result SlowSaverRace) |"
    fi
    if [ -n "$handover" ]; then
        echo "| a second copy taking over while the saver runs (HandOver) | $(value "$handover" rounds) × 2 orders ($(value "$handover" hand-overs) hand-overs) | saver shown and kept in $(value "$handover" good) hand-overs, lost $(value "$handover" saver-lost), new panel without the focus on \"&Close\" $(value "$handover" no-focus), without a panel $(value "$handover" no-panel); the new panel ready at most $(value "$handover" longest-ms) ms after its start | $(seconds HandOver) s | $(result HandOver) |"
    else
        echo "| a second copy taking over while the saver runs (HandOver) | $QV_HANDOVER_ROUNDS × 2 orders | no figures | $(seconds HandOver) s | $(result HandOver) |"
    fi
    if [ -n "$dying" ]; then
        echo "| four copies started 20 ms apart, the last killed 20 to 220 ms after its start (DyingCopy) | $(value "$dying" rounds) | killed before its panel was on the screen $(value "$dying" killed-before-panel) times, a panel left in $(value "$dying" panel-left) of them; killed with its panel on the screen $(value "$dying" killed-after-panel) times; failed rounds $(value "$dying" failed), seed $(value "$dying" seed) | $(seconds DyingCopy) s | $(result DyingCopy) |"
    else
        echo "| four copies started 20 ms apart, the last killed (DyingCopy) | $QV_DYING_ROUNDS | no figures | $(seconds DyingCopy) s | $(result DyingCopy) |"
    fi
    if [ -n "$dyingsecond" ]; then
        echo "| a second copy killed 0 to $(value "$dyingsecond" window-ms) ms after its start, the length of its hand-over measured first (DyingCopy) | $(value "$dyingsecond" rounds) | killed before its panel was on the screen $(value "$dyingsecond" killed-before-panel) times, the running panel left in $(value "$dyingsecond" panel-left) of them; killed with its panel on the screen $(value "$dyingsecond" killed-after-panel) times; failed rounds $(value "$dyingsecond" failed), seed $(value "$dyingsecond" seed); and a question asked for a copy that dies, answered No, Yes and Cancel | (in the above) | $(result DyingCopy) |"
    fi
    if [ -n "$hung" ]; then
        echo "| a copy started while the running panel hangs (HungPanel) | $(value "$hung" cases) (with and without a change) | the panel stayed as it was in $(value "$hung" stayed), no question unasked; the copy gave up at most $(value "$hung" gave-up-ms-max) ms after its start, exit code 1 | $(seconds HungPanel) s | $(result HungPanel) |"
    else
        echo "| a copy started while the running panel hangs (HungPanel) | 2 | no figures | $(seconds HungPanel) s | $(result HungPanel) |"
    fi
    if [ -n "$accessibility" ]; then
        echo "| accessibility requests nobody collects (AccessibilityCost) | $(value "$accessibility" requests) requests to $(value "$accessibility" windows) windows | $(value "$accessibility" distinct) distinct answers, $(value "$accessibility" standing) standing at the end, the session's atoms $(value "$accessibility" session-atoms), $(value "$accessibility" left-after-close) standing after the panel closed; $(value "$accessibility" us-per-request) µs a request | $(seconds AccessibilityCost) s | $(result AccessibilityCost) |"
    else
        echo "| accessibility requests nobody collects (AccessibilityCost) | $QV_ACCESSIBILITY_REQUESTS requests | no figures | $(seconds AccessibilityCost) s | $(result AccessibilityCost) |"
    fi
    echo
    echo "Machine: ${cpu:-unknown processor}, $(nproc) cores, $mem, $(uname -sr), $(wine --version 2>/dev/null), Xvfb without a window manager."
} >"$section"
echo
cat "$section"

if [ "$doc" != "-" ]; then
    if bash "$root/tools/doc-section.sh" "$doc" stress "$section"; then
        echo "stress: wrote the figures into ${doc#"$root"/}"
    else
        failed=1
    fi
fi
exit "$failed"
