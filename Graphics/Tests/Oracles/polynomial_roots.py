"""Polynomials of degree 1 to 4 with known real roots, and numpy's roots.

Usage: polynomial_roots.py <count> <seed>
Each line: degree, the coefficients from the highest power down, then the
real roots numpy.roots finds, ascending. Roots are drawn from [-10, 10] at
least 0.5 apart; some cubics have one real root and a complex pair.
"""
import sys

import numpy as np


def distinct_roots(rng, n):
    while True:
        roots = np.sort(rng.uniform(-10.0, 10.0, n))
        if n == 1 or np.min(np.diff(roots)) >= 0.5:
            return list(roots)


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = np.random.default_rng(seed)
    out = []
    for i in range(count):
        degree = 1 + i % 4
        lead = rng.uniform(0.5, 3.0) * rng.choice([-1.0, 1.0])
        if degree == 3 and rng.uniform() < 0.3:
            real = distinct_roots(rng, 1)
            re, im = rng.uniform(-10.0, 10.0), rng.uniform(0.5, 5.0)
            coeffs = lead * np.poly([real[0], complex(re, im), complex(re, -im)]).real
        else:
            coeffs = lead * np.poly(distinct_roots(rng, degree))
        found = np.roots(coeffs)
        real = np.sort(found[np.abs(found.imag) < 1e-6].real)
        out.append(" ".join([str(degree)] + [repr(float(c)) for c in coeffs] + [repr(float(r)) for r in real]))
    print("\n".join(out))


main()
