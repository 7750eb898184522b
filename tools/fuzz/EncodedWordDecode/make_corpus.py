#!/usr/bin/env python3
"""Writes the encoded-word decoder's seed corpus: a flag byte, then a header."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
seeds = {
    "b-word": b"\x00=?utf-8?B?SGVsbG8gV29ybGQ=?=",
    "q-word": b"\x00=?iso-8859-1?Q?caf=E9_cr=E8me?=",
    "two-charsets": b"\x00=?utf-8?Q?=E2=82=AC?= \r\n =?shift_jis?B?gqA=?= tail",
    "lower-hex": b"\x00=?utf-8?Q?a?= =?utf-8?Q?=e9?=",
    "no-close": b"\x00plain =?utf-8?Q?abc",
    "nul-in-q": b"\x00=?utf-8?Q?a\x00b?=",
    "cut-equals": b"\x00=?utf-8?Q?a=4?=",
    "empty-charset": b"\x00=??B?QQ==?=",
    "overlapping": b"\x00=?Q?=?B?=?=",
    "local-plain": b"\x01caf\xe9 \x80",
    "marker-only": b"\x00=?x?B?",
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
