#!/usr/bin/python3
"""Draws the images the widget layer's tests supply themselves.

The group list dialog's three button images are the caller's to provide, and
the colour picker's bar is checked on a letter image 20 pixels high; these
stand in for them. Plain shapes, written as PNG with the standard library
alone. Run it after changing a drawing; the files are kept beside it.
"""
import os
import struct
import sys
import zlib

INK = (40, 40, 40, 255)
CLEAR = (0, 0, 0, 0)


def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def plus(x, y):
    return INK if (6 <= x <= 9 and 2 <= y <= 13) or (2 <= x <= 13 and 6 <= y <= 9) else CLEAR


def minus(x, y):
    return INK if 2 <= x <= 13 and 6 <= y <= 9 else CLEAR


def grid(x, y):
    return INK if x % 6 < 4 and y % 6 < 4 else CLEAR


def letter(x, y):
    # A capital T over the rows the colour bar leaves free.
    return INK if (y <= 2 and 2 <= x <= 17) or (8 <= x <= 11 and y <= 14) else CLEAR


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, size, pixel in (("add.png", 16, plus), ("del.png", 16, minus),
                              ("applications.png", 16, grid), ("Letter20.png", 20, letter)):
        with open(os.path.join(here, name), "wb") as out:
            out.write(png(size, size, pixel))
    return 0


if __name__ == "__main__":
    sys.exit(main())
