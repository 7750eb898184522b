#!/usr/bin/env python3
"""Writes what fontTools' resource reader finds in a raw resource fork, as the
expected values of the resource-fork tests.

usage: mac_resources.py FORK LISTING POST

LISTING gets one line per resource, types and resources in fork order:
"TYPE-HEX ID NAME-HEX LENGTH" ("-" for a resource without a name), where
TYPE-HEX is the four code bytes in hex. POST gets the 'POST' resources'
font bytes joined by the segment rule: ids from 501 up while present; kind
1 and 2 add their bytes past the two-byte head, 0 and 3 add nothing, 4 and
above end the font (the fork alone has no data fork to continue with).
"""
import sys

from fontTools.misc.macRes import ResourceReader


def main():
    fork, listing, post = sys.argv[1:4]
    reader = ResourceReader(fork)
    with open(listing, "w") as out:
        for code in reader.keys():
            for res in reader[code]:
                name = "-"
                if res.name is not None:
                    name = res.name.encode("mac-roman").hex() or "-"
                out.write("%s %d %s %d\n" % (code.encode("mac-roman").hex(), res.id, name, len(res.data)))
    segments = {res.id: res.data for res in reader.get("POST", [])}
    font = bytearray()
    seg_id = 501
    while seg_id in segments:
        data = segments[seg_id]
        seg_id += 1
        if len(data) < 2:
            break
        kind = data[0]
        if kind in (1, 2):
            font += data[2:]
        elif kind in (0, 3):
            continue
        else:
            break
    with open(post, "wb") as out:
        out.write(bytes(font))


if __name__ == "__main__":
    main()
