#!/usr/bin/env python3
"""Writes the message text form's seed corpus: one steering byte (bit 0: the
text is UTF-16, else UTF-8), then the text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

forms = {
    "id-path": "s 40010 1 p 4 C:/a",
    "text": "S 12 plain %1 text 1 i 42",
    "all-kinds": "s 104 4 i -7 s 3 abc p 6 C:/d/e l s 101 1 s 1 x m 12.5",
    "nested": "s 1 1 l " * 20 + "s 2 0",
    "counts-beyond": "S 999 short 9 s 99 x",
    "unicode": "S 3 \u00e9\u4e2d\U0001f600 0",
    "empty": "",
}
for name, text in forms.items():
    with open(os.path.join(corpus, name + "-utf8"), "wb") as f:
        f.write(b"\x00" + text.encode("utf-8"))
    with open(os.path.join(corpus, name + "-utf16"), "wb") as f:
        f.write(b"\x01" + text.encode("utf-16-le"))
