#!/usr/bin/env python3
"""Writes the JBIG2 decoder's seed corpus: a first byte that splits globals
from page data (its share of 255 goes to the globals), then the segments. The
streams come from a small encoder of T.88's (the MQ coder of Annex E.2,
generic regions of templates 0 to 3, refinement) and from libtiff's Group 4
coder (pnmtotiff) for MMR regions."""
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

for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
