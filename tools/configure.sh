#!/usr/bin/env bash
# Configures a build folder of the tree, the one place that says how each build is set up:
#   tools/configure.sh win DIR [CMAKE_ARGS...]    the Windows build (mingw-w64, Release)
#   tools/configure.sh host DIR [CMAKE_ARGS...]   the native build (the logic, the in-memory platform)
# Further arguments go to cmake as they are. CMake's own output goes to DIR/configure.log and is shown
# only when configuring fails, and the build shows each target it has built rather than each file;
# with V=1 both are shown in full.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 2 ]; then
    echo "usage: $0 win|host DIR [CMAKE_ARGS...]" >&2
    exit 2
fi
kind=$1 dir=$2
shift 2
case "$kind" in
    win) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake") ;;
    host) args=() ;;
    *) echo "configure: unknown build $kind (win or host)" >&2; exit 2 ;;
esac
if [ "${V:-0}" != 0 ]; then
    exec cmake -S "$root" -B "$dir" "${args[@]}" -DCMAKE_RULE_MESSAGES=ON "$@"
fi
args+=(-DCMAKE_RULE_MESSAGES=OFF)
mkdir -p "$dir"
log=$dir/configure.log
if ! cmake -S "$root" -B "$dir" "${args[@]}" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "configure: configuring the $kind build in $dir failed (the output above is in $log)" >&2
    exit 1
fi
