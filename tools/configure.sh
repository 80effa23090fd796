#!/usr/bin/env bash
# Configures a build folder of the tree, the one place that says how each build is set up:
#   tools/configure.sh win DIR [CMAKE_ARGS...]    the Windows build (mingw-w64, Release)
#   tools/configure.sh host DIR [CMAKE_ARGS...]   the native build (the logic, the in-memory platform)
# Further arguments go to cmake as they are.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 2 ]; then
    echo "usage: $0 win|host DIR [CMAKE_ARGS...]" >&2
    exit 2
fi
kind=$1 dir=$2
shift 2
case "$kind" in
    win) exec cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" "$@" ;;
    host) exec cmake -S "$root" -B "$dir" "$@" ;;
    *) echo "configure: unknown build $kind (win or host)" >&2; exit 2 ;;
esac
