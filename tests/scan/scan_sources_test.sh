#!/bin/sh
# dlpvalidate scan over what people store: compressed streams, archives and
# e-mail made by the real tools, UTF-16, the file selection, and bad input
# (damaged, encrypted, climbing names, false sizes, bombs) that must give a
# message, bounded memory and nothing written.
# Usage: scan_sources_test.sh TOOL MAX_RSS CHECK_MEMORY HAVE_DOCUMENTS
set -u
tool=$1
max_rss=$2
check_memory=$3
have_documents=$4
. "$(dirname "$0")/../support/check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
iban=GB82WEST12345698765432
scan() { "$tool" scan --codes 102 --reveal "$@"; }

# Every container gives the finding with the path through it.
mkdir -p "$tmp/f/d" && cd "$tmp/f" || exit 1
printf 'Pay %s now\n' "$iban" > d/plain.txt
cp d/plain.txt p.txt
gzip -k p.txt && bzip2 -k p.txt && xz -k p.txt && zstd -q p.txt && lz4 -q p.txt p.txt.lz4
tar cf t.tar d && tar czf t.tar.gz d && tar cJf t.txz d && zip -qr z.zip d p.txt.gz
zip -q nest.zip z.zip t.tar.gz
printf 'Pay %s now\n' "$iban" | iconv -f UTF-8 -t UTF-16 > u16.txt
printf 'Pay %s now\n' "$iban" | iconv -f UTF-8 -t UTF-16BE | { printf '\376\377'; cat; } > u16be.txt
rm p.txt
out=$(scan .)
check "containers: exit 1" 1 "$?"
check "containers: each finding located" "$(printf '%s\n' \
  "./d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./nest.zip//t.tar.gz//d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./nest.zip//z.zip//d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./nest.zip//z.zip//p.txt.gz:1:5: 102 IBAN medium $iban" \
  "./p.txt.bz2:1:5: 102 IBAN medium $iban" \
  "./p.txt.gz:1:5: 102 IBAN medium $iban" \
  "./p.txt.lz4:1:5: 102 IBAN medium $iban" \
  "./p.txt.xz:1:5: 102 IBAN medium $iban" \
  "./p.txt.zst:1:5: 102 IBAN medium $iban" \
  "./t.tar.gz//d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./t.tar//d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./t.txz//d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./u16.txt:1:5: 102 IBAN medium $iban" \
  "./u16be.txt:1:5: 102 IBAN medium $iban" \
  "./z.zip//d/plain.txt:1:5: 102 IBAN medium $iban" \
  "./z.zip//p.txt.gz:1:5: 102 IBAN medium $iban")" "$(printf '%s\n' "$out" | LC_ALL=C sort)"
check "jobs give the same order" "$(scan --jobs 1 .)" "$(scan --jobs 8 .)"
check "json: path on disk, inner chain" \
  "{\"path\":\"nest.zip\",\"inner\":\"z.zip//d/plain.txt\",\"offset\":4,\"length\":22,\"line\":1,\"code\":102,\"name\":\"IBAN\",\"match\":\"$iban\",\"likelihood\":\"medium\",\"score\":60,\"also\":[],\"context\":null}" \
  "$(scan --format jsonl nest.zip | sed -n 1p)"
check "a compressed pipe" "(standard input)//d/plain.txt:1:5: 102 IBAN medium $iban" "$(scan < t.tar.gz)"

# A compressed text whose lines read like a file listing is still text:
# libarchive's guess took such a stream for an mtree listing and read nothing.
printf './notes type=file mode=0644 size=120\n./more type=file size=99\n./d type=dir\nPay %s\n' \
  "$iban" | gzip > "$tmp/listing.txt.gz"
check "a compressed text like a listing" "$tmp/listing.txt.gz:4:5: 102 IBAN medium $iban" \
  "$(scan "$tmp/listing.txt.gz")"

# A candidate across the blocks a compressed member is streamed in.
awk -v iban="$iban" 'BEGIN { for (i = 0; i < 60000; i++) printf "line %d %s.\n", i, iban }' > "$tmp/many.txt"
gzip -c "$tmp/many.txt" > "$tmp/many.txt.gz"
check "streamed member: every candidate once" 60000 "$(scan "$tmp/many.txt.gz" | wc -l)"
check "streamed member: as the plain file" "$(scan "$tmp/many.txt" | md5sum)" \
  "$(scan "$tmp/many.txt.gz" | sed 's|\.gz:|:|' | md5sum)"

# A file of many findings writes them in its turn rather than holding them,
# still in the order of the input.
awk -v iban="$iban" 'BEGIN { for (i = 0; i < 2000000; i++) printf "line %d %s.\n", i, iban }' |
  gzip -1 > "$tmp/findings.gz"
"$max_rss" "$tmp/rss" "$tool" scan --codes 102 --jobs 8 "$tmp/many.txt.gz" "$tmp/findings.gz" \
  "$tmp/f/d/plain.txt" > "$tmp/findings.out"
check "many findings: found" 1 "$?"
check "many findings: in order" "$(printf '%s\n' "$tmp/many.txt.gz:60000:12: 102 IBAN medium ******************5432" \
  "$tmp/findings.gz:1:8: 102 IBAN medium ******************5432" \
  "$tmp/findings.gz:2000000:14: 102 IBAN medium ******************5432" \
  "$tmp/f/d/plain.txt:1:5: 102 IBAN medium ******************5432")" \
  "$(sed -n '60000p;60001p;2060000p;2060001p' "$tmp/findings.out")"
[ "$check_memory" = 0 ] || [ "$(cat "$tmp/rss")" -lt 65536 ] ||
  { echo "FAIL 2,000,000 findings held in $(cat "$tmp/rss") KB"; fail=1; }
rm "$tmp/findings.out"

# E-mail made by Python's email package: the attachment is read as a file.
python3 - "$tmp/mail.eml" "$iban" <<'EOF'
import sys
from email.message import EmailMessage
m = EmailMessage()
m["From"] = "a@example.org"
m["To"] = "b@example.org"
m["Subject"] = "statement"
m.set_content("See the attachment.\n")
m.add_attachment(("IBAN " + sys.argv[2] + "\n").encode(), maintype="text", subtype="plain",
                 filename="notes.txt")
open(sys.argv[1], "wb").write(bytes(m))
EOF
if [ "$have_documents" = 1 ]; then
  check "mail: the base64 attachment read" "$tmp/mail.eml//notes.txt:1:6: 102 IBAN high $iban" \
    "$(scan "$tmp/mail.eml" | grep notes.txt)"
  # The XML parser's messages: none of its own on stderr (a redeclared
  # entity), and one quoting the document stays one line.
  printf '<?xml version="1.0"?>\n<!DOCTYPE a [<!ENTITY lt "x">]>\n<a>Pay %s</a>\n' "$iban" \
    > "$tmp/entity.xml"
  printf '<?xml version="1.0"?>\n<a><!-- \nnote -- x --><b>Pay %s</b></a>\n' "$iban" \
    > "$tmp/comment.xml"
  "$tool" scan --codes 102 "$tmp/entity.xml" "$tmp/comment.xml" > /dev/null 2> "$tmp/xml.err"
  check "xml: only our messages, one line each" \
    "dlpvalidate: $tmp/comment.xml: damaged: XML: Double hyphen within comment: <!-- \\x0anote" \
    "$(cat "$tmp/xml.err")"
  # Documents inside an archive: the chain through both, a PDF's page.
  if command -v pandoc > /dev/null && /usr/bin/python3 -c 'import reportlab' 2> /dev/null; then
    mkdir "$tmp/docs" && cd "$tmp/docs" || exit 1
    printf 'Dear reader,\n\nPay %s now.\n' "$iban" | pandoc -f markdown -o letter.docx
    /usr/bin/python3 - "$iban" <<'EOF2'
import sys
from reportlab.pdfgen import canvas
c = canvas.Canvas("report.pdf")
c.drawString(100, 750, "Page one")
c.showPage()
c.drawString(100, 750, "IBAN " + sys.argv[1])
c.save()
EOF2
    zip -q bundle.zip letter.docx report.pdf
    check "documents in a zip: text" "$(printf '%s\n' \
      "bundle.zip//letter.docx//word/document.xml:2:5: 102 IBAN medium $iban" \
      "bundle.zip//report.pdf#page=2:1:6: 102 IBAN high $iban")" "$(scan bundle.zip)"
    check "documents in a zip: json" \
      "{\"path\":\"bundle.zip\",\"inner\":\"report.pdf\",\"page\":2,\"offset\":5,\"length\":22,\"line\":1,\"code\":102,\"name\":\"IBAN\",\"match\":\"$iban\",\"likelihood\":\"high\",\"score\":90,\"also\":[],\"context\":{\"word\":\"IBAN\",\"distance\":-1}}" \
      "$(scan --format jsonl bundle.zip | sed -n 2p)"
    cd "$tmp" || exit 1
  fi
fi

# Selection as ripgrep's: hidden, .git, .gitignore, .ignore, globs, size, binary.
# The user's own git configuration would change what is chosen: a home of
# the test's own from here on.
mkdir "$tmp/home"
export HOME="$tmp/home" XDG_CONFIG_HOME=""
mkdir -p "$tmp/s/.hid" "$tmp/s/.git" "$tmp/s/sub/build" "$tmp/s/keep" && cd "$tmp/s" || exit 1
for f in a.txt a.log keep.log .dot.txt .hid/h.txt .git/config sub/b.txt sub/c.tmp sub/build/x.txt \
    keep/k.txt big.txt; do
  printf '%s\n' "$iban" > "$f"
done
head -c 5000 /dev/zero | tr '\0' x >> big.txt
printf '*.log\n!keep.log\nbuild/\n' > .gitignore
printf '*.tmp\n' > sub/.ignore
printf '\177ELF\0\0\0 %s\n' "$iban" > prog
mkfifo fifo
listed() { "$tool" scan --codes 102 "$@" . | cut -d: -f1 | LC_ALL=C sort | tr '\n' ' '; }
check "default selection" "./a.txt ./big.txt ./keep.log ./keep/k.txt ./sub/b.txt " "$(listed)"
check "--hidden" "./.dot.txt ./.hid/h.txt ./a.txt ./big.txt ./keep.log ./keep/k.txt ./sub/b.txt " \
  "$(listed --hidden)"
check "--no-ignore" "./a.log ./a.txt ./big.txt ./keep.log ./keep/k.txt ./sub/b.txt ./sub/build/x.txt ./sub/c.tmp " \
  "$(listed --no-ignore)"
# A glob names files whatever the other rules say (a hidden file too), as
# ripgrep's overrides do; a hidden directory stays unread.
check "--glob" "./.dot.txt ./a.txt ./keep/k.txt ./sub/b.txt " "$(listed --glob '*.txt' --glob '!big*')"
check "--glob over the ignore files" "./a.log " "$(listed --glob 'a.log')"
check "--max-filesize" "./a.txt ./keep.log ./keep/k.txt ./sub/b.txt " "$(listed --max-filesize 1K)"
check "--binary" "./a.txt ./big.txt ./keep.log ./keep/k.txt ./prog ./sub/b.txt " "$(listed --binary)"
check "named files are read whatever the rules" "a.log" \
  "$("$tool" scan --codes 102 a.log | cut -d: -f1)"
# The ignore files are hidden files themselves; .git/ counts as ignored.
check "--summary counts the skipped" "$(printf '%s\n' "summary: 102 IBAN 5" \
  "summary: skipped 4 hidden" "summary: skipped 4 ignored" "summary: skipped 1 binary" \
  "summary: skipped 1 special")" "$("$tool" scan --codes 102 --summary . | grep summary)"

# The ignore files above a walked directory count up to its repository's top,
# and not at all outside a repository.
for top in repo loose; do
  mkdir -p "$tmp/$top/sub/deeper"
  printf '*.log\n' > "$tmp/$top/.gitignore"
  printf '/deeper/x.txt\n' > "$tmp/$top/sub/.ignore"
  for f in a.log b.txt deeper/x.txt deeper/y.txt; do printf '%s\n' "$iban" > "$tmp/$top/sub/$f"; done
done
mkdir "$tmp/repo/.git"
check "ignore files above, in a repository" "b.txt deeper/y.txt " \
  "$(cd "$tmp/repo/sub/deeper/.." && "$tool" scan --codes 102 . | cut -d: -f1 | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')"
check "ignore files above, outside a repository" "a.log b.txt deeper/y.txt " \
  "$(cd "$tmp/loose/sub" && "$tool" scan --codes 102 . | cut -d: -f1 | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')"
check "ignore files above: --no-ignore" 4 "$("$tool" scan --codes 102 --no-ignore "$tmp/repo/sub" | wc -l)"

# Git's own excludes, below every ignore file of the repository: its
# .git/info/exclude (through a worktree's .git file too), over the global
# excludes file that core.excludesFile names, else git's default one.
mkdir -p "$tmp/x/repo/.git/info" "$tmp/x/repo/sub" "$tmp/x/tree/sub" "$tmp/x/main/.git/info" \
  "$tmp/x/main/.git/worktrees/tree" "$tmp/home/.config/git"
for f in a.txt b.priv c.glob d.mine sub/e.priv sub/keep.priv; do
  printf '%s\n' "$iban" > "$tmp/x/repo/$f"
  printf '%s\n' "$iban" > "$tmp/x/tree/$f"
done
printf '*.priv\n' > "$tmp/x/repo/.git/info/exclude"
printf '*.priv\n' > "$tmp/x/main/.git/info/exclude"
printf 'gitdir: ../main/.git/worktrees/tree\n' > "$tmp/x/tree/.git"
printf '../..\n' > "$tmp/x/main/.git/worktrees/tree/commondir"
printf '!keep.priv\n' > "$tmp/x/repo/sub/.gitignore"
cp "$tmp/x/repo/sub/.gitignore" "$tmp/x/tree/sub/.gitignore"
printf '*.glob\n' > "$tmp/home/.config/git/ignore"
chosen() { "$tool" scan --codes 102 "$@" | cut -d: -f1 | LC_ALL=C sort | tr '\n' ' '; }
check "info/exclude and the default global file" "a.txt d.mine sub/keep.priv " \
  "$(cd "$tmp/x/repo" && chosen . | sed 's|\./||g')"
check "a worktree's exclude file" "a.txt d.mine sub/keep.priv " \
  "$(cd "$tmp/x/tree" && chosen . | sed 's|\./||g')"
check "excludes when walked from below the top" "keep.priv " "$(cd "$tmp/x/repo/sub" && chosen . | sed 's|\./||g')"
printf '[user]\n\tname = x\n[core]\n\texcludesFile = "~/my excludes" ; why\n' > "$tmp/home/.gitconfig"
printf '*.mine\n' > "$tmp/home/my excludes"
check "core.excludesFile in place of the default" "a.txt c.glob sub/keep.priv " \
  "$(cd "$tmp/x/repo" && chosen . | sed 's|\./||g')"
mkdir -p "$tmp/xdg/git"
printf '[core]\n  excludesfile = %s\n' "$tmp/xdg/ignore" > "$tmp/xdg/git/config"
printf 'a.txt\n' > "$tmp/xdg/ignore"
rm "$tmp/home/.gitconfig"
check "core.excludesFile in XDG_CONFIG_HOME" "c.glob d.mine sub/keep.priv " \
  "$(cd "$tmp/x/repo" && XDG_CONFIG_HOME="$tmp/xdg" chosen . | sed 's|\./||g')"
check "excludes: --no-ignore" 6 "$(XDG_CONFIG_HOME="$tmp/xdg" "$tool" scan --codes 102 --no-ignore "$tmp/x/repo" | wc -l)"

# A named pipe waits for its writer; one inside a directory is skipped above.
(sleep 1; printf '%s\n' "$iban" > fifo) &
check "a fifo's late writer" "fifo:1:1: 102 IBAN medium $iban" "$(scan fifo)"
wait
# Files that tell no size, and one that refuses to be mapped.
"$tool" scan --codes 102 /proc/self/status > /dev/null
check "a /proc file: read" 0 "$?"
for f in /sys/devices/system/cpu/online /sys/kernel/mm/transparent_hugepage/enabled; do
  [ -r "$f" ] || continue
  "$tool" scan --codes 102 "$f" > /dev/null
  check "a sysfs file: read ($f)" 0 "$?"
done

# Bad input: a message naming the member, the rest read, exit 2, nothing written.
mkdir -p "$tmp/b/run" && cd "$tmp/b" || exit 1
printf '%s\n' "$iban" > plain.txt
printf 'secret %s\n' "$iban" > s.txt
zip -q -P pw enc.zip s.txt && zip -q enc.zip plain.txt
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "%d GB82WEST12345698765432\n", i }' > long.txt
tar czf whole.tgz long.txt plain.txt
head -c $(($(wc -c < whole.tgz) / 2)) whole.tgz > cut.tgz
cp z.zip corrupt.zip 2> /dev/null || cp "$tmp/f/z.zip" corrupt.zip
printf 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' | dd of=corrupt.zip bs=1 seek=40 conv=notrunc 2> /dev/null
python3 - "$iban" <<'EOF'
import sys, zipfile, struct
iban = sys.argv[1]
with zipfile.ZipFile("climb.zip", "w") as z:
    z.writestr("../../escape.txt", iban + "\n")
    z.writestr("/abs/path.txt", iban + "\n")
# A stored member whose headers claim 4 bytes, though it holds more.
with zipfile.ZipFile("liar.zip", "w", zipfile.ZIP_STORED) as z:
    z.writestr("m.txt", "x" * 100 + iban + "\n")
data = bytearray(open("liar.zip", "rb").read())
struct.pack_into("<I", data, 22, 4)  # the local header's sizes
struct.pack_into("<I", data, 18, 4)
cd = data.find(b"PK\x01\x02")
struct.pack_into("<I", data, cd + 20, 4)
struct.pack_into("<I", data, cd + 24, 4)
open("liar.zip", "wb").write(bytes(data))
# A member whose deflated bytes are damaged, then a sound one.
with zipfile.ZipFile("two.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("bad.txt", "x" * 1000 + "\n")
    z.writestr("good.txt", iban + "\n")
data = bytearray(open("two.zip", "rb").read())
data[40] ^= 0xFF
data[45] ^= 0xFF
open("two.zip", "wb").write(bytes(data))
with zipfile.ZipFile("many.zip", "w") as z:
    for i in range(50):
        z.writestr("m%02d.txt" % i, iban + "\n")
EOF
printf 'A\000B\000C' | { printf '\377\376'; cat; } > odd16.txt
printf '%s' "$iban" | iconv -f UTF-8 -t UTF-16LE | { printf '\377\376'; cat; printf 'x'; } > oddiban.txt
cd run || exit 1
bad() {  # description, expected message (grep), arguments...
  description=$1; message=$2; shift 2
  out=$("$tool" scan --codes 102 --reveal "$@" 2> ../err)
  rc=$?
  check "$description: exit 2" 2 "$rc"
  grep -q -- "$message" ../err || { echo "FAIL $description: no message '$message'"; cat ../err; fail=1; }
}
bad "encrypted zip member" "enc.zip//s.txt: encrypted; not read" ../enc.zip
check "encrypted zip: the open member read" "../enc.zip//plain.txt:1:1: 102 IBAN medium $iban" "$out"
bad "truncated tar.gz" "cut.tgz.*damaged" ../cut.tgz ../plain.txt
check "truncated: the rest read" "../plain.txt:1:1: 102 IBAN medium $iban" "$(printf '%s\n' "$out" | tail -1)"
bad "corrupt zip" "corrupt.zip" ../corrupt.zip
bad "a damaged member" "two.zip//bad.txt: damaged" ../two.zip
check "a damaged member: the next one read" "../two.zip//good.txt:1:1: 102 IBAN medium $iban" "$out"
check "a damaged member: one message" 1 "$(wc -l < ../err)"
out=$("$tool" scan --codes 102 ../climb.zip)
check "climbing names: read, named as they are" \
  "$(printf '%s\n' "../climb.zip//../../escape.txt:1:1: 102 IBAN medium ******************5432" \
    "../climb.zip//abs/path.txt:1:1: 102 IBAN medium ******************5432")" "$out"
bad "a member that claims another size" "liar.zip//m.txt: damaged" ../liar.zip
check "a damaged member: one message" 1 "$(wc -l < ../err)"
bad "more members than --max-entries" "many.zip: more than 10 members" --max-entries 10 ../many.zip
check "--max-entries: those before read" 10 "$(printf '%s\n' "$out" | wc -l)"
bad "a member beyond --max-member-bytes" "whole.tgz//long.txt: expands to more than 1024 bytes" \
  --max-member-bytes 1K ../whole.tgz
bad "UTF-16 with an odd byte" "odd last byte" ../odd16.txt
bad "UTF-16 with an odd byte: the text still read" "odd last byte" ../oddiban.txt
check "UTF-16 with an odd byte: its finding" "../oddiban.txt:1:1: 102 IBAN medium $iban" "$out"

# Bombs: a gigabyte of text in a 1 MB gzip, zips nested 30 deep.
head -c 1073741824 /dev/zero | tr '\0' a | gzip -1 > ../bomb.gz
printf '%s\n' "$iban" > ../n0
f=n0
for i in $(seq 1 30); do (cd .. && zip -q "n$i.zip" "$f"); f=n$i.zip; done
bad "a gzip bomb" "bomb.gz: expands to more than 200 times its size" ../bomb.gz
"$max_rss" ../rss "$tool" scan --codes 102 --max-ratio 0 ../bomb.gz
check "a gzip bomb without a ratio: read whole" 0 "$?"
[ "$check_memory" = 0 ] || [ "$(cat ../rss)" -lt 65536 ] ||
  { echo "FAIL a gzip bomb read in $(cat ../rss) KB"; fail=1; }
bad "zips nested 30 deep" "n23.zip//n22.zip: nested more than 8 deep" ../n30.zip
check "nested 30 deep: found with --max-nesting 31" 1 \
  "$("$tool" scan --codes 102 --max-nesting 31 ../n30.zip | grep -c '//n0:1:1:')"
check "nothing written in the working directory" "" "$(ls -A)"
check "nothing written beside the inputs" "" "$(cd .. && ls -A | grep -v -e '\.zip$' -e '\.tgz$' \
  -e '\.txt$' -e '^run$' -e '^err$' -e '^rss$' -e '^bomb.gz$' -e '^n0$')"

exit $fail
