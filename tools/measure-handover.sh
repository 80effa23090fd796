#!/usr/bin/env bash
# Builds tools/measure-handover.cpp with mingw-w64 and runs it under Wine, in a prefix and on an Xvfb
# of its own (the end-to-end tests' set-up, stopped at the end), beside 0 and then 1,000 other
# top-level windows. Not part of `make bench`; a harness for trying the hand-over and the searches.
#   tools/measure-handover.sh [QVBOX.EXE]     the program to measure (default build/win/QVBOX.EXE)
#   QV_MEASURE_ROUNDS   rounds of each measurement (default 15)
#   QV_MEASURE_WINDOWS  the window counts, in turn (default "0 1000")
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"

work=$root/build/measure-handover
qvbox=$(realpath "${1:-$root/build/win/QVBOX.EXE}")
state=$work/state.sh
mkdir -p "$work"
x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -static -o "$work/measure-handover.exe" \
    "$root/tools/measure-handover.cpp" -luser32

trap 'wine_test_cleanup "$state"' EXIT
wine_test_setup "$work/prefix" "$state" "$root/build/win" "$work/wine.log" >/dev/null
cp -f "$qvbox" "$WINEPREFIX/drive_c/NETZEMO/QVBOX.EXE"
for n in ${QV_MEASURE_WINDOWS:-0 1000}; do
    wine "$work/measure-handover.exe" --windows "$n" --rounds "${QV_MEASURE_ROUNDS:-15}" </dev/null 2>/dev/null |
        tr -d '\r'
done
