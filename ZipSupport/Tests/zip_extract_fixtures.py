#!/usr/bin/env python3
"""Writes the archives the whole-archive extraction tests walk, with the
record writer of zip_fixtures.py (fixed dates: 2011-03-14 13:37:42 local).

    zip_extract_fixtures.py <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zip_fixtures import Entry, archive, unix_mode  # noqa: E402

PASSWORD = b"Extract-Pa55"
FOLDER = 0x10 | unix_mode(0o40755)


def folder(name):
    return Entry(name, b"", method=0, external=FOLDER)


def bad(name):
    """An entry whose data fail the CRC-32 check."""
    return Entry(name, b"these bytes do not match the stated CRC\n", stated_crc=0x0BADC0DE)


def archives():
    return {
        "tree.zip": [folder(b"a/"), Entry(b"a/b.txt", b"bee\n", external=unix_mode(0o100755)),
                     Entry(b"c.txt", b"sea\n" * 50)],
        "two-b.zip": [Entry(b"x/b.txt", b"first\n"), Entry(b"y/b.txt", b"second\n")],
        "flat.zip": [Entry(b"a/b/c.txt", b"c in b\n"), Entry(b"a/d.txt", b"d in a\n")],
        "flat-folders.zip": [folder(b"a/"), folder(b"a/b/"), folder(b"a/e/")],
        "leading-slash.zip": [Entry(b"/x.txt", b"x\n")],
        "double-slash.zip": [Entry(b"ok.txt", b"ok\n"), Entry(b"//x.txt", b"x\n")],
        "encrypted.zip": [Entry(b"plain.txt", b"not secret\n"),
                          Entry(b"secret.txt", b"deflated secret\n" * 20, password=PASSWORD),
                          Entry(b"stored-secret.txt", b"stored secret\n", method=0,
                                password=PASSWORD)],
        "three.zip": [Entry(b"one.txt", b"1\n"), Entry(b"two.txt", b"2\n"),
                      Entry(b"three.txt", b"3\n")],
        "second-fails.zip": [Entry(b"one.txt", b"1\n"), bad(b"bad.txt"),
                             Entry(b"three.txt", b"3\n")],
        "first-fails.zip": [bad(b"bad.txt"), Entry(b"two.txt", b"2\n")],
        "rollback.zip": [folder(b"a/"), Entry(b"a/x.txt", b"x\n"), Entry(b"b.txt", b"b\n"),
                         bad(b"bad.txt")],
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, entries in archives().items():
        with open(os.path.join(sys.argv[1], name), "wb") as f:
            f.write(archive(entries))


if __name__ == "__main__":
    main()
