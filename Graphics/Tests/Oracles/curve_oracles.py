"""Independent answers for the Bezier curve and curve generator tests.

Usage: curve_oracles.py <mode> [count seed]
  split count seed: curve (curve order), x, then the two halves (curve order)
      from exact de Casteljau in fractions at the t where x(t) = x (found by
      bisection in fractions).
  roots count seed: p0 p1 p2 p3 value, then the roots numpy.roots finds in
      [-1e-10, 1 + 1e-10], ascending.
  yforx count seed: a curve increasing in x, x, then y by bisection.
  distance: reads "P x y" sample lines and "C x0 y0 x1 y1 x2 y2 x3 y3"
      segment lines (curve order); prints the largest distance of a sample to
      the segments, each sampled densely.
  banded: reads lines "K k0 k1 ..." and "corners c ..." pairs; prints the
      first and second controls of the spline system solved with
      scipy.linalg.solve_banded.
"""
import random
import sys
from fractions import Fraction

import numpy as np


def bez(p, t):
    u = 1 - t
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3]


def monotone_curve(rng):
    x0 = rng.randint(-20, 20)
    xs = sorted([Fraction(rng.randint(0, 64), 8) for _ in range(2)])
    width = Fraction(rng.randint(20, 64), 8)
    xs = [x0, x0 + min(xs[0], width), x0 + min(xs[1], width), x0 + width]
    ys = [Fraction(rng.randint(-64, 64), 8) for _ in range(4)]
    return xs, ys


def t_for_x(xs, x):
    lo, hi = Fraction(0), Fraction(1)
    for _ in range(90):
        mid = (lo + hi) / 2
        if bez(xs, mid) < x:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def split_case(rng):
    xs, ys = monotone_curve(rng)
    x = Fraction(float(xs[0] + (xs[3] - xs[0]) * Fraction(rng.randint(1, 99), 100)))
    t = t_for_x(xs, x)
    s = 1 - t

    def halves(p):
        a = s * p[0] + t * p[1]
        b = s * p[1] + t * p[2]
        c = s * p[2] + t * p[3]
        d = s * a + t * b
        e = s * b + t * c
        f = s * d + t * e
        return [p[0], a, d, f], [f, e, c, p[3]]

    lx, rx = halves(xs)
    ly, ry = halves(ys)
    curve = [v for i in range(4) for v in (xs[i], ys[i])]
    left = [v for i in range(4) for v in (lx[i], ly[i])]
    right = [v for i in range(4) for v in (rx[i], ry[i])]
    return " ".join(repr(float(v)) for v in curve + [x] + left + right)


def roots_case(rng):
    p = [rng.uniform(-5, 5) for _ in range(4)]
    value = rng.uniform(min(p), max(p))
    a = -p[0] + 3 * p[1] - 3 * p[2] + p[3]
    b = 3 * p[0] - 6 * p[1] + 3 * p[2]
    c = 3 * p[1] - 3 * p[0]
    d = p[0] - value
    found = np.roots([a, b, c, d])
    real = sorted(r.real for r in found if abs(r.imag) < 1e-9 and -1e-10 <= r.real <= 1 + 1e-10)
    # Near-double roots are ill-conditioned: leave such cases out.
    if any(abs(r.imag) >= 1e-9 and abs(r.imag) < 1e-4 for r in found):
        return None
    if len(real) > 1 and min(np.diff(real)) < 1e-4:
        return None
    if any(abs(r) < 1e-6 or abs(r - 1) < 1e-6 for r in real):
        return None
    return " ".join(repr(v) for v in p + [value] + real)


def yforx_case(rng):
    xs, ys = monotone_curve(rng)
    xs = [float(v) for v in xs]
    ys = [float(v) for v in ys]
    x = rng.uniform(xs[0], xs[3])
    lo, hi = 0.0, 1.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if bez(xs, mid) < x:
            lo = mid
        else:
            hi = mid
    y = bez(ys, (lo + hi) / 2)
    curve = [v for i in range(4) for v in (xs[i], ys[i])]
    return " ".join(repr(v) for v in curve + [x, y])


def distance():
    samples, segments = [], []
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        if f[0] == "P":
            samples.append((float(f[1]), float(f[2])))
        else:
            segments.append([float(v) for v in f[1:9]])
    t = np.linspace(0.0, 1.0, 4001)
    u = 1 - t
    w = np.stack([u ** 3, 3 * u * u * t, 3 * u * t * t, t ** 3])
    dense = []
    for s in segments:
        xs = np.array(s[0::2])
        ys = np.array(s[1::2])
        dense.append(np.stack([xs @ w, ys @ w], axis=1))
    if not dense or not samples:
        print("1e300" if samples else "0.0")
        return
    from scipy.spatial import cKDTree
    distances, _ = cKDTree(np.concatenate(dense)).query(np.array(samples))
    print(repr(float(np.max(distances))))


def banded():
    from scipy.linalg import solve_banded
    lines = [l.split() for l in sys.stdin if l.strip()]
    for i in range(0, len(lines), 2):
        k = [float(v) for v in lines[i][1:]]
        corners = [int(v) for v in lines[i + 1][1:]]
        n = len(k) - 1
        a, b, c = [1.0] * n, [4.0] * n, [1.0] * n
        r = [4 * k[j] + 2 * k[j + 1] for j in range(n)]
        a[0], b[0], c[0], r[0] = 0.0, 2.0, 1.0, k[0] + 2 * k[1]
        a[n - 1], b[n - 1], c[n - 1], r[n - 1] = 2.0, 7.0, 0.0, 8 * k[n - 1] + k[n]
        for corner in corners:
            a[corner], b[corner], c[corner], r[corner] = 0.0, 1.0, 0.0, (2 * k[corner] + k[corner + 1]) / 3
            if corner != n - 1:
                j = corner + 1
                a[j], b[j], c[j], r[j] = 0.0, 1.0, 0.0, (4 * k[j] - k[corner]) / 3
        ab = np.zeros((3, n))
        ab[0, 1:] = c[:-1]
        ab[1, :] = b
        ab[2, :-1] = a[1:]
        p1 = solve_banded((1, 1), ab, np.array(r))
        p2 = [2 * k[j + 1] - p1[j + 1] for j in range(n - 1)] + [(k[n] + p1[n - 1]) / 2]
        for corner in corners:
            p2[corner] = (2 * k[corner + 1] + k[corner]) / 3
        print(" ".join(repr(float(v)) for v in list(p1) + p2))


def main():
    mode = sys.argv[1]
    if mode == "distance":
        return distance()
    if mode == "banded":
        return banded()
    count, seed = int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    make = {"split": split_case, "roots": roots_case, "yforx": yforx_case}[mode]
    lines = []
    while len(lines) < count:
        line = make(rng)
        if line is not None:
            lines.append(line)
    print("\n".join(lines))


main()
