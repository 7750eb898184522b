#!/usr/bin/env python3
"""Independent reference for the text-encoding tests: Python's codecs,
unicodedata and email.header.

    encoding_oracle.py MODE

reads one hex-encoded input per line from standard input and writes one
result per line: "=" and the result in hex, or "-" where Python refuses the
input. Texts are
UTF-8 on both sides. Modes:
    decode:CODEC   bytes -> text
    encode:CODEC   text -> bytes
    nfc, nfd       text -> text in normalisation form C or D
    header         header bytes (Latin-1) -> the text of its decoded parts
                   (email.header.decode_header; plain parts as Latin-1)
"""
import sys
import unicodedata
from email.header import decode_header


def decoded_header(data):
    parts = decode_header(data.decode("latin-1"))
    text = ""
    for part, charset in parts:
        if isinstance(part, str):
            text += part
        else:
            text += part.decode(charset or "latin-1")
    return text


def convert(mode, data):
    if mode.startswith("decode:"):
        return data.decode(mode[7:]).encode("utf-8")
    if mode.startswith("encode:"):
        return data.decode("utf-8").encode(mode[7:])
    if mode in ("nfc", "nfd"):
        return unicodedata.normalize(mode.upper(), data.decode("utf-8")).encode("utf-8")
    if mode == "header":
        return decoded_header(data).encode("utf-8")
    raise SystemExit("unknown mode " + mode)


def main():
    mode = sys.argv[1]
    for line in sys.stdin:
        data = bytes.fromhex(line.strip())
        try:
            print("=" + convert(mode, data).hex())
        except (UnicodeError, LookupError):
            print("-")


main()
