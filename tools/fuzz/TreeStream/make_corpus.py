#!/usr/bin/env python3
"""Writes the tree stream reader's seed corpus: nodes in QDataStream's
default layout (big-endian counts, strings as byte count + UTF-16BE)."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def string(text):
    if text is None:
        return b"\xff\xff\xff\xff"
    data = text.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def node(key, value, attributes=(), children=()):
    out = string(key) + string(value) + struct.pack(">i", len(attributes))
    for name, val in attributes:
        out += string(name) + string(val)
    out += struct.pack(">i", len(children))
    for child in children:
        out += child
    return out


def chain(levels):
    out = b""
    for i in range(levels + 1):
        out += string("n") + string(None) + struct.pack(">ii", 0, 1 if i < levels else 0)
    return out


seeds = {
    "leaf": node("k", "v"),
    "null-strings": node(None, None),
    "attributes": node("doc", "", [("b", "2"), ("a", "\u00e9t\u00e9")]),
    "tree": node("doc", "v", [("id", "1")],
                 [node("item", "x", [], [node("sub", "")]), node("note", None)]),
    "huge-child-count": string("k") + string("v") + struct.pack(">ii", 0, 0x7FFFFFFF),
    "huge-attribute-count": string("k") + string("v") + struct.pack(">i", 0x7FFFFFFF),
    "negative-counts": string("k") + string("v") + struct.pack(">ii", -5, -1),
    "odd-string-size": struct.pack(">I", 3) + b"abc",
    "huge-string-size": struct.pack(">I", 0x7FFFFFFE) + b"\x00a",
    "deep-chain": chain(1000),
    "too-deep-chain": chain(1001),
    "cut": node("doc", "v", [], [node("a", "1"), node("b", "2")])[:-3],
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
