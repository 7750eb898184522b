#!/usr/bin/env python3
"""Writes the resource-fork seed corpus: two steering pairs of bytes (the read
request and where the 'POST' stream is cloned), then a fork as the Mac lays it
out (header, data area, map with 24 reserved bytes, the list offsets, the type
list led by its count, reference lists, name list), whole, cut short and
lying."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def steer(request, clone_after):
    return struct.pack(">HH", request - 1, clone_after - 1)


def fork(types):
    """types: [(code, [(id, name or None, data)])]"""
    data, names = b"", b""
    type_list = struct.pack(">H", (len(types) - 1) & 0xFFFF)
    references = b""
    first_reference = 2 + 8 * len(types)
    for code, resources in types:
        type_list += code + struct.pack(">HH", (len(resources) - 1) & 0xFFFF, first_reference + len(references))
        for res_id, name, body in resources:
            name_offset = 0xFFFF
            if name is not None:
                name_offset = len(names)
                names += bytes([len(name)]) + name
            references += struct.pack(">hHI", res_id, name_offset, len(data)) + bytes(4)
            data += struct.pack(">I", len(body)) + body
    name_list = 28 + len(type_list) + len(references)
    resource_map = bytes(24) + struct.pack(">HH", 28, name_list) + type_list + references + names
    header = struct.pack(">IIII", 16, 16 + len(data), len(data), len(resource_map))
    return header + data + resource_map


def segment(kind, body=b""):
    return bytes([kind, 0]) + body


font = fork([(b"POST", [(501, None, segment(1, b"%!PS-AdobeFont-1.0: Seed\n")),
                        (502, None, segment(2, bytes(range(40)))),
                        (503, None, segment(3, b"skipped")),
                        (504, None, segment(1, b"cleartomark\n")),
                        (505, None, segment(5))]),
             (b"FOND", [(128, b"Seed", bytes(30))])])
seeds = {
    "font": steer(64, 7) + font,
    "font-small-reads": steer(1, 1) + font,
    "cut": steer(100, 3) + font[: len(font) - 9],
    "short-header": steer(4, 2) + font[:15],
    "data-fork-follows": steer(16, 2) + fork([(b"POST", [(501, None, segment(1, b"a")), (502, None, segment(4))])]),
    "missing-id": steer(16, 1) + fork([(b"POST", [(501, None, segment(1, b"a")), (503, None, segment(1, b"b"))])]),
    "names": steer(33, 5) + fork([(b"TEXT", [(1, b"Caf\x8e", b"x"), (-2, b"", b""), (3, None, b"yz")]),
                                  (b"PICT", [(7, b"\x93\xfa\x96\x7b", bytes(9))])]),
    "huge-segment": steer(200, 9) + font[:20] + struct.pack(">I", 0x7FFF0000) + font[24:],
    "empty": steer(1, 1),
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
