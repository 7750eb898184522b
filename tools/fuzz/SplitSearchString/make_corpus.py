#!/usr/bin/env python3
"""Writes the search-text splitter's seed corpus: texts with phrases in
either quote, both quotes, open quotes, separators and non-ASCII text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

seeds = {
    "phrase": 'red "dark blue" green',
    "separators": "a,b;c",
    "empty": "",
    "both-quotes": "it's \"x\"",
    "open-apostrophe": "'one' two 'three",
    "repeated": 'ab "a"',
    "single-quote-char": 'a "b',
    "empty-phrases": "\"\" x ''",
    "unicode": "caf\u00e9 \"\u00fcber alles\" \u65e5\u672c",
    "blanks": "   ,;  ",
}
for name, text in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(text.encode("utf-8"))
