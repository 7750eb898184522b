#!/usr/bin/env python3
"""Writes the hex decoder's seed corpus: two steering bytes, then hex text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
seeds = {
    "plain": b"\x00\x07" + b"48656c6c6f>",
    "blanks": b"\x00\x01" + b"4 8\n65\t6C 6c\r6F >",
    "odd": b"\x01\x00" + b"ABC>",
    "no-end": b"\x00\x03" + b"0102030405",
    "bad": b"\x00\x02" + b"01zz>",
    "empty": b"\x00\x01",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
