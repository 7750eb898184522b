#!/usr/bin/env python3
"""Writes the LZW decoder's seed corpus: twelve steering bytes (four request
sizes, where to reset, where to clone; two bytes each, big-endian), then the
code, made by the tests' encoder (StreamCodecs/Tests/Data/lzw_encode.py)."""
import os
import random
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "StreamCodecs", "Tests", "Data"))
from lzw_encode import encode  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def steer(sizes, reset_at, clone_at):
    return struct.pack(">6H", *[s - 1 for s in sizes], reset_at, clone_at)


rnd = random.Random(143)
text = b"".join(rnd.choice([b"stream ", b"endobj\n", b"0 0 612 792 re f\n", bytes([rnd.randrange(256)]) * 30])
                for _ in range(500))
noise = bytes(rnd.randrange(256) for _ in range(6000))
seeds = {
    "early-change-1": steer([1, 7, 4096, 300], 100, 2000) + encode(text, 1, False, True),
    "early-change-0": steer([4096, 13, 2, 1], 3000, 500) + encode(text, 0, False, True),
    "clears": steer([100, 2, 3, 4], 10, 6000) + encode(noise, 1, False, True),
    "full-table": steer([4096, 4096, 1, 1], 0, 7000) + encode(noise, 1, True, True),
    "no-clear-first": steer([5, 5, 5, 5], 0, 1) + encode(text[:3000], 0, False, False),
    "example": steer([1, 1, 1, 1], 3, 6) + bytes.fromhex("800b6050220c0c8501"),
    "one-byte": steer([1, 1, 1, 1], 0, 0) + b"\x80",
    "beyond-table": steer([9, 9, 9, 9], 0, 0) + bytes.fromhex("80104c1300"),
    "cut-code": steer([9, 9, 9, 9], 0, 0) + bytes.fromhex("80104210"),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
