#!/usr/bin/env python3
"""Writes this target's seed corpus in the layout of
../PNGOptiDecode/make_corpus.py (parameters, steering, data)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "PNGOptiDecode"))
from make_corpus import write  # noqa: E402

write(here, [], [])
