#!/usr/bin/env python3
"""Writes the AppleDouble reader's seed corpus: companions in the published
layout (big-endian magic 0x00051607, version 0x00020000, 16 filler bytes,
entry count, 12-byte descriptors), whole, cut short and lying."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def header(count, version=0x00020000):
    return struct.pack(">II", 0x00051607, version) + bytes(16) + struct.pack(">H", count)


def companion(entries, lie=None):
    start = 26 + 12 * len(entries)
    table, payload = b"", b""
    for index, (entry_id, body) in enumerate(entries):
        offset, length = start + len(payload), len(body)
        if lie and index in lie:
            offset, length = lie[index]
        table += struct.pack(">III", entry_id, offset, length)
        payload += body
    return header(len(entries)) + table + payload


finder = b"PDF CARO" + bytes(24)
seeds = {
    "finder": companion([(2, bytes(64)), (9, finder)]),
    "three-letter": companion([(9, b"TXT\x00ttxt" + bytes(24))]),
    "no-finder": companion([(2, bytes(16))]),
    "version-1": header(0, 0x00010000),
    "lying-length": companion([(9, finder)], lie={0: (38, 0xFFFFFFFF)}),
    "lying-offset": companion([(9, finder)], lie={0: (0xFFFFFFF0, 0xFFFFFFFF)}),
    "many-entries": header(0xFFFF) + struct.pack(">III", 9, 0, 8),
    "cut": companion([(9, finder)])[:30],
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
