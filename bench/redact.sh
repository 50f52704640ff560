#!/bin/sh
# The redaction's benchmark, on the scanner's benchmark file (English prose
# with about one planted candidate per kilobyte; 256 MB unless SCAN_MB says
# otherwise): redact in each style against scan with one job, which reads
# the file the same way (redact runs one thread), the same file compressed
# (read through the input layer by both, redact holding its text until the
# end), and the latency of one line through a pipe (a line written, the time
# until its redaction is read back, the median of 200).
#   sh bench/redact.sh BUILD_DIR [FILE]
set -eu
build=$1
file=${2:-${TMPDIR:-/tmp}/dlpvalidate-scan-bench.txt}
mb=${SCAN_MB:-256}
tool=$build/cli/dlpvalidate
[ -s "$file" ] || "$build/bench/dlpvalidate_scan_corpus" "$file" "$mb" > /dev/null
key=$(mktemp)
compressed=$(mktemp)
trap 'rm -f "$key" "$compressed"' EXIT
printf 'a benchmark key\n' > "$key"
bytes=$(wc -c < "$file")
cat "$file" > /dev/null  # into the page cache before the first run

seconds() {  # command...: the best of three runs' seconds
  best=""
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > /dev/null || [ $? -eq 1 ]
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

scan_time=$(seconds "$tool" scan --jobs 1 --format jsonl "$file")
echo "| $(( bytes >> 20 )) MB | seconds | MB/s | time / scan's |"
echo "|---|---|---|---|"
row() {  # label, seconds[, scan's seconds on the same input]
  awk -v l="$1" -v t="$2" -v s="${3:-$scan_time}" -v b="$bytes" \
    'BEGIN { printf "| %s | %.2f | %.0f | %.2f |\n", l, t, b / t / 1e6, t / s }'
}
row "scan --jobs 1 --format jsonl" "$scan_time"
for style in mask label remove; do
  row "redact --style $style" "$(seconds "$tool" redact --style "$style" "$file")"
done
row "redact --style hash" "$(seconds "$tool" redact --style hash --key-file "$key" "$file")"
row "cat FILE | redact (line by line)" "$(seconds sh -c "cat '$file' | '$tool' redact")"
gzip -1 -c "$file" > "$compressed"
# Against scan of the same compressed file.
compressed_scan=$(seconds "$tool" scan --jobs 1 --format jsonl "$compressed")
row "scan --jobs 1 --format jsonl FILE.gz" "$compressed_scan" "$compressed_scan"
row "redact FILE.gz (its text, held to the end)" \
  "$(seconds sh -c "'$tool' redact '$compressed' 2> /dev/null")" "$compressed_scan"

python3 - "$tool" <<'EOF'
import statistics, subprocess, sys, time
tool = sys.argv[1]
process = subprocess.Popen([tool, "redact", "--style", "label"], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, bufsize=0)
times = []
for i in range(200):
    line = b"request from GB82WEST12345698765432 accepted\n"
    start = time.perf_counter()
    process.stdin.write(line)
    answer = process.stdout.readline()
    times.append(time.perf_counter() - start)
    assert answer == b"request from [IBAN] accepted\n", answer
process.stdin.close()
process.wait()
print("\nOne line through a pipe: median %.3f ms, 95th percentile %.3f ms (200 lines)"
      % (statistics.median(times) * 1e3, sorted(times)[189] * 1e3))
EOF
