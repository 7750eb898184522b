"""Segment, polygon and polyline cases with answers from independent code.

Usage: polygon_cases.py <mode> <count> <seed>
  segments: x1 y1 x2 y2 x3 y3 x4 y4 code [x y]   (exact, with fractions)
  winding:  x y n px0 py0 ... inside              (winding number by angles)
  touching: minx miny maxx maxy n px0 py0 ... hit (shapely intersects box)
"""
import math
import random
import sys
from fractions import Fraction


def segment_case(rng):
    pts = [rng.randint(-4, 4) for _ in range(8)]
    x1, y1, x2, y2, x3, y3, x4, y4 = [Fraction(v) for v in pts]
    den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
    na = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)
    nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)
    fields = [str(v) for v in pts]
    if den == 0:
        # Parallel, or one line when segment 2 lies on the line of segment 1.
        cross = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1)
        same_line = cross == 0 and (x1, y1) != (x2, y2) and (x3, y3) != (x4, y4)
        degenerate = (x1, y1) == (x2, y2) or (x3, y3) == (x4, y4)
        if degenerate:
            return None
        return " ".join(fields + ["3" if same_line else "2"])
    ua, ub = na / den, nb / den
    code = 0 if 0 <= ua <= 1 and 0 <= ub <= 1 else 1
    x, y = x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)
    # The crossing checked independently: it lies on both lines.
    assert (x - x3) * (y4 - y3) == (y - y3) * (x4 - x3)
    return " ".join(fields + [str(code), repr(float(x)), repr(float(y))])


def winding_number(x, y, poly):
    total = 0.0
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i - 1][0] - x, poly[i - 1][1] - y
        bx, by = poly[i][0] - x, poly[i][1] - y
        total += math.atan2(ax * by - ay * bx, ax * bx + ay * by)
    return round(total / (2 * math.pi))


def distance_to_segment(x, y, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - a[0]) * dx + (y - a[1]) * dy) / length))
    return math.hypot(x - a[0] - t * dx, y - a[1] - t * dy)


def winding_case(rng):
    n = rng.randint(3, 9)
    poly = [(rng.uniform(-5, 5), rng.uniform(-5, 5)) for _ in range(n)]
    while True:
        x, y = rng.uniform(-6, 6), rng.uniform(-6, 6)
        if all(distance_to_segment(x, y, poly[i - 1], poly[i]) > 1e-3 for i in range(n)):
            break
    inside = 1 if winding_number(x, y, poly) != 0 else 0
    coords = [repr(c) for p in poly for c in p]
    return " ".join([repr(x), repr(y), str(n)] + coords + [str(inside)])


def touching_case(rng):
    from shapely.geometry import LineString, box
    minx, miny = rng.uniform(-3, 1), rng.uniform(-3, 1)
    maxx, maxy = minx + rng.uniform(0.1, 3), miny + rng.uniform(0.1, 3)
    n = rng.randint(2, 6)
    spread = rng.choice([2.0, 6.0, 12.0])
    pts = [(rng.uniform(-spread, spread), rng.uniform(-spread, spread)) for _ in range(n)]
    hit = 1 if LineString(pts).intersects(box(minx, miny, maxx, maxy)) else 0
    coords = [repr(c) for p in pts for c in p]
    return " ".join([repr(minx), repr(miny), repr(maxx), repr(maxy), str(n)] + coords + [str(hit)])


def main():
    mode, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    make = {"segments": segment_case, "winding": winding_case, "touching": touching_case}[mode]
    lines = []
    while len(lines) < count:
        line = make(rng)
        if line is not None:
            lines.append(line)
    print("\n".join(lines))


main()
