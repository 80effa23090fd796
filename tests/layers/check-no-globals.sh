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
# objdump -t: one symbol a line, "address flags section<TAB>size name"; data objects carry the flag O.
found=$(objdump -t -C "$library" |
    awk -F'\t' '$1 ~ / O \.(bss|data|tbss|tdata)/ && $1 !~ /\.data\.rel\.ro/ { sub(/^[0-9a-f]+ +/, "", $2); print $2 }' |
    grep -v -E '__asan|__ubsan|__sancov|DW\.ref\.__gxx_personality|guard variable for |^\.L' | sort -u)
if [ -n "$found" ]; then
    echo "$found" | sed 's/^/state outside the record: /'
    echo "check-no-globals: $(echo "$found" | wc -l) variable(s) in $library"
    exit 1
fi
echo "check-no-globals: no state in $library"
