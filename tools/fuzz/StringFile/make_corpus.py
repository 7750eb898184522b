#!/usr/bin/env python3
"""Writes the string-file parser's seed corpus: one steering byte (bit 0: a
define is set), then the file's bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

grammar = (
    "words before StringTable German WinAnsiEncoding\r\n"
    "\tString\tNext,\t\"one\"\r\n"
    "\tString\t500,\t\"first \"\r\n\t\t\"joined\\t\\n\\\"\"\r\n"
    "// a comment\r\n/* several\r\nwords */String Next, \"after\"\r\n"
    "#ifdef WIN\r\nString 1, \"win\"\r\n#endif\r\n"
    "#ifdef DEFINED\r\n#ifndef WIN\r\nString 2, \"no\"\r\n#endif\r\n#endif\r\n"
    "EndStringTable\r\nStringTable \"Neutral\" Bogus\xef\xbb\xbf\r\nString 3, \"n\"\r\n"
).encode("latin-1")
utf16 = "\ufeffStringTable jaJA UnicodeEncoding\r\n\tString\t1,\t\"\u65e5\u672c\"\r\n".encode("utf-16-le")
utf8 = "\ufeffStringTable French UTF8Encoding\r\n\tString\t1,\t\"caf\u00e9\"\r\n".encode("utf-8")
switch = b"StringTable German UnicodeEncoding" + "\ufeff\r\nString 1, \"x\"".encode("utf-16-le")
seeds = {
    "grammar": b"\x01" + grammar,
    "utf16": b"\x00" + utf16,
    "utf8": b"\x00" + utf8,
    "switch": b"\x00" + switch,
    "open-comment": b"\x00StringTable German WinAnsiEncoding\r\nString 1, \"a\"\r\n/* never closed",
    "open-quote": b"\x00StringTable German WinAnsiEncoding\r\nString 1, \"a\r\n",
    "open-ifdef": b"\x00StringTable German WinAnsiEncoding\r\n#ifdef NOT\r\nString 1, \"a\"\r\n",
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
