#!/usr/bin/env bash
# `make soak`: runs the whole `make test` again and again, as CI would, and reports each run's result
# and the failures by test name; the summary goes into docs/reliability.md between its soak figures
# markers (tools/doc-section.sh). Exits non-zero when any run failed.
#
# Each run works in a clone of the committed HEAD under build/soak/. Runs are spread over lanes that
# go side by side (QV_SOAK_LANES); a lane's first run is in a fresh clone (a new build, no ctest cost
# data, a new Wine prefix, as on CI), its later runs reuse that clone's build (each `make test` still
# makes a new prefix). Runs pinned to two cores share them with two busy loops (`yes`), started and
# ended by their pids.
#   QV_SOAK_RUNS    runs in all (default 20)
#   QV_SOAK_LANES   lanes side by side (default 5: so 5 runs from a fresh clone)
#   QV_SOAK_PINNED  how many of each lane's runs after its first are pinned (default 2)
#   QV_SOAK_DOC     where the summary goes (default docs/reliability.md; "-" for nowhere)
#   QV_SOAK_WORK   where the clones and logs go (default build/soak)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${QV_SOAK_RUNS:-20}
lanes=${QV_SOAK_LANES:-5}
pinned_per_lane=${QV_SOAK_PINNED:-2}
doc=${QV_SOAK_DOC:-$root/docs/reliability.md}
work=${QV_SOAK_WORK:-$root/build/soak}
cores=$(nproc)
head=$(git -C "$root" rev-parse HEAD)

if [ "$lanes" -gt "$runs" ]; then lanes=$runs; fi
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "soak: the work tree has uncommitted changes; the soak runs the committed HEAD ${head:0:12}" >&2
fi
rm -rf "$work"
mkdir -p "$work"

busy_pids=()
end_busy_loops() {
    local pid
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
    busy_pids=()
}
lane_pids=()
end_lanes() {
    local pid
    for pid in "${lane_pids[@]}"; do kill -- "-$pid" 2>/dev/null; done
}
trap 'end_lanes' INT TERM

# One run: make test in the lane's clone, pinned or not; writes run-N.{log,result}.
#   one_run N LANE KIND     KIND is fresh, pinned or plain
one_run() {
    local n=$1 lane=$2 kind=$3
    local clone=$work/lane-$lane log=$work/run-$n.log result=$work/run-$n.result
    local first=$((lane * 2 % cores)) second=$(((lane * 2 + 1) % cores))
    local start end rc
    # Lanes share the machine: each builds and runs its tests with its share of the cores, or five
    # fresh builds at once run out of memory.
    local jobs=$((cores / lanes > 2 ? cores / lanes : 2))
    start=$(date +%s)
    if [ "$kind" = fresh ]; then
        rm -rf "$clone"
        git clone -q "$root" "$clone" >"$log" 2>&1 && git -C "$clone" checkout -q "$head" >>"$log" 2>&1 || {
            echo "run $n: cannot clone" >>"$log"
            echo "$n $kind 1 0" >"$result"
            return
        }
    fi
    if [ "$kind" = pinned ]; then
        taskset -c "$first" yes >/dev/null &
        busy_pids+=($!)
        taskset -c "$second" yes >/dev/null &
        busy_pids+=($!)
        (cd "$clone" && taskset -c "$first,$second" make test NPROC="$jobs" </dev/null) >>"$log" 2>&1
        rc=$?
        end_busy_loops
    else
        (cd "$clone" && make test NPROC="$jobs" </dev/null) >>"$log" 2>&1
        rc=$?
    fi
    end=$(date +%s)
    echo "$n $kind $rc $((end - start))" >"$result"
}

# A lane's runs one after another: the first fresh, then the pinned ones, then plain ones.
run_lane() {
    local lane=$1 n k=0
    for ((n = lane + 1; n <= runs; n += lanes)); do
        local kind=plain
        if [ $k -eq 0 ]; then kind=fresh; elif [ $k -le "$pinned_per_lane" ]; then kind=pinned; fi
        one_run "$n" "$lane" "$kind"
        read -r _ _ rc secs <"$work/run-$n.result"
        echo "soak: run $n ($kind, lane $lane): $([ "$rc" = 0 ] && echo passed || echo FAILED) in ${secs} s"
        k=$((k + 1))
    done
}

echo "soak: $runs runs of make test on ${head:0:12} in $lanes lanes; logs in $work"
began=$(date +%s)
for ((lane = 0; lane < lanes; lane++)); do
    setsid bash -c "$(declare -f one_run run_lane end_busy_loops); busy_pids=(); \
        root='$root' work='$work' head='$head' runs=$runs lanes=$lanes cores=$cores \
        pinned_per_lane=$pinned_per_lane run_lane $lane" &
    lane_pids+=($!)
done
for pid in "${lane_pids[@]}"; do wait "$pid"; done
finished=$(date +%s)

# The summary: each run's result, and the failures by test name (ctest entries and, inside the
# end-to-end suites, GoogleTest's own names).
summary=$work/summary.md
passed=0 failed=0
declare -A failures=()
{
    echo "Last soak: $runs runs of \`make test\` on commit ${head:0:12}, $(date -u +%Y-%m-%d), $lanes side by side on a"
    echo "$cores-core machine, in $(((finished - began) / 60)) min. Fresh: a new clone (new build, no ctest"
    echo "cost data, new Wine prefix); pinned: \`taskset\` to two cores beside two busy \`yes\` loops on them;"
    echo "plain: the lane's clone again (every run makes a new Wine prefix)."
    echo
    echo "| run | kind | result | seconds | failed tests |"
    echo "|---|---|---|---|---|"
    for ((n = 1; n <= runs; n++)); do
        read -r _ kind rc secs <"$work/run-$n.result" 2>/dev/null || { kind=? rc=1 secs=0; }
        names=$( { sed -En 's/^[[:space:]]*[0-9]+ - ([^ ]+) \(.*/\1/p' "$work/run-$n.log"
                   sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\)\( (.*\)\{0,1\}$/\1/p' "$work/run-$n.log"; } |
                 sort -u | tr '\n' ' ')
        if [ "$rc" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
        for name in $names; do failures[$name]=$((${failures[$name]:-0} + 1)); done
        echo "| $n | $kind | $([ "$rc" = 0 ] && echo passed || echo failed) | $secs | ${names:-} |"
    done
    echo
    echo "$passed of $runs runs passed."
    if [ ${#failures[@]} -gt 0 ]; then
        echo
        echo "| failed test | runs |"
        echo "|---|---|"
        for name in "${!failures[@]}"; do echo "| $name | ${failures[$name]} |"; done | sort
    fi
} >"$summary"
cat "$summary"
if [ "$doc" != "-" ]; then
    bash "$root/tools/doc-section.sh" "$doc" soak "$summary" && echo "soak: summary written to $doc"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
