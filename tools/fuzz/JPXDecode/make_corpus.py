#!/usr/bin/env python3
"""Writes the JPEG 2000 decoder's seed corpus: small JP2 files that
opj_compress (libopenjp2-tools) writes from generated pictures (1 and 3
components, 8 and 16 bits, lossless and lossy, tiles with tile-parts, one bit
through a TIFF made by libtiff's tools), and a tiled one whose tiles announce
one tile-part too few."""
import os
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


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


def compress(folder, name, data, suffix, options, out_suffix=".jp2"):
    source = os.path.join(folder, name + suffix)
    with open(source, "wb") as f:
        f.write(data)
    if suffix == ".pbm":
        tif = os.path.join(folder, name + ".tif")
        subprocess.run(["ppm2tiff", source, tif], check=True)
        subprocess.run(["tiffset", "-s", "262", "1", tif], check=True)
        source = tif
    out = os.path.join(folder, name + out_suffix)
    subprocess.run(["opj_compress", "-i", source, "-o", out] + options, check=True, stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def one_too_few(data):
    """Every start-of-tile-part marker announcing one tile-part less."""
    start = data.find(b"jp2c") + 4
    out = bytearray(data)
    pos = data.find(b"\xff\x90", start)
    while 0 <= pos and pos + 12 <= len(data) and data[pos:pos + 2] == b"\xff\x90":
        if out[pos + 11] > 1:
            out[pos + 11] -= 1
        length = int.from_bytes(data[pos + 6:pos + 10], "big")
        if length == 0:
            break
        pos += length
    return bytes(out)


seeds = {}
with tempfile.TemporaryDirectory() as folder:
    seeds["grey8"] = compress(folder, "grey8", pnm(1, 8, 12, 9), ".pgm", ["-n", "2"])
    seeds["rgb8-lossy"] = compress(folder, "rgb8", pnm(3, 8, 9, 7), ".ppm", ["-n", "2", "-r", "10", "-I"])
    seeds["grey16"] = compress(folder, "grey16", pnm(1, 16, 8, 8), ".pgm", ["-n", "2"])
    seeds["rgb16"] = compress(folder, "rgb16", pnm(3, 16, 7, 5), ".ppm", ["-n", "2"])
    tiled = compress(folder, "tiled", pnm(1, 8, 20, 18), ".pgm", ["-n", "2", "-t", "8,8", "-TP", "R"])
    seeds["tiled"] = tiled
    seeds["tiled-one-too-few"] = one_too_few(tiled)
    width, height = 13, 6
    rows = b"".join(bytes([(0xA5 + y) & 0xFF, 0x3C ^ y]) for y in range(height))
    seeds["bilevel"] = compress(folder, "bilevel", b"P4\n%d %d\n" % (width, height) + rows, ".pbm", ["-n", "2"])
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
