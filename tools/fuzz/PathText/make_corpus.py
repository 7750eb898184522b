#!/usr/bin/env python3
"""Writes the path texts' seed corpus: one steering byte (bit 0: the text is
UTF-16, else UTF-8; bits 1-3 the form read: portable, Win32, native, legacy,
UNC, device-independent, Mach-O, CFM), then the text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

PORTABLE, WIN32, NATIVE, LEGACY, UNC, DI, MACHO, CFM = range(8)
seeds = [
    (PORTABLE, "C:/dir/./sub/../f\u00e9.txt"), (PORTABLE, "//server/share/a/b"), (PORTABLE, "/a/../../b"),
    (PORTABLE, "relative/x."), (WIN32, "\\\\?\\C:\\long\\path.ext"), (WIN32, "\\\\?\\UNC\\srv\\sh\\a"),
    (WIN32, "C:\\a\\b\\"), (NATIVE, "D:\\x\\y"), (LEGACY, "C:\\legacy"), (UNC, "\\\\HOST\\C$\\dir\\f.txt"),
    (DI, "/C/dir/f"), (DI, "http://example.org/x"), (MACHO, "/Volumes/Disk/a/b"), (CFM, "Disk:a:b:"),
    (PORTABLE, "C:/" + "n" * 250), (PORTABLE, ""),
]
for i, (form, text) in enumerate(seeds):
    for utf16 in (0, 1):
        data = text.encode("utf-16-le") if utf16 else text.encode("utf-8")
        with open(os.path.join(corpus, "path-%d-%d" % (i, utf16)), "wb") as f:
            f.write(bytes([form << 1 | utf16]) + data)
