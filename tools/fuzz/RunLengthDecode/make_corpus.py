#!/usr/bin/env python3
"""Writes the run-length decoder's seed corpus: twelve steering bytes (four
request sizes, where to reset, where to clone; two bytes each, big-endian),
then the code."""
import os
import random
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def steer(sizes, reset_at, clone_at):
    return struct.pack(">6H", *[s - 1 for s in sizes], reset_at, clone_at)


rnd = random.Random(142)
runs = b""
for _ in range(200):
    if rnd.random() < 0.5:
        n = rnd.randrange(1, 129)
        runs += bytes([n - 1]) + bytes(rnd.randrange(256) for _ in range(n))
    else:
        runs += bytes([rnd.randrange(129, 256), rnd.randrange(256)])
seeds = {
    "runs": steer([1, 7, 4096, 300], 100, 700) + runs + b"\x80",
    "no-end": steer([4096, 1, 2, 3], 0, 1) + runs,
    "after-end": steer([9, 9, 9, 9], 0, 0) + b"\x00A\x80B",
    "cut-literal": steer([1, 1, 1, 1], 0, 0) + b"\x02A",
    "cut-repeat": steer([1, 1, 1, 1], 0, 0) + b"\xc8",
    "longest": steer([128, 129, 1, 2], 127, 200) + b"\x81x\x7f" + b"y" * 128 + b"\x80",
    "empty": steer([1, 1, 1, 1], 0, 0),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
