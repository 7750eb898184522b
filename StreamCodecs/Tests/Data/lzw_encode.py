#!/usr/bin/env python3
"""LZW encoder for the decoder's tests: standard input to standard output.

Codes of 9 to 12 bits, most significant bit first; 256 clears the table, 257
ends the data. The code width grows when the table is about to outgrow it,
one code earlier with --early-change 1 (PDF's default, as TIFF writes it) than
with 0. A full table is cleared, unless --keep-full-table: then it stays full
and every further code takes 12 bits. --no-clear-first leaves out the clear
code at the start.
"""
import argparse
import sys


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.bits = 0

    def put(self, code, width):
        self.acc = (self.acc << width) | code
        self.bits += width
        while self.bits >= 8:
            self.bits -= 8
            self.out.append((self.acc >> self.bits) & 0xFF)
        self.acc &= (1 << self.bits) - 1

    def flush(self):
        if self.bits:
            self.out.append((self.acc << (8 - self.bits)) & 0xFF)
        self.acc = self.bits = 0


def encode(data, early, keep_full, clear_first):
    w = BitWriter()
    table = {}
    next_code = 258
    width = 9

    def reset():
        nonlocal next_code, width
        table.clear()
        next_code = 258
        width = 9

    def added():
        # The decoder adds its entry one code later; it widens when its table
        # reaches 2^width - early, so the writer widens when its own count
        # passes that by one.
        nonlocal next_code, width
        next_code += 1
        if width < 12 and next_code + early > (1 << width):
            width += 1

    if clear_first:
        w.put(256, width)
    current = None
    for byte in data:
        if current is None:
            current = byte
            continue
        key = (current, byte)
        if key in table:
            current = table[key]
            continue
        w.put(current, width)
        if next_code < 4096:
            table[key] = next_code
            added()
            if next_code == 4096 and not keep_full:
                w.put(256, width)
                reset()
        current = byte
    if current is not None:
        w.put(current, width)
        if next_code < 4096:
            added()
    w.put(257, width)
    w.flush()
    return bytes(w.out)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--early-change", type=int, choices=(0, 1), default=1)
    parser.add_argument("--keep-full-table", action="store_true")
    parser.add_argument("--no-clear-first", action="store_true")
    args = parser.parse_args()
    data = sys.stdin.buffer.read()
    sys.stdout.buffer.write(encode(data, args.early_change, args.keep_full_table, not args.no_clear_first))


if __name__ == "__main__":
    main()
