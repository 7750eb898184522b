#!/usr/bin/env python3
"""Writes the JP2 parser's seed corpus: small files that opj_compress
(libopenjp2-tools) writes from generated pictures (1 and 3 components, 8 and
16 bits, one bit through a TIFF made by libtiff's tools), one with every
header box the parser reads, and hostile length fields."""
import os
import struct
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def box(kind, content, lbox=None):
    return struct.pack(">I", len(content) + 8 if lbox is None else lbox) + kind + content


def xbox(kind, content, xlbox=None):
    return struct.pack(">I", 1) + kind + struct.pack(">Q", len(content) + 16 if xlbox is None else xlbox) + content


def pnm(components, bits, width, height):
    maximum = (1 << bits) - 1
    data = bytearray()
    for y in range(height):
        for x in range(width):
            for c in range(components):
                v = (x * 2654435761 + y * 40503 + c * 977) % (maximum + 1)
                data += v.to_bytes(2 if bits > 8 else 1, "big")
    magic = b"P5" if components == 1 else b"P6"
    return magic + b"\n%d %d\n%d\n" % (width, height, maximum) + bytes(data)


def compress(folder, name, data, suffix):
    source = os.path.join(folder, name + suffix)
    with open(source, "wb") as f:
        f.write(data)
    if suffix == ".pbm":
        tif = os.path.join(folder, name + ".tif")
        subprocess.run(["ppm2tiff", source, tif], check=True)
        subprocess.run(["tiffset", "-s", "262", "1", tif], check=True)
        source = tif
    out = os.path.join(folder, name + ".jp2")
    subprocess.run(["opj_compress", "-i", source, "-o", out, "-n", "2"], check=True,
                   stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


seeds = {}
with tempfile.TemporaryDirectory() as folder:
    seeds["opj-grey8"] = compress(folder, "grey8", pnm(1, 8, 12, 9), ".pgm")
    seeds["opj-rgb8"] = compress(folder, "rgb8", pnm(3, 8, 9, 7), ".ppm")
    seeds["opj-grey16"] = compress(folder, "grey16", pnm(1, 16, 8, 8), ".pgm")
    seeds["opj-rgb16"] = compress(folder, "rgb16", pnm(3, 16, 7, 5), ".ppm")
    width, height = 13, 6
    rows = b"".join(bytes([(0xA5 + y) & 0xFF, 0x3C ^ y]) for y in range(height))
    seeds["opj-bilevel"] = compress(folder, "bilevel", b"P4\n%d %d\n" % (width, height) + rows, ".pbm")

signature = box(b"jP  ", b"\x0d\x0a\x87\x0a")
ftyp = box(b"ftyp", b"jp2 \0\0\0\0jp2 ")
ihdr = box(b"ihdr", struct.pack(">IIHBBBB", 4, 5, 1, 7, 7, 0, 0))
header = (ihdr + box(b"colr", b"\x01\x00\x01" + struct.pack(">I", 16))
          + box(b"colr", b"\x02\x02\x00" + b"profile")
          + box(b"pclr", struct.pack(">HB", 2, 3) + b"\x07\x07\x07" + b"abcdef")
          + box(b"cmap", b"\x00\x00\x01\x00\x00\x00\x01\x01\x00\x00\x01\x02")
          + box(b"cdef", struct.pack(">7H", 2, 0, 0, 1, 1, 1, 0))
          + box(b"res ", box(b"resc", bytes(10))) + box(b"lbl ", b"label"))
seeds["every-box"] = signature + ftyp + box(b"rreq", b"\x01\xf8\xf8\0\0\0\0") + box(b"jp2h", header) + box(
    b"jp2c", b"\xff\x4f\xff\x51code")
seeds["extended"] = signature + xbox(b"ftyp", b"jpx \0\0\0\0jpxb") + xbox(b"jp2h", xbox(b"ihdr", ihdr[8:])) + box(
    b"jp2c", b"", lbox=0) + b"rest"
seeds["only-signature"] = signature
seeds["lbox-short"] = signature + box(b"jp2h", bytes(20), lbox=5)
seeds["xlbox-huge"] = signature + xbox(b"jp2c", b"code", xlbox=1 << 40)
seeds["sub-past-parent"] = signature + box(b"jp2h", box(b"ihdr", bytes(14), lbox=60))
seeds["sub-open"] = signature + box(b"jp2h", box(b"colr", b"\x01\x00\x00\0\0\0\x11", lbox=0)) + box(b"jp2c", b"x")
seeds["pclr-inconsistent"] = signature + box(b"jp2h", ihdr + box(b"pclr", struct.pack(">HB", 3, 1) + b"\x07ab"))
seeds["cut"] = (signature + box(b"jp2h", header))[:70]
seeds["empty"] = b""
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
