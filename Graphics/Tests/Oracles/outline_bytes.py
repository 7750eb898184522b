"""The outline byte form of nodes, packed by Python's struct module.

Reads lines "opcode value ..." and prints, per line, the node's bytes in hex:
the opcode byte followed by the values as unaligned little-endian doubles.
"""
import struct
import sys

for line in sys.stdin:
    fields = line.split()
    if not fields:
        continue
    op, values = int(fields[0]), [float(v) for v in fields[1:]]
    print(struct.pack("<B" + "d" * len(values), op, *values).hex())
