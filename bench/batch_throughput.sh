#!/bin/sh
# Throughput of the CLI's batch mode against `wc -l` on the same file, the
# floor of any tool that reads every line.
#
#   sh bench/batch_throughput.sh [BUILD_DIR] [LINES]   (build/release, 10000000)
#
# Two files of LINES lines drawn from the generated mix (bench/corpus.h): all
# codes, and all but the codes whose validator writes a diagnostic line to the
# platform's debug channel for every candidate (a system call each, which no
# batch can avoid). Each timing is the best of five runs; the output goes to
# /dev/null. The files are made anew under BUILD_DIR/bench on every run, from
# the corpora of the day.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
lines=${2:-10000000}
cli=$build/cli/dlpvalidate
mix=$build/bench/dlpvalidate_mix
for tool in "$cli" "$mix"; do [ -x "$tool" ] || { echo "$tool not built" >&2; exit 2; }; done

now() { date +%s%N; }
best_of_5() {  # command...: the least wall time in seconds
  best=""
  for _ in 1 2 3 4 5; do
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best" | awk '{printf "%.4f", $1 / 1e9}'
}

report() {  # label, file
  file=$2
  bytes=$(wc -c <"$file")
  wc_s=$(best_of_5 wc -l "$file")
  # The CLI exits 1 when a line is malformed; the mix has none, but a
  # candidate may hold a byte that makes a line look so to a reader.
  # Standard error takes the name loader's line.
  cli_s=$(best_of_5 sh -c '"$0" --batch "$1" 2>/dev/null || [ $? -eq 1 ]' "$cli" "$file")
  awk -v label="$1" -v lines="$lines" -v bytes="$bytes" -v w="$wc_s" -v c="$cli_s" 'BEGIN {
    printf "%s: %d lines, %.1f MB\n", label, lines, bytes / 1e6
    printf "  wc -l            %7.3f s  %12.0f lines/s  %8.1f MB/s\n", w, lines / w, bytes / w / 1e6
    printf "  dlpvalidate      %7.3f s  %12.0f lines/s  %8.1f MB/s\n", c, lines / c, bytes / c / 1e6
    printf "  ratio            %7.2f x wc -l\n", c / w
  }'
}

all=$build/bench/batch-$lines.tsv
quiet=$build/bench/batch-$lines-quiet.tsv
"$mix" batch "$all" "$lines" >/dev/null
"$mix" batch "$quiet" "$lines" quiet >/dev/null
echo "threads: $(nproc) cores online"
report "all codes" "$all"
report "without the codes that write diagnostic lines" "$quiet"
