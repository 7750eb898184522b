#!/usr/bin/env python3
"""Writes the file-table drag reader's seed corpus: one steering byte (bit 0:
the bytes are a "text/uri-list" instead of the file table), then the drag
data's bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def table(*texts, end=True):
    text = "\ufeff#BEGINTABLE\r\n"
    for t in texts:
        text += '"' + t.replace("\\", "\\\\").replace('"', '\\"') + '"\r\n'
    if end:
        text += "#ENDTABLE\r\n"
    return text


le = lambda text: text.encode("utf-16-le")
seeds = {
    "table": b"\x00" + le(table("C:/Docs/a.pdf", 'C:/Say "hi"\\x', "Z:/etc/hosts")),
    "decomposed": b"\x00" + le(table("C:/Cafe\u0301.pdf", "C:/Caf\u00e9.pdf")),
    "big-endian": b"\x00" + table("C:/a", "//server/share/b").encode("utf-16-be"),
    "repeats": b"\x00" + le(table("C:/a", "C:/a", "C:/b")),
    "tab-escape": b"\x00" + le('\ufeff#BEGINTABLE\r\n"C:/a\\tb\\nc"\r\n#ENDTABLE\r\n'),
    "open-quote": b"\x00" + le(table("C:/a", end=False) + '"C:/b'),
    "zero-inside": b"\x00" + le(table("C:/a", end=False)) + b"\x00\x00" + le('"C:/b"\r\n'),
    "odd": b"\x00" + le(table("C:/a")) + b"x",
    "no-begin": b"\x00" + le('\ufeff"C:/a"\r\n#ENDTABLE\r\n'),
    "surrogates": b"\x00" + le("\ufeff#BEGINTABLE\r\n\"C:/") + b"\x00\xd8\x41\x00\x00\xdc" + le('"\r\n'),
    "uri-list": b"\x01file:///etc/hosts\r\nfile:///tmp/caf%C3%A9.pdf\r\nhttps://example.com/x\r\n# comment\r\n",
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
