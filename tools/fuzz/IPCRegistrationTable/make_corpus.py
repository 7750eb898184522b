#!/usr/bin/env python3
"""Writes the registration-table target's seed corpus: the usable bytes of
tables (version, counter, end offset, {process id, registration id} entries)
as the format lays them out, whole and damaged."""
import os
import struct

corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(corpus, exist_ok=True)


def table(entries, end=None, counter=41):
    body = b"".join(struct.pack("<ii", p, r) for p, r in entries)
    return struct.pack("<iii", 1, counter, 12 + len(body) if end is None else end) + body


seeds = {
    "empty": table([]),
    "three": table([(100, 19081), (200, 17033), (300, 5)]),
    "one-process-twice": table([(7, 1), (8, 2), (7, 3)]),
    "full": table([(1000 + i, i + 1) for i in range(1024)]),
    "invalid-entries": table([(0, 5), (-3, 6), (20, 0), (21, -1), (22, 32768), (23, 32767)]),
    "end-below-header": table([(1, 1)], end=4),
    "end-past-area": table([(1, 1)], end=9000),
    "end-inside-entry": table([(1, 1), (2, 2)], end=25),
    "counter-wraps": table([(1, 1)], counter=0x7FFFFFFF),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
