"""Reference image filters for the Graphics tests, written from the filters'
own rules (numpy, float64, the same order of summation), with the test
images they are fed.

Input (standard input): one case a line, "filter image width height
components bits parameters...":
  resample IMAGE W H C BITS OW OH METHOD
  blur     IMAGE W H C BITS RADIUS
  unsharp  IMAGE W H C BITS AMOUNT RADIUS THRESHOLD
  remap    IMAGE W H C BITS TABLES      (TABLES: one letter per component:
           i inverting, d identity, n none, g square curve, s short)
  scipyblur IMAGE W H C BITS RADIUS     (scipy.ndimage with the same weights)
Output: per case the input bytes, then the expected bytes (scipyblur: the
exact values as little-endian float64), each as 8-byte little-endian length
and bytes.
"""
import math
import sys
import struct

import numpy as np

DTYPES = {8: '>u1', 16: '>u2', 32: '>u4'}


# ---------------------------------------------------------------- formats

def unpack(data, w, h, c, bits):
    """Rows of samples, shape (h, w * c), as uint64."""
    n = w * c
    if bits >= 8:
        a = np.frombuffer(data, dtype=DTYPES[bits], count=n * h)
        return a.astype(np.uint64).reshape(h, n)
    row_bytes = (n * bits + 7) // 8
    raw = np.frombuffer(data, dtype=np.uint8, count=row_bytes * h).reshape(h, row_bytes)
    b = np.unpackbits(raw, axis=1)[:, :n * bits].reshape(h, n, bits).astype(np.uint64)
    weights = np.array([1 << k for k in range(bits - 1, -1, -1)], dtype=np.uint64)
    return (b * weights).sum(axis=2, dtype=np.uint64)


def pack(a, bits):
    """Rows of samples as bytes: big-endian, or packed from the top bit with
    every row padded to a whole byte (only the low bits of a sample kept)."""
    a = np.asarray(a, dtype=np.uint64)
    h = a.shape[0]
    if h == 0:
        return b''
    if bits >= 8:
        return a.astype(DTYPES[bits]).tobytes()
    n = a.shape[1]
    shifts = np.arange(bits - 1, -1, -1, dtype=np.uint64)
    b = (a[:, :, None] >> shifts) & np.uint64(1)
    return np.packbits(b.reshape(h, n * bits).astype(np.uint8), axis=1).tobytes()


# ---------------------------------------------------------------- images

_photos = {}


def _photo(name):
    if name not in _photos:
        _photos[name] = _load_photo(name)
    return _photos[name]


def _load_photo(name):
    import warnings
    warnings.simplefilter('ignore')
    import scipy.misc
    if name == 'face':
        return scipy.misc.face().astype(np.float64)          # (768, 1024, 3)
    g = scipy.misc.ascent().astype(np.float64)                # (512, 512)
    return np.stack([g, g[:, ::-1], g[::-1, :]], axis=2)


def make_image(kind, w, h, c, bits):
    """Samples (h, w * c) of 0 to 2^bits - 1."""
    top = (1 << bits) - 1
    rng = np.random.default_rng(w * 7919 + h * 104729 + c * 31 + bits)
    if kind == 'noise':
        a = rng.integers(0, top, size=(h, w, c), endpoint=True, dtype=np.uint64)
    elif kind == 'ramp':
        x = np.arange(w)[None, :, None]
        y = np.arange(h)[:, None, None]
        k = np.arange(c)[None, None, :]
        span = max(w + h - 2, 1)
        a = ((x + y + k * (span // 3 + 1)) % (span + 1)).astype(np.float64) * top / span
        a = np.broadcast_to(np.clip(np.floor(a), 0, top), (h, w, c)).astype(np.uint64)
    elif kind == 'edges':
        x = np.arange(w)[None, :, None]
        y = np.arange(h)[:, None, None]
        k = np.arange(c)[None, None, :]
        on = ((x // 3 + y // 4 + k) % 2 == 0) | (x == w // 2)
        a = np.where(on, top, 0).astype(np.uint64) * np.ones((h, w, c), dtype=np.uint64)
    elif kind == 'constant':
        a = np.full((h, w, c), top * 200 // 255, dtype=np.uint64)
    elif kind in ('face', 'ascent'):
        p = _photo(kind)
        ph, pw = p.shape[:2]
        # The photograph at the size asked for (nearest rows and columns).
        rows = (np.arange(h) * ph) // max(h, 1)
        cols = (np.arange(w) * pw) // max(w, 1)
        p = p[rows][:, cols]
        chans = [p[:, :, k % 3] if k < 3 else 255 - p[:, :, 1] for k in range(c)]
        v = np.stack(chans, axis=2)                           # 0..255
        if bits < 8:
            a = (v.astype(np.uint64) >> np.uint64(8 - bits))
        else:
            # The photograph's bytes on top, noise in the lower bits.
            low = np.zeros(v.shape, dtype=np.uint64)
            if bits > 8:
                low = rng.integers(0, (1 << (bits - 8)), size=v.shape, dtype=np.uint64)
            a = (v.astype(np.uint64) << np.uint64(bits - 8)) | low
    else:
        raise ValueError(kind)
    return np.ascontiguousarray(a.reshape(h, w * c), dtype=np.uint64)


# ---------------------------------------------------------------- resampler

def in_between(s, o, t):
    if s < o or float(s) <= t * float(o):
        return s
    cc = int(float(s) / (t * float(o)))
    return -(-s // cc)


def block_average(img, sw, sh, c, ow, oh):
    bw = -(-sw // ow)
    bh = -(-sh // oh)
    S = img.reshape(sh, sw, c)
    cum = np.zeros((sh, sw + 1, c), dtype=np.uint64)
    cum[:, 1:] = np.cumsum(S, axis=1, dtype=np.uint64)
    lefts, widths = [], []
    for x in range(ow):
        left = x * bw
        if left >= sw:
            lefts.append(sw - 1)
            widths.append(1)
        else:
            lefts.append(left)
            widths.append(min(bw, sw - left))
    lefts = np.array(lefts)
    widths = np.array(widths)
    out = np.zeros((oh, ow, c), dtype=np.uint64)
    for y in range(oh):
        top = y * bh
        if top >= sh:
            top, n = sh - 1, 1
        else:
            n = min(bh, sh - top)
        sums = (cum[top:top + n, lefts + widths] - cum[top:top + n, lefts]).sum(axis=0, dtype=np.uint64)
        count = (n * widths).astype(np.float64)[:, None]
        out[y] = (sums.astype(np.float64) / count + 0.5).astype(np.uint64)
    return out.reshape(oh, ow * c)


def catmull(t, p0, p1, p2, p3):
    return -0.5 * ((p0 - 3 * p1 + 3 * p2 - p3) * (t * t * t) - (2 * p0 - 5 * p1 + 4 * p2 - p3) * (t * t)
                   + (p0 - p2) * t - 2 * p1)


def ramp(x):
    return np.where(x > 0, x, 0.0)


def cube(v):
    return v * v * v


def bspline(x):
    x = np.asarray(x, dtype=np.float64)
    return (cube(ramp(x + 2)) - 4 * cube(ramp(x + 1)) + 6 * cube(ramp(x)) - 4 * cube(ramp(x - 1))) / 6


def resample(img, sw, sh, c, bits, ow, oh, method):
    if ow == 0 or oh == 0:
        return np.zeros((0, 0), dtype=np.uint64)
    top = float((1 << bits) - 1)
    t = {0: 2.0, 2: 1.5, 3: 1.5, 4: 1.5}.get(method, 1e37)
    iw, ih = in_between(sw, ow, t), in_between(sh, oh, t)
    if (iw, ih) != (sw, sh):
        img = block_average(img, sw, sh, c, iw, ih)
        sw, sh = iw, ih
    if method == 5:
        return block_average(img, sw, sh, c, ow, oh)
    Si = img.reshape(sh, sw, c)
    Sf = Si.astype(np.float64)
    xs = sw / ow
    xo = 0.0 if xs < 1 else xs * 0.5 - 0.5
    ys = sh / oh
    yo = 0.0 if ys < 1 else ys * 0.5 - 0.5
    X = np.arange(ow, dtype=np.float64) * xs + xo
    i = X.astype(np.int64)
    fx = (X - np.floor(X))[:, None]

    def col(k):
        return np.clip(i + k, 0, sw - 1)

    out = np.zeros((oh, ow, c), dtype=np.uint64)
    for y in range(oh):
        Y = y * ys + yo
        j = int(Y)
        fy = Y - math.floor(Y)

        def row(k, S=Sf):
            return S[min(max(j + k, 0), sh - 1)]
        if method == 0:
            total = np.zeros((ow, c), dtype=np.uint64)
            for k in (-1, 0, 1):
                r = row(k, Si)
                for l in (-1, 0, 1):
                    total += r[col(l)]
            v = total.astype(np.float64) / 9 + 0.5
        elif method == 1:
            v = row(0)[col(0)]
        elif method == 2:
            h = [catmull(fx, row(k)[col(-1)], row(k)[col(0)], row(k)[col(1)], row(k)[col(2)])
                 for k in (-1, 0, 1, 2)]
            v = np.clip(catmull(fy, h[0], h[1], h[2], h[3]) + 0.5, 0, top)
        elif method == 3:
            r0, r1 = row(0), row(1)
            a, b = col(0), col(1)
            v = ((1 - fy) * (1 - fx) * r0[a] + (1 - fy) * fx * r0[b] + fy * (1 - fx) * r1[a]
                 + fy * fx * r1[b] + 0.5)
            v = np.clip(v, 0, top)
        else:
            wy = [float(bspline(fy + 1)), float(bspline(fy)), float(bspline(fy - 1)), float(bspline(fy - 2))]
            wx = [bspline(-fx - 1), bspline(-fx), bspline(1 - fx), bspline(2 - fx)]
            acc = np.zeros((ow, c), dtype=np.float64)
            for k in range(4):
                r = row(k - 1)
                for l in range(4):
                    acc = acc + wy[k] * wx[l] * r[col(l - 1)]
            v = np.clip(acc + 0.5, 0, top)
        out[y] = np.asarray(v).astype(np.uint64)
    return out.reshape(oh, ow * c)


# ---------------------------------------------------------------- blur

def kernel(radius):
    R = radius * 3.0
    if not R > 0:
        return [1.0], 0
    E = int(math.ceil(R))
    K = 2 * E + 1
    sigma = R / 3.0
    w = []
    for i in range(K):
        d = float(i - E)
        w.append(math.pow(2.718281828459045, -(d * d) / (2 * sigma * sigma)) / (math.sqrt(2 * math.pi) * sigma))
    f = R - math.floor(R)
    if f > 0:
        w[0] *= f
        w[K - 1] *= f
    total = 0.0
    for x in w:
        total += x
    return [x / total for x in w], E


def blur_sums(img, w, h, c, radius):
    """The vertical sums before truncation, shape (h, w * c)."""
    weights, E = kernel(radius)
    K = len(weights)
    S = img.reshape(h, w, c).astype(np.float64)
    cols = np.clip(np.arange(-E, w + E), 0, w - 1)
    padded = S[:, cols, :].reshape(h, (w + 2 * E) * c)
    n = w * c
    H = np.zeros((h, n), dtype=np.float64)
    for k in range(K):
        H = H + weights[k] * padded[:, k * c:k * c + n]
    V = np.zeros((h, n), dtype=np.float64)
    ys = np.arange(h)
    for k in range(K):
        V = V + weights[k] * H[np.clip(ys - E + k, 0, h - 1)]
    return V


def blur(img, w, h, c, bits, radius):
    if w == 0 or h == 0:
        return np.zeros((h, 0), dtype=np.uint64)
    V = blur_sums(img, w, h, c, radius)
    up = np.ceil(V)
    V = np.where(up - V <= up * 1e-12, up, V)
    return np.clip(V, 0, float((1 << bits) - 1)).astype(np.uint64)


def scipy_blur(img, w, h, c, radius):
    from scipy import ndimage
    weights, _ = kernel(radius)
    S = img.reshape(h, w, c).astype(np.float64)
    a = ndimage.correlate1d(S, weights, axis=1, mode='nearest')
    a = ndimage.correlate1d(a, weights, axis=0, mode='nearest')
    return a.reshape(h, w * c)


def unsharp(img, w, h, c, bits, amount, radius, threshold):
    top = float((1 << bits) - 1)
    b = blur(img, w, h, c, 8 if bits < 8 else bits, radius).astype(np.int64)
    o = img.astype(np.int64)
    d = o - b
    half = abs(threshold) // 2 * (1 if threshold >= 0 else -1)
    d = np.where(d >= 0, np.maximum(d - half, 0), np.minimum(d + half, 0))
    v = o.astype(np.float64) + d.astype(np.float64) * float(amount) / 100
    return np.clip(v, 0, top).astype(np.uint64)


# ---------------------------------------------------------------- remap

def table(letter):
    v = np.arange(65536, dtype=np.int64)
    if letter == 'i':
        return 65535 - v
    if letter == 'd':
        return v
    if letter == 'g':
        return (v * v) >> 16
    if letter == 's':
        return (v[:1000] * 37 + 11) % 65536
    return None


def remap(img, w, h, c, bits, letters):
    out = img.astype(np.int64).reshape(h, w, c).copy()
    for k in range(c):
        t = table(letters[k]) if k < len(letters) else None
        if t is None:
            continue
        v = out[:, :, k]
        if bits == 16:
            inside = v < len(t)
            out[:, :, k] = np.where(inside, t[np.minimum(v, len(t) - 1)], v)
        else:
            idx = v * 257
            inside = idx < len(t)
            out[:, :, k] = np.where(inside, t[np.minimum(idx, len(t) - 1)] // 257, v)
    return out.reshape(h, w * c).astype(np.uint64)


# ---------------------------------------------------------------- driver

def run_case(line):
    f = line.split()
    name, kind = f[0], f[1]
    w, h, c, bits = (int(x) for x in f[2:6])
    img = make_image(kind, w, h, c, bits)
    data = pack(img, bits)
    if name == 'resample':
        ow, oh, method = int(f[6]), int(f[7]), int(f[8])
        res = pack(resample(img, w, h, c, bits, ow, oh, method), bits)
    elif name == 'blur':
        res = pack(blur(img, w, h, c, bits, float(f[6])), bits)
    elif name == 'unsharp':
        res = pack(unsharp(img, w, h, c, bits, int(f[6]), float(f[7]), int(f[8])), bits)
    elif name == 'remap':
        res = pack(remap(img, w, h, c, bits, f[6]), bits)
    elif name == 'scipyblur':
        res = scipy_blur(img, w, h, c, float(f[6])).astype('<f8').tobytes()
    else:
        raise ValueError(name)
    return data, res


def main(text, out):
    for line in text.decode().splitlines():
        if line.strip():
            data, res = run_case(line)
            out(data)
            out(res)


if __name__ == '__main__':
    def _out(b):
        sys.stdout.buffer.write(struct.pack('<Q', len(b)) + bytes(b))
    main(sys.stdin.buffer.read(), _out)
