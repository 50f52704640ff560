#!/bin/sh
# The batch under a name file that appears while it runs, and its resident
# memory on mapped files whose lines are too long to answer or have no tab.
# Usage: cli_faults_test.sh TOOL SOURCE_DIR MAX_RSS_PROGRAM CHECK_MEMORY(0|1)
set -u
tool=$1
src=$2
max_rss=$3
check_memory=$4
. "$(dirname "$0")/support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
name_line=$(printf '123\tJuan Garcia')

# The name file appears while code-123 candidates are answered on every
# worker: it is read exactly once, by one of them, and the answers change
# from reject to accept.
mkdir "$tmp/names"
cp "$src/data/spanish-name.txt" "$tmp/names/.staged"
mkfifo "$tmp/fifo"
"$tool" --names-dir "$tmp/names" --batch < "$tmp/fifo" > "$tmp/out" 2> "$tmp/err" &
pid=$!
exec 3> "$tmp/fifo"
yes "$name_line" | head -n 30000 >&3
# The first candidates have found no file (a minute at most for that).
i=0
while ! grep -q 'every code-123 candidate is rejected' "$tmp/err" && [ $i -lt 600 ]; do
  sleep 0.1
  i=$((i + 1))
done
# The file comes while the workers are busy with the next lines.
yes "$name_line" | head -n 300000 >&3 &
writer=$!
mv "$tmp/names/.staged" "$tmp/names/spanish-name.txt"
wait $writer
exec 3>&-
wait $pid
check "a name file that appears: exit status" 0 "$?"
check "a name file that appears: read once" 1 "$(grep -c '^At the last of lname' "$tmp/err")"
check "a name file that appears: warned once" 1 "$(grep -c 'every code-123 candidate is rejected' "$tmp/err")"
check "a name file that appears: every line answered" 330000 "$(grep -c "$name_line" "$tmp/out")"
check "a name file that appears: then accepted" "$(printf '1\t%s' "$name_line")" "$(tail -n 1 "$tmp/out")"

# Mapped files of 256 MB (sparse: they take no disk) whose bytes are all in
# lines too long to answer, but the last: the pages of the skipped lines go
# back as they are passed, so memory stays that of a few reads. (16 MB where
# memory is not measured: the sanitizers read slowly.)
megabytes=16
[ "$check_memory" = 1 ] && megabytes=256
memory() {  # description, file, expected number of skipped lines
  "$max_rss" "$tmp/rss" "$tool" --batch "$2" > "$tmp/out" 2> "$tmp/err"
  check "$1: exit status" 1 "$?"
  check "$1: the last line answered" "$(printf '1\t105\t20200229')" "$(cat "$tmp/out")"
  check "$1: lines skipped" "$3" "$(grep -c 'bytes, skipped$' "$tmp/err")"
  if [ "$check_memory" = 1 ] && [ "$(cat "$tmp/rss")" -gt 65536 ]; then
    check "$1: resident memory under 64 MB" "at most 65536 kB" "$(cat "$tmp/rss") kB"
  fi
}
truncate -s ${megabytes}M "$tmp/one-line.tsv"
printf '\n105\t20200229\n' >> "$tmp/one-line.tsv"
memory "a file of one long line" "$tmp/one-line.tsv" 1
truncate -s ${megabytes}M "$tmp/long-lines.tsv"
i=1
while [ $i -lt $((megabytes / 4)) ]; do
  printf '\n' | dd of="$tmp/long-lines.tsv" bs=1 seek=$((i * 4194304)) conv=notrunc 2> /dev/null
  i=$((i + 1))
done
printf '\n105\t20200229\n' >> "$tmp/long-lines.tsv"
memory "a file of 4 MB lines" "$tmp/long-lines.tsv" $((megabytes / 4))

# Millions of lines without a tab: each gets its message, in line order, and
# memory stays that of a few reads (a job's messages are not all held until
# it is written).
lines=200000
[ "$check_memory" = 1 ] && lines=2000000
awk -v n=$lines 'BEGIN { for (i = 1; i <= n; i++) print (i % 1000 ? "x" : "105\t20200229") }' \
  > "$tmp/no-tab.tsv"
"$max_rss" "$tmp/rss" "$tool" --batch "$tmp/no-tab.tsv" > "$tmp/out" 2> "$tmp/err"
check "lines without a tab: exit status" 1 "$?"
check "lines without a tab: the others answered" $((lines / 1000)) "$(grep -c '^1' "$tmp/out")"
check "lines without a tab: a message each, in line order" \
  "$(awk -v n=$lines 'BEGIN { for (i = 1; i <= n; i++) if (i % 1000) print i }' | md5sum)" \
  "$(grep 'no tab between' "$tmp/err" | cut -d: -f3 | md5sum)"
if [ "$check_memory" = 1 ] && [ "$(cat "$tmp/rss")" -gt 65536 ]; then
  check "lines without a tab: resident memory under 64 MB" "at most 65536 kB" "$(cat "$tmp/rss") kB"
fi

# Runs of digits give candidates at every byte: each job holds a bounded
# part of them, whatever their count (8 jobs over 8 MB held 275 MB).
if [ "$check_memory" = 1 ]; then
  awk 'BEGIN { s = "1 "; while (length(s) < 1048576) s = s s; for (i = 0; i < 8; i++) printf "%s", s }' \
    > "$tmp/dense.txt"
  "$max_rss" "$tmp/rss" "$tool" scan --jobs 8 "$tmp/dense.txt" > "$tmp/out" 2> "$tmp/err"
  check "dense digits: exit status" 0 "$?"
  if [ "$(cat "$tmp/rss")" -gt 65536 ]; then
    check "dense digits: resident memory under 64 MB" "at most 65536 kB" "$(cat "$tmp/rss") kB"
  fi
fi

# A file of /proc that tells no size ends at a bound, with a read error; a
# path in a message is escaped: its line feed cannot start a forged line.
if [ -r /proc/self/pagemap ]; then
  timeout 120 "$tool" --batch /proc/self/pagemap > /dev/null 2> "$tmp/err"
  check "a file without end: exit status" 1 "$?"
  check "a file without end: said" \
    "dlpvalidate: cannot read /proc/self/pagemap: a file that tells no size gave more than 64 MB; the rest is not read" \
    "$(grep 'cannot read' "$tmp/err")"
fi
forged=$(printf 'x\ny')
printf 'no tab\n' > "$tmp/$forged"
"$tool" --batch "$tmp/$forged" 2> "$tmp/err"
check "a name with a line feed: escaped in messages" \
  "dlpvalidate: $tmp/x\\x0ay:1: no tab between the entity type code and the candidate" \
  "$(cat "$tmp/err")"

[ $fail -eq 0 ] && echo "cli faults: all passed"
exit $fail
