#!/usr/bin/env python3
"""Writes the JBIG2 decoder's seed corpus: a first byte that splits globals
from page data (its share of 255 goes to the globals), then the segments. The
streams come from a small encoder of T.88's (the MQ coder of Annex E.2,
generic regions of templates 0 to 3, refinement) and from libtiff's Group 4
coder (pnmtotiff) for MMR regions."""
import base64
import io
import os
import random
import struct
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

QE = [(0x5601, 1, 1, 1), (0x3401, 2, 6, 0), (0x1801, 3, 9, 0), (0x0AC1, 4, 12, 0), (0x0521, 5, 29, 0),
      (0x0221, 38, 33, 0), (0x5601, 7, 6, 1), (0x5401, 8, 14, 0), (0x4801, 9, 14, 0), (0x3801, 10, 14, 0),
      (0x3001, 11, 17, 0), (0x2401, 12, 18, 0), (0x1C01, 13, 20, 0), (0x1601, 29, 21, 0), (0x5601, 15, 14, 1),
      (0x5401, 16, 14, 0), (0x5101, 17, 15, 0), (0x4801, 18, 16, 0), (0x3801, 19, 17, 0), (0x3401, 20, 18, 0),
      (0x3001, 21, 19, 0), (0x2801, 22, 19, 0), (0x2401, 23, 20, 0), (0x2201, 24, 21, 0), (0x1C01, 25, 22, 0),
      (0x1801, 26, 23, 0), (0x1601, 27, 24, 0), (0x1401, 28, 25, 0), (0x1201, 29, 26, 0), (0x1101, 30, 27, 0),
      (0x0AC1, 31, 28, 0), (0x09C1, 32, 29, 0), (0x08A1, 33, 30, 0), (0x0521, 34, 31, 0), (0x0441, 35, 32, 0),
      (0x02A1, 36, 33, 0), (0x0221, 37, 34, 0), (0x0141, 38, 35, 0), (0x0111, 39, 36, 0), (0x0085, 40, 37, 0),
      (0x0049, 41, 38, 0), (0x0025, 42, 39, 0), (0x0015, 43, 40, 0), (0x0009, 44, 41, 0), (0x0005, 45, 42, 0),
      (0x0001, 45, 43, 0), (0x5601, 46, 46, 0)]


class MQ:
    def __init__(self):
        self.a, self.c, self.ct, self.out = 0x8000, 0, 12, [0]

    def encode(self, stats, cx, d):
        i, mps = stats.get(cx, (0, 0))
        qe, nmps, nlps, sw = QE[i]
        self.a -= qe
        if d == mps:
            if self.a & 0x8000:
                self.c += qe
                return
            if self.a < qe:
                self.a = qe
            else:
                self.c += qe
            stats[cx] = (nmps, mps)
        else:
            if self.a < qe:
                self.c += qe
            else:
                self.a = qe
            stats[cx] = (nlps, 1 - mps if sw else mps)
        while True:
            self.a = (self.a << 1) & 0xFFFF
            self.c = (self.c << 1) & 0xFFFFFFFF
            self.ct -= 1
            if self.ct == 0:
                self.byteout()
            if self.a & 0x8000:
                break

    def byteout(self):
        if self.out[-1] == 0xFF:
            self.out.append(self.c >> 20); self.c &= 0xFFFFF; self.ct = 7
        elif self.c < 0x8000000:
            self.out.append(self.c >> 19); self.c &= 0x7FFFF; self.ct = 8
        else:
            self.out[-1] += 1
            if self.out[-1] == 0xFF:
                self.c &= 0x7FFFFFF
                self.out.append(self.c >> 20); self.c &= 0xFFFFF; self.ct = 7
            else:
                self.out.append(self.c >> 19); self.c &= 0x7FFFF; self.ct = 8

    def finish(self):
        temp = self.c + self.a
        self.c |= 0xFFFF
        if self.c >= temp:
            self.c -= 0x8000
        self.c = (self.c << self.ct) & 0xFFFFFFFF
        self.byteout()
        self.c = (self.c << self.ct) & 0xFFFFFFFF
        self.byteout()
        if self.out[-1] != 0xFF:
            self.out.append(0xFF)
        self.out.append(0xAC)
        return bytes(b & 0xFF for b in self.out[1:])


# Template pixels from the context's highest bit down; "A<i>" is AT pixel i.
TEMPLATES = {
    0: ["A3", (-1, -2), (0, -2), (1, -2), "A2", "A1", (-2, -1), (-1, -1), (0, -1), (1, -1), (2, -1), "A0",
        (-4, 0), (-3, 0), (-2, 0), (-1, 0)],
    1: [(-1, -2), (0, -2), (1, -2), (2, -2), (-2, -1), (-1, -1), (0, -1), (1, -1), (2, -1), "A0", (-3, 0), (-2, 0),
        (-1, 0)],
    2: [(-1, -2), (0, -2), (1, -2), (-2, -1), (-1, -1), (0, -1), (1, -1), "A0", (-2, 0), (-1, 0)],
    3: [(-3, -1), (-2, -1), (-1, -1), (0, -1), (1, -1), "A0", (-4, 0), (-3, 0), (-2, 0), (-1, 0)],
}
NOMINAL = {0: [(3, -1), (-3, -1), (2, -2), (-2, -2)], 1: [(3, -1)], 2: [(2, -1)], 3: [(2, -1)]}
TPGDON = {0: 0x9B25, 1: 0x0795, 2: 0x00E5, 3: 0x0195}


def pixel(p, x, y):
    return p[y][x] if 0 <= y < len(p) and 0 <= x < len(p[0]) else 0


def generic(p, t, at, tpgdon):
    mq, stats, ltp = MQ(), {}, 0
    for y in range(len(p)):
        if tpgdon:
            same = int(p[y] == (p[y - 1] if y else [0] * len(p[0])))
            mq.encode(stats, TPGDON[t], same ^ ltp)
            ltp = same
            if ltp:
                continue
        for x in range(len(p[0])):
            cx = 0
            for e in TEMPLATES[t]:
                dx, dy = at[int(e[1])] if isinstance(e, str) else e
                cx = (cx << 1) | pixel(p, x + dx, y + dy)
            mq.encode(stats, cx, p[y][x])
    return mq.finish()


def segment(number, kind, data, referred=(), page=1):
    head = struct.pack(">IBB", number, kind, len(referred) << 5) + bytes(referred)
    return head + struct.pack(">BI", page, len(data)) + data


def page_info(w, h, default=0, striping=0):
    return segment(0, 48, struct.pack(">IIIIBH", w, h, 0, 0, 4 if default else 0, striping))


def region_info(w, h, x, y, op):
    return struct.pack(">IIIIB", w, h, x & 0xFFFFFFFF, y & 0xFFFFFFFF, op)


def generic_region(number, p, x, y, op, t, tpgdon, kind=38):
    at = NOMINAL[t]
    data = region_info(len(p[0]), len(p), x, y, op) + bytes([(t << 1) | (8 if tpgdon else 0)])
    data += b"".join(struct.pack(">bb", *a) for a in at) + generic(p, t, at, tpgdon)
    return segment(number, kind, data)


def mmr_region(number, p, x, y, op):
    w, h = len(p[0]), len(p)
    pbm = b"P4\n%d %d\n" % (w, h) + b"".join(
        bytes(sum(row[i + k] << (7 - k) for k in range(8) if i + k < w) for i in range(0, w, 8)) for row in p)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "p.pbm")
        open(path, "wb").write(pbm)
        tif = subprocess.run(["pnmtotiff", "-g4", "-rowsperstrip", "1000000", path], capture_output=True,
                             check=True).stdout
    from PIL import Image
    im = Image.open(io.BytesIO(tif))
    off, n = im.tag_v2[273][0], im.tag_v2[279][0]
    return segment(number, 38, region_info(w, h, x, y, op) + b"\x01" + tif[off:off + n])


def drawing(w, h, seed):
    rnd = random.Random(seed)
    p = [[0] * w for _ in range(h)]
    for _ in range(6):
        x0, y0 = rnd.randrange(w), rnd.randrange(h)
        for y in range(y0, min(h, y0 + rnd.randrange(1, h))):
            for x in range(x0, min(w, x0 + rnd.randrange(1, w))):
                p[y][x] = 1
    for _ in range(w * h // 30):
        p[rnd.randrange(h)][rnd.randrange(w)] ^= 1
    return p


def split(page, globals_=b""):
    # The first byte b gives the globals (len - 1) * b // 255 bytes.
    if not globals_:
        return b"\x00" + page
    total = len(globals_) + len(page)
    for b in range(256):
        if total * b // 255 == len(globals_):
            return bytes([b]) + globals_ + page
    return b"\x00" + page


a = drawing(45, 30, 1)
b = drawing(19, 13, 2)
seeds = {}
for t in range(4):
    seeds["template%d" % t] = split(page_info(50, 34) + generic_region(1, a, 2, 3, 0, t, t % 2 == 1))
seeds["mmr"] = split(page_info(50, 34) + mmr_region(1, a, 0, 0, 0) + segment(2, 49, b""))
seeds["operators"] = split(page_info(50, 34) + generic_region(1, a, 0, 0, 0, 0, False) +
                           b"".join(generic_region(2 + op, b, 10 * op - 3, 25, op, 2, False) for op in range(5)))
seeds["striped"] = split(page_info(30, 0xFFFFFFFF, 1, 0x8010) + generic_region(1, b, 0, 0, 2, 1, True) +
                         segment(2, 50, struct.pack(">I", 15)) + generic_region(3, b, 5, 16, 2, 3, False))
# A refinement of the page region: the reference is the page (all 0 here),
# so the code is a generic-like one in the refinement template's contexts.
ref = region_info(19, 13, 0, 0, 4) + b"\x01"
mq, stats = MQ(), {}
for y in range(13):
    for x in range(19):
        cx = pixel(b, x - 1, y) | pixel(b, x + 1, y - 1) << 1 | pixel(b, x, y - 1) << 2 | pixel(b, x - 1, y - 1) << 3
        mq.encode(stats, cx, b[y][x])
seeds["refinement"] = split(page_info(20, 14) + segment(1, 42, ref + mq.finish()))
glob = segment(1, 62, struct.pack(">I", 0x20000000) + b"ext", page=0)
seeds["globals"] = split(page_info(50, 34) + generic_region(2, a, 0, 0, 0, 2, True), glob)
seeds["no-page"] = split(generic_region(1, b, 0, 0, 0, 0, False))
seeds["forged-sizes"] = split(page_info(20, 20) + segment(1, 38, region_info(0xFFFFFFFF, 5, 0, 0, 0) + b"\x01" +
                                                          b"\x55" * 40) + generic_region(2, b, 1, 1, 0, 0, False))
# Symbol dictionaries and text regions (arithmetic, T.88 6.4 and 6.5).
def integer(mq, stats, v, oob=False):
    prev = [1]

    def bit(b):
        mq.encode(stats, prev[0], b)
        prev[0] = (prev[0] << 1) | b if prev[0] < 256 else (((prev[0] << 1) | b) & 0x1FF) | 0x100

    m = 0 if oob else abs(v)
    bit(1 if oob or v < 0 else 0)
    for n, (bits, base) in enumerate([(2, 0), (4, 4), (6, 20), (8, 84), (12, 340), (32, 4436)]):
        if m < base + (1 << bits) or n == 5:
            for _ in range(n):
                bit(1)
            if n < 5:
                bit(0)
            for i in reversed(range(bits)):
                bit(((m - base) >> i) & 1)
            return


def iaid(mq, stats, length, v):
    prev = 1
    for i in reversed(range(length)):
        b = (v >> i) & 1
        mq.encode(stats, ("id", prev), b)
        prev = (prev << 1) | b


def code_length(n):
    k = 0
    while (1 << k) < n:
        k += 1
    return k


def symbol_dict(number, symbols, t, runs, referred=(), page=1, inputs=0):
    mq, gstats, ist = MQ(), {}, {q: {} for q in ("dh", "dw", "ex")}
    order = sorted(symbols, key=len)
    h = 0
    i = 0
    while i < len(order):
        integer(mq, ist["dh"], len(order[i]) - h)
        h, w = len(order[i]), 0
        while i < len(order) and len(order[i]) == h:
            integer(mq, ist["dw"], len(order[i][0]) - w)
            w = len(order[i][0])
            for y in range(h):
                for x in range(w):
                    cx = 0
                    for e in TEMPLATES[t]:
                        dx, dy = NOMINAL[t][int(e[1])] if isinstance(e, str) else e
                        cx = (cx << 1) | pixel(order[i], x + dx, y + dy)
                    mq.encode(gstats, cx, order[i][y][x])
            i += 1
        integer(mq, ist["dw"], 0, oob=True)
    for r in runs:
        integer(mq, ist["ex"], r)
    exported = sum(runs[1::2])
    head = struct.pack(">H", t << 10) + b"".join(struct.pack(">bb", *a) for a in NOMINAL[t])
    data = head + struct.pack(">II", exported, len(symbols)) + mq.finish()
    seg = struct.pack(">IBB", number, 0, len(referred) << 5) + bytes(referred)
    return seg + struct.pack(">BI", page, len(data)) + data, order


def text_region(number, w, h, symbols, placed, log_strips, corner, transposed, referred):
    mq, st = MQ(), {q: {} for q in ("dt", "fs", "ds", "it", "id")}
    strips = 1 << log_strips
    items = []
    for sid, x, y in placed:
        sw, sh = len(symbols[sid][0]), len(symbols[sid])
        s, tt = (x, y if corner & 1 else y + sh - 1) if not transposed else (y, x + sw - 1 if corner & 2 else x)
        items.append((tt // strips, s, tt % strips, sid, sh if transposed else sw))
    items.sort(key=lambda e: (e[0], e[1]))
    integer(mq, st["dt"], 0)
    strip, first = 0, 0
    k = 0
    while k < len(items):
        integer(mq, st["dt"], items[k][0] - strip)
        strip = items[k][0]
        integer(mq, st["fs"], items[k][1] - first)
        first = cur = items[k][1]
        start = k
        while k < len(items) and items[k][0] == strip:
            _, s, curt, sid, ext = items[k]
            if k > start:
                integer(mq, st["ds"], s - cur)
            if strips > 1:
                integer(mq, st["it"], curt)
            iaid(mq, st["id"], code_length(len(symbols)), sid)
            cur = s + ext - 1
            k += 1
        integer(mq, st["ds"], 0, oob=True)
    flags = log_strips << 2 | corner << 4 | (0x40 if transposed else 0)
    data = region_info(w, h, 0, 0, 0) + struct.pack(">HI", flags, len(placed)) + mq.finish()
    seg = struct.pack(">IBB", number, 6, len(referred) << 5) + bytes(referred)
    return seg + struct.pack(">BI", 1, len(data)) + data


glyphs = [drawing(3 + i % 5, 4 + (i * 3) % 7, 10 + i) for i in range(7)]
rnd = random.Random(5)
for t in range(4):
    d, order = symbol_dict(1, glyphs, t, [0, len(glyphs)])
    placed = [(rnd.randrange(len(order)), rnd.randrange(-3, 40), rnd.randrange(-3, 30)) for _ in range(20)]
    seeds["text%d" % t] = split(page_info(44, 32) + d + text_region(2, 44, 32, order, placed, t, t, t % 2 == 1, (1,)))
# Symbols from a dictionary in the globals and one on the page, with a
# partial export from the second.
gd, gorder = symbol_dict(1, glyphs[:4], 1, [0, 4], page=0)
pd, porder = symbol_dict(2, glyphs[4:], 0, [1, 2], referred=(1,))
both = gorder + porder[1:]
placed = [(rnd.randrange(len(both)), rnd.randrange(40), rnd.randrange(28)) for _ in range(16)]
seeds["text-globals"] = split(page_info(44, 32) + pd + text_region(3, 44, 32, both, placed, 1, 0, False, (1, 2)), gd)

# The same with Huffman coding and standard tables (T.88 Annex B): B.4 and
# B.2 for heights and widths, B.1 for sizes and export runs, raw collective
# bitmaps; B.6, B.8 and B.11 for the text region, whose identifier table
# gives every symbol a code of one length.
HUFF = {
    1: [("0", 4, 0), ("10", 8, 16), ("110", 16, 272), ("111", 32, 65808)],
    2: [("0", 0, 0), ("10", 0, 1), ("110", 0, 2), ("1110", 3, 3), ("11110", 6, 11), ("111110", 32, 75),
        ("111111", "oob", 0)],
    4: [("0", 0, 1), ("10", 0, 2), ("110", 0, 3), ("1110", 3, 4), ("11110", 6, 12), ("11111", 32, 76)],
    6: [("11100", 10, -2048), ("1000", 9, -1024), ("1001", 8, -512), ("1010", 7, -256), ("11101", 6, -128),
        ("11110", 5, -64), ("1011", 5, -32), ("00", 7, 0), ("010", 7, 128), ("011", 8, 256), ("1100", 9, 512),
        ("1101", 10, 1024), ("111110", "low", -2049), ("111111", 32, 2048)],
    8: [("11111100", 3, -15), ("111111100", 1, -7), ("11111101", 1, -5), ("111111101", 0, -3),
        ("1111100", 0, -2), ("1010", 0, -1), ("00", 1, 0), ("11010", 0, 2), ("111010", 0, 3), ("100", 4, 4),
        ("111011", 1, 20), ("1011", 4, 22), ("1100", 5, 38), ("11011", 6, 70), ("11100", 7, 134),
        ("111100", 7, 262), ("1111101", 8, 390), ("111101", 10, 646), ("111111110", "low", -16),
        ("111111111", 32, 1670), ("01", "oob", 0)],
    11: [("0", 0, 1), ("10", 1, 2), ("1100", 0, 4), ("1101", 1, 5), ("11100", 1, 7), ("11101", 2, 9),
         ("111100", 2, 13), ("1111010", 2, 17), ("1111011", 3, 21), ("1111100", 4, 29), ("1111101", 5, 45),
         ("1111110", 6, 77), ("1111111", 32, 141)],
}


def huff(bits, table, v=None):
    for prefix, rng, low in HUFF[table]:
        if v is None:
            if rng == "oob":
                bits.append(prefix)
                return
        elif rng == "low":
            if v <= low:
                bits.append(prefix + format(low - v, "032b"))
                return
        elif rng != "oob" and v >= low and (rng == 32 or v < low + (1 << rng)):
            bits.append(prefix + (format(v - low, "0%db" % rng) if rng else ""))
            return
    raise ValueError(v)


def pack(bits):
    s = "".join(bits)
    s += "0" * (-len(s) % 8)
    return bytes(int(s[i:i + 8], 2) for i in range(0, len(s), 8))


def align(bits):
    s = "".join(bits)
    bits[:] = [s + "0" * (-len(s) % 8)]


def huffman_dict(number, symbols):
    order = sorted(symbols, key=lambda s: (len(s), len(s[0])))
    bits, h, i = [], 0, 0
    while i < len(order):
        huff(bits, 4, len(order[i]) - h)
        h, w, start = len(order[i]), 0, i
        while i < len(order) and len(order[i]) == h:
            huff(bits, 2, len(order[i][0]) - w)
            w = len(order[i][0])
            i += 1
        huff(bits, 2)
        huff(bits, 1, 0)
        align(bits)
        for y in range(h):
            row = [px for s in order[start:i] for px in s[y]]
            bits.append("".join(map(str, row)) + "0" * (-len(row) % 8))
    huff(bits, 1, 0)
    huff(bits, 1, len(order))
    data = struct.pack(">HII", 1, len(order), len(order)) + pack(bits)
    return segment(number, 0, data), order


def huffman_text(number, w, h, symbols, placed, referred):
    bits = []
    length = max(1, code_length(len(symbols)))
    for k in range(35):
        bits.append(format(1 if k == length else 0, "04b"))
    for _ in symbols:
        bits.append("0")  # run code `length`, the only one: code "0"
    align(bits)
    items = sorted(((y, x, sid) for sid, x, y in placed))
    huff(bits, 11, 1)
    strip, first = -1, 0
    for k, (y, x, sid) in enumerate(items):
        if y != strip:
            if k:
                huff(bits, 8)
            huff(bits, 11, y - strip)
            strip = y
            huff(bits, 6, x - first)
            first = cur = x
        else:
            huff(bits, 8, x - cur)
        bits.append(format(sid, "0%db" % length))
        cur = x + len(symbols[sid][0]) - 1
    huff(bits, 8)
    data = region_info(w, h, 0, 0, 0) + struct.pack(">HHI", 0x0011, 0, len(placed)) + pack(bits)
    seg = struct.pack(">IBB", number, 6, len(referred) << 5) + bytes(referred)
    return seg + struct.pack(">BI", 1, len(data)) + data


hd, horder = huffman_dict(1, glyphs)
# One instance per row of strips, left to right, each to the right of the
# last: delta S stays within B.8 and delta T within B.11.
placed = []
for row in range(3):
    x = 0
    for k in range(4):
        sid = rnd.randrange(len(horder))
        placed.append((sid, x, 2 + row * 10))
        x += len(horder[sid][0]) + rnd.randrange(1, 4)
seeds["text-huffman"] = split(page_info(44, 32) + hd + huffman_text(2, 44, 32, horder, placed, (1,)))


# Pattern dictionaries and halftone regions (T.88 6.6, 6.7, C.5): the
# patterns side by side as one generic bitmap; the gray values as
# Gray-coded bit planes in one arithmetic code, skipped cells left out.
def generic_into(mq, stats, p, t, at, skip=None):
    for y in range(len(p)):
        for x in range(len(p[0])):
            if skip and skip[y][x]:
                continue
            cx = 0
            for e in TEMPLATES[t]:
                dx, dy = at[int(e[1])] if isinstance(e, str) else e
                cx = (cx << 1) | pixel(p, x + dx, y + dy)
            mq.encode(stats, cx, p[y][x])


def pattern_dict(number, patterns, t, kind=16):
    w, h = len(patterns[0][0]), len(patterns[0])
    collective = [sum((pat[y] for pat in patterns), []) for y in range(h)]
    mq = MQ()
    generic_into(mq, {}, collective, t, [(-w, 0), (-3, -1), (2, -2), (-2, -2)])
    data = bytes([t << 1, w, h]) + struct.pack(">I", len(patterns) - 1) + mq.finish()
    return segment(number, kind, data)


def halftone(number, dict_number, rw, rh, t, gray, count, pw, ph, gx, gy, sx, sy, skip=False, op=0, kind=22):
    gh, gw = len(gray), len(gray[0])
    bits = max(1, (count - 1).bit_length()) if count > 1 else 0
    cells = None
    if skip:
        cells = [[0] * gw for _ in range(gh)]
        for m in range(gh):
            for n in range(gw):
                x, y = (gx + m * sy + n * sx) >> 8, (gy + m * sx - n * sy) >> 8
                cells[m][n] = int(x + pw <= 0 or x >= rw or y + ph <= 0 or y >= rh)
    mq, stats = MQ(), {}
    at = [(3 if t <= 1 else 2, -1), (-3, -1), (2, -2), (-2, -2)]
    for j in range(bits - 1, -1, -1):
        plane = [[((v >> j) ^ (v >> (j + 1))) & 1 for v in row] for row in gray]
        if cells:
            plane = [[0 if cells[m][n] else plane[m][n] for n in range(gw)] for m in range(gh)]
        generic_into(mq, stats, plane, t, at, cells)
    data = region_info(rw, rh, 0, 0, 0) + bytes([(t << 1) | (8 if skip else 0) | (op << 4)])
    data += struct.pack(">IIiiHH", gw, gh, gx, gy, sx, sy) + mq.finish()
    return segment(number, kind, data, referred=(dict_number,))


rnd = random.Random(7)
pats = [[[int(rnd.random() * 4 < i) for _ in range(4)] for _ in range(4)] for i in range(4)]
grays = [[(m + n + rnd.randrange(2)) % 4 for n in range(8)] for m in range(6)]
seeds["halftone"] = split(page_info(40, 30) + pattern_dict(1, pats, 0) +
                          halftone(2, 1, 32, 24, 0, grays, 4, 4, 4, 0, 0, 4 * 256, 0))
seeds["halftone-skip-slanted"] = split(page_info(40, 30) + pattern_dict(1, pats, 2) +
                                       halftone(2, 1, 36, 28, 2, grays, 4, 4, 4, -6 * 256, 3 * 256, 4 * 256 + 60,
                                                256 + 20, skip=True, op=2))
seeds["halftone-globals"] = split(page_info(40, 30) + halftone(2, 1, 32, 24, 1, grays, 4, 4, 4, -512, -300,
                                                               4 * 256, 0), pattern_dict(1, pats, 1))
seeds["halftone-forged"] = split(page_info(20, 20) +
                                 segment(1, 16, bytes([0, 4, 4]) + struct.pack(">I", 0xFFFFFFFF) + b"\x12\xff\xac") +
                                 pattern_dict(2, pats, 3) +
                                 segment(3, 22, region_info(16, 16, 0, 0, 0) + b"\x00" +
                                         struct.pack(">IIiiHH", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0), referred=(2,)) +
                                 halftone(4, 2, 16, 16, 3, grays, 4, 4, 4, 0, 0, 0, 0))
# Code tables: one with OOB and a line of range length 4; one announcing
# 2^32 - 1 lines; one with a range length of 255.
seeds["code-tables"] = split(page_info(8, 8) +
                             segment(1, 53, bytes([0x25]) + struct.pack(">ii", 0, 10) + bytes([0x34, 0x9B, 0x00])) +
                             segment(2, 53, bytes([0x00]) + struct.pack(">ii", -2 ** 31, 2 ** 31 - 1) + b"\xaa" * 16) +
                             segment(3, 53, bytes([0x7E]) + struct.pack(">ii", 0, 4) + bytes([1, 255, 2, 2])))
# Inputs found by fuzzing, as they were found. A symbol dictionary announcing
# 1,152 new symbols with one byte of code: its decoding must end at its code,
# not at the symbols' share of the pixel limit.
found = {
    "dictionary-from-one-byte":
        "AAAAAAAAAAAAAAATAAAAHv////8AKQAAAAAAAASAEAAAAAEmAAEAAAAuAAAAEwAAAA0AAgAAAAAAAAIKA//x8ebtSQ6d4M4sT+wBAGDgAAAf"
        "c/KDHaf/rAAAAAIyAAEAAAD1AAAADwAAgAMmAAIAAAAqAAAAEwAAAA0AAAAFAAAAEAIGAv+PeKq6AoIOeoAHzUfRV2QTANBiAACs",
}
for name, text in found.items():
    seeds[name] = base64.b64decode(text)

for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
