#!/usr/bin/env bash
# Runs qvbox_e2e.exe under Wine in the prefix and on the display that the ctest fixture prepared
# (tools/wine-env.sh test-setup), with the window manager when the fixture started one, with the given
# GoogleTest arguments; exits with the program's code.
#   run-e2e.sh STATE_FILE E2E_EXE [GTEST_ARGS...]
# With --expect-suites it checks instead that the program's suites are exactly the ones named (the
# suites registered with ctest), so that no suite goes unrun:
#   run-e2e.sh STATE_FILE E2E_EXE --expect-suites SUITE...
set -uo pipefail

state=$1 exe=$2
shift 2

if [ ! -f "$state" ]; then
    echo "run-e2e: no fixture state in $state (the e2e setup test did not run or failed)" >&2
    exit 1
fi
QV_E2E_DISPLAY="" QV_E2E_XVFB_PID="" QV_E2E_PREFIX="" QV_E2E_WM_PID=""
# shellcheck disable=SC1090
source "$state"
if [ "$(cat "/proc/$QV_E2E_XVFB_PID/comm" 2>/dev/null)" != "Xvfb" ]; then
    echo "run-e2e: the fixture's Xvfb (pid $QV_E2E_XVFB_PID) is not running" >&2
    exit 1
fi
# The window manager lane's openbox; the tests learn from QV_E2E_WINDOW_MANAGER that one runs.
if [ -n "$QV_E2E_WM_PID" ] && [ "$(cat "/proc/$QV_E2E_WM_PID/comm" 2>/dev/null)" != "openbox" ]; then
    echo "run-e2e: the fixture's openbox (pid $QV_E2E_WM_PID) is not running" >&2
    exit 1
fi
export QV_E2E_WINDOW_MANAGER=${QV_E2E_WM_PID:+openbox}
if [ ! -f "$exe" ]; then
    echo "run-e2e: $exe does not exist; build the Windows build first" >&2
    exit 1
fi

export WINEPREFIX=$QV_E2E_PREFIX
export DISPLAY=$QV_E2E_DISPLAY
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Suite names from --gtest_list_tests: "Suite." lines, "Instance/Suite." for parameterised suites.
listed_suites() {
    wine "$exe" --gtest_list_tests </dev/null 2>/dev/null | tr -d '\r' |
        sed -n 's/^\([^ #.][^ #.]*\)\..*$/\1/p' | sed 's#^.*/##' | sort -u
}

if [ "${1:-}" = "--expect-suites" ]; then
    shift
    expected=$(printf '%s\n' "$@" | sort -u)
    listed=$(listed_suites)
    if [ -z "$listed" ]; then
        echo "run-e2e: $exe --gtest_list_tests listed no suites" >&2
        exit 1
    fi
    if [ "$expected" != "$listed" ]; then
        echo "run-e2e: the suites of $exe differ from the ones registered with ctest" >&2
        diff <(echo "$expected") <(echo "$listed") | sed -n 's/^< /  registered, not in the program: /p; s/^> /  in the program, not registered: /p' >&2
        exit 1
    fi
    echo "all $(echo "$listed" | wc -l) suites registered: $(echo $listed)"
    exit 0
fi

# The output goes through a file, shown as it grows: a program left running in the prefix (the
# services that Wine starts with the first program, say) would otherwise hold ctest's pipe open and
# keep this test from finishing.
log=$(mktemp "${TMPDIR:-/tmp}/qv-e2e.XXXXXX")
trap 'rm -f "$log"' EXIT
wine "$exe" "$@" </dev/null >"$log" 2>&1 &
pid=$!
tail -n +1 -s 0.1 -f --pid="$pid" "$log"
wait "$pid"
