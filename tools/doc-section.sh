#!/usr/bin/env bash
# Replaces a generated part of a document with the content of a file: the lines between
#   <!-- BEGIN NAME figures ... -->   and   <!-- END NAME figures -->
# (the marker lines stay). tools/stress.sh and `make fuzz` write docs/reliability.md's figures so.
#   tools/doc-section.sh DOC NAME FILE
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 DOC NAME FILE" >&2
    exit 2
fi
doc=$1 name=$2 content=$3
begin="<!-- BEGIN $name figures"
end="<!-- END $name figures -->"
if [ ! -f "$content" ]; then
    echo "doc-section: $content does not exist" >&2
    exit 1
fi
if [ "$(grep -c "^$begin" "$doc" 2>/dev/null)" != 1 ] || [ "$(grep -cxF "$end" "$doc")" != 1 ]; then
    echo "doc-section: $doc lacks one pair of markers for the $name figures" >&2
    exit 1
fi
awk -v begin="$begin" -v end="$end" -v content="$content" '
    index($0, begin) == 1 { print; while ((getline line < content) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }
' "$doc" >"$doc.tmp"
mv "$doc.tmp" "$doc"
