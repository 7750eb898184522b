#!/usr/bin/env python3
"""Writes the receiving side's seed corpus: one steering byte (bit 0: the
printer processor's manager, else the plain one; bit 1: the queue's version
word is the input's, else 1), then the queue's usable bytes: version, end
offset, records {kind, n + 12, sender, message id, n, data}."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def record(message_id, data, kind=1, sender=4711, size=None):
    return struct.pack("<5i", kind, len(data) + 12 if size is None else size, sender, message_id, len(data)) + data


def queue(records, end=None, version=1):
    body = b"".join(records)
    return struct.pack("<2i", version, 8 + len(body) if end is None else end) + body


job = ('#BEGINDICT\r\n"UserName" "anna"\r\n"JobPath" "C:\\\\out\\\\a.pdf"\r\n'
       '"PrinterName" "Proof"\r\n"PortName" "10987"\r\n"CopyCount" "1"\r\n#ENDDICT\r\n').encode("utf-8")
seeds = {
    "plain-three": (0, queue([record(7, b"seven"), record(8, b"eight"), record(9, b"nobody")])),
    "plain-other-kind": (0, queue([record(7, b"x", kind=2), record(7, b"y")])),
    "plain-bad-size": (0, queue([record(8, b"ok"), record(7, b"abc", size=99), record(7, b"after")])),
    "plain-end-inside": (0, queue([record(7, b"whole"), record(7, b"cut")], end=8 + 25 + 10)),
    "plain-end-beyond": (0, queue([record(7, b"a")], end=40000)),
    "plain-empty": (0, queue([])),
    "plain-no-version": (2, queue([record(7, b"v")], version=2)),
    "job": (1, queue([record(145, job), record(7, b"note")])),
    "job-damaged": (1, queue([record(145, job[:40]), record(145, b"\xff\xfe#BEGINDICT")])),
    "job-no-version": (3, queue([record(145, job)], version=0)),
}
for name, (steer, data) in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([steer]) + data)
