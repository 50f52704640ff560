#!/bin/sh
# dlpvalidate scan: output forms, exit statuses, inputs of every kind.
set -u
tool=$1
. "$(dirname "$0")/../support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf 'Pay to GB82WEST12345698765432 today.\nNothing here.\n' > "$tmp/iban.txt"
out=$("$tool" scan --codes 102 "$tmp/iban.txt")
check "found: exit 1" 1 "$?"
check "text line, masked" "$tmp/iban.txt:1:8: 102 IBAN medium ******************5432" "$out"
check "revealed" "$tmp/iban.txt:1:8: 102 IBAN medium GB82WEST12345698765432" \
  "$("$tool" scan --codes 102 --reveal "$tmp/iban.txt")"
check "json line" \
  "{\"path\":\"$tmp/iban.txt\",\"offset\":7,\"length\":22,\"line\":1,\"code\":102,\"name\":\"IBAN\",\"match\":\"******************5432\",\"likelihood\":\"medium\",\"score\":60,\"also\":[],\"context\":null}" \
  "$("$tool" scan --codes 102 --format jsonl "$tmp/iban.txt")"
check "summary" "summary: 102 IBAN 1" "$("$tool" scan --codes 102 --summary "$tmp/iban.txt" | tail -1)"
# Codes by name, in any case, beside numbers and ranges.
check "codes by name" "$tmp/iban.txt:1:8: 102 IBAN medium GB82WEST12345698765432" \
  "$("$tool" scan --codes spain_dni,IBAN,343-367 --reveal "$tmp/iban.txt")"
"$tool" scan --codes IBAN,NO_SUCH_CODE "$tmp/iban.txt" > /dev/null 2> "$tmp/err"
check "an unknown code name" "2 dlpvalidate: --codes: 'NO_SUCH_CODE' is not a code or a range of codes" \
  "$? $(cat "$tmp/err")"

printf 'Nothing to see.\n' > "$tmp/none.txt"
: > "$tmp/empty.txt"
out=$("$tool" scan "$tmp/none.txt" "$tmp/empty.txt")
check "nothing found: exit 0" 0 "$?"
check "nothing found: no output" "" "$out"

out=$(printf 'Ref 12345678-Z\n' | "$tool" scan --codes 108)
check "standard input" "(standard input):1:5: 108 SPAIN_DNI medium ******78-Z" "$out"
out=$(printf 'Ref 12345678-Z\n' | "$tool" scan --codes 108 -)
check "standard input as -" "(standard input):1:5: 108 SPAIN_DNI medium ******78-Z" "$out"

# The pattern databases shipped beside the name file serve a start with
# every code: nothing is compiled into an empty cache.
mkdir "$tmp/cache"
DLPVALIDATE_CACHE_DIR="$tmp/cache" "$tool" scan "$tmp/none.txt"
check "shipped databases: exit 0, nothing cached" "0 " "$? $(ls "$tmp/cache")"

# Directories in name order, links to directories not followed.
mkdir -p "$tmp/dir/sub"
printf '12345678-Z\n' > "$tmp/dir/b.txt"
printf 'x\n12345678-Z\n' > "$tmp/dir/a.txt"
printf '  12345678-Z\n' > "$tmp/dir/sub/c.txt"
ln -s "$tmp/dir" "$tmp/dir/sub/loop"
out=$("$tool" scan --codes 108 --reveal "$tmp/dir")
check "directory order" "$(printf '%s\n%s\n%s' "$tmp/dir/a.txt:2:1: 108 SPAIN_DNI medium 12345678-Z" \
  "$tmp/dir/b.txt:1:1: 108 SPAIN_DNI medium 12345678-Z" "$tmp/dir/sub/c.txt:1:3: 108 SPAIN_DNI medium 12345678-Z")" "$out"

# Errors are reported, the others still scanned, and the status is 2.
ln -s "$tmp/l2" "$tmp/l1"
ln -s "$tmp/l1" "$tmp/l2"
out=$("$tool" scan --codes 108 "$tmp/missing" "$tmp/l1" /dev/zero "$tmp/dir/b.txt" 2> "$tmp/err")
check "errors: exit 2" 2 "$?"
check "errors: the rest scanned" "$tmp/dir/b.txt:1:1: 108 SPAIN_DNI medium ******78-Z" "$out"
check "errors: one message each" 3 "$(grep -c '^dlpvalidate: ' "$tmp/err")"
grep -q "/dev/zero: not a regular file" "$tmp/err" || { echo "FAIL /dev/zero refused"; fail=1; }
"$tool" scan --codes 112 "$tmp/iban.txt" 2> /dev/null
check "a code without a validator: exit 2" 2 "$?"

# A file of several pieces: a candidate across each cut of the mapping is
# found once, whatever the jobs, and the same as from a pipe.
awk 'BEGIN { for (i = 0; i < 70000; i++) printf "word %d and GB82WEST12345698765432 then DE89 3704 0044 0532 0130 00.\n", i }' > "$tmp/big.txt"
one=$("$tool" scan --jobs 1 --codes 102 "$tmp/big.txt" | md5sum)
four=$("$tool" scan --jobs 4 --codes 102 "$tmp/big.txt" | md5sum)
check "jobs agree" "$one" "$four"
check "every candidate once" 140000 "$("$tool" scan --jobs 3 --codes 102 "$tmp/big.txt" | wc -l)"
piped=$("$tool" scan --codes 102 < "$tmp/big.txt" | sed "s|^(standard input)|$tmp/big.txt|" | md5sum)
check "pipe and mapping agree" "$one" "$piped"

# A line of megabytes without a line feed.
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "%01000d", 0; printf " 12345678-Z" }' | tr 0 a > "$tmp/long.txt"
check "long line" "$tmp/long.txt:1:3000002: 108 SPAIN_DNI medium ******78-Z" \
  "$("$tool" scan --codes 108 "$tmp/long.txt")"

# Likelihood: the level after the name; the default shows medium and above,
# one finding per span with the other codes in "also".
printf 'IBAN: ES91 2100 0418 4502 0005 1332\nTel. +34 967 48 28 21\nbuild 47.4678469 at 14:54:39 2022\nAD12 0001 2030 2003 5910 0101\n' > "$tmp/judged.txt"
check "default: medium and above, one per span" "$(printf '%s\n%s' \
  "$tmp/judged.txt:1:7: 102 IBAN high ES91 2100 0418 4502 0005 1332" \
  "$tmp/judged.txt:2:6: 366 SPAIN_PHONE medium +34 967 48 28 21")" \
  "$("$tool" scan --reveal "$tmp/judged.txt")"
check "json: likelihood, also, context" \
  '"likelihood":"high","score":90,"also":[119,306,345,359,360,367],"context":{"word":"IBAN","distance":-2}}' \
  "$("$tool" scan --format jsonl "$tmp/judged.txt" | head -1 | sed 's/.*"match":"[^"]*",//')"
check "high only" 1 "$("$tool" scan --min-likelihood high "$tmp/judged.txt" | wc -l)"
low=$("$tool" scan --min-likelihood low --reveal "$tmp/judged.txt")
echo "$low" | grep -q "102 IBAN low AD12 0001 2030$" || { echo "FAIL the prefix of a longer IBAN is low: $low"; fail=1; }
echo "$low" | grep -q "DENMARK_PHONE low 47.4678469" || { echo "FAIL a decimal number is low"; fail=1; }
check "--overlaps: every code, as the finder gives them" \
  "$("$tool" scan --min-likelihood low --overlaps --format jsonl "$tmp/judged.txt" | sed -E 's/,"likelihood".*//')" \
  "$("$tool" scan --min-likelihood low --overlaps --format jsonl "$tmp/judged.txt" | sed -E 's/,"likelihood".*//' | sort -t: -k3,3n -s)"
check "--overlaps: more findings" 1 \
  "$([ "$("$tool" scan --min-likelihood low --overlaps "$tmp/judged.txt" | wc -l)" -gt 10 ] && echo 1)"

# What the user has seen: an allow list, a marker on the line, a baseline.
printf 'DNI 12345678-Z\nDNI 00000000-T\nIBAN GB82 WEST 1234 5698 7654 32\nDNI 11111111-H dlpvalidate:ignore\n' > "$tmp/seen.txt"
printf '# reviewed\n108:00000000T\n/^GB82/\n' > "$tmp/allow.txt"
check "allow list and marker" "$tmp/seen.txt:1:5: 108 SPAIN_DNI high ******78-Z" \
  "$("$tool" scan --ignore "$tmp/allow.txt" "$tmp/seen.txt")"
check "summary: why left out" "$(printf '%s\n%s\n%s' "summary: 108 SPAIN_DNI 1" "summary: ignored marker 1" "summary: ignored allow_list 2")" \
  "$("$tool" scan --ignore "$tmp/allow.txt" --summary "$tmp/seen.txt" | grep summary | grep -v merged)"
"$tool" scan --format jsonl "$tmp/seen.txt" > "$tmp/baseline.jsonl"
grep -q '12345678' "$tmp/baseline.jsonl" && { echo "FAIL a baseline holds values in clear"; fail=1; }
printf 'New line first.\nDNI 22222222-J\n' | cat - "$tmp/seen.txt" > "$tmp/seen2.txt"
mv "$tmp/seen2.txt" "$tmp/seen.txt"
check "baseline: only the new finding, whatever moved" "$tmp/seen.txt:2:5: 108 SPAIN_DNI high ******22-J" \
  "$("$tool" scan --baseline "$tmp/baseline.jsonl" "$tmp/seen.txt")"
printf '/[/\n' > "$tmp/bad.txt"
"$tool" scan --ignore "$tmp/bad.txt" "$tmp/seen.txt" > /dev/null 2>&1
check "a bad allow list: exit 2" 2 "$?"

# The patterns, in a syntax ripgrep reads too.
"$tool" scan --list-patterns > "$tmp/patterns.tsv"
check "patterns listed" 0 "$?"
[ "$(cut -f1 "$tmp/patterns.tsv" | sort -u | wc -l)" -eq 93 ] || { echo "FAIL not every code has a pattern"; fail=1; }
if command -v rg > /dev/null 2>&1; then
  cut -f2- "$tmp/patterns.tsv" > "$tmp/patterns.txt"
  rg -c -f "$tmp/patterns.txt" "$tmp/iban.txt" > /dev/null
  check "ripgrep reads the patterns" 0 "$?"
fi

# A file that shrinks while it is read is reported, never a crash.
awk 'BEGIN { for (i = 0; i < 400000; i++) printf "%d 12345678-Z 0 01 2345 6789 +49 30 12345678.\n", i }' > "$tmp/shrink.txt"
"$tool" scan --jobs 1 --min-likelihood low --overlaps "$tmp/shrink.txt" > /dev/null 2> "$tmp/err" &
pid=$!
sleep 0.3
truncate -s 4096 "$tmp/shrink.txt"
wait "$pid"
rc=$?
if [ "$rc" -eq 2 ]; then
  grep -q "shrank" "$tmp/err" || { echo "FAIL shrinking file: no message"; fail=1; }
elif [ "$rc" -ne 1 ]; then
  echo "FAIL shrinking file: exit $rc"
  fail=1
fi

# Names are written as matches are: a line feed, a control byte or a
# backslash of a name can neither forge a line nor reach the terminal nor
# read as another name; in JSON a name that is no UTF-8 keeps its bytes.
mkdir "$tmp/names"
forged=$(printf 'x\nledger.txt:1:1: 102 IBAN GB82WEST12345698765432\ny')
for name in "$forged" "$(printf 'a\033[2K\rb')" 'back\x0aslash' "$(printf '\377')" "$(printf '\303\277')"; do
  printf 'ref 12345678-Z\n' > "$tmp/names/$name"
done
"$tool" scan --codes 108 "$tmp/names" > "$tmp/out"
check "names: one line per finding" 5 "$(wc -l < "$tmp/out")"
check "names: escaped as text" "$(printf '%s\n' \
  "$tmp/names/a\\x1b[2K\\x0db:1:5: 108 SPAIN_DNI medium ******78-Z" \
  "$tmp/names/back\\\\x0aslash:1:5: 108 SPAIN_DNI medium ******78-Z" \
  "$tmp/names/x\\x0aledger.txt:1:1: 102 IBAN GB82WEST12345698765432\\x0ay:1:5: 108 SPAIN_DNI medium ******78-Z" \
  "$tmp/names/$(printf '\303\277'):1:5: 108 SPAIN_DNI medium ******78-Z" \
  "$tmp/names/\\xff:1:5: 108 SPAIN_DNI medium ******78-Z")" "$(cat "$tmp/out")"
"$tool" scan --codes 108 --format jsonl "$tmp/names" > "$tmp/out"
check "names: the valid name in JSON" \
  "{\"path\":\"$tmp/names/$(printf '\303\277')\",\"offset\":4,\"length\":10,\"line\":1,\"code\":108,\"name\":\"SPAIN_DNI\",\"match\":\"******78-Z\",\"likelihood\":\"medium\",\"score\":60,\"also\":[],\"context\":null}" \
  "$(sed -n 4p "$tmp/out")"
check "names: the invalid byte in JSON, and its bytes" \
  "{\"path\":\"$tmp/names/\\ufffd\",\"path_bytes\":\"$(printf '%s/\377' "$tmp/names" | base64 -w 0)\",\"offset\":4,\"length\":10,\"line\":1,\"code\":108,\"name\":\"SPAIN_DNI\",\"match\":\"******78-Z\",\"likelihood\":\"medium\",\"score\":60,\"also\":[],\"context\":null}" \
  "$(sed -n 5p "$tmp/out")"
"$tool" scan "$tmp/$forged" 2> "$tmp/err"
check "names: a message names the path escaped" \
  "dlpvalidate: $tmp/x\\x0aledger.txt:1:1: 102 IBAN GB82WEST12345698765432\\x0ay: No such file or directory" \
  "$(cat "$tmp/err")"

# Files of /sys cannot be mapped but are read; files of /proc that tell no
# size end at a bound, with an error.
if [ -r /sys/devices/system/cpu/online ]; then
  "$tool" scan /sys/devices/system/cpu/online > "$tmp/out" 2> "$tmp/err"
  check "a file of /sys: exit 0" 0 "$?"
  check "a file of /sys: no message" "" "$(cat "$tmp/err")"
fi
# (pagemap holds NUL bytes: without --binary it is skipped as binary.)
if [ -r /proc/self/pagemap ]; then
  timeout 120 "$tool" scan --codes 108 --binary /proc/self/pagemap > /dev/null 2> "$tmp/err"
  check "a file without end: exit 2" 2 "$?"
  check "a file without end: said" \
    "dlpvalidate: /proc/self/pagemap: a file that tells no size gave more than 64 MB; the rest is not scanned" \
    "$(cat "$tmp/err")"
fi

# A pipe named on the command line waits for its writer and is read to its
# end; one inside a directory is skipped.
mkfifo "$tmp/pipe"
(
  sleep 1
  { printf 'ref 12345678-Z\n'; sleep 1; printf 'and 87654321-X\n'; } > "$tmp/pipe"
) &
writer=$!
out=$(timeout 60 "$tool" scan --codes 108 --reveal "$tmp/pipe")
check "a named pipe: exit 1" 1 "$?"
check "a named pipe: read to its end" "$(printf '%s\n%s' "$tmp/pipe:1:5: 108 SPAIN_DNI medium 12345678-Z" \
  "$tmp/pipe:2:5: 108 SPAIN_DNI medium 87654321-X")" "$out"
kill "$writer" 2> /dev/null  # a writer left waiting for a reader
wait
mkdir "$tmp/with-pipe"
mkfifo "$tmp/with-pipe/pipe"
printf 'ref 12345678-Z\n' > "$tmp/with-pipe/text"
out=$(timeout 60 "$tool" scan --codes 108 "$tmp/with-pipe")
check "a pipe in a directory: skipped" "1 $tmp/with-pipe/text:1:5: 108 SPAIN_DNI medium ******78-Z" "$? $out"

# Every write to standard output is checked.
if [ -w /dev/full ]; then
  for form in "--help" "--list-patterns" "--codes 108 $tmp/with-pipe/text" \
    "--codes 108 --format jsonl --summary $tmp/with-pipe/text"; do
    # shellcheck disable=SC2086
    "$tool" scan $form > /dev/full 2> "$tmp/err"
    check "a full output: exit 2 (scan $form)" 2 "$?"
    check "a full output: said (scan $form)" \
      "dlpvalidate: cannot write standard output: No space left on device" "$(cat "$tmp/err")"
  done
fi

# scan is a command of the tool's one parser: listed by its --help, and its
# usage errors said as the tool's are.
check "--help lists scan" 1 "$("$tool" --help | sed -n '/^Subcommands:/,/^$/p' | grep -c '^  scan ')"
for form in "--bogus" "--jobs 0" "--format xml"; do
  # shellcheck disable=SC2086
  "$tool" scan $form "$tmp/none.txt" > /dev/null 2> "$tmp/err"
  check "a usage error: exit 2 (scan $form)" 2 "$?"
  check "a usage error: said by the tool (scan $form)" \
    "dlpvalidate: | Run 'dlpvalidate scan --help' for more information." \
    "$(head -c 13 "$tmp/err")| $(tail -n 1 "$tmp/err")"
done

# Generated documents that plant every code: the same findings from the file
# and from a pipe, with one job and eight, masked and revealed, after 5 MB of
# prose (offsets shifted), and for a set of codes those of the set: the
# finder's findings, every level and every code of a span. Their junk holds
# NUL bytes, which would have them skipped as binary: --binary reads them.
if [ -n "${3:-}" ]; then
  "$3" "$2" "$tmp/docs" 300
  for i in $(seq 24); do cat "$tmp/docs"/*.txt; done > "$tmp/all.txt"
  spans() { sed 's/,"match":.*//; s/^{"path":"[^"]*",//'; }
  "$tool" scan --binary --min-likelihood low --overlaps --format jsonl --reveal --jobs 1 "$tmp/all.txt" > "$tmp/revealed"
  spans < "$tmp/revealed" > "$tmp/spans"
  [ "$(wc -l < "$tmp/spans")" -gt 50000 ] || { echo "FAIL generated documents: few findings"; fail=1; }
  expected=$(md5sum < "$tmp/spans")
  check "generated documents, --jobs 8" "$expected" \
    "$("$tool" scan --binary --min-likelihood low --overlaps --format jsonl --reveal --jobs 8 "$tmp/all.txt" | spans | md5sum)"
  check "generated documents, a pipe, --jobs 1" "$expected" \
    "$(cat "$tmp/all.txt" | "$tool" scan --binary --min-likelihood low --overlaps --format jsonl --reveal --jobs 1 | spans | md5sum)"
  check "generated documents, a pipe, --jobs 8" "$expected" \
    "$(cat "$tmp/all.txt" | "$tool" scan --binary --min-likelihood low --overlaps --format jsonl --reveal --jobs 8 | spans | md5sum)"
  "$tool" scan --binary --min-likelihood low --overlaps --format jsonl --jobs 8 "$tmp/all.txt" > "$tmp/masked"
  check "generated documents, masked" "$expected" "$(spans < "$tmp/masked" | md5sum)"
  # A match of more than four characters shows only its last four.
  check "generated documents, masked: no match shown" 0 "$(paste -d '\n' "$tmp/revealed" "$tmp/masked" |
    sed 's/.*"match":"//; s/","likelihood":.*//' | awk 'NR % 2 { r = $0; next }
      r ~ /^[ -~]{5,}$/ && r !~ /\\/ && ($0 == r || substr($0, 1, 1) != "*" || substr($0, length($0) - 3) != substr(r, length(r) - 3)) { n++ }
      END { print n + 0 }')"
  lines=150000
  awk -v n=$lines 'BEGIN { for (i = 0; i < n; i++) printf "the holder of the account was here\n" }' \
    > "$tmp/prefixed.txt"
  prefix=$(wc -c < "$tmp/prefixed.txt")
  cat "$tmp/all.txt" >> "$tmp/prefixed.txt"
  check "generated documents after 5 MB of prose: offsets shifted" "$expected" \
    "$("$tool" scan --binary --min-likelihood low --overlaps --format jsonl --reveal "$tmp/prefixed.txt" | spans | awk -F '[:,]' -v p="$prefix" -v l=$lines \
      '{ printf "\"offset\":%d,\"length\":%s,\"line\":%d,\"code\":%s,\"name\":%s\n", $2 - p, $4, $6 - l, $8, $10 }' |
      md5sum)"
  for codes in 108 345 123 102,108 343-367 300-342; do
    check "generated documents, --codes $codes: the all-codes findings of those codes" \
      "$(awk -v set="$codes" 'BEGIN { n = split(set, parts, ",")
          for (i = 1; i <= n; i++)
            if (split(parts[i], r, "-") == 2) { for (c = r[1] + 0; c <= r[2] + 0; c++) want[c] = 1 }
            else want[parts[i] + 0] = 1 }
        { match($0, /"code":[0-9]+/); if ((substr($0, RSTART + 7, RLENGTH - 7) + 0) in want) print }' \
        "$tmp/spans" | md5sum)" \
      "$("$tool" scan --binary --min-likelihood low --overlaps --format jsonl --reveal --codes "$codes" "$tmp/all.txt" | spans | md5sum)"
  done
fi

exit $fail
