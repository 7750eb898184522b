#!/usr/bin/env python3
"""Writes the range and date texts' seed corpus: one steering byte (bit 0: a
PDF date, else an integer range), then the text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

ranges = ["1-3,5", "5-", "--5", "-5", "-7--3,2", " 1 , 2 - 4\t,9", "2147483647-99999999999", "1-3,x", ",", ""]
dates = ["D:20150305140309+01'00'", "D:20150305130309Z", "D:2015", "D:19101", "D:191010110120000Z",
         "D:1915", "D:19150615120000Z", "D:09110101000000Z", "D:20150305120000--1'00'",
         "D:20151231233000-09'30'", "20150305120000", "Dx2015", "D:201+01", "D:99991231235959-12'00'", ""]
for i, text in enumerate(ranges):
    with open(os.path.join(corpus, "range-%d" % i), "wb") as f:
        f.write(b"\x00" + text.encode("ascii"))
for i, text in enumerate(dates):
    with open(os.path.join(corpus, "date-%d" % i), "wb") as f:
        f.write(b"\x01" + text.encode("ascii"))
