#!/bin/sh
# Command-line tool: direct candidates, batch mode, bad lines, usage errors.
set -u
tool=$1
src=$2
fail=0
check() {  # description, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    fail=1
  fi
}

check "direct candidates" "$(printf '1\t2020-02-29\n0\t2019-02-29')" \
  "$("$tool" 105 2020-02-29 2019-02-29)"

out=$(printf '105\t2020-02-29\n105\t2019-02-29\n999\tanything\n' | "$tool" --batch)
check "batch from stdin" "$(printf '1\t105\t2020-02-29\n0\t105\t2019-02-29\n1\t999\tanything')" "$out"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '105\t2020-02-29\nabc\tx\n105 2020-02-29\n105\t1999-12-31' > "$tmp/in.tsv"
"$tool" --batch "$tmp/in.tsv" > "$tmp/out" 2> "$tmp/err"
rc=$?
check "bad lines exit 1" 1 "$rc"
check "bad lines still answer the others" "$(printf '1\t105\t2020-02-29\n1\t105\t1999-12-31')" \
  "$(cat "$tmp/out")"
check "bad line messages" \
  "$(printf "line 2: entity type code 'abc' is not a number\nline 3: no tab between the entity type code and the candidate")" \
  "$(cat "$tmp/err")"

printf '4294967296\tx\n' | "$tool" --batch > /dev/null 2> "$tmp/err"
check "code out of range" "line 1: entity type code '4294967296' is out of range" "$(cat "$tmp/err")"

"$tool" --batch "$src/examples/candidates.tsv" > "$tmp/out"
check "bundled sample" 0 "$?"
check "bundled sample answers every line" "$(grep -c '' "$src/examples/candidates.tsv")" \
  "$(grep -c '' "$tmp/out")"

# A regular file of more than a read is mapped and cut where it lies; a pipe
# is read. Both must give the same answers, messages and status as each
# other. Runs FILE both ways and leaves the mapped run's results in
# $tmp/out, $tmp/err and $rc.
batch_both() {  # description, file
  "$tool" --batch "$2" > "$tmp/out" 2> "$tmp/err"
  rc=$?
  cat "$2" | "$tool" --batch > "$tmp/out.piped" 2> "$tmp/err.piped"
  check "$1: the same status through a pipe" "$rc" "$?"
  cmp -s "$tmp/out" "$tmp/out.piped" || check "$1: the same answers through a pipe" same differ
  cmp -s "$tmp/err" "$tmp/err.piped" || check "$1: the same messages through a pipe" same differ
}
doubled() {  # file, times: the file 2^times times over
  cp "$1" "$tmp/doubling"
  i=0
  while [ $i -lt "$2" ]; do
    cat "$tmp/doubling" "$tmp/doubling" > "$tmp/doubling.next"
    mv "$tmp/doubling.next" "$tmp/doubling"
    i=$((i + 1))
  done
  cat "$tmp/doubling"
}

# The sample 1024 times over (4 MB): lines across every read and megabyte
# boundary, and a last line without a line feed.
"$tool" --batch "$src/examples/candidates.tsv" > "$tmp/sample.out" 2> /dev/null
{ doubled "$src/examples/candidates.tsv" 10; printf '105\t20200229'; } > "$tmp/many.tsv"
{ doubled "$tmp/sample.out" 10; printf '1\t105\t20200229\n'; } > "$tmp/many.expected"
batch_both "sample many times over" "$tmp/many.tsv"
check "sample many times over exits 0" 0 "$rc"
cmp -s "$tmp/many.expected" "$tmp/out" || check "sample many times over: answers" same differ

# A mapped file is answered from where standard input stands in it.
(read -r first && "$tool" --batch > "$tmp/out" 2> /dev/null) < "$tmp/many.tsv"
tail -n +2 "$tmp/many.expected" | cmp -s - "$tmp/out" ||
  check "a file on standard input, from its offset" same differ

# A file that shrinks under the batch ends it with a read error, the answers
# written so far standing. The first answers fill the pipe, holding the
# batch a few reads in, until the file is emptied: it is several times the
# reads in flight (two for every worker, of a quarter megabyte each).
yes "$(printf '105\t20200229')" | head -c $(((2 * $(nproc) + 8) * 1048576)) > "$tmp/shrinking.tsv"
{ "$tool" --batch "$tmp/shrinking.tsv" 2> "$tmp/err"; echo $? > "$tmp/rc"; } |
  { dd bs=1 count=1 2> /dev/null; : > "$tmp/shrinking.tsv"; cat; } > "$tmp/out"
check "a file that shrinks exits 1" 1 "$(cat "$tmp/rc")"
check "a file that shrinks is a read error" "dlpvalidate: read or write error" "$(cat "$tmp/err")"
check "a file that shrinks: the answers before it stand" 0 \
  "$(sed '$d' "$tmp/out" | grep -vc "$(printf '^1\t105\t20200229$')")"

# The answers go to standard output unbuffered: a failed write is seen.
if [ -w /dev/full ]; then
  "$tool" --batch "$src/examples/candidates.tsv" > /dev/full 2> "$tmp/err"
  check "a full output exits 1" 1 "$?"
  check "a full output is a write error" "dlpvalidate: read or write error" \
    "$(grep -v '^At the last of lname' "$tmp/err")"
fi

# Lines of a megabyte and more: a line still unfinished a megabyte after a
# read is reported and skipped, and counted; the others are answered, the
# writing codes' candidates copied whole.
ones=$(head -c 3145728 /dev/zero | tr '\0' '1')
{ printf '105\t20200229\n105\t'; printf '%s' "$ones"; printf '\n999\tx\n'; } > "$tmp/long.tsv"
batch_both "a line too long" "$tmp/long.tsv"
check "a line too long exits 1" 1 "$rc"
check "a line too long is skipped" "$(printf '1\t105\t20200229\n1\t999\tx')" "$(cat "$tmp/out")"
check "a line too long is reported" "line 2: longer than 1048576 bytes, skipped" "$(cat "$tmp/err")"
{ printf '125\t'; head -c 1500000 "$tmp/long.tsv" | tail -c 1400000; printf '\n125\tab12343'; } \
  > "$tmp/long125.tsv"
batch_both "long candidates of a writing code" "$tmp/long125.tsv"
cut -c1-14 "$tmp/out" > "$tmp/out.cut"
check "long candidates of a writing code" "$(printf '0\t125\t11111111\n1\t125\tab12343')" "$(cat "$tmp/out.cut")"

"$tool" > /dev/null 2>&1; check "no arguments is a usage error" 2 "$?"
"$tool" --bogus > /dev/null 2>&1; check "unknown option is a usage error" 2 "$?"
"$tool" abc x > /dev/null 2>&1; check "non-numeric code is a usage error" 2 "$?"
"$tool" --help > /dev/null; check "--help" 0 "$?"
check "--version" "dlpvalidate $(sed -n 's/^project(dlpvalidate VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" \
  "$("$tool" --version)"
check "--list names 93 codes" 93 "$("$tool" --list | grep -c '')"

[ $fail -eq 0 ] && echo "cli: all passed"
exit $fail
