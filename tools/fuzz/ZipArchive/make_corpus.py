#!/usr/bin/env python3
"""Writes the ZIP reader's seed corpus: the known-answer archive and the
small hostile archives of the reader's own fixture script."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "ZipSupport", "Tests"))
import zip_fixtures  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
seeds = {"known-answer": zip_fixtures.archive([e for e, _, _ in zip_fixtures.known_entries()])}
for name, data in zip_fixtures.hostile_archives().items():
    if len(data) <= 16384:
        seeds[name[:-len(".zip")]] = data
seeds["empty"] = b""
seeds["end-record-only"] = b"PK\x05\x06" + bytes(18)
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
