#!/usr/bin/env python3
"""Writes the login request decoder's seed corpus: a first byte (odd: the
payload as hexadecimal text; even: the compressed bytes), then the payload."""
import os
import zlib

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def text(s):
    return s.encode("utf-16")


request = text('#BEGINDICT\r\n"username" "anna"\r\n"password" "p\\"w \\\\ \\t"\r\n'
               '"action" "login"\r\n"language" "deDE"\r\n#ENDDICT\r\n')
seeds = {
    "hex": b"\x01" + zlib.compress(request, 9).hex().encode(),
    "hex-upper-lines": b"\x01" + b"\n".join(
        zlib.compress(request, 6).hex().upper().encode()[i:i + 40] for i in range(0, 400, 40)),
    "raw": b"\x00" + zlib.compress(request, 9),
    "raw-utf8": b"\x00" + zlib.compress('\ufeff#BEGINDICT\r\n"k" "\u00e9"\r\n#ENDDICT\r\n'.encode("utf-8")),
    "raw-unterminated": b"\x00" + zlib.compress(text('#BEGINDICT\r\n"username" "an')),
    "raw-words": b"\x00" + zlib.compress(text("no dictionary here")),
    "raw-line-ends-in-values": b"\x00" + zlib.compress(text('#BEGINDICT\r\n"username" "a\nb"\r\n'
                                                             '"password" "c\rd"\r\n"action" "e\r\nf"\r\n#ENDDICT\r\n')),
    "bad-digit": b"\x01" + b"78dazz",
    "empty": b"\x01",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
