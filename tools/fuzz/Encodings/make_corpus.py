#!/usr/bin/env python3
"""Writes the encodings' seed corpus: one steering byte (modulo 13 the
encoding the bytes are in: UTF-16, UTF-8, WinAnsi, Mac Roman, ASCII, PDFDoc,
Standard, Mac Expert, code pages 1252, 932, 437, 850, 10000), then the bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

text = "caf\u00e9 \u00fc\u00df \u20ac"
seeds = {
    "utf16": (0, text.encode("utf-16-le") + "\U0001f600\u4e2d".encode("utf-16-le")),
    "utf16-lone-surrogate": (0, b"\x00\xd8a\x00"),
    "utf16-odd": (0, "ab".encode("utf-16-le") + b"c"),
    "utf8": (1, (text + "\U0001f600").encode("utf-8")),
    "utf8-bad": (1, b"\xc3\x28\xe2\x82\xf0\x9f\x98\xc0\xaf\xed\xa0\x80"),
    "winansi": (2, bytes(range(256))),
    "macroman": (3, bytes(range(256))),
    "ascii": (4, bytes(range(256))),
    "pdfdoc": (5, bytes(range(256))),
    "standard": (6, bytes(range(256))),
    "macexpert": (7, bytes(range(256))),
    "cp1252": (8, bytes(range(256))),
    "cp932": (9, ("\u30bd\u8868\u80fd\u5341 \uff71" + text.replace("\u20ac", "")).encode("cp932", "replace") + b"\x81\x81\xed\x40\xfa\x5c\x82"),
    "cp437": (10, bytes(range(256))),
    "cp850": (11, bytes(range(256))),
    "cp10000": (12, bytes(range(256))),
}
for name, (index, data) in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([index]) + data)
