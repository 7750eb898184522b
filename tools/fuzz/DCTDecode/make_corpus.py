#!/usr/bin/env python3
"""Writes the JPEG decoder's seed corpus: small files that cjpeg
(libjpeg-turbo-progs) makes from generated pictures (baseline, progressive,
optimised, restart markers, grayscale, 4:4:4), whole and cut in their data,
each behind the steering bytes (a transform byte, then request sizes, reset
and clone positions)."""
import os
import subprocess

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def pnm(components, width, height):
    data = bytearray()
    for y in range(height):
        for x in range(width):
            for c in range(components):
                data.append((x * (3 + c) + y * (5 - c) + c * 60 + ((x // 8 + y // 8) % 2) * 30) & 0xFF)
    magic = b"P5" if components == 1 else b"P6"
    return magic + b"\n%d %d\n255\n" % (width, height) + bytes(data)


def cjpeg(picture, options):
    return subprocess.run(["cjpeg"] + options, input=picture, stdout=subprocess.PIPE, check=True).stdout


def steering(transform):
    # transform, four request sizes (two bytes each), reset and clone points
    return bytes([transform, 0, 200, 1, 0, 16, 0, 255, 255, 0, 40, 1, 0])


cases = {
    "baseline": (pnm(3, 24, 16), ["-baseline"]),
    "progressive": (pnm(3, 20, 20), ["-progressive"]),
    "optimised": (pnm(3, 16, 8), ["-optimize"]),
    "restart": (pnm(3, 32, 16), ["-restart", "1"]),
    "gray": (pnm(1, 17, 9), []),
    "sample444": (pnm(3, 16, 16), ["-sample", "1x1"]),
}
for name, (picture, options) in cases.items():
    jpeg = cjpeg(picture, options)
    for transform in range(3):
        with open(os.path.join(corpus, "%s-%d" % (name, transform)), "wb") as f:
            f.write(steering(transform) + jpeg)
    with open(os.path.join(corpus, name + "-cut"), "wb") as f:
        f.write(steering(0) + jpeg[: len(jpeg) * 2 // 3])
