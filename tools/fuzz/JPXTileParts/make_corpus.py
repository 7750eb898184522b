#!/usr/bin/env python3
"""Writes the tile-part check's seed corpus: raw code streams that
opj_compress (libopenjp2-tools) writes, tiled with several tile-parts per
tile, and the same with counts announced too low, too high and unknown."""
import os
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def code_stream(folder, name, width, height, options):
    source = os.path.join(folder, name + ".pgm")
    with open(source, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + bytes((x * 7 + y * 31) % 256 for y in range(height)
                                                               for x in range(width)))
    out = os.path.join(folder, name + ".j2k")
    subprocess.run(["opj_compress", "-i", source, "-o", out] + options, check=True, stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def edited(data, change):
    out = bytearray(data)
    pos = data.find(b"\xff\x90")
    while 0 <= pos and pos + 12 <= len(data) and data[pos:pos + 2] == b"\xff\x90":
        out[pos + 11] = max(0, min(255, out[pos + 11] + change)) if change > -9 else 0
        length = int.from_bytes(data[pos + 6:pos + 10], "big")
        if length == 0:
            break
        pos += length
    return bytes(out)


seeds = {}
with tempfile.TemporaryDirectory() as folder:
    tiled = code_stream(folder, "tiled", 20, 18, ["-n", "2", "-t", "8,8", "-TP", "R"])
    seeds["tiled"] = tiled
    seeds["one-too-few"] = edited(tiled, -1)
    seeds["two-too-few"] = edited(tiled, -2)
    seeds["too-high"] = edited(tiled, 3)
    seeds["unknown"] = edited(tiled, -9)
    seeds["single-tile"] = code_stream(folder, "single", 12, 9, ["-n", "2"])
seeds["empty"] = b""
seeds["soc-only"] = b"\xff\x4f"
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
