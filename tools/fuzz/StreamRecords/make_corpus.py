#!/usr/bin/env python3
"""Writes the stream-record walk's seed corpus: a steering pair of bytes (how
much of the answer the shorter walk sees), then records as the native stream
query lays them out (next offset, name length, two 8-byte sizes, the UTF-16LE
name, padded to 8 bytes), whole, cut short and lying."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def record(name, last, next_offset=None, name_length=None):
    units = name.encode("utf-16-le")
    size = (24 + len(units) + 7) // 8 * 8
    nxt = 0 if last else (size if next_offset is None else next_offset)
    length = len(units) if name_length is None else name_length
    body = struct.pack("<IIqq", nxt, length, 100, 4096) + units
    return body + bytes(size - len(body))


def cut(n):
    return struct.pack(">H", n)


three = record("::$DATA", False) + record(":Zone.Identifier:$DATA", False) + record(":rsrc:$DATA", True)
seeds = {
    "one": cut(100) + record("::$DATA", True),
    "three": cut(60) + three,
    "cut": cut(30) + three[:70],
    "odd-name": cut(0) + record("::$DATA", False, name_length=13) + record(":a:$DATA", True),
    "self-loop": cut(500) + record("::$DATA", False, next_offset=8) + record(":a:$DATA", True),
    "far-next": cut(48) + record("::$DATA", False, next_offset=4096),
    "empty": cut(0),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
