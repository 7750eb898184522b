#!/usr/bin/env python3
"""Writes the de-scrambler's seed corpus: one steering byte (modulo 8 the
text's encoding: none read as ASCII, UTF-16, UTF-8, WinAnsi, Mac Roman, ASCII,
code page 1252, Shift-JIS), then the text: scrambled forms are hex digits
followed by ">" ("31>" is "A", "af59>" is "\u00e9")."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

seeds = {
    "empty-mark": b"\x05>",
    "known-a": b"\x0531>",
    "known-e-acute": b"\x05af59>",
    "hex": b"\x05" + b"0123456789abcdef>",
    "upper-hex": b"\x05" + b"0A1B2C3D>",
    "odd-hex": b"\x05" + b"abc>",
    "no-mark": b"\x05" + b"00ff",
    "not-hex": b"\x02" + b"zz>",
    "utf16": b"\x01" + "a1b2>".encode("utf-16-le"),
    "value": b"\x02" + "caf\u00e9 \u4e2d".encode("utf-8"),
    "sjis": b"\x07" + "\u30bd\u8868".encode("cp932"),
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
