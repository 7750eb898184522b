#!/usr/bin/env python3
"""Writes the seed corpus of a row filter's fuzz target: three parameter bytes
(columns - 1, colours - 1, the index of 1, 2, 4, 8, 16 bits), twelve steering
bytes (four request sizes, where to reset, where to clone; two bytes each,
big-endian), then the data: rows with tags of `tags` (none when empty)."""
import os
import random
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
BITS = [1, 2, 4, 8, 16]


def steer(sizes, reset_at, clone_at):
    return struct.pack(">6H", *[s - 1 for s in sizes], reset_at, clone_at)


def seed(rnd, columns, colors, bits, rows, tags):
    row = (columns * colors * bits - 1) // 8 + 1
    data = b""
    for r in range(rows):
        if tags:
            data += bytes([tags[r % len(tags)]])
        data += bytes(rnd.randrange(256) for _ in range(row))
    return bytes([columns - 1, colors - 1, BITS.index(bits)]), data


def write(folder, tags, bad_tags):
    corpus = os.path.join(folder, "corpus")
    os.makedirs(corpus, exist_ok=True)
    rnd = random.Random(150)
    cases = {
        "gray-8": (13, 1, 8, 40, [1, 7, 4096, 300], 50, 200),
        "rgb-8": (7, 3, 8, 30, [4096, 13, 2, 1], 10, 100),
        "cmyk-16": (5, 4, 16, 20, [3, 3, 3, 3], 0, 7),
        "bits-1": (61, 1, 1, 50, [1, 1, 1, 1], 3, 9),
        "bits-2": (9, 3, 2, 40, [5, 6, 7, 8], 20, 40),
        "bits-4": (11, 1, 4, 40, [2, 4096, 2, 4096], 0, 30),
        "colours-32": (3, 32, 8, 10, [100, 1, 50, 2], 40, 120),
        "colours-33": (2, 33, 16, 8, [64, 64, 1, 1], 0, 0),
    }
    for name, (columns, colors, bits, rows, sizes, reset_at, clone_at) in cases.items():
        params, data = seed(rnd, columns, colors, bits, rows, tags)
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(params + steer(sizes, reset_at, clone_at) + data)
    for i, tag in enumerate(bad_tags):
        params, data = seed(rnd, 4, 3, 8, 6, tags)
        row = 1 + 12
        data = data[:2 * row] + bytes([tag]) + data[2 * row + 1:]
        with open(os.path.join(corpus, "wrong-tag-%d" % i), "wb") as f:
            f.write(params + steer([7, 7, 7, 7], 5, 10) + data)
    with open(os.path.join(corpus, "short-row"), "wb") as f:
        params, data = seed(rnd, 10, 3, 8, 4, tags)
        f.write(params + steer([1, 2, 3, 4], 0, 5) + data[:-7])
    with open(os.path.join(corpus, "empty"), "wb") as f:
        f.write(bytes([0, 0, 3]) + steer([1, 1, 1, 1], 0, 0))


if __name__ == "__main__":
    write(here, [0, 1, 2, 3, 4, 4, 2], [5, 255])
