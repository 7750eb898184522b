"""Random sampled functions and their values from independent code.

Usage: sampled_function.py <order> <count> <seed>
Order 1 interpolates with scipy's RegularGridInterpolator; order 3 follows
the cubic rule of the sampled function written out here, finding t with
numpy.roots. Encode, decode and the clipping are applied here as well.
Per case: tagged lines GRID, DOMAIN, ENCODE, DECODE, RANGE, SRANGE, SAMPLES,
then EVAL lines holding m inputs followed by the n expected outputs.
"""
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator

TOLERANCE = 1.6e-05  # the framework's default tolerance for the root snap


def cubic_t(p):
    frac = p - np.floor(p)
    roots = np.roots([-0.3884, 0.5826, 0.8058, -frac])
    found = []
    for r in roots:
        if abs(r.imag) > 1e-9:
            continue
        r = r.real
        if abs(r) <= TOLERANCE:
            r = 0.0
        if abs(r - 1.0) <= TOLERANCE:
            r = 1.0
        if 0.0 <= r <= 1.0:
            found.append(r)
    assert len(found) == 1, (p, roots)
    return found[0]


def mirror(k, s):
    if k < 0:
        k = -k
    elif k > s - 1:
        k = 2 * (s - 1) - k
    return min(max(k, 0), s - 1)


def cubic_value(grid, values, e, index, dim):
    """values[j0, j1, ..., :]; interpolates dims dim..0 at e, upper fixed."""
    if dim < 0:
        return values[tuple(index)]
    s = grid[dim]
    j = int(np.floor(e[dim]))
    nb = {}
    for off in (0, 1, -1, 2, -2, 3):
        index[dim] = mirror(j + off, s)
        nb[off] = cubic_value(grid, values, e, index, dim - 1)
    a, b, c, d, ee, f = nb[0], nb[1], nb[-1], nb[2], nb[-2], nb[3]
    t = cubic_t(e[dim])
    p1 = a + 0.2677 * (b - c) - 0.0667 * (d - ee)
    p2 = b - 0.2677 * (d - a) + 0.0667 * (f - c)
    u = 1 - t
    return u ** 3 * a + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t ** 3 * b


def main():
    order, count, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    rng = np.random.default_rng(seed)
    out = []
    for case in range(count):
        m = 1 + case % 3
        n = 1 + (case // 3) % 4
        low = 2 if order == 1 else 4
        grid = [int(rng.integers(low, low + 4)) for _ in range(m)]
        domain = []
        for _ in range(m):
            lo = rng.uniform(-5, 5)
            domain += [lo, lo + rng.uniform(0.5, 4)]
        encode = []
        for s in grid:
            # Mostly the whole grid, sometimes part of it or reversed.
            pick = rng.uniform()
            if pick < 0.5:
                encode += [0.0, float(s - 1)]
            elif pick < 0.8:
                encode += [rng.uniform(0, 1), rng.uniform(s - 2, s - 1)]
            else:
                encode += [float(s - 1), 0.0]
        srange, decode, rng_out = [], [], []
        for _ in range(n):
            r0 = rng.uniform(-2, 0)
            srange += [r0, r0 + rng.uniform(1, 3)]
            d0 = rng.uniform(-3, 3)
            decode += [d0, d0 + rng.uniform(-4, 4)]
            c0 = rng.uniform(-5, 0)
            rng_out += [c0, c0 + rng.uniform(4, 10)]
        total = int(np.prod(grid))
        samples = np.array([rng.uniform(srange[2 * k], srange[2 * k + 1]) for _ in range(total) for k in range(n)])
        # Samples lie grid point after grid point, the first input fastest.
        values = samples.reshape(tuple(reversed(grid)) + (n,)).transpose(tuple(reversed(range(m))) + (m,))
        out.append("GRID " + " ".join(str(s) for s in grid))
        for tag, table in (("DOMAIN", domain), ("ENCODE", encode), ("DECODE", decode), ("RANGE", rng_out),
                           ("SRANGE", srange), ("SAMPLES", samples)):
            out.append(tag + " " + " ".join(repr(float(v)) for v in table))
        interp = RegularGridInterpolator([np.arange(s, dtype=float) for s in grid], values, method="linear")
        for _ in range(25):
            x = []
            for i in range(m):
                lo, hi = domain[2 * i], domain[2 * i + 1]
                x.append(rng.uniform(lo - 0.5, hi + 0.5))
            e = []
            for i in range(m):
                lo, hi = domain[2 * i], domain[2 * i + 1]
                xi = min(max(x[i], lo), hi)
                e0, e1 = encode[2 * i], encode[2 * i + 1]
                ei = e0 + (xi - lo) * (e1 - e0) / (hi - lo)
                e.append(min(max(ei, 0.0), grid[i] - 1.0))
            if order == 1:
                v = interp([e])[0]
            else:
                v = cubic_value(grid, values, e, [0] * m, m - 1)
            y = []
            for k in range(n):
                r0, r1 = srange[2 * k], srange[2 * k + 1]
                d0, d1 = decode[2 * k], decode[2 * k + 1]
                yk = d0 + (v[k] - r0) * (d1 - d0) / (r1 - r0)
                y.append(min(max(yk, rng_out[2 * k]), rng_out[2 * k + 1]))
            out.append("EVAL " + " ".join(repr(float(t)) for t in x + y))
    print("\n".join(out))


main()
