#!/usr/bin/env python3
"""Writes the read-ahead stream's seed corpus: the buffer size - 1, the
buffer count, where the failing source fails (two bytes, big-endian; beyond
the data: never), eight program steps (low two bits: read, read, skip,
reset or, with bit 2, clone; the rest the count), then the data."""
import os
import random
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
rnd = random.Random(7)

cases = {
    "small-ring": (0, 2, 30, [0x00, 0x04, 0x11, 0x02, 0x20, 0x03, 0x41, 0x07], 100),
    "one-buffer": (15, 1, 0xFFFF, [0x10, 0x10, 0x10, 0x03, 0x10, 0x06, 0x10, 0x10], 300),
    "large-ring": (255, 7, 1000, [0xF0, 0xF1, 0xF2, 0xF0, 0x03, 0xF1, 0xF1, 0xF1], 3000),
    "fail-at-start": (7, 3, 0, [0x00] * 8, 50),
    "empty": (3, 3, 0, [0x00, 0x02, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00], 0),
}
for name, (size, count, fail_at, program, length) in cases.items():
    data = bytes(rnd.randrange(256) for _ in range(length))
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([size, count]) + struct.pack(">H", fail_at) + bytes(program) + data)
