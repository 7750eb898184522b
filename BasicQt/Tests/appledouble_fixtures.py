#!/usr/bin/env python3
"""Writes AppleDouble companion files into the folder given, one per case,
built from the format's published layout with struct: big-endian magic
0x00051607, version 0x00020000, 16 filler bytes, a 16-bit entry count and
12-byte entry descriptors (id, offset, length); entry 9 is the Finder
information (type, creator, flags...), entry 2 the resource fork."""
import os
import struct
import sys

MAGIC = 0x00051607
VERSION = 0x00020000


def header(count, magic=MAGIC, version=VERSION):
    return struct.pack(">II", magic, version) + b"Mac OS X        " + struct.pack(">H", count)


def companion(entries, magic=MAGIC, version=VERSION, lie=None):
    """entries: (id, payload); lie maps an index to (offset, length) to write
    instead of the true ones."""
    data_start = 26 + 12 * len(entries)
    table = b""
    payload = b""
    for index, (entry_id, body) in enumerate(entries):
        offset, length = data_start + len(payload), len(body)
        if lie and index in lie:
            offset, length = lie[index]
        table += struct.pack(">III", entry_id, offset, length)
        payload += body
    return header(len(entries), magic, version) + table + payload


def finder(type_code, creator):
    return type_code + creator + struct.pack(">HHHH", 0x0100, 0, 0, 0) + bytes(16)


RESOURCE_FORK = bytes(range(256)) * 2

CASES = {
    "pdf-caro": companion([(2, RESOURCE_FORK), (9, finder(b"PDF ", b"CARO"))]),
    "three-letter": companion([(9, finder(b"TXT\x00", b"ttxt"))]),
    "text-ttxt": companion([(9, finder(b"TEXT", b"ttxt"))]),
    "no-finder": companion([(2, RESOURCE_FORK)]),
    "version-1": companion([(9, finder(b"PDF ", b"CARO"))], version=0x00010000),
    "bad-magic": companion([(9, finder(b"PDF ", b"CARO"))], magic=0x00051600),
    "cut-in-magic": struct.pack(">I", MAGIC)[:3],
    "cut-in-filler": header(1)[:20],
    "cut-in-count": header(1)[:25],
    "cut-in-id": header(2) + struct.pack(">III", 2, 50, 0) + b"\x00\x00",
    "cut-in-offset": header(1) + struct.pack(">I", 9) + b"\x00",
    "cut-in-length": header(1) + struct.pack(">II", 9, 38),
    "lying-length": companion([(9, finder(b"PDF ", b"CARO"))], lie={0: (38, 0xFFFFFFFF)}),
    "lying-offset": companion([(9, finder(b"PDF ", b"CARO"))], lie={0: (0xFFFFFF00, 32)}),
    "short-finder": companion([(9, b"PDF CARO")], lie={0: (38, 7)}),
    "finder-first": companion([(9, finder(b"8BPS", b"8BIM")), (2, RESOURCE_FORK)]),
    "empty": b"",
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, data in CASES.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
