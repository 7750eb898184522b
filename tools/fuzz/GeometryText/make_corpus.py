#!/usr/bin/env python3
"""Writes the geometry and colour text forms' seed corpus: one steering byte
(bit 0: the text is UTF-8, else UTF-16; the rest modulo 11 the form: point,
size and rectangle of 16-bit, 32-bit and double values, matrix, colour), then
the text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

seeds = [
    (0, "12 -7"), (1, "2147483647 -2147483648"), (2, "0.1 1e308"), (2, "nan -inf"),
    (3, "40000 -40000.9"), (4, "3.99 -0.5"), (5, "1.2345678901234567 2"),
    (6, "NegInf -3 PosInf 9"), (7, "1 2 3"), (8, "NegInf NegInf PosInf PosInf"), (8, "-0 1e-320 5e300 7"),
    (9, "1 0 0 1 0 0"), (9, "0.5 0.25 -2 3 1e10 -1e-10"), (9, ""),
    (10, "1 0.5 0"), (10, "0.123456789123 2 -1"), (10, "  \t0.3"),
]
for i, (form, text) in enumerate(seeds):
    for utf8 in (0, 1):
        data = text.encode("utf-8") if utf8 else text.encode("utf-16-le")
        with open(os.path.join(corpus, "form-%d-%d-%d" % (form, i, utf8)), "wb") as f:
            f.write(bytes([form << 1 | utf8]) + data)
