#!/usr/bin/env python3
"""Writes the variable substitution's seed corpus: one steering byte (bit 0:
the text is UTF-8, else UTF-16; bit 1: file-name-friendly values; the rest
modulo 5 the category: none, text, path, all, an unknown one), the current
time as day, month, year and minutes of the day (two bytes each, big-endian,
offsets from -2, -2, 0 and -100), then the text."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def now(day, month, year, minutes):
    return struct.pack(">4H", day + 2, month + 2, year, minutes + 100)


seeds = {
    "all-tokens": (3, "%Date%_%Time%_%UserName%_%UserCompany%_%UniqueID%_%CurrentDocumentName%.pdf"),
    "paths": (3, "%Desktop%\\x %MyDocuments%y %ProgramFiles%\\%Temp%%SystemDisk%\\z"),
    "escapes": (1, "100%% done %% %Own%"),
    "unterminated": (3, "a %Date"),
    "unknown": (3, "%Nothing%"),
    "text-only": (1, "%Desktop% %Date%"),
    "path-only": (2, "%Desktop%\\%Date%"),
    "none": (0, "%Date%"),
    "empty": (3, ""),
}
for i, (name, (category, text)) in enumerate(seeds.items()):
    for utf8 in (0, 1):
        steer = category << 2 | (i & 1) << 1 | utf8
        data = text.encode("utf-8") if utf8 else text.encode("utf-16-le")
        with open(os.path.join(corpus, "%s-%d" % (name, utf8)), "wb") as f:
            f.write(bytes([steer]) + now(5 + i, 3, 2015, 90 * i) + data)
    with open(os.path.join(corpus, "odd-date-%s" % name), "wb") as f:
        f.write(bytes([category << 2 | 3]) + now(-1 + i * 4, 13 - i, 9999 - i, 1500 - i) + text.encode("utf-8"))
