#!/usr/bin/env python3
"""Writes the tokenizer and text streams' seed corpus: one steering byte
(modulo 8 the encoding: none, UTF-16, UTF-8, WinAnsi, Mac Roman, ASCII, code
page 1252, Shift-JIS; divided by 8, bit 0: line ends are white space, bit 1:
lines instead of words), then the bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

NONE, UTF16, UTF8, WINANSI, MACROMAN, ASCII, CP1252, SJIS = range(8)
text = ('StringTable German WinAnsiEncoding\r\n\tString 12, "a\\tb\\"c\\\\d\\ne\\q" 3.25 -17 1e5\r\n'
        'word "open\r\nline\n\rlast')
sjis = '"\u30bd\u8868\\\\\u80fd\u5341" \u5341 "\u30bd"'
seeds = {
    "utf16-mark": bytes([NONE]) + b"\xff\xfe" + text.encode("utf-16-le"),
    "utf8-mark-lines": bytes([NONE | 16]) + b"\xef\xbb\xbf" + text.encode("utf-8"),
    "utf16": bytes([UTF16 | 8]) + text.encode("utf-16-le"),
    "winansi": bytes([WINANSI]) + text.encode("cp1252"),
    "macroman": bytes([MACROMAN | 24]) + text.encode("mac_roman"),
    "ascii": bytes([ASCII]) + text.encode("ascii"),
    "sjis": bytes([SJIS]) + sjis.encode("cp932"),
    "sjis-lines": bytes([SJIS | 16]) + (sjis + "\r\n" + sjis).encode("cp932"),
    "numbers": bytes([CP1252]) + b"0 -0 2147483648 9223372036854775808 1.5e400 .5 -.e 12abc",
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
