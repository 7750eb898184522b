#!/usr/bin/env python3
"""Writes the command lines' seed corpus: each input is the line in UTF-16
(little-endian); a zero unit ends it."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

lines = {
    "plain": 'prog.exe a b c',
    "quoted-program": '"C:\\Program Files\\x.exe" -o "out file.pdf"',
    "backslashes": 'p a\\\\\\"b c\\\\"d e"\\\\ f\\',
    "doubled-quotes": 'p "a""b" """" "x"y',
    "leading-blank": ' \tp q',
    "empty": '',
    "escapes": 'p "\\"quoted\\"" a\\tb c\\\\nd \'\\\'\'',
    "unicode": 'p \u00e9t\u00e9 \u65e5\u672c "\U0001f600 x"',
    "tabs": 'p\ta\t\t"b\tc"\t',
}
for name, text in lines.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(text.encode("utf-16-le"))
