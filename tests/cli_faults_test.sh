#!/bin/sh
# The batch under a name file that appears while it runs, and its resident
# memory on mapped files whose lines are too long to answer.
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

[ $fail -eq 0 ] && echo "cli faults: all passed"
exit $fail
