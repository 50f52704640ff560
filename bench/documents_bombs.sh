#!/bin/sh
# The time and peak memory of the document extractors on the bombs, with the
# default limits: a docx of a gigabyte of paragraphs and one of a gigabyte
# of zeros (each a few megabytes), a zip of 70,000 members, billion laughs,
# one entity referenced 20,000 times, 200,000 nested divs, an HTML table of
# 900,000 rows, a PDF of 100,000 pages, 20,000 nested multiparts and an mbox
# of 2,000 messages.
# Usage: sh bench/documents_bombs.sh BUILD_DIR (a Release tree)
set -eu
tool=$1/bench/dlpvalidate_documents_extract
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 - "$tmp" <<'END'
import base64, sys, zipfile
out = sys.argv[1]
paragraphs = b'<w:p><w:r><w:t>ES91 2100 0418 4502 0005 1332</w:t></w:r></w:p>' * 1000
with zipfile.ZipFile(out + '/paragraphs.docx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('[Content_Types].xml', '<Types/>')
    with z.open('word/document.xml', 'w', force_zip64=True) as f:
        f.write(b'<w:document xmlns:w="w"><w:body>')
        for _ in range((1 << 30) // len(paragraphs)):
            f.write(paragraphs)
        f.write(b'</w:body></w:document>')
with zipfile.ZipFile(out + '/zeros.docx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('[Content_Types].xml', '<Types/>')
    with z.open('word/document.xml', 'w', force_zip64=True) as f:
        for _ in range(1024):
            f.write(bytes(1 << 20))
with zipfile.ZipFile(out + '/members.docx', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('[Content_Types].xml', '<Types/>')
    for i in range(70000):
        z.writestr('word/header%d.xml' % i, '<x/>')
laughs = '<?xml version="1.0"?><!DOCTYPE l [<!ENTITY l0 "lol">'
for level in range(1, 10):
    laughs += '<!ENTITY l%d "%s">' % (level, ('&l%d;' % (level - 1)) * 10)
open(out + '/laughs.xml', 'w').write(laughs + ']><l>&l9;</l>')
open(out + '/quadratic.xml', 'w').write(
    '<!DOCTYPE d [<!ENTITY e "%s">]><d>%s</d>' % ('x' * 100000, '&e;' * 20000))
open(out + '/nested.html', 'w').write('<div>' * 200000 + 'ES91' + '</div>' * 200000)
open(out + '/table.html', 'w').write(
    '<html><body><table>' +
    '<tr><td>Ana</td><td>ES91 2100 0418 4502 0005 1332</td></tr>\n' * 900000 +
    '</table></body></html>')
content = 'BT /F1 12 Tf 72 720 Td (ES91 2100 0418) Tj ET'
objects = ['<< /Type /Catalog /Pages 2 0 R >>', '',
           '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
           '<< /Length %d >>\nstream\n%s\nendstream' % (len(content), content)]
pages = 100000
objects += ['<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R '
            '/Resources << /Font << /F1 3 0 R >> >> >>'] * pages
objects[1] = '<< /Type /Pages /Kids [%s] /Count %d >>' % (
    ' '.join('%d 0 R' % (5 + i) for i in range(pages)), pages)
pdf, offsets = '%PDF-1.4\n', []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += '%d 0 obj\n%s\nendobj\n' % (number, body)
xref = len(pdf)
pdf += 'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
pdf += ''.join('%010d 00000 n \n' % offset for offset in offsets)
pdf += 'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
open(out + '/pages.pdf', 'w').write(pdf)
message = 'From: a@example.com\nMIME-Version: 1.0\n'
for i in range(20000):
    message += 'Content-Type: multipart/mixed; boundary="b%d"\n\n--b%d\n' % (i, i)
open(out + '/nested.eml', 'w').write(message + 'Content-Type: text/plain\n\nES91\n')
with open(out + '/messages.mbox', 'w') as f:
    attachment = base64.encodebytes(b'x' * 3000).decode()
    for i in range(2000):
        f.write('From a@example.com Sat Jan  1 00:00:00 2000\nFrom: a@example.com\n'
                'Subject: %d\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n'
                '--b\nContent-Type: text/plain\n\nES91 2100 0418 4502 0005 1332\n--b\n'
                'Content-Type: application/octet-stream\nContent-Disposition: attachment; '
                'filename=a.bin\nContent-Transfer-Encoding: base64\n\n%s\n--b--\n\n' % (i, attachment))
END
printf '| input | size | outcome | seconds | peak RSS (MB) |\n|---|---|---|---|---|\n'
for case in "office paragraphs.docx" "office zeros.docx" "office members.docx" "xml laughs.xml" \
            "xml quadratic.xml" "html nested.html" "html table.html" "pdf pages.pdf" "email nested.eml" \
            "email messages.mbox"; do
  set -- $case
  size=$(wc -c < "$tmp/$2")
  /usr/bin/time -f '%e %M' -o "$tmp/time" "$tool" "$1" "$tmp/$2" > "$tmp/out"
  read -r seconds kilobytes < "$tmp/time"
  printf '| %s | %s | %s | %s | %s |\n' "$2" "$size" "$(cat "$tmp/out")" "$seconds" \
    "$((kilobytes / 1024))"
done
