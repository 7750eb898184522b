#!/usr/bin/env python3
"""Writes the seed corpus of the unknown and local readings: raw name bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
seeds = {
    "ascii": b"folder/file.txt",
    "utf8": "Grüße/日本語.pdf".encode("utf-8"),
    "utf8-mark": b"\xef\xbb\xbfname",
    "utf16le": b"\xff\xfeA\x00\xe9\x00",
    "utf16be-odd": b"\xfe\xff\x00A\x00",
    "mac-roman": b"r\x8esum\x8e.txt",
    "cp1252": b"caf\xe9 \x80 \x9c",
    "truncated-utf8": b"abc\xc3",
    "overlong": b"\xc0\x80\xe0\x80\x80",
    "surrogate": b"\xed\xa0\x80",
    "nul-inside": b"ab\x00\x8e\x8e",
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
