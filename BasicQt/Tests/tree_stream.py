#!/usr/bin/env python3
"""Reads one key/value tree node from a file in the layout Qt's QDataStream
gives it with default settings, and prints it as JSON.

Layout: key, value (each a big-endian 32-bit byte count, 0xFFFFFFFF for a
null string, then UTF-16BE), the attribute count (big-endian signed 32-bit),
name and value per attribute, the child count, then each child the same way.
Exits 1 when the bytes do not hold exactly one node."""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("cut short at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def int32(self):
        return struct.unpack(">i", self.take(4))[0]

    def string(self):
        size = struct.unpack(">I", self.take(4))[0]
        if size == 0xFFFFFFFF:
            return None
        if size % 2:
            raise ValueError("odd string size")
        return self.take(size).decode("utf-16-be")

    def node(self):
        key = self.string()
        value = self.string()
        attributes = [[self.string(), self.string()] for _ in range(self.int32())]
        children = [self.node() for _ in range(self.int32())]
        return {"key": key, "value": value, "attributes": attributes, "children": children}


def main():
    with open(sys.argv[1], "rb") as f:
        reader = Reader(f.read())
    try:
        tree = reader.node()
    except ValueError as error:
        print(error, file=sys.stderr)
        return 1
    if reader.pos != len(reader.data):
        print("trailing bytes", file=sys.stderr)
        return 1
    print(json.dumps(tree, sort_keys=True, ensure_ascii=True))
    return 0


sys.exit(main())
