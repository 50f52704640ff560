#!/bin/sh
# dlpvalidate redact: the styles, the same findings as scan (from a file and a
# pipe, with an allow list and a baseline), streaming, in place, documents
# written as their text, and bad input.
#   redact_cli_test.sh TOOL SOURCE_DIR MAX_RSS CHECK_MEMORY HAVE_DOCUMENTS
set -u
tool=$1
source_dir=$2
max_rss=$3
check_memory=$4
have_documents=$5
. "$(dirname "$0")/../support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf 'Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z, born 2020-02-29.\n' > "$tmp/a.txt"
check "mask" "Pay **** **** **** **** **** **, ref ********-*, born ****-**-**." \
  "$("$tool" redact --codes 102,105,108 "$tmp/a.txt")"
check "mask, last 4 kept" "Pay **** **** **** **** **54 32, ref *****678-Z, born ****-02-29." \
  "$("$tool" redact --codes 102,105,108 --keep-last 4 "$tmp/a.txt")"
check "label" "Pay [IBAN], ref [SPAIN_DNI], born [DATE]." \
  "$("$tool" redact --codes 102,105,108 --style label "$tmp/a.txt")"
check "remove" "Pay , ref , born ." "$("$tool" redact --codes 102,105,108 --style remove "$tmp/a.txt")"
printf 'a key\n' > "$tmp/key"
printf 'another key' > "$tmp/key2"
hashed=$("$tool" redact --codes 102,105,108 --style hash --key-file "$tmp/key" "$tmp/a.txt")
echo "$hashed" | grep -Eq '^Pay IBAN_[0-9a-f]{12}, ref SPAIN_DNI_[0-9a-f]{12}, born DATE_[0-9a-f]{12}\.$' ||
  { echo "FAIL hash: $hashed"; fail=1; }
# The same value written otherwise gets the same pseudonym; another key another.
check "hash: the same value, the same pseudonym" "$(echo "$hashed" | cut -d' ' -f2 | tr -d ,)" \
  "$(printf 'GB82WEST12345698765432\n' | "$tool" redact --codes 102 --style hash --key-file "$tmp/key")"
other=$("$tool" redact --codes 102,105,108 --style hash --key-file "$tmp/key2" "$tmp/a.txt")
[ "$other" != "$hashed" ] || { echo "FAIL hash: another key, the same pseudonyms"; fail=1; }
check "nothing found: the input as it is" "$(cat "$source_dir/README.md" | head -c 300 | md5sum)" \
  "$(head -c 300 "$source_dir/README.md" | "$tool" redact --codes 102 | md5sum)"

# The same findings as scan: the corpora's accepted candidates planted in
# lines, redacted with labels, against the labels that scan's findings give
# (overlapping findings merged, named by the longest of those that start first).
awk -F'\t' '$3 == "1" && $2 !~ /\\/ { printf "record %d: note %s here.\n", NR, $2 }' \
  "$source_dir"/bench/corpora/*.tsv > "$tmp/corpus.txt"
expected_labels() {  # findings.jsonl [text]: the text (the corpus) with scan's findings labelled
  python3 - "${2:-$tmp/corpus.txt}" "$1" <<'EOF'
import json, sys
data = open(sys.argv[1], "rb").read()
found = [json.loads(line) for line in open(sys.argv[2])]
found.sort(key=lambda f: (f["offset"], -f["length"], f["code"]))
out, written, span = bytearray(), 0, None
for f in found:
    start, end = f["offset"], f["offset"] + f["length"]
    if span and start < span[1]:
        span[1] = max(span[1], end)
        continue
    if span:
        out += b"[" + span[2].encode() + b"]"
        written = span[1]
    out += data[written:start]
    span = [start, end, f["name"]]
if span:
    out += b"[" + span[2].encode() + b"]"
    written = span[1]
out += data[written:]
sys.stdout.buffer.write(out)
EOF
}
for minimum in low medium high; do
  "$tool" scan --format jsonl --reveal --min-likelihood $minimum "$tmp/corpus.txt" > "$tmp/findings.jsonl"
  expected_labels "$tmp/findings.jsonl" > "$tmp/expected.txt"
  [ "$(wc -l < "$tmp/findings.jsonl")" -gt 0 ] || { echo "FAIL corpus: too few findings ($minimum)"; fail=1; }
  check "as scan, from a file ($minimum)" "$(md5sum < "$tmp/expected.txt")" \
    "$("$tool" redact --style label --min-likelihood $minimum "$tmp/corpus.txt" | md5sum)"
  check "as scan, from a pipe ($minimum)" "$(md5sum < "$tmp/expected.txt")" \
    "$(cat "$tmp/corpus.txt" | "$tool" redact --style label --min-likelihood $minimum | md5sum)"
done
check "medium is the default" "$("$tool" redact --style label --min-likelihood medium "$tmp/corpus.txt" | md5sum)" \
  "$("$tool" redact --style label "$tmp/corpus.txt" | md5sum)"

# With an allow list, a baseline and the marker, redact leaves in clear what
# scan leaves out of its report: the same findings, from a file and a pipe.
printf 'ref 12345678-Z accepted before\n' > "$tmp/selected.txt"
"$tool" scan --format jsonl "$tmp/selected.txt" > "$tmp/baseline.jsonl"
"$tool" scan --format jsonl < "$tmp/selected.txt" > "$tmp/baseline-stdin.jsonl"
cat > "$tmp/selected.txt" <<'END'
ref 12345678-Z accepted before
pay GB82WEST12345698765432 and ES9121000418450200051332 or GB29NWBK60161331926819
left GB82WEST12345698765432 as it is  # dlpvalidate:ignore
again 12345678-Z
END
printf '# accepted\nES91 2100 0418 4502 0005 1332\n/^GB29/\n' > "$tmp/allow"
selected="ref 12345678-Z accepted before
pay [IBAN] and ES9121000418450200051332 or GB29NWBK60161331926819
left GB82WEST12345698765432 as it is  # dlpvalidate:ignore
again [SPAIN_DNI]"
check "allow list, baseline, marker" "$selected" \
  "$("$tool" redact --style label --ignore "$tmp/allow" --baseline "$tmp/baseline.jsonl" "$tmp/selected.txt")"
"$tool" scan --format jsonl --reveal --ignore "$tmp/allow" --baseline "$tmp/baseline.jsonl" \
  "$tmp/selected.txt" > "$tmp/findings.jsonl"
check "allow list, baseline, marker: as scan" "$selected" \
  "$(expected_labels "$tmp/findings.jsonl" "$tmp/selected.txt")"
"$tool" scan --format jsonl --reveal --ignore "$tmp/allow" --baseline "$tmp/baseline-stdin.jsonl" \
  < "$tmp/selected.txt" > "$tmp/findings.jsonl"
check "allow list, baseline, marker: as scan, from a pipe" \
  "$(expected_labels "$tmp/findings.jsonl" "$tmp/selected.txt")" \
  "$(cat "$tmp/selected.txt" | "$tool" redact --style label --ignore "$tmp/allow" \
       --baseline "$tmp/baseline-stdin.jsonl")"
check "a baseline of another path covers nothing" 2 \
  "$(cat "$tmp/selected.txt" | "$tool" redact --style label --baseline "$tmp/baseline.jsonl" |
       grep -o SPAIN_DNI | wc -l)"

# From a pipe, a line is written once it is whole, before the input ends.
mkfifo "$tmp/fifo"
"$tool" redact --codes 102 --style label < "$tmp/fifo" > "$tmp/streamed" &
redactor=$!
exec 3> "$tmp/fifo"
printf 'first GB82WEST12345698765432\n' >&3
waited=0
while [ "$(cat "$tmp/streamed")" != "first [IBAN]" ] && [ $waited -lt 100 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
check "a line written before the input ends" "first [IBAN]" "$(cat "$tmp/streamed")"
printf 'second\n' >&3
exec 3>&-
wait $redactor
check "the rest at the end" "$(printf 'first [IBAN]\nsecond')" "$(cat "$tmp/streamed")"

# In place: the mode kept, a new file renamed over the old.
cp "$tmp/a.txt" "$tmp/b.txt"
chmod 640 "$tmp/b.txt"
"$tool" redact --codes 102,105,108 --style label --in-place "$tmp/b.txt"
check "in place: exit 0" 0 "$?"
check "in place: redacted" "Pay [IBAN], ref [SPAIN_DNI], born [DATE]." "$(cat "$tmp/b.txt")"
check "in place: mode kept" 640 "$(stat -c %a "$tmp/b.txt")"
check "in place: no file left beside it" "" "$(ls -A "$tmp" | grep dlpvalidate-)"
# A write that fails (a file size limit) leaves the original as it was.
awk 'BEGIN { for (i = 0; i < 2000; i++) print "line", i, "GB82WEST12345698765432" }' > "$tmp/c.txt"
before=$(md5sum < "$tmp/c.txt")
(trap '' XFSZ; ulimit -f 8; "$tool" redact --codes 102 --in-place "$tmp/c.txt" 2> "$tmp/err")
check "in place, write fails: exit 1" 1 "$?"
check "in place, write fails: original kept" "$before" "$(md5sum < "$tmp/c.txt")"
grep -q "c.txt: cannot write: File too large; the file is left as it was" "$tmp/err" ||
  { echo "FAIL in place, write fails: $(cat "$tmp/err")"; fail=1; }
check "in place, write fails: no file left beside it" "" "$(ls -A "$tmp" | grep dlpvalidate-)"

# A file that grows while it is redacted is reported, and left as it was in place.
awk 'BEGIN { for (i = 0; i < 400000; i++) print "line", i, "GB82WEST12345698765432 and more words" }' > "$tmp/d.txt"
(while :; do echo "appended GB82WEST12345698765432" >> "$tmp/d.txt"; done) &
appender=$!
sleep 0.2
"$tool" redact --codes 102 --in-place "$tmp/d.txt" 2> "$tmp/err"
status=$?
"$tool" redact --codes 102 "$tmp/d.txt" 2> "$tmp/err2" > /dev/null
status2=$?
kill $appender
wait $appender 2> /dev/null
check "changing file, in place: exit 1" 1 "$status"
grep -q "d.txt: the file changed while it was read; the file is left as it was" "$tmp/err" ||
  { echo "FAIL changing file, in place: $(cat "$tmp/err")"; fail=1; }
check "changing file, in place: not redacted" "line 0 GB82WEST12345698765432 and more words" \
  "$(head -1 "$tmp/d.txt")"
check "changing file: exit 1" 1 "$status2"
grep -q "d.txt: the file changed while it was read; its output is not one version of it" "$tmp/err2" ||
  { echo "FAIL changing file: $(cat "$tmp/err2")"; fail=1; }

# A file that shrinks while it is redacted (here while the output waits for
# its reader): reported, and what is written ends where its bytes do now, as
# the redaction of the file as it is now.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "line", i, "GB82WEST12345698765432 and more" }' > "$tmp/e.txt"
head -c 2500000 "$tmp/e.txt" > "$tmp/e-now.txt"
mkfifo "$tmp/e.out"
"$tool" redact --codes 102 "$tmp/e.txt" > "$tmp/e.out" 2> "$tmp/err" &
redactor=$!
exec 4< "$tmp/e.out"
dd bs=1 count=1 <&4 > "$tmp/e-got" 2> /dev/null  # the file is open, its first block written
truncate -s 2500000 "$tmp/e.txt"
cat <&4 >> "$tmp/e-got"
exec 4<&-
wait $redactor
check "a shrinking file: exit 1" 1 "$?"
grep -q "e.txt: the file shrank while it was read; its output is not one version of it" "$tmp/err" ||
  { echo "FAIL a shrinking file: $(cat "$tmp/err")"; fail=1; }
check "a shrinking file: its bytes as they are now" "$("$tool" redact --codes 102 "$tmp/e-now.txt" | md5sum)" \
  "$(md5sum < "$tmp/e-got")"

# Bad input: a clear message and exit 2 (the command line) or 1 (reading,
# writing), the input never written.
expect() {  # description, status, message, command...
  description=$1 status=$2 message=$3
  shift 3
  "$@" > /dev/null 2> "$tmp/err"
  check "$description: exit" "$status" "$?"
  grep -qF -- "$message" "$tmp/err" || { echo "FAIL $description: $(cat "$tmp/err")"; fail=1; }
}
: > "$tmp/empty"
expect "hash without a key" 2 "--style hash needs --key-file" "$tool" redact --style hash "$tmp/a.txt"
expect "key file missing" 2 "--key-file $tmp/nokey: No such file or directory" \
  "$tool" redact --style hash --key-file "$tmp/nokey" "$tmp/a.txt"
expect "key file empty" 2 "--key-file $tmp/empty: the file is empty" \
  "$tool" redact --style hash --key-file "$tmp/empty" "$tmp/a.txt"
expect "key file a directory" 2 "--key-file $tmp: not a regular file" \
  "$tool" redact --style hash --key-file "$tmp" "$tmp/a.txt"
expect "output a directory" 2 "-o $tmp: is a directory" "$tool" redact -o "$tmp" "$tmp/a.txt"
expect "output an input" 2 "-o $tmp/a.txt: is also an input" \
  "$tool" redact -o "$tmp/a.txt" "$tmp/a.txt"
"$tool" redact "$tmp/a.txt" >> "$tmp/a.txt" 2> "$tmp/err"
check "standard output an input: exit" 2 "$?"
grep -q "standard output is also an input" "$tmp/err" || { echo "FAIL stdout: $(cat "$tmp/err")"; fail=1; }
check "the input never written" "Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z, born 2020-02-29." \
  "$(cat "$tmp/a.txt")"
expect "a full disk" 1 "cannot write standard output: No space left on device" \
  sh -c "'$tool' redact '$tmp/a.txt' > /dev/full"
# From a pipe without end, a write that fails ends the reading too.
expect "a full disk, from a pipe without end" 1 "cannot write standard output: No space left on device" \
  sh -c "yes 'line GB82WEST12345698765432' | timeout 20 '$tool' redact --codes 102 > /dev/full"
expect "in place from standard input" 2 "--in-place needs files" "$tool" redact --in-place -
expect "in place and -o" 2 "excludes" "$tool" redact --in-place -o "$tmp/x" "$tmp/a.txt"
expect "a missing input" 1 "$tmp/missing: No such file or directory" "$tool" redact "$tmp/missing"
expect "a directory input" 1 "is a directory" "$tool" redact "$tmp"
expect "an unknown style" 2 "--style" "$tool" redact --style blur "$tmp/a.txt"
expect "an allow list missing" 2 "$tmp/noallow: cannot be read" \
  "$tool" redact --ignore "$tmp/noallow" "$tmp/a.txt"
printf '{"path":\n' > "$tmp/bad.jsonl"
expect "a baseline that is none" 2 "bad.jsonl:1: not a finding of scan --format jsonl" \
  "$tool" redact --baseline "$tmp/bad.jsonl" "$tmp/a.txt"
expect "a limit that is no size" 2 "--max-file-bytes: '64X' is not a size such as 4096, 64K, 10M or 2G" \
  "$tool" redact --max-file-bytes 64X "$tmp/a.txt"
# Documents, archives, compressed streams and UTF-16 are written as the text
# that scan reads in them, with scan's findings replaced and the rest of that
# text kept: it is what the same redaction gives with the IBAN allowed.
iban="ES91 2100 0418 4502 0005 1332"
printf '%s\n' "$iban" > "$tmp/allow-iban"
mkdir -p "$tmp/docs/d"
cd "$tmp/docs" || exit 1
printf 'Holder;Account\nAna;%s\n' "$iban" > m.csv
printf 'note %s' "$iban" > d/n.txt
zip -q bundle.zip d/n.txt m.csv
gzip -c m.csv > m.csv.gz
iconv -f UTF-8 -t UTF-16 m.csv > u16.csv
tar czf members.tar.gz m.csv d/n.txt
documents="bundle.zip m.csv.gz u16.csv members.tar.gz"
if [ "$have_documents" = 1 ]; then
  for document in runs.docx accounts.xlsx statement.pdf message.eml letter.html; do
    cp "$source_dir/tests/sources/files/$document" .
    documents="$documents $document"
  done
fi
for document in $documents; do
  redacted=$("$tool" redact --codes 102 --style label "$document" 2> "$tmp/err")
  check "$document: exit 0" 0 "$?"
  grep -q "^dlpvalidate: $document: .*; its text is written\( in UTF-8\)\?, not the file$" "$tmp/err" ||
    { echo "FAIL $document: said $(cat "$tmp/err")"; fail=1; }
  text=$("$tool" redact --codes 102 --ignore "$tmp/allow-iban" "$document" 2> /dev/null)
  case $text in *"$iban"*) ;; *) echo "FAIL $document: no IBAN in its text: $text"; fail=1 ;; esac
  check "$document: the IBAN replaced, the rest of its text kept" \
    "$(printf '%s' "$text" | sed "s/$iban/[IBAN]/g")" "$redacted"
  check "$document: as many as scan finds" "$("$tool" scan --codes 102 "$document" | wc -l)" \
    "$(printf '%s' "$redacted" | grep -o '\[IBAN\]' | wc -l)"
done
check "members: each after a line that names it as scan does" "==> bundle.zip//d/n.txt <==
note [IBAN]
==> bundle.zip//m.csv <==
Holder;Account
Ana;[IBAN]" "$("$tool" redact --codes 102 --style label bundle.zip 2> /dev/null)"
check "a compressed stream: the text alone" "$(printf 'Holder;Account\nAna;[IBAN]')" \
  "$("$tool" redact --codes 102 --style label m.csv.gz 2> /dev/null)"
check "UTF-16: the text alone, in UTF-8" "$(printf 'Holder;Account\nAna;[IBAN]')" \
  "$(cat u16.csv | "$tool" redact --codes 102 --style label 2> /dev/null)"
check "from a pipe" "$("$tool" redact --codes 102 bundle.zip 2> /dev/null)" \
  "$(sed 's,^==> (standard input)//,==> bundle.zip//,' <<END
$(cat bundle.zip | "$tool" redact --codes 102 2> /dev/null)
END
)"
if [ "$have_documents" = 1 ]; then
  # Written as bytes, markup kept an identifier split by a tag or an entity
  # in clear, and mail its base64 attachment.
  printf '<p>IBAN <b>ES91 2100</b> 0418 4502 0005 1332 or &#69;S91 2100 0418 4502 0005 1332</p>\n' > split.html
  check "markup: an identifier split by a tag or written with an entity" "IBAN [IBAN] or [IBAN]" \
    "$("$tool" redact --codes 102 --style label split.html 2> /dev/null)"
  check "mail: the base64 attachment" "==> message.eml//accounts.csv <==|Holder;Account|Ana;[IBAN]|" \
    "$("$tool" redact --codes 102 --style label message.eml 2> /dev/null | sed -n '/accounts.csv <==/,$p' | tr '\n' '|')"
  # poppler ends each page with a form feed
  "$tool" redact --codes 102 --style label statement.pdf > "$tmp/out" 2> /dev/null
  check "a PDF: a header per page" "==> statement.pdf#page=1 <==|Statement, page one||==> statement.pdf#page=2 <==|Account [IBAN]||" \
    "$(tr '\n' '|' < "$tmp/out" | tr -d '\f')"
fi
# In place, a document is refused and left as it was (its text cannot stand
# for it); the other files are redacted.
cp m.csv plain.csv
for document in m.csv.gz bundle.zip; do
  cp "$document" "kept-$document"
  expect "$document in place" 1 \
    "$document: $(case $document in *.gz) echo a compressed stream ;; *) echo a zip archive or office document ;; esac): its redacted text cannot replace it (--in-place); write it elsewhere with -o; the file is left as it was" \
    "$tool" redact --codes 102 --in-place "$document" plain.csv
  cmp -s "$document" "kept-$document" || { echo "FAIL $document in place: changed"; fail=1; }
done
check "in place: the text file beside them redacted" "Ana;**** **** **** **** **** ****" "$(sed -n 2p plain.csv)"
check "in place: no file left beside them" "" "$(ls -A | grep dlpvalidate-)"

# A document that is damaged or reaches a limit: the message names it (and
# its member), status 1, and nothing of it is written, since a text cut short
# may end in the first characters of an identifier that no finding covers;
# the inputs after it are redacted.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "line", i, "GB82WEST12345698765432" }' > lines.txt
gzip -c lines.txt > big.gz
head -c 20000 big.gz > cut.gz
zip -q lines.zip m.csv lines.txt
head -c 20000 lines.zip > cut.zip
for case in "cut.zip:cut.zip//lines.txt: damaged" "cut.gz:cut.gz: damaged: truncated gzip input" \
            "big.gz --max-file-bytes 64K:big.gz: expands to more than 65536 bytes (--max-file-bytes); the rest was not read"; do
  arguments=${case%%:*}
  # shellcheck disable=SC2086
  out=$("$tool" redact --codes 102 --style label $arguments m.csv 2> "$tmp/err")
  check "$arguments: exit" 1 "$?"
  grep -qF "${case#*:}" "$tmp/err" || { echo "FAIL $arguments: said $(cat "$tmp/err")"; fail=1; }
  grep -qF "${arguments%% *}: nothing of it is written, as it was not read whole" "$tmp/err" ||
    { echo "FAIL $arguments: said $(cat "$tmp/err")"; fail=1; }
  check "$arguments: nothing of it written, the next input redacted" \
    "$(printf 'Holder;Account\nAna;[IBAN]')" "$out"
done
if [ "$have_documents" = 1 ]; then
  cp "$source_dir/tests/sources/files/locked.pdf" .
  expect "an encrypted PDF" 1 "locked.pdf: encrypted" "$tool" redact locked.pdf
  check "an encrypted PDF: nothing written" "" "$("$tool" redact locked.pdf 2> /dev/null)"
fi
# A text larger than is held in memory until the end is held in a temporary
# file; where none can be made, nothing is written.
awk 'BEGIN { for (i = 0; i < 520000; i++) print "line", i, "GB82WEST12345698765432" }' > long.txt
gzip -c long.txt > long.txt.gz
check "a long compressed text: as the text" "$("$tool" redact --codes 102 long.txt | md5sum)" \
  "$("$tool" redact --codes 102 long.txt.gz 2> /dev/null | md5sum)"
TMPDIR=$tmp/none "$tool" redact --codes 102 long.txt.gz > "$tmp/out" 2> "$tmp/err"
check "no temporary file: exit" 1 "$?"
grep -qF "long.txt.gz: cannot hold its text until it is read whole: No such file or directory; nothing of it is written" "$tmp/err" ||
  { echo "FAIL no temporary file: $(cat "$tmp/err")"; fail=1; }
check "no temporary file: nothing written" 0 "$(wc -c < "$tmp/out")"
# A document that changes while it is read is not one version of it: not written.
cp long.txt.gz growing.gz
(while :; do echo appended >> growing.gz; done) &
appender=$!
sleep 0.2
"$tool" redact --codes 102 growing.gz > "$tmp/out" 2> "$tmp/err"
status=$?
kill $appender
wait $appender 2> /dev/null
check "a changing document: exit" 1 "$status"
grep -qF "growing.gz: the file changed while it was read; nothing of it is written" "$tmp/err" ||
  { echo "FAIL a changing document: $(cat "$tmp/err")"; fail=1; }
check "a changing document: nothing written" 0 "$(wc -c < "$tmp/out")"
cd "$tmp" || exit 1

# Invalid UTF-8 around a finding comes out as it went in.
printf '\377\303 GB82WEST12345698765432\342\202\n' > "$tmp/bytes.txt"
check "invalid UTF-8 kept" "$(printf '\377\303 [IBAN]\342\202\n' | od -An -tx1)" \
  "$("$tool" redact --codes 102 --style label "$tmp/bytes.txt" | od -An -tx1)"

# A line of 300 MB from a pipe: redacted in windows, in bounded memory.
if [ "$check_memory" = 1 ]; then
  python3 -c "
import sys
chunk = b'x' * 1000 + b' GB82WEST12345698765432 '
sys.stdout.buffer.write(chunk * 300000)" |
    "$max_rss" "$tmp/rss" "$tool" redact --codes 102 --style label > "$tmp/long" 2> "$tmp/err"
  check "a long line: exit 0" 0 "$?"
  check "a long line: every finding" 300000 "$(grep -o '\[IBAN\]' "$tmp/long" | wc -l)"
  [ "$(cat "$tmp/rss")" -lt 65536 ] || { echo "FAIL a long line: $(cat "$tmp/rss") KB"; fail=1; }
  # A compressed text of 100 MB, held until its end: in bounded memory too.
  awk 'BEGIN { for (i = 0; i < 3000000; i++) print "line", i, "GB82WEST12345698765432" }' > "$tmp/long"
  # A file of 100 MB: read in blocks, not held (as a mapping's pages would be).
  "$max_rss" "$tmp/rss" "$tool" redact --codes 102 --style label "$tmp/long" 2> "$tmp/err" |
    grep -c '\[IBAN\]$' > "$tmp/count"
  check "a long file: every finding" 3000000 "$(cat "$tmp/count")"
  [ "$(cat "$tmp/rss")" -lt 65536 ] || { echo "FAIL a long file: $(cat "$tmp/rss") KB"; fail=1; }
  gzip -1 < "$tmp/long" > "$tmp/long.gz"
  rm "$tmp/long"
  "$max_rss" "$tmp/rss" "$tool" redact --codes 102 --style label "$tmp/long.gz" 2> "$tmp/err" |
    grep -c '\[IBAN\]$' > "$tmp/count"
  check "a long compressed text: every finding" 3000000 "$(cat "$tmp/count")"
  [ "$(cat "$tmp/rss")" -lt 65536 ] || { echo "FAIL a long compressed text: $(cat "$tmp/rss") KB"; fail=1; }
fi

exit $fail
