#!/usr/bin/python3
"""Writes tests/fixtures/kisi.xls: a person list in the layout "Malik Oku (Excel)"
reads (heading row, then one person per row in the columns of KISI), with the
cases a real sheet has: an identity number typed as a number, Turkish letters,
dates as date cells, an empty cell, a text identity number.

Needs the Debian package python3-xlwt; the written file is committed, so the
tests do not need it.  Usage: tools/make_kisi_xls.py [output]
"""
import datetime
import sys

import xlwt

COLUMNS = ["TC_KIMLIK_NO", "AD", "SOYAD", "BABAAD", "CINSIYET", "UYRUK", "NUF_KAY_YER",
           "CILT", "SAYFA", "DOGUM_TRH", "TEL", "ADRES", "OLM_TRH"]

ROWS = [
    [12345678901, "Çiğdem", "Şahin", "İbrahim", "KADIN", "TC", "Ödemiş", 12, 34,
     datetime.date(1955, 8, 7), "02325551234", "Gölcük Mah. Üzüm Sk. 3", datetime.date(2003, 2, 1)],
    ["23456789012", "Ömer", "Işık", "Ğani", "ERKEK", "TC", "Tire", "5", "6",
     "1960", None, None, None],
    [34567890123, "Cem", "Yılmaz", "Ali", "ERKEK", "TC", "Bayındır", 1, 2,
     datetime.date(1971, 12, 31), 5551112233, "Merkez", None],
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/kisi.xls"
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Kisiler")
    date_style = xlwt.easyxf(num_format_str="DD/MM/YYYY")
    number_style = xlwt.easyxf(num_format_str="0")
    bold = xlwt.easyxf("font: bold on")
    for c, name in enumerate(COLUMNS):
        sheet.write(0, c, name, bold)
    for r, row in enumerate(ROWS, start=1):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, datetime.date):
                sheet.write(r, c, value, date_style)
            elif isinstance(value, int):
                sheet.write(r, c, value, number_style)
            else:
                sheet.write(r, c, value)
    book.save(out)


if __name__ == "__main__":
    main()
