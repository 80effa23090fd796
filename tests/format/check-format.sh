#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from the format in .clang-format, naming each such file;
# `clang-format -i FILE` puts it right.
#   check-format.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed (tools/install-deps.sh installs it)" >&2
    exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ files found" >&2
    exit 1
fi
unformatted=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "run: clang-format -i FILE" >&2
    exit 1
fi
echo "check-format: all ${#files[@]} C++ files match .clang-format ($(clang-format --version | head -1))"
