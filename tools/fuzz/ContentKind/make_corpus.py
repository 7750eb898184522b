#!/usr/bin/env python3
"""Writes the content-kind and bit-reader seed corpus: a count byte (modulo 8)
and that many bit widths (1 + byte modulo 64), then the stream's bytes."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

def steer(*widths):
    return bytes([len(widths)] + [w - 1 for w in widths])

def resource_fork(body):
    """A resource fork of one 'POST' resource without a name."""
    data = struct.pack(">I", len(body)) + body
    resource_map = (bytes(24) + struct.pack(">HHH", 28, 50, 0) + b"POST" + struct.pack(">HH", 0, 10)
                    + struct.pack(">hH", 501, 0xFFFF) + bytes(8))
    return struct.pack(">IIII", 16, 16 + len(data), len(data), len(resource_map)) + data + resource_map

seeds = {
    "pdf": steer(1, 7, 13) + b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n",
    "eps": steer(32) + b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n",
    "dos-eps": steer(64, 3) + b"\xc5\xd0\xd3\xc6" + struct.pack("<IIIIII", 30, 10, 0, 0, 0, 0) + b"\xff\xff" + b"%!PS",
    "truetype": steer(16) + b"\x00\x01\x00\x00\x00\x01\x00\x10\x00\x00\x00\x00" + b"OS/2" + b"\x00" * 12,
    "opentype": steer(5) + b"OTTO" + b"\x00" * 28,
    "tiff": steer(2, 9) + b"II*\x00\x08\x00\x00\x00",
    "jpeg": steer(8) + b"\xff\xd8\xff\xe0\x00\x10JFIF\x00",
    "png": steer(31) + b"\x89PNG\r\n\x1a\n",
    "icc": steer(4) + b"\x00" * 36 + b"acsp" + b"\x00" * 88,
    "xml": steer(12) + b"<?xml version=\"1.0\"?><a/>",
    "utf16-xml": steer() + "\ufeff<?xml version=\"1.0\"?>".encode("utf-16-le"),
    "empty": b"",
    "resource-fork": steer(8, 16) + resource_fork(b"\x01\x00%!PS-AdobeFont-1.0: Seed\n"),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
