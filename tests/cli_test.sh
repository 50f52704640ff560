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

# Lines of a megabyte and more: a line still unfinished a megabyte after a
# read is reported and skipped, and counted; the others are answered, the
# writing codes' candidates copied whole.
ones=$(head -c 3145728 /dev/zero | tr '\0' '1')
{ printf '105\t20200229\n105\t'; printf '%s' "$ones"; printf '\n999\tx\n'; } > "$tmp/long.tsv"
"$tool" --batch "$tmp/long.tsv" > "$tmp/out" 2> "$tmp/err"
check "a line too long exits 1" 1 "$?"
check "a line too long is skipped" "$(printf '1\t105\t20200229\n1\t999\tx')" "$(cat "$tmp/out")"
check "a line too long is reported" "line 2: longer than 1048576 bytes, skipped" "$(cat "$tmp/err")"
{ printf '125\t'; head -c 1500000 "$tmp/long.tsv" | tail -c 1400000; printf '\n125\tab12343'; } \
  > "$tmp/long125.tsv"
"$tool" --batch "$tmp/long125.tsv" | cut -c1-14 > "$tmp/out"
check "long candidates of a writing code" "$(printf '0\t125\t11111111\n1\t125\tab12343')" "$(cat "$tmp/out")"

"$tool" > /dev/null 2>&1; check "no arguments is a usage error" 2 "$?"
"$tool" --bogus > /dev/null 2>&1; check "unknown option is a usage error" 2 "$?"
"$tool" abc x > /dev/null 2>&1; check "non-numeric code is a usage error" 2 "$?"
"$tool" --help > /dev/null; check "--help" 0 "$?"
check "--version" "dlpvalidate $(sed -n 's/^project(dlpvalidate VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" \
  "$("$tool" --version)"
check "--list names 93 codes" 93 "$("$tool" --list | grep -c '')"

[ $fail -eq 0 ] && echo "cli: all passed"
exit $fail
