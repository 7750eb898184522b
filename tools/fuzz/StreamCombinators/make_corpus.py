#!/usr/bin/env python3
"""Writes the stream combinators' seed corpus: the combinator (0 connector,
1 alternator, 2 interleaved, 3 partial, 4 padded, 5 look-back decorator),
eight parameter bytes, twelve steering bytes (four request sizes, where to
reset, where to clone; two bytes each, big-endian; for the decorator also its
program of reads, steps back, marks and roll-backs), then the data."""
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "PNGOptiDecode"))
from make_corpus import steer  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
rnd = random.Random(1989)


def data(n):
    return bytes(rnd.randrange(256) for _ in range(n))


cases = {
    "connector-3": (0, [0, 2, 10, 20, 5, 0, 0, 0], steer([1, 7, 100, 3], 10, 40), 300),
    "connector-empty-chunks": (0, [0, 5, 0, 0, 1, 0, 0, 0], steer([4096] * 4, 0, 0), 10),
    "alternator-2": (1, [0, 1, 4, 9, 0, 0, 0, 0], steer([2, 3, 5, 7], 20, 50), 200),
    "alternator-no-turns": (1, [0, 2, 0, 0xF0, 0xFF, 0, 0, 0], steer([10] * 4, 0, 0), 50),
    "alternator-6": (1, [0, 5, 3, 1, 0x80, 7, 2, 39], steer([1, 1, 1, 1], 5, 9), 400),
    "interleaved-3-bytes": (2, [0, 3, 16, 1, 0, 0, 0, 0], steer([5, 60, 1, 4096], 0, 0), 250),
    "interleaved-2-words": (2, [0, 2, 10, 2, 0, 0, 0, 0], steer([3, 3, 3, 3], 0, 0), 95),
    "interleaved-1-plane": (2, [0, 1, 7, 1, 0, 0, 0, 0], steer([4096] * 4, 0, 0), 33),
    "partial-window": (3, [0, 2, 5, 10, 3, 0, 0, 0], steer([1, 2, 3, 4], 3, 6), 200),
    "partial-to-end-clone": (3, [0, 0, 9, 255, 0, 1, 0, 0], steer([9, 9, 9, 9], 2, 20), 100),
    "partial-beyond": (3, [0, 40, 0, 1, 0, 0, 0, 0], steer([1, 1, 1, 1], 0, 0), 20),
    "padded-16": (4, [0, 16, 0xAA, 0, 0, 0, 0, 0], steer([3, 5, 7, 11], 8, 20), 37),
    "padded-0": (4, [0, 0, 0x20, 0, 0, 0, 0, 0], steer([1, 2, 3, 4], 1, 2), 9),
    "look-back": (5, [0, 8, 0, 0, 0, 0, 0, 0], bytes([0x20, 0x05, 0x0C, 0x21, 0x03, 0x31, 0x02, 0x40, 0x16, 0x11, 0x02, 0x00]), 200),
    "look-back-small": (5, [0, 0, 0, 0, 0, 0, 0, 0], bytes([0x04, 0x06, 0x04, 0x01, 0x05, 0x08, 0x02, 0x09, 0x03, 0x00, 0x0D, 0x03]), 40),
}
for name, (kind, params, steering, count) in cases.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([kind]) + bytes(params) + steering + data(count))
