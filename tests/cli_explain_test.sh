#!/bin/sh
# explain gives the entry's answer on the generated candidates of every code,
# echoes each line as the answers do, and gives every answer its reason.
# Usage: cli_explain_test.sh TOOL GENERATOR SOURCE_DIR
set -u
export LC_ALL=C
tool=$1
generator=$2
src=$3
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
t=$(printf '\t')

"$generator" "$src" > "$tmp/batch.tsv" || { echo "FAIL generating the batch"; exit 1; }
"$tool" --quiet --batch "$tmp/batch.tsv" > "$tmp/answers"
rc=$?
"$tool" explain --quiet --batch "$tmp/batch.tsv" > "$tmp/explained"
rc_explain=$?
if [ $rc -ne 0 ] || [ $rc_explain -ne 0 ]; then
  echo "FAIL a batch of generated candidates exits other than 0"
  fail=1
fi
lines=$(wc -l < "$tmp/batch.tsv")
answered=$(wc -l < "$tmp/answers")
if [ "$answered" -ne "$lines" ]; then
  echo "FAIL $answered answers to $lines lines"
  fail=1
fi
# The reason is the last field (it never holds a tab; a candidate may).
sed "s/$t[^$t]*\$//" "$tmp/explained" > "$tmp/explained.answers"
if ! cmp -s "$tmp/answers" "$tmp/explained.answers"; then
  echo "FAIL explain answers otherwise than the entry (< entry, > explain):"
  diff "$tmp/answers" "$tmp/explained.answers" | head -n 20
  fail=1
fi
# An accepted candidate's reason says so; a rejected one's names its kind.
grep -a -v -E "^(1$t.*${t}accepted(: no validator for this code)?|0$t.*${t}rejected: (length|format|date|checksum|component): [^$t]+)\$" \
  "$tmp/explained" > "$tmp/odd"
if [ -s "$tmp/odd" ]; then
  echo "FAIL reasons that do not match their answers:"
  head -n 20 "$tmp/odd"
  fail=1
fi

[ $fail -eq 0 ] && echo "cli explain: all passed on $lines candidates"
exit $fail
