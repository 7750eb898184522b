#!/usr/bin/env python3
"""Writes the ASCII85 decoder's seed corpus: twelve steering bytes (four request
sizes, where to reset, where to clone; two bytes each, big-endian), then the
text."""
import base64
import os
import random
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def steer(sizes, reset_at, clone_at):
    return struct.pack(">6H", *[s - 1 for s in sizes], reset_at, clone_at)


rnd = random.Random(85)
data = bytes(rnd.randrange(256) for _ in range(2000)) + bytes(12) + b"tail"
text = base64.a85encode(data)
seeds = {
    "plain": steer([1, 7, 4096, 300], 100, 700) + text + b"~>",
    "spaced": steer([3, 3, 3, 3], 10, 20) + b"\r\n".join(text[i:i + 60] for i in range(0, len(text), 60)) + b" ~ \n>",
    "no-end": steer([4096, 1, 2, 3], 0, 1) + text,
    "after-end": steer([9, 9, 9, 9], 0, 0) + b"BOu!rDZ~>not decoded",
    "z-groups": steer([1, 1, 1, 1], 2, 5) + b"zz!!!!!z5l~>",
    "short-groups": steer([2, 2, 2, 2], 0, 1) + b"G^4T~>",
    "single-char": steer([5, 5, 5, 5], 0, 0) + b"BOu!rD~>",
    "too-large": steer([5, 5, 5, 5], 0, 0) + b"s8W-!s8W-\"~>",
    "short-too-large": steer([5, 5, 5, 5], 0, 0) + b"s8W-~>",
    "bad-tilde": steer([5, 5, 5, 5], 0, 0) + b"BOu!r~x",
    "z-inside": steer([5, 5, 5, 5], 0, 0) + b"9z~>",
    "form-feed": steer([5, 5, 5, 5], 0, 0) + b"BOu!r\x0cDZ~>",
    "empty": steer([1, 1, 1, 1], 0, 0),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
