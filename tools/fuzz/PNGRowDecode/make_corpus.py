#!/usr/bin/env python3
"""Writes the seed corpus of the single-type PNG decoders' target: one byte
picking the decoder (0 None, 1 Sub, 2 Up, 3 Average), then the layout of
../PNGOptiDecode/make_corpus.py (parameters, steering, rows tagged for that
decoder, and rows with a wrong tag)."""
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "PNGOptiDecode"))
from make_corpus import write  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
for tag, name in enumerate(["none", "sub", "up", "average"]):
    with tempfile.TemporaryDirectory() as scratch:
        write(scratch, [tag], [(tag + 1) % 5, 255])
        for seed in sorted(os.listdir(os.path.join(scratch, "corpus"))):
            with open(os.path.join(scratch, "corpus", seed), "rb") as f:
                data = f.read()
            with open(os.path.join(corpus, "%s-%s" % (name, seed)), "wb") as f:
                f.write(bytes([tag]) + data)
