#!/usr/bin/env python3
"""Writes the Flate decoder's seed corpus: twelve steering bytes (four request
sizes, where to reset, where to clone; two bytes each, big-endian), then the
zlib data."""
import os
import random
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def steer(sizes, reset_at, clone_at):
    # The target maps a value v to 1 + v % 4096 (sizes) and v % 65536.
    return struct.pack(">6H", *[s - 1 for s in sizes], reset_at, clone_at)


rnd = random.Random(2455)
text = b"".join(rnd.choice([b"stream ", b"endobj\n", b"0 0 612 792 re f\n", bytes([rnd.randrange(256)]) * 40])
                for _ in range(600))
noise = bytes(rnd.randrange(256) for _ in range(3000))
good = zlib.compress(text, 6)
seeds = {
    "text": steer([1, 7, 4096, 300], 100, 2000) + good,
    "noise": steer([4096, 4096, 13, 1], 3000, 500) + zlib.compress(noise, 9),
    "stored": steer([100, 2, 3, 4], 0, 0) + zlib.compress(noise, 0),
    "empty": steer([1, 1, 1, 1], 0, 0),
    "truncated": steer([5, 50, 500, 5000], 10, 20) + good[: len(good) // 2],
    "trailing-line-feed": steer([64, 64, 64, 64], 1, 2) + good + b"\n",
    "wrong-check": steer([len(text), 10, 10, 10], 0, 5) + good[:-4] + b"\0\0\0\0\n",
    "not-zlib": steer([7, 7, 7, 7], 0, 0) + b"not a zlib stream",
    "bad-header-line-end": steer([7, 7, 7, 7], 0, 0) + b"AB\n",
    "damaged": steer([33, 1, 1000, 2], 50, 100) + good[:40] + b"\xff" * 8 + good[48:],
    "zeros": steer([4096, 4096, 4096, 4096], 60000, 1000) + zlib.compress(bytes(200000), 9),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
