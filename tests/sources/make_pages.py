# A PDF of a thousand pages, "Page N" on each, as reportlab writes it: too
# large to keep, so the tests make it. Usage: python3 make_pages.py OUT.pdf
import sys

from reportlab.pdfgen import canvas

pages = canvas.Canvas(sys.argv[1], pageCompression=1)
for number in range(1, 1001):
    pages.drawString(72, 720, "Page %d" % number)
    pages.showPage()
pages.save()
