#!/usr/bin/python3
"""Prints what python3-pefile reads from a PE image, one fact a line:
  magic <optional header magic, hex>
  fixed <file version MS> <file version LS>      (decimal)
  product <product version MS> <product version LS>
  translation <language> <code page>            (decimal, in the file's order)
  string <table key> <FileVersion text>          (tables with a FileVersion)
  noversion                                      (no version resource)
"""
import sys

import pefile


def main(path):
    pe = pefile.PE(path)
    print("magic %x" % pe.OPTIONAL_HEADER.Magic)
    if not hasattr(pe, "VS_FIXEDFILEINFO") and not hasattr(pe, "FileInfo"):
        print("noversion")
        return
    for fixed in getattr(pe, "VS_FIXEDFILEINFO", []):
        print("fixed %d %d" % (fixed.FileVersionMS, fixed.FileVersionLS))
        print("product %d %d" % (fixed.ProductVersionMS, fixed.ProductVersionLS))
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            if entry.Key == b"VarFileInfo":
                for var in entry.Var:
                    words = var.entry.get(b"Translation", "").split()
                    for i in range(0, len(words) - 1, 2):
                        print("translation %d %d" % (int(words[i], 16), int(words[i + 1], 16)))
            if entry.Key == b"StringFileInfo":
                for table in entry.StringTable:
                    text = table.entries.get(b"FileVersion")
                    if text is not None:
                        print("string %s %s" % (table.LangID.decode(), text.decode("utf-8")))


if __name__ == "__main__":
    main(sys.argv[1])
