#!/bin/sh
# The scanner against its goals, in one run: 256 MB of prose with planted
# candidates, an empty file (start-up: from the pattern databases shipped
# with the tool, and without them from the cache of compiled patterns warm and
# cold), 20,000 files of 2 KB, a clean-text corpus (copies of
# /usr/include, /usr/lib/python3.11 and /usr/share/doc) and a file dense with
# candidates. Each input is read by dlpvalidate scan (finding and confirming),
# by ripgrep with the same patterns (finding only), by wc -l and by cat; each
# time is the median of three (one run where it takes more than 2 s). Prints
# a markdown table; the last column is the time over the time the goal
# allows: at most 1.00 where the goal is met.
#   sh bench/scan_goals.sh BUILD_DIR
# SCAN_MB sets another size of prose; TMPDIR where the inputs are written;
# SCAN_ROWS some of the inputs only, e.g. "empty small" (of prose, empty,
# small, clean and dense).
set -eu
build=$1
tool=$build/cli/dlpvalidate
mb=${SCAN_MB:-256}
cpus=$(nproc)
rows=${SCAN_ROWS:-prose empty small clean dense}
wanted() { case " $rows " in *" $1 "*) return 0 ;; esac; return 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

"$build/bench/dlpvalidate_scan_corpus" "$work/prose.txt" "$mb" > /dev/null
"$tool" scan --list-patterns | cut -f2- > "$work/patterns"
: > "$work/empty.txt"
# The small files are slices of the prose: the same text, cut into 2 KB.
mkdir "$work/small"
head -c $((20000 * 2048)) "$work/prose.txt" | (cd "$work/small" && split -b 2048 -a 5 -d - f)
mkdir "$work/clean"
wanted clean && for dir in /usr/include /usr/lib/python3.11 /usr/share/doc; do
  [ -d "$dir" ] && cp -rL "$dir" "$work/clean/" 2> /dev/null || true
done
awk 'BEGIN { s = "1 "; while (length(s) < 1048576) s = s s; for (i = 0; i < 16; i++) printf "%s", s }' \
  > "$work/dense.txt"
sync  # the inputs on the disk, so that no write-back runs beside the timings

once() {  # the seconds of one run of the command
  start=$(date +%s.%N)
  # 1: something found; 2: a file that could not be read (a damaged
  # document of the clean text), the rest scanned.
  "$@" > /dev/null 2>&1 || [ $? -le 2 ]
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
}
seconds() {  # the median of three runs of the command, or one run of more than 2 s
  first=$(once "$@")
  if awk -v t="$first" 'BEGIN { exit !(t > 2) }'; then
    echo "$first"
    return
  fi
  { echo "$first"; once "$@"; once "$@"; } | sort -n | sed -n 2p
}
each_file() {  # directory, command...: the command over every regular file of it
  dir=$1
  shift
  find "$dir" -type f -exec "$@" {} +
}
cold() {  # the scan with an empty cache of its own
  dir=$(mktemp -d "$work/cache.XXXXXX")
  DLPVALIDATE_CACHE_DIR=$dir "$@"
}
# The name list in a directory without the pattern databases shipped beside
# it, for the starts that read the user's cache or compile.
mkdir "$work/names"
for dir in "$(dirname "$tool")/../share/dlpvalidate" "$(dirname "$0")/../data"; do
  if [ -f "$dir/spanish-name.txt" ]; then
    cp "$dir/spanish-name.txt" "$work/names/"
    break
  fi
done
bytes() { du -sb "$1" | cut -f1; }
# label, goal, bytes, dlpvalidate's seconds, ripgrep's, wc's, cat's
row() {
  awk -v l="$1" -v g="$2" -v b="$3" -v d="$4" -v r="$5" -v w="$6" -v c="$7" 'BEGIN {
    rate = d > 0 ? b / d / 1e9 : 0
    ratio = "-"
    if (g == "1GB") ratio = sprintf("%.2f", d > 0 ? (1e9 * d / b) : 0)
    else if (g != "-") ratio = sprintf("%.2f", d / (r / g))
    goal = g == "1GB" ? "at least 1 GB/s" : g == "-" ? "-" : "at most 1/" g " of ripgrep"
    speed = b > 0 ? sprintf(" (%.2f GB/s)", rate) : ""
    printf "| %s | %.3f%s | %.3f | %.3f | %.3f | %s | %s |\n", l, d, speed, r, w, c, goal, ratio
  }'
}

cat "$work/prose.txt" > /dev/null
prose=$(bytes "$work/prose.txt")
echo "| Input ($cpus processors) | dlpvalidate scan, s | rg -f PATTERNS, s | wc -l, s | cat, s | Goal | Time over the goal's |"
echo "|---|---|---|---|---|---|---|"
if wanted prose; then
  d=$(seconds "$tool" scan --jobs 1 "$work/prose.txt")
  r=$(seconds rg -j1 -c -f "$work/patterns" "$work/prose.txt")
  w=$(seconds wc -l "$work/prose.txt")
  c=$(seconds cat "$work/prose.txt")
  row "$((prose >> 20)) MB of prose, one job" 1GB "$prose" "$d" "$r" "$w" "$c"
  row "$((prose >> 20)) MB of prose, one job" 5 "$prose" "$d" "$r" "$w" "$c"
  row "$((prose >> 20)) MB of prose, all processors" - "$prose" \
    "$(seconds "$tool" scan "$work/prose.txt")" "$(seconds rg -c -f "$work/patterns" "$work/prose.txt")" \
    "$w" "$c"
fi
if wanted empty; then
  w=$(seconds wc -l "$work/empty.txt")
  c=$(seconds cat "$work/empty.txt")
  r=$(seconds rg -c -f "$work/patterns" "$work/empty.txt")
  row "an empty file, shipped databases, cache cold" 10 0 \
    "$(seconds cold "$tool" scan "$work/empty.txt")" "$r" "$w" "$c"
  "$tool" scan --names-dir "$work/names" "$work/empty.txt" || true  # the cache filled
  row "an empty file, nothing shipped, cache warm" 10 0 \
    "$(seconds "$tool" scan --names-dir "$work/names" "$work/empty.txt")" "$r" "$w" "$c"
  row "an empty file, nothing shipped, cache cold" 10 0 \
    "$(seconds cold "$tool" scan --names-dir "$work/names" "$work/empty.txt")" "$r" "$w" "$c"
fi
if wanted small; then
  row "20,000 files of 2 KB" 4 "$(bytes "$work/small")" "$(seconds "$tool" scan "$work/small")" \
    "$(seconds rg -uuu -c -f "$work/patterns" "$work/small")" \
    "$(seconds each_file "$work/small" wc -l)" "$(seconds each_file "$work/small" cat)"
fi
if wanted clean; then
  files=$(find "$work/clean" -type f | wc -l)
  row "clean text, $files files, $(($(bytes "$work/clean") >> 20)) MB" - "$(bytes "$work/clean")" \
    "$(seconds "$tool" scan "$work/clean")" "$(seconds rg -uuu -c -f "$work/patterns" "$work/clean")" \
    "$(seconds each_file "$work/clean" wc -l)" "$(seconds each_file "$work/clean" cat)"
fi
if wanted dense; then
  row "16 MB of \"1 \", all processors" - "$(bytes "$work/dense.txt")" \
    "$(seconds "$tool" scan "$work/dense.txt")" "$(seconds rg -c -f "$work/patterns" "$work/dense.txt")" \
    "$(seconds wc -l "$work/dense.txt")" "$(seconds cat "$work/dense.txt")"
fi
