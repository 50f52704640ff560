#!/bin/sh
# Makes the small documents under files/ that documents_test.cpp reads, with the
# tools people make them with: pandoc, python-docx, openpyxl, reportlab,
# Python's email package and zip (scripts/install-deps installs them).
# Usage: sh tests/sources/make_documents.sh (run again after a change here).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/files
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
iban="ES91 2100 0418 4502 0005 1332"
# The Debian packages are the system interpreter's.
python=/usr/bin/python3

# A letter in markdown, with the IBAN in a paragraph and in a table.
cat > "$tmp/letter.md" <<END
# Payment details

Please transfer the amount to the account
$iban before Friday.

| Holder | Account |
|--------|---------|
| Ana    | $iban |
END
for format in docx odt pptx html; do
  pandoc --standalone --metadata title=Letter -o "$out/letter.$format" "$tmp/letter.md"
done

"$python" - "$out" "$iban" <<'END'
import sys
from docx import Document
out, iban = sys.argv[1], sys.argv[2]

# The IBAN split across two runs of one paragraph, as an editor leaves it
# after a change in the middle; a header, a footer and a table cell.
document = Document()
document.sections[0].header.paragraphs[0].text = "Header note " + iban
document.sections[0].footer.paragraphs[0].text = "Footer 2100"
paragraph = document.add_paragraph("Account: ")
paragraph.add_run(iban[:9]).bold = True
paragraph.add_run(iban[9:])
document.add_paragraph("Second paragraph")
table = document.add_table(rows=1, cols=2)
table.rows[0].cells[0].text = "0418"
table.rows[0].cells[1].text = "4502"
document.save(out + "/runs.docx")

# A workbook whose strings are shared; a number and an inline formula.
from openpyxl import Workbook
workbook = Workbook()
first = workbook.active
first.title = "Summary"
first["A1"] = "Total"
first["B1"] = 1234.5
second = workbook.create_sheet("Accounts")
second["A1"] = "Holder"
second["B1"] = "Account"
second["A3"] = "Ana"
second["B3"] = iban
second["C3"] = 987654321
second["D3"] = "Ana"
workbook.save(out + "/accounts.xlsx")

# A compressed PDF with the IBAN on its second page; one that needs a
# password (the thousand pages are make_pages.py's, at test time).
from reportlab.pdfgen import canvas
from reportlab.lib import pdfencrypt
pdf = canvas.Canvas(out + "/statement.pdf", pageCompression=1)
pdf.drawString(72, 720, "Statement, page one")
pdf.showPage()
pdf.drawString(72, 720, "Account " + iban)
pdf.showPage()
pdf.save()
locked = canvas.Canvas(out + "/locked.pdf",
                       encrypt=pdfencrypt.StandardEncryption("secret", canModify=0))
locked.drawString(72, 720, "Account " + iban)
locked.showPage()
locked.save()

# A message with an encoded subject, a quoted-printable body in
# ISO-8859-1, an HTML alternative and a base64 attachment; an mbox of two.
import mailbox
from email.message import EmailMessage
from email.policy import SMTP
message = EmailMessage(policy=SMTP)
message["From"] = "Jos\u00e9 Mu\u00f1oz <jose@example.com>"
message["To"] = "ana@example.com"
message["Subject"] = "Cuenta de N\u00fa\u00f1ez " + iban[:4]
message.set_content("Se\u00f1ora: la cuenta es\n" + iban + "\nGracias.", charset="iso-8859-1",
                    cte="quoted-printable")
message.add_alternative("<p>La cuenta es <b>" + iban[:9] + "</b>" + iban[9:] + "</p>",
                        subtype="html")
message.add_attachment(("Holder;Account\nAna;" + iban + "\n").encode(), maintype="text",
                       subtype="csv", filename="accounts.csv")
with open(out + "/message.eml", "wb") as f:
    f.write(message.as_bytes())
box = mailbox.mbox(out + "/two.mbox")
box.clear()
for number in (1, 2):
    letter = EmailMessage()
    letter["From"] = "a@example.com"
    letter["Subject"] = "Letter %d" % number
    letter.set_content("Body of letter %d\n" % number)
    box.add(letter)
box.flush()
box.close()
END

# The letter with its members encrypted, as zip -P writes them.
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && unzip -q "$out/letter.docx" && rm -f "$out/encrypted.docx" &&
   zip -q -r -P secret "$out/encrypted.docx" .)

# A member that claims to expand to 40 bytes and holds a megabyte: the
# sizes in its local header and in the central directory are rewritten.
"$python" - "$out/size-lie.docx" <<'END'
import struct, sys, zipfile
path = sys.argv[1]
body = b'<w:document xmlns:w="w"><w:body>' + b'<w:p><w:r><w:t>filler</w:t></w:r></w:p>' * 26000 + b'</w:body></w:document>'
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", "<Types/>")
    z.writestr("word/document.xml", body)
data = bytearray(open(path, "rb").read())
claimed = 40
for signature, offset in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
    start = 0
    while (start := data.find(signature, start)) >= 0:
        name_length = struct.unpack_from("<H", data, start + (26 if signature == b"PK\x03\x04" else 28))[0]
        name_start = start + (30 if signature == b"PK\x03\x04" else 46)
        if data[name_start:name_start + name_length] == b"word/document.xml":
            struct.pack_into("<I", data, start + offset, claimed)
        start += 4
open(path, "wb").write(bytes(data))
END
ls -l "$out"
