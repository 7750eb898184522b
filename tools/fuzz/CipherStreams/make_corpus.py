#!/usr/bin/env python3
"""Writes the cipher streams' seed corpus: the RC4 key's length and the key,
twelve steering bytes (four request sizes, where to reset, where to clone;
two bytes each, big-endian), then the data (RC4's input, and the decrypting
stream's scrambled bytes)."""
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "PNGOptiDecode"))
from make_corpus import steer  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
rnd = random.Random(4)


cases = {
    # RFC 6229's first key, and keys of other lengths.
    "key-5": (bytes([1, 2, 3, 4, 5]), [1, 2, 3, 4], 7, 13, 300),
    "key-16": (bytes(range(1, 17)), [4096] * 4, 0, 0, 1000),
    "key-1": (b"\x00", [5, 5, 5, 5], 100, 120, 256),
    "key-255": (bytes(rnd.randrange(256) for _ in range(255)), [100, 1, 1000, 7], 50, 300, 2000),
    "key-empty": (b"", [3, 3, 3, 3], 0, 0, 10),
    "no-data": (b"k", [1, 1, 1, 1], 0, 0, 0),
}
for name, (key, sizes, reset_at, clone_at, count) in cases.items():
    data = bytes(rnd.randrange(256) for _ in range(count))
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([len(key)]) + key + steer(sizes, reset_at, clone_at) + data)
