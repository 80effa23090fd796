#!/usr/bin/env bash
# Fails when a static library holds state of its own: a variable at namespace scope, in a class or
# in a function (static), that the program could change. Constant tables (read-only sections) and
# what the compiler and the sanitizers add are no state. Prints each such variable.
#   check-no-globals.sh LIBRARY.a
set -uo pipefail
library=$1
if [ ! -f "$library" ]; then
    echo "check-no-globals: no library $library" >&2
    exit 2
fi
# objdump -t: one symbol a line; data objects carry the flag O and their section.
found=$(objdump -t -C "$library" |
    grep -P ' O \.(bss|data|tbss|tdata)(\.\S*)?\t' | grep -v -P ' O \.data\.rel\.ro' |
    grep -v -E '__asan|__ubsan|__sancov|DW\.ref\.__gxx_personality|guard variable for |\.L[A-Za-z_]' |
    sed -E 's/^.*\t[0-9a-f]+ +//' | sort -u)
if [ -n "$found" ]; then
    echo "$found" | sed 's/^/state outside the record: /'
    echo "check-no-globals: $(echo "$found" | wc -l) variable(s) in $library"
    exit 1
fi
echo "check-no-globals: no state in $library"
