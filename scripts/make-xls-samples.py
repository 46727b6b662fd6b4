#!/usr/bin/python3
"""Writes the .xls (BIFF8) files of the examples and of the importer's tests with Debian's
python3-xlwt: python3 scripts/make-xls-samples.py (from the repository root). The results are
committed; run it again only to change them."""
import os
import xlwt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write(path, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Table")
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None:
                sheet.write(r, c, value)
    book.add_sheet("Notes").write(0, 0, "a second sheet that is not read")
    book.save(os.path.join(ROOT, path))


# The elastic properties of a steel as a materials laboratory might deliver them.
write("examples/elastic_steel.xls",
      [["Temperature (degC)", "YoungModulus (GPa)", "PoissonRatio", "Expansion (1/K)"],
       [20, 210, 0.3, 1.2e-5], [100, 205, 0.3, 1.25e-5], [200, 197, 0.31, 1.3e-5],
       [300, 188, 0.31, 1.35e-5]])

data = "tests/host_tableimport/data/"
write(data + "header_units.xls",
      [["Time (s)", "Force (kN)", "Count"], [0, 1.5, 1], [0.5, 2.25, 2], [1, -0.125, None]])
write(data + "text_in_data.xls", [["T", "F"], [1, 2], [3, "n/a"]])
write(data + "numbers_as_text.xls", [["1", 2.5], ["3.25", None], [None, 4]])
