#!/usr/bin/env python3
"""Writes the string-file fixtures: one table each in WinAnsi (code page 1252)
without a byte-order mark, UTF-8 with a mark and UTF-16LE with a mark, all with
CR LF line ends. The tests type in what Python's codecs decode from them.
The framework's UTF-8 reads the Basic Multilingual Plane only, so the texts
stay inside it."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "StringFiles")
os.makedirs(here, exist_ok=True)

winansi = (
    "// German texts in WinAnsi, no byte-order mark\r\n"
    "StringTable German WinAnsiEncoding\r\n"
    "\tString\t921032,\t\"Deutsch\"\r\n"
    "\tString\t5000,\t\"Gr\u00f6\u00dfe \u20ac \u2026\"\r\n"
    "\tString\tNext,\t\"\u201eAnf\u00fchrung\u201c \u2013 \u0178\u00e9\"\r\n"
    "\tString\tNext,\t\"Tab\\tund \\\"Zitat\\\"\"\r\n"
    "EndStringTable\r\n"
).encode("cp1252")

utf8 = "\ufeff" + (
    "// French texts in UTF-8 with a byte-order mark\r\n"
    "StringTable French UTF8Encoding\r\n"
    "\tString\t921032,\t\"Fran\u00e7ais\"\r\n"
    "\tString\t5000,\t\"Fen\u00eatre \u2014 \u201cok\u201d \u20ac\"\r\n"
    "\tString\tNext,\t\"\u03a9 \u2264 \u65e5\u672c\"\r\n"
    "\tString\t5010,\t\"\u0152uvre \u2122 fin\"\r\n"
    "EndStringTable\r\n"
)

utf16 = "\ufeff" + (
    "// Japanese texts in UTF-16LE with a byte-order mark\r\n"
    "StringTable jaJA UnicodeEncoding\r\n"
    "\tString\t921032,\t\"Japanese\"\r\n"
    "\tString\t921033,\t\"\u65e5\u672c\u8a9e\"\r\n"
    "\tString\t5000,\t\"\u30d5\u30a1\u30a4\u30eb\"\r\n"
    "\tString\tNext,\t\"\u6f22\u5b57 \uff83\uff7d\uff84\"\r\n"
    "EndStringTable\r\n"
)

with open(os.path.join(here, "German_WinAnsi.lng"), "wb") as f:
    f.write(winansi)
with open(os.path.join(here, "French_UTF8.lng"), "wb") as f:
    f.write(utf8.encode("utf-8"))
with open(os.path.join(here, "Japanese_UTF16.lng"), "wb") as f:
    f.write(utf16.encode("utf-16-le"))
