#!/usr/bin/env python3
"""Writes the message-queue target's seed corpus: the usable bytes of queues
(version, end offset, records) as the format lays them out, whole and
damaged."""
import os
import struct

corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(corpus, exist_ok=True)


def record(sender, message, data, kind=1):
    return struct.pack("<iiiii", kind, len(data) + 12, sender, message, len(data)) + data


def queue(records, end=None):
    body = b"".join(records)
    return struct.pack("<ii", 1, 8 + len(body) if end is None else end) + body


seeds = {
    "empty": queue([]),
    "one": queue([record(4711, 7, b"hello")]),
    "three": queue([record(1, 1, b"a"), record(2, 2, b""), record(3, 3, b"job" * 20)]),
    "other-kind": queue([record(1, 1, b"a"), struct.pack("<iiiii", 2, 12, 0, 0, 0), record(1, 2, b"b")]),
    "full": queue([record(9, 9, b"x" * 32740)]),
    "end-too-small": queue([record(1, 1, b"a")], end=4),
    "end-too-large": queue([record(1, 1, b"a")], end=40000),
    "size-too-small": queue([record(1, 1, b"a"), struct.pack("<iiiii", 1, 11, 0, 0, 0)]),
    "length-mismatch": queue([record(1, 1, b"a"), struct.pack("<iiiii", 1, 14, 0, 0, 3) + b"ab"]),
    "past-end": queue([record(1, 1, b"a"), struct.pack("<iiiii", 1, 400, 0, 0, 388)]),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
