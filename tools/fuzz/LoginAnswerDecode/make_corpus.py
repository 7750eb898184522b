#!/usr/bin/env python3
"""Writes the login answer decoder's seed corpus: a first byte (odd: the
payload as hexadecimal text; even: the compressed bytes), then the payload."""
import os
import zlib

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def text(s):
    return s.encode("utf-16")


answer = text('#BEGINTABLE\r\n"validlogin"\r\n"action"\r\n"session"\r\n"name"\r\n#ENDTABLE\r\n'
              '#BEGINTABLE\r\n"true"\r\n"open"\r\n"42"\r\n"Zo\u00eb \\"q\\""\r\n#ENDTABLE\r\n')
seeds = {
    "hex": b"\x01" + zlib.compress(answer, 9).hex().encode(),
    "raw": b"\x00" + zlib.compress(answer, 9),
    "raw-uneven": b"\x00" + zlib.compress(text('#BEGINTABLE\r\n"a"\r\n"b"\r\n#ENDTABLE\r\n#BEGINTABLE\r\n"1"\r\n')),
    "raw-big-endian": b"\x00" + zlib.compress(b"\xfe\xff" + '#BEGINTABLE\r\n"x"\r\n#ENDTABLE\r\n'.encode("utf-16-be")),
    "raw-odd-byte": b"\x00" + zlib.compress(text('#BEGINTABLE\r\n"x"\r\n#ENDTABLE\r\n') + b"\x00"),
    "raw-line-ends-in-values": b"\x00" + zlib.compress(text('#BEGINTABLE\r\n"validlogin"\r\n"action"\r\n"k\nx"\r\n#ENDTABLE\r\n'
                                                             '#BEGINTABLE\r\n"true"\r\n"a\rb"\r\n"c\nd"\r\n#ENDTABLE\r\n')),
    "bad-digit": b"\x01" + b"78da!!",
    "empty": b"\x00",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
