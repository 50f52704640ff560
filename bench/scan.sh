#!/bin/sh
# The scanner's benchmark: one run on one file of English prose with about
# one planted candidate per kilobyte (256 MB unless SCAN_MB says otherwise):
# dlpvalidate scan with one job and with all processors (finding and
# confirming), ripgrep with the same patterns (finding only), and cat.
#   sh bench/scan.sh BUILD_DIR [FILE]
set -eu
build=$1
file=${2:-${TMPDIR:-/tmp}/dlpvalidate-scan-bench.txt}
mb=${SCAN_MB:-256}
tool=$build/cli/dlpvalidate
[ -s "$file" ] || "$build/bench/dlpvalidate_scan_corpus" "$file" "$mb" > /dev/null
patterns=$(mktemp)
trap 'rm -f "$patterns"' EXIT
"$tool" scan --list-patterns | cut -f2- > "$patterns"
bytes=$(wc -c < "$file")
cat "$file" > /dev/null  # into the page cache before the first run

run() {  # label, command...
  label=$1
  shift
  start=$(date +%s.%N)
  "$@" > /dev/null || [ $? -eq 1 ]
  end=$(date +%s.%N)
  awk -v l="$label" -v s="$start" -v e="$end" -v b="$bytes" \
    'BEGIN { t = e - s; printf "| %s | %.2f | %.0f |\n", l, t, b / t / 1e6 }'
}

echo "| $(( bytes >> 20 )) MB, $(nproc) processors | seconds | MB/s |"
echo "|---|---|---|"
run "dlpvalidate scan --jobs 1" "$tool" scan --jobs 1 "$file"
run "dlpvalidate scan --jobs $(nproc)" "$tool" scan --jobs "$(nproc)" "$file"
run "rg -c -f PATTERNS (finding only)" rg -c -f "$patterns" "$file"
run "cat FILE >/dev/null" cat "$file"
