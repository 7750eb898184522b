#!/usr/bin/python3
"""Writes the fax decoder's seed corpus: one CCITT test chart of
jbigkit-testdata cut to its first rows, coded by libtiff's tools (Group 4,
Group 3 one- and two-dimensional with fill bits) and by netpbm's pbmtog3,
each behind the steering bytes (K, flags, Columns, Rows)."""
import io
import os
import subprocess
import tempfile

from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def in_range(value, low, high):
    # FuzzInput.TakeInRange reads two bytes; value = low + n % (high - low + 1)
    n = value - low
    return bytes([n >> 8, n & 0xFF])


def steering(k, flags, columns, rows):
    return in_range(k, -1, 4) + bytes([flags]) + in_range(columns, -2, 5000) + in_range(rows, -1, 300)


def strip(tiff):
    im = Image.open(io.BytesIO(tiff))
    return b"".join(tiff[o:o + c] for o, c in zip(im.tag_v2[273], im.tag_v2[279]))


with tempfile.TemporaryDirectory() as folder:
    pbm = os.path.join(folder, "chart.pbm")
    subprocess.run(["jbgtopbm", "/usr/share/jbigkit-testdata/ccitt1.jbg", pbm], check=True)
    page = Image.open(pbm).crop((0, 0, 1728, 120))
    small = os.path.join(folder, "small.pbm")
    page.save(small)
    with open(small, "rb") as f:
        pbm_bytes = f.read()
    g4 = subprocess.run(["pnmtotiff", "-g4", "-rowsperstrip", "120"], input=pbm_bytes,
                        stdout=subprocess.PIPE, check=True).stdout
    tif = os.path.join(folder, "g4.tif")
    with open(tif, "wb") as f:
        f.write(g4)
    seeds = {"g4": (steering(-1, 4 | 8, 1728, 0), strip(g4))}
    for name, compression, k, flags in (("g3-1d", "g3:1d", 0, 1 | 8), ("g3-2d-fill", "g3:2d:fill", 1, 1 | 2 | 8)):
        out = os.path.join(folder, name + ".tif")
        subprocess.run(["tiffcp", "-c", compression, "-r", "120", tif, out], check=True)
        with open(out, "rb") as f:
            seeds[name] = (steering(k, flags, 1728, 120), strip(f.read()))
    g3 = subprocess.run(["pbmtog3", "-nofixedwidth"], input=pbm_bytes, stdout=subprocess.PIPE, check=True).stdout
    seeds["pbmtog3"] = (steering(0, 1 | 4 | 8, 1728, 0), g3)
    for name, (head, data) in seeds.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(head + data)
