#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build/fuzz, runs each one for a bounded time on a copy of its committed seed corpus, and writes
# the run's figures into docs/reliability.md (between its fuzz-figure markers). Fails when any target reports a finding (a crash, a
# failed property, a sanitizer report, a leak, a timeout or running out of memory) or does not run.
#   QV_FUZZ_SECONDS  seconds per target (default 60)
#   QV_FUZZ_TARGETS  the targets to run, separated by blanks (default every fuzz/*_fuzz.cpp)
#   QV_FUZZ_DOC      where the figures go (default docs/reliability.md; "-" for nowhere)
# The targets run side by side, one process each. Findings are kept in build/fuzz/findings/<target>/;
# reproduce one with: build/fuzz/fuzz/<target> build/fuzz/findings/<target>/<file>
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
seconds=${QV_FUZZ_SECONDS:-60}
doc=${QV_FUZZ_DOC:-$root/docs/reliability.md}
case "$seconds" in '' | *[!0-9]*) echo "fuzz: QV_FUZZ_SECONDS must be a whole number of seconds" >&2; exit 2 ;; esac

# The longest input each target is given: room for the 64 KiB lines of the seeds where the input is a
# file, a few times the longest realistic value elsewhere.
max_len_of() {
    case "$1" in
    settings_reader_fuzz | filter_list_fuzz) echo 131072 ;;
    run_value_fuzz) echo 16384 ;;
    choice_text_fuzz) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

if [ -n "${QV_FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<<"$QV_FUZZ_TARGETS"
else
    targets=()
    for source in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

echo "fuzz: building the targets in $build"
CC=clang CXX=clang++ bash "$root/tools/configure.sh" host "$build" -DQV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$build/corpus-work
findings=$build/findings
logs=$build/logs
mkdir -p "$work" "$findings" "$logs"

declare -A pid started
for t in "${targets[@]}"; do
    seeds=$root/fuzz/corpus/$t
    rm -rf "${work:?}/$t" "${findings:?}/$t"
    mkdir -p "$work/$t" "$findings/$t"
    if [ -d "$seeds" ]; then cp -R "$seeds/." "$work/$t/"; fi
    options=(-max_total_time="$seconds" -max_len="$(max_len_of "$t")" -timeout=10 -rss_limit_mb=4096
        -use_value_profile=1 -print_final_stats=1 -artifact_prefix="$findings/$t/")
    if [ -f "$root/fuzz/$t.dict" ]; then options+=(-dict="$root/fuzz/$t.dict"); fi
    echo "fuzz: $t for ${seconds} s ($(find "$work/$t" -type f | wc -l) seeds, -max_len=$(max_len_of "$t"))"
    started[$t]=$(date +%s.%N)
    # The bound beyond libFuzzer's own: a run that outlives it by five minutes is ended.
    timeout --kill-after=10 $((seconds + 300)) "$build/fuzz/$t" "${options[@]}" "$work/$t" >"$logs/$t.log" 2>&1 &
    pid[$t]=$!
done

declare -A status elapsed
for t in "${targets[@]}"; do
    rc=0
    wait "${pid[$t]}" || rc=$?
    status[$t]=$rc
    elapsed[$t]=$(awk -v a="${started[$t]}" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')
done

# ---- figures -----------------------------------------------------------------------------------------
stat_of() { sed -n "s/^stat::$2:[[:space:]]*//p" "$logs/$1.log" | tail -1; }
coverage_of() { grep -o 'cov: [0-9]* ft: [0-9]*' "$logs/$1.log" | tail -1 | awk '{ print $2 " / " $4 }'; }
artifacts_of() { find "$findings/$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort; }

failed=0
rows=()
details=()
total_execs=0
total_findings=0
for t in "${targets[@]}"; do
    execs=$(stat_of "$t" number_of_executed_units)
    per_second=$(stat_of "$t" average_exec_per_sec)
    new_units=$(stat_of "$t" new_units_added)
    rss=$(stat_of "$t" peak_rss_mb)
    seeds=$(find "$root/fuzz/corpus/$t" -type f 2>/dev/null | wc -l)
    corpus=$(find "$work/$t" -type f | wc -l)
    corpus_kib=$(du -sk "$work/$t" | cut -f1)
    mapfile -t found < <(artifacts_of "$t")
    count=${#found[@]}
    if [ "${status[$t]}" -ne 0 ] && [ "$count" -eq 0 ]; then count=1; fi   # ended without an artifact
    total_findings=$((total_findings + count))
    total_execs=$((total_execs + ${execs:-0}))
    if [ "$count" -ne 0 ]; then
        failed=1
        what=$(grep -m1 -E 'property does not hold|ERROR: |runtime error|SUMMARY: ' "$logs/$t.log" || echo "exit status ${status[$t]}")
        details+=("- \`$t\`: ${what//|/\\|} ($(printf '%s ' "${found[@]#"$root"/}")log build/fuzz/logs/$t.log)")
        echo "fuzz: $t FOUND: $what" >&2
    fi
    rows+=("| \`$t\` | ${execs:-?} | ${per_second:-?} | ${elapsed[$t]} | $seeds | $corpus ($corpus_kib KiB) | ${new_units:-?} | $(coverage_of "$t") | $(max_len_of "$t") | ${rss:-?} | $count |")
    echo "fuzz: $t: ${execs:-?} executions in ${elapsed[$t]} s, corpus $seeds -> $corpus, findings $count"
done

if [ "$doc" != "-" ]; then
    figures=$build/figures.md
    {
        echo "## Fuzzing"
        echo
        echo "Written by \`make fuzz\` (tools/fuzz.sh) on each run; the figures below are that run's."
        echo
        echo "| | |"
        echo "|---|---|"
        bash "$root/tools/machine-rows.sh"
        echo "| compiler | $(clang --version | head -1) |"
        echo "| sanitizers | AddressSanitizer, UndefinedBehaviorSanitizer (no recovery), leak detection |"
        echo "| time per target | $seconds s, the targets side by side |"
        echo "| executions | $total_execs in all |"
        echo "| findings | $total_findings |"
        echo
        echo "| target | executions | per second | seconds | seeds | corpus after | new inputs | coverage (edges / features) | longest input | peak memory (MiB) | findings |"
        echo "|---|---|---|---|---|---|---|---|---|---|---|"
        printf '%s\n' "${rows[@]}"
        echo
        if [ ${#details[@]} -gt 0 ]; then
            echo "Findings of this run:"
            echo
            printf '%s\n' "${details[@]}"
        else
            echo "No findings in this run."
        fi
        echo
        echo "### What each target feeds and checks"
        echo
        echo "- \`settings_reader_fuzz\`: the whole settings file's bytes, read as at start-up on the in-memory"
        echo "  platform under each of the code pages 1252, 1251 and 932 (ANSI), or as Unicode with a byte-order"
        echo "  mark. The decoded lines hold every byte of the file, in order; the panel comes up exactly when a"
        echo "  line's key begins with LOOPING or SAVER PATH and then shows the video read; every value is valid"
        echo "  UTF-8 without a CR or LF; the saved text has the writer's 29 CR LF lines, reads back as every"
        echo "  setting read and is saved again the same; a save in the file's own form keeps that form and the"
        echo "  bytes of every value the panel did not change, reads back the same and is saved again byte for byte."
        echo "- \`run_value_fuzz\`: the WIN.INI \"Run\" value and the program directory (the saver's entry is placed"
        echo "  anywhere by marker bytes: plain, in small letters, quoted, with a switch). Switching on writes"
        echo "  only when no entry names the saver, in front of the value; switching off only when one does"
        echo "  (quoted, or unquoted with its blanks), and afterwards none does; on then off gives the value"
        echo "  back unless it held the path unquoted; off keeps every other entry byte"
        echo "  for byte, as often as it was there; ApplySaverSwitch writes to the in-memory WIN.INI exactly the"
        echo "  edit of the value it read, or nothing."
        echo "- \`filter_list_fuzz\`: WIN.INI's text and MPLAYER.INI's device descriptions, through"
        echo "  BuildFileFilterList on the in-memory platform and directly with raw answers of any length. The"
        echo "  list is pairs and an empty element, begins with the MPEG pair, ends with the audio and all-files"
        echo "  pairs, shows descriptions of 1 to 19 characters and patterns starting \"*.\", has no more pairs"
        echo "  than rows, only the fixed pairs without the section, and the same list on a second build."
        echo "- \`picture_fuzz\`: a button's two picture references. The drawing rule and the number reader agree with a plain"
        echo "  restatement of their rules for every press state and draw action; numbers written read back."
        echo "- \`choice_text_fuzz\`: the choice box's text and buttons. Lines and captions are bounded and split"
        echo "  as their rules say; literal texts show as themselves; the box on the in-memory platform shows"
        echo "  those lines and captions, marks the default button and answers a click, Enter, Esc and the"
        echo "  system menu's close as it should, and is gone afterwards."
        echo
        echo "Seeds: fuzz/corpus/<target>/, written by tools/make-fuzz-seeds.py (long lines, NUL bytes, CR-only"
        echo "and LF-only line ends, CR CR LF and stray CRs, UTF-8 and UTF-16 byte-order marks, names in Cyrillic,"
        echo "Japanese and Polish in each Unicode form and in code pages 1251 and 932, tabs around \"=\", one-byte changes of a"
        echo "file the writer wrote at each line's key, \"=\", value start and line end and at sampled places,"
        echo "16-bit overflows, a Run value of 4,000 characters with the path in the middle, a WIN.INI section"
        echo "of 1,000 entries, 64 KiB lines). Each run"
        echo "works on a copy in build/fuzz/corpus-work/, so the committed seeds stay as they are. Every finding"
        echo "is kept as a case in tests/unit/fuzz_regressions_test.cpp."
    } >"$figures"
    bash "$root/tools/doc-section.sh" "$doc" fuzz "$figures"
    echo "fuzz: figures written to ${doc#"$root"/}"
fi

if [ "$failed" -ne 0 ]; then
    echo "fuzz: $total_findings finding(s); see build/fuzz/findings/ and build/fuzz/logs/" >&2
    exit 1
fi
echo "fuzz: no findings ($total_execs executions)"
