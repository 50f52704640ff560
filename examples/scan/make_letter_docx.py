# Writes letter.docx: the letter of letter.txt as a word processor keeps it,
# the IBAN split across two runs of one paragraph as editing leaves it.
# Usage: /usr/bin/python3 make_letter_docx.py (Debian's python3-docx)
import datetime
import pathlib

import docx

here = pathlib.Path(__file__).parent
document = docx.Document()
for paragraph in (here / "letter.txt").read_text(encoding="utf-8").split("\n\n"):
    text = " ".join(paragraph.split())
    if "ES91 2100" in text:
        before, after = text.split("ES91 2100")
        p = document.add_paragraph(before + "ES91 2100")
        p.add_run(after).bold = False
    else:
        document.add_paragraph(text)
document.core_properties.created = datetime.datetime(2026, 3, 12)
document.save(here / "letter.docx")
