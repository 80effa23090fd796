#!/usr/bin/env bash
# Filters ctest's output for a quiet `make test`: drops the line that starts each test, the line of
# each test that passed and the note on changing into the build folder, and keeps everything else:
# a failed test's line and its output, and the summary with its closing line "N% tests passed, M
# tests failed out of T" and the list of failed tests.
#   ctest ... | tools/ctest-summary.sh
set -uo pipefail
grep --line-buffered -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Internal ctest changing into directory: '
# grep exits 1 when it kept no line; the status that counts is ctest's (pipefail in the caller).
exit 0
