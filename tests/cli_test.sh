#!/bin/sh
# Command-line tool: direct candidates, batch mode, bad lines, usage errors.
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
t=$(printf '\t')
. "$(dirname "$0")/support/check.sh"

check "direct candidates" "$(printf '1\t2020-02-29\n0\t2019-02-29')" \
  "$("$tool" 105 2020-02-29 2019-02-29)"

out=$(printf '105\t2020-02-29\n105\t2019-02-29\n999\tanything\n' | "$tool" --batch --quiet)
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
  "$(printf "dlpvalidate: $tmp/in.tsv:2: entity type code 'abc' is neither a number nor a code's name\ndlpvalidate: $tmp/in.tsv:3: no tab between the entity type code and the candidate")" \
  "$(cat "$tmp/err")"

# Code fields: digits past 2^32 - 1 are out of range, anything else no code;
# the field is shown escaped and cut, whatever it holds.
printf '4294967296\tx\n4294967296x\tx\n\001\377\\%s\tx\n' "$(head -c 100000 /dev/zero | tr '\0' 7)" |
  "$tool" --batch > /dev/null 2> "$tmp/err"
check "code fields" "$(printf '%s\n' \
  "dlpvalidate: standard input:1: entity type code '4294967296' is out of range" \
  "dlpvalidate: standard input:2: entity type code '4294967296x' is neither a number nor a code's name" \
  "dlpvalidate: standard input:3: entity type code '\\x01\\xff\\\\7777777777777777777777777777777777777...' is neither a number nor a code's name")" \
  "$(cat "$tmp/err")"

# A code by its name, in any case, or by a name of the earlier naming: as the
# argument and in a batch line's first field, whose line is echoed as read.
check "code names as the argument" "$(printf '1\tGB82WEST12345698765432\n0\tGB82WEST12345698765433')" \
  "$("$tool" iban GB82WEST12345698765432 GB82WEST12345698765433)"
printf 'SPAIN_DNI\t31681838-M\nPhone_Austria\t01 2345678\nAUSTRIA_PHONE\t012345678\n108\t31681838-M\n' |
  "$tool" --batch > "$tmp/out"
check "code names in batch lines" \
  "$(printf '1\tSPAIN_DNI\t31681838-M\n1\tPhone_Austria\t01 2345678\n0\tAUSTRIA_PHONE\t012345678\n1\t108\t31681838-M')" \
  "$(cat "$tmp/out")"
check "code names in JSON lines: the number and the table's name" \
  '{"answer":1,"code":343,"name":"AUSTRIA_PHONE","candidate":"01 2345678"}' \
  "$(printf 'phone_austria\t01 2345678\n' | "$tool" --batch --format jsonl)"
"$tool" NO_SUCH_CODE x > /dev/null 2> "$tmp/err"
check "an unknown name is a usage error" "2 dlpvalidate: entity type code 'NO_SUCH_CODE' is neither a number nor a code's name" \
  "$? $(cat "$tmp/err")"

# A CR before the line feed is no part of the candidate; a lone CR is.
printf '105\t20200229\r\n105\t\r\n999\ta\rb\n105\t20200229\r' | "$tool" --batch --quiet > "$tmp/out"
check "CR LF lines" "$(printf '1\t105\t20200229\n0\t105\t\n1\t999\ta\rb\n0\t105\t20200229\r')" \
  "$(cat "$tmp/out")"

"$tool" --batch "$src/examples/candidates.tsv" > "$tmp/out" 2> /dev/null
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
  # (The name loader's line comes when a worker reads the file: at no set
  # place among the messages.)
  grep -v '^At the last of lname' "$tmp/err" > "$tmp/err.mapped"
  grep -v '^At the last of lname' "$tmp/err.piped" | sed "s|^dlpvalidate: standard input:|dlpvalidate: $2:|" |
    cmp -s "$tmp/err.mapped" - || check "$1: the same messages through a pipe" same differ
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

# Messages come in line order, a warning among the errors, however the
# input is cut into jobs.
check "a warning among errors, in line order" \
  "$(printf '%s\n' "dlpvalidate: standard input:1: warning: code 999 selects no validator: every candidate is accepted" \
    "dlpvalidate: standard input:2: no tab between the entity type code and the candidate")" \
  "$(printf '999\tx\nbad line\n105\t20200229\n' | "$tool" --batch 2>&1 >/dev/null)"

# Any bytes at all: the tool's own program, mapped and through a pipe.
batch_both "a program as input" "$tool"
check "a program as input exits 1" 1 "$rc"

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
check "a file that shrinks is a read error" \
  "dlpvalidate: cannot read $tmp/shrinking.tsv: the file shrank while it was read" "$(cat "$tmp/err")"
check "a file that shrinks: the answers before it stand" 0 \
  "$(sed '$d' "$tmp/out" | grep -vc "$(printf '^1\t105\t20200229$')")"

# A failed write is seen in every mode, and said with the system's reason.
if [ -w /dev/full ]; then
  for form in "--batch $src/examples/candidates.tsv" "105 20200229" "explain 105 20200229" \
    "--list" "--help" "--version"; do
    # shellcheck disable=SC2086
    "$tool" $form > /dev/full 2> "$tmp/err"
    check "a full output exits 1 ($form)" 1 "$?"
    check "a full output is a write error ($form)" \
      "dlpvalidate: cannot write standard output: No space left on device" \
      "$(grep 'cannot write' "$tmp/err")"
  done
fi

# Lines of a megabyte and more: a line still unfinished a megabyte after a
# read is reported and skipped, and counted; the others are answered, the
# writing codes' candidates copied whole.
ones=$(head -c 3145728 /dev/zero | tr '\0' '1')
{ printf '105\t20200229\n105\t'; printf '%s' "$ones"; printf '\n999\tx\n'; } > "$tmp/long.tsv"
batch_both "a line too long" "$tmp/long.tsv"
check "a line too long exits 1" 1 "$rc"
check "a line too long is skipped" "$(printf '1\t105\t20200229\n1\t999\tx')" "$(cat "$tmp/out")"
check "a line too long is reported" "dlpvalidate: $tmp/long.tsv:2: longer than 1048576 bytes, skipped" \
  "$(grep -v warning "$tmp/err")"
{ printf '125\t'; head -c 1500000 "$tmp/long.tsv" | tail -c 1400000; printf '\n125\tab12343'; } \
  > "$tmp/long125.tsv"
batch_both "long candidates of a writing code" "$tmp/long125.tsv"
cut -c1-14 "$tmp/out" > "$tmp/out.cut"
check "long candidates of a writing code" "$(printf '0\t125\t11111111\n1\t125\tab12343')" "$(cat "$tmp/out.cut")"

# Input that is not there, or no file: an error of the run, said with the
# system's reason; an empty file has no lines.
"$tool" --batch "$tmp/missing.tsv" > "$tmp/out" 2> "$tmp/err"
check "a missing file exits 1" 1 "$?"
check "a missing file" "dlpvalidate: cannot read $tmp/missing.tsv: No such file or directory" \
  "$(cat "$tmp/err")"
"$tool" --batch "$tmp" > "$tmp/out" 2> "$tmp/err"
check "a directory exits 1" 1 "$?"
check "a directory" "dlpvalidate: cannot read $tmp: Is a directory" "$(cat "$tmp/err")"
: > "$tmp/empty.tsv"
"$tool" --batch "$tmp/empty.tsv" > "$tmp/out" 2> "$tmp/err"
check "an empty file exits 0" 0 "$?"
check "an empty file: nothing said" "" "$(cat "$tmp/out" "$tmp/err")"

# Warnings change no answer, come once per run each, and --quiet drops them.
printf '998\ta\n999\tb\n998\tc\n' > "$tmp/nothing.tsv"
"$tool" --batch "$tmp/nothing.tsv" > "$tmp/out" 2> "$tmp/err"
check "codes without a validator: answers" "$(printf '1\t998\ta\n1\t999\tb\n1\t998\tc')" "$(cat "$tmp/out")"
check "codes without a validator: one warning" \
  "dlpvalidate: $tmp/nothing.tsv:1: warning: code 998 selects no validator: every candidate is accepted" \
  "$(cat "$tmp/err")"
check "a mistyped code in the argument mode" \
  "$(printf '1\tfoo\ndlpvalidate: warning: code 9999 selects no validator: every candidate is accepted')" \
  "$("$tool" 9999 foo 2>&1)"
check "--quiet" "$(printf '1\tfoo')" "$("$tool" --quiet 9999 foo 2>&1)"
out=$("$tool" --names-dir "$tmp/none" 123 'José García' 'Juan Garcia' 2>&1)
check "a missing name file" "$(printf '%s\n' "0${t}José García" "0${t}Juan Garcia" \
  "dlpvalidate: warning: cannot read $tmp/none/spanish-name.txt: No such file or directory: every code-123 candidate is rejected")" \
  "$(printf '%s\n' "$out" | sort)"
mkdir "$tmp/empty-names"
printf 'FIRST-NAME-TOTAL=1\nJuan\nLAST-NAME-TOTAL=0\n' > "$tmp/empty-names/spanish-name.txt"
check "a name file without last names" \
  "dlpvalidate: warning: $tmp/empty-names/spanish-name.txt gives no last names: every code-123 candidate is rejected" \
  "$("$tool" --names-dir "$tmp/empty-names" 123 'Juan Garcia' 2>&1 >/dev/null)"
check "the name file beside the tool by default" "$(printf '1\tJuan Garcia')" \
  "$(cd / && "$tool" --quiet 123 'Juan Garcia' 2>&1)"

# Formats, the summary and the exit status of --fail-on-reject.
printf '105\t20200229\n105\t2019,"02"\n999\tx\342\202\254\377\n' > "$tmp/formats.tsv"
check "jsonl" "$(printf '%s\n' \
  '{"answer":1,"code":105,"name":"DATE","candidate":"20200229"}' \
  '{"answer":0,"code":105,"name":"DATE","candidate":"2019,\"02\""}' \
  '{"answer":1,"code":999,"name":null,"candidate":"x€\ufffd","candidate_hex":"78e282acff"}')" \
  "$("$tool" --quiet --format jsonl --batch "$tmp/formats.tsv")"
check "csv" "$(printf '%s\n' 'answer,code,candidate' '1,105,20200229' '0,105,"2019,""02"""' \
  "$(printf '1,999,x\342\202\254\377')")" "$("$tool" --quiet --format csv --batch "$tmp/formats.tsv")"
"$tool" --quiet --summary --batch "$tmp/formats.tsv" > /dev/null 2> "$tmp/err"
check "summary" "$(printf 'code\tname\taccepted\trejected\n105\tDATE\t1\t1\n999\t\t1\t0')" "$(cat "$tmp/err")"
"$tool" --fail-on-reject 105 20200229 2020-02-29 > /dev/null; check "--fail-on-reject, all accepted" 0 "$?"
"$tool" --fail-on-reject 105 20200229 20190229 > /dev/null; check "--fail-on-reject, one rejected" 3 "$?"
"$tool" --quiet --fail-on-reject --batch "$tmp/in.tsv" > /dev/null 2>&1
check "--fail-on-reject: a bad line comes first" 1 "$?"
"$tool" 105 20190229 > /dev/null; check "a reject alone exits 0" 0 "$?"

# explain: the answer and its reason, the same options.
check "explain" "$(printf '%s\n' "1${t}999${t}x${t}accepted: no validator for this code" \
  "1${t}105${t}20200229${t}accepted")" "$("$tool" explain --quiet 999 x; "$tool" explain 105 20200229)"
"$tool" explain 105 20190229 > "$tmp/out"
check "explain a reject" "$(printf '0\t105\t20190229\trejected: ')" "$(cut -c1-25 "$tmp/out")"
"$tool" explain --format jsonl 105 20190229 > "$tmp/out"
grep -q '^{"answer":0,"code":105,"name":"DATE","candidate":"20190229","reason":"rejected: [a-z]*: [^"]*","kind":"[a-z]*","position":[0-9a-z]*,"detail":"[^"]*"}$' "$tmp/out"
check "explain as jsonl" 0 "$?"
check "explain --batch" "$("$tool" --batch "$tmp/formats.tsv" 2>/dev/null | cut -f1-3)" \
  "$("$tool" explain --batch "$tmp/formats.tsv" 2>/dev/null | cut -f1-3)"
check "a candidate named explain" "$(printf '0\texplain')" "$("$tool" 105 explain)"

# Lines of a slow writer are answered as they come, and an overlong line is
# said when it is seen, not when the input ends.
wait_for() {  # pattern, file: up to a minute
  i=0
  while ! grep -q "$1" "$2" && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
}
mkfifo "$tmp/fifo"
"$tool" --quiet --batch < "$tmp/fifo" > "$tmp/out" 2> "$tmp/err" &
exec 3> "$tmp/fifo"
printf '105\t20200229\n' >&3
wait_for 20200229 "$tmp/out"
check "a slow writer's line answered at once" "$(printf '1\t105\t20200229')" "$(cat "$tmp/out")"
{ printf '105\t'; printf '%s' "$ones"; } >&3
wait_for skipped "$tmp/err"
check "an overlong line said at once" "dlpvalidate: standard input:2: longer than 1048576 bytes, skipped" \
  "$(cat "$tmp/err")"
exec 3>&-
wait

# Command lines that say two things, or more than a command takes.
for args in "--list extra" "--list --batch" "--list --format csv" "--batch $tmp/in.tsv 105 x" \
  "--format xml 105 x" "105" "explain" "explain --list" "-x 105 y"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$tmp/err"
  check "usage error: $args" 2 "$?"
  check "usage error said: $args" 1 "$(grep -c '^dlpvalidate: ' "$tmp/err")"
done
check "a candidate after --" "$(printf '0\t-x')" "$("$tool" 105 -- -x)"
"$tool" --help > "$tmp/out"
for part in "Exit status:" "--fail-on-reject" "'--'" "Examples:" "explain"; do
  grep -q -e "$part" "$tmp/out" || check "--help tells $part" told not
done

"$tool" > /dev/null 2>&1; check "no arguments is a usage error" 2 "$?"
"$tool" --bogus > /dev/null 2>&1; check "unknown option is a usage error" 2 "$?"
"$tool" abc x > /dev/null 2>&1; check "non-numeric code is a usage error" 2 "$?"
"$tool" --help > /dev/null; check "--help" 0 "$?"
check "--version" "dlpvalidate $(sed -n 's/^project(dlpvalidate VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" \
  "$("$tool" --version)"
# The header's code constants are held to the dispatch table by a unit test.
codes=$(awk '/^#define DLPV_CODE_/ { print $3 }' "$src/include/dlpvalidate.h" | sort -u | grep -c '')
check "--list names every code" "$codes" "$("$tool" --list | grep -c '')"
check "--list gives every code a layout" "$codes" \
  "$("$tool" --list | awk -F'\t' 'NF == 5 && $5 != ""' | grep -c '')"
check "--list: code 108's layout" "DDDDDDDD-L: hyphen required, upper-case letter" \
  "$("$tool" --list | awk -F'\t' '$1 == 108 { print $5 }')"
check "--list: code 108's name" "SPAIN_DNI" "$("$tool" --list | awk -F'\t' '$1 == 108 { print $2 }')"

[ $fail -eq 0 ] && echo "cli: all passed"
exit $fail
