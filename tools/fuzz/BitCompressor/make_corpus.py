#!/usr/bin/env python3
"""Writes the bit compressor's seed corpus: the width's index (1, 2, 4, 8
bits), the row length in samples (0: no rows), a width to be refused, twelve
steering bytes (four request sizes, where to reset, where to clone; two bytes
each, big-endian), then the sample bytes."""
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "PNGOptiDecode"))
from make_corpus import steer  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
rnd = random.Random(89)


cases = {
    "bits-1-rows-13": (0, 13, 3, [1, 2, 3, 4], 5, 9, 100),
    "bits-2-no-rows": (1, 0, 0, [4096, 4096, 4096, 4096], 0, 0, 257),
    "bits-4-rows-3": (2, 3, 5, [7, 1, 7, 1], 10, 20, 61),
    "bits-8-rows-1": (3, 1, 16, [2, 3, 5, 7], 3, 4, 40),
    "bits-1-no-rows-short": (0, 0, 7, [1, 1, 1, 1], 0, 1, 5),
    "bits-2-rows-255": (1, 255, 255, [300, 17, 4000, 1], 100, 200, 700),
    "empty": (2, 5, 8, [1, 1, 1, 1], 0, 0, 0),
}
for name, (width, row, refused, sizes, reset_at, clone_at, count) in cases.items():
    samples = bytes(rnd.randrange(256) for _ in range(count))
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([width, row, refused]) + steer(sizes, reset_at, clone_at) + samples)
