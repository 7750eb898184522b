#!/usr/bin/env python3
"""Writes the whole-archive extraction's seed corpus: one steering byte (modulo
5 the way: with folders, flattened, named files, the extraction thread, the
first match into memory; bit 4 the password; bit 5 a link in the destination
that leads outside; bits 6-7 the thread's answer to errors less one (retry,
skip, stop, undo) or the pattern of the first match), then the archive: the
known-answer archive and the hostile ones of the ZIP layer's fixture script."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "ZipSupport", "Tests"))
import zip_fixtures  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
archives = {"known-answer": zip_fixtures.archive([e for e, _, _ in zip_fixtures.known_entries()])}
for name, data in zip_fixtures.hostile_archives().items():
    if len(data) <= 16384 and not name.startswith("cut-"):
        archives[name[:-len(".zip")]] = data
archives["cut-encrypted-13"] = zip_fixtures.hostile_archives()["cut-encrypted-13.zip"]
archives["empty"] = b""
ways = ["folders", "flat", "named", "thread", "match"]
for name, data in archives.items():
    for way in range(5):
        for extra in (0x10, 0x20 | 0xC0 if way == 3 else 0x20 | 0x40):
            steer = way | extra
            with open(os.path.join(corpus, "%s-%s-%02x" % (name, ways[way], steer)), "wb") as f:
                f.write(bytes([steer]) + data)
