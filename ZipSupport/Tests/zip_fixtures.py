#!/usr/bin/env python3
"""Writes the ZIP archives the reader's tests check, byte by byte, with
Python's standard library alone (its zipfile cannot write the traditional
cipher, odd extra fields or hostile records, so the records are made here).

    zip_fixtures.py known <folder>    known_answer.zip and known_answer.json
    zip_fixtures.py hostile <folder>  the hostile archives (names below)

Everything is deterministic: fixed dates, fixed encryption-header bytes,
zlib at level 9. The listing (known_answer.json) says, per entry in order, the
name the reader must give, whether it is a folder, its data, its password and
the Unix mode it carries.
"""
import base64
import hashlib
import json
import os
import struct
import sys
import zlib

DOS_TIME = (13 << 11) | (37 << 5) | (42 // 2)      # 13:37:42
DOS_DATE = ((2011 - 1980) << 9) | (3 << 5) | 14    # 2011-03-14
UTF8_BOM = b"\xef\xbb\xbf"


# The traditional PKWARE cipher, from the ZIP format's published description.
class Cipher:
    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self.update(b)

    @staticmethod
    def crc_step(crc, b):
        # One byte of the CRC-32 register: zlib.crc32 works on the inverted
        # register, so invert around it.
        return zlib.crc32(bytes([b]), crc ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    def update(self, b):
        k = self.keys
        k[0] = self.crc_step(k[0], b)
        k[1] = ((k[1] + (k[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k[2] = self.crc_step(k[2], k[1] >> 24)

    def stream_byte(self):
        t = (self.keys[2] | 2) & 0xFFFF
        return ((t * (t ^ 1)) >> 8) & 0xFF

    def encrypt(self, data):
        out = bytearray()
        for b in data:
            out.append(b ^ self.stream_byte())
            self.update(b)
        return bytes(out)


def name_record(text):
    """The maker's Unicode name record: D3 D7, big-endian length, mark, UTF-8."""
    data = UTF8_BOM + text.encode("utf-8")
    return b"\xd3\xd7" + struct.pack(">i", len(data)) + data


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


class Entry:
    def __init__(self, header_name, data=b"", method=8, extra=b"", external=0,
                 made_by=20, password=None, descriptor=False, flags=0,
                 stated_size=None, stated_crc=None, stored_data=None):
        self.header_name = header_name
        self.data = data
        self.method = method
        self.extra = extra
        self.external = external
        self.made_by = made_by
        self.password = password
        self.descriptor = descriptor
        self.flags = flags | (0x8 if descriptor else 0) | (0x1 if password else 0)
        self.crc = zlib.crc32(data) if stated_crc is None else stated_crc
        self.size = len(data) if stated_size is None else stated_size
        body = stored_data if stored_data is not None else (
            deflate(data) if method == 8 else data)
        if password:
            check = (DOS_TIME >> 8) & 0xFF if descriptor else self.crc >> 24
            seed = hashlib.sha256(header_name + password).digest()[:11]
            body = Cipher(password).encrypt(seed + bytes([check]) + body)
        self.body = body


def local_record(e):
    crc, csize, usize = (0, 0, 0) if e.descriptor else (e.crc, len(e.body), e.size)
    head = struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, e.flags, e.method, DOS_TIME,
                       DOS_DATE, crc, csize, usize & 0xFFFFFFFF, len(e.header_name),
                       len(e.extra))
    out = head + e.header_name + e.extra + e.body
    if e.descriptor:
        out += struct.pack("<4sIII", b"PK\x07\x08", e.crc, len(e.body), e.size & 0xFFFFFFFF)
    return out


def central_record(e, offset):
    return struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", e.made_by, 20, e.flags,
                       e.method, DOS_TIME, DOS_DATE, e.crc, len(e.body), e.size & 0xFFFFFFFF,
                       len(e.header_name), len(e.extra), 0, 0, 0, e.external,
                       offset) + e.header_name + e.extra


def archive(entries, stated_count=None, cut_data=None):
    """The archive's bytes. cut_data=(index, length) keeps only that many of
    the entry's stored bytes while its records state them all. A stated count
    above 65,535 goes into a ZIP64 end record."""
    out = bytearray()
    offsets = []
    for i, e in enumerate(entries):
        offsets.append(len(out))
        record = local_record(e)
        if cut_data and cut_data[0] == i:
            head = len(record) - len(e.body)
            record = record[:head + cut_data[1]]
        out += record
    cd_offset = len(out)
    for e, offset in zip(entries, offsets):
        out += central_record(e, offset)
    cd_size = len(out) - cd_offset
    count = len(entries) if stated_count is None else stated_count
    if count > 0xFFFF:
        zip64_offset = len(out)
        out += struct.pack("<4sQHHIIQQQQ", b"PK\x06\x06", 44, 45, 45, 0, 0, count, count,
                           cd_size, cd_offset)
        out += struct.pack("<4sIQI", b"PK\x06\x07", 0, zip64_offset, 1)
        count = 0xFFFF
    out += struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, count, count, cd_size, cd_offset, 0)
    return bytes(out)


def unix_mode(mode):
    return mode << 16


# The known-answer archive: each entry with the name the reader must give.
def known_entries():
    ostrane = "Ōsaka/日本語.txt"
    cp437_name = "Café Ñandú ü½.txt"
    utf8_name = "naïve ✓ 東京.txt"
    pw = b"Pa55-word"
    foreign = struct.pack("<HHBI", 0x5455, 5, 1, 1300000000)  # "UT" mtime record
    items = [
        (Entry(ostrane.encode("cp437", "replace").replace(b"?", b"_"),
               b"found through the name record\n", extra=name_record(ostrane)),
         ostrane, None),
        (Entry(cp437_name.encode("cp437"), b"OEM header name\n", method=0),
         cp437_name.encode("cp437").decode("cp437"), None),
        (Entry(utf8_name.encode("utf-8"), b"raw UTF-8 header name\n" * 20),
         utf8_name, None),
        (Entry(b"empty-record-\x81.txt", b"record without text\n",
               extra=b"\xd3\xd7\x00\x00\x00\x03" + UTF8_BOM),
         # Read as UTF-8 without the validity test: the stray byte becomes a
         # replacement character, which the local form makes "_".
         "empty-record-_.txt", None),
        (Entry(b"foreign-extra.txt", b"another tool's extra field first\n",
               extra=foreign + name_record("never-reached.txt")),
         "foreign-extra.txt", None),
        (Entry(b"attribute-folder", b"", method=0, external=0x10), "attribute-folder", None),
        (Entry(b"a\\b\\", b"", method=0), "a\\b\\", None),
        (Entry(b"nested/deeper/leaf.txt", b"nested\n" * 100), "nested/deeper/leaf.txt", None),
        (Entry(b"empty.txt", b"", method=0), "empty.txt", None),
        (Entry(b"tool.sh", b"#!/bin/sh\necho tool\n", external=unix_mode(0o100755),
               made_by=(3 << 8) | 20), "tool.sh", None),
        (Entry(b"secret/stored.txt", b"stored and encrypted\n", method=0, password=pw),
         "secret/stored.txt", pw),
        (Entry(b"secret/deflated.txt", b"deflated and encrypted\n" * 50, password=pw),
         "secret/deflated.txt", pw),
        (Entry(b"secret/descriptor.bin", bytes(range(256)) * 8, password=pw,
               descriptor=True), "secret/descriptor.bin", pw),
    ]
    return items


def write_known(folder):
    items = known_entries()
    with open(os.path.join(folder, "known_answer.zip"), "wb") as f:
        f.write(archive([e for e, _, _ in items]))
    listing = []
    for e, name, pw in items:
        is_folder = name.endswith(("/", "\\")) or bool(e.external & 0x10)
        listing.append({
            "name": name,
            "folder": is_folder,
            "data": base64.b64encode(e.data).decode("ascii"),
            "password": pw.decode("ascii") if pw else "",
            "mode": (e.external >> 16) & 0o777,
        })
    with open(os.path.join(folder, "known_answer.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, ensure_ascii=False, indent=1)
        f.write("\n")


# Hostile archives: file name -> bytes.
def hostile_archives():
    out = {}
    escaped = b"escaped\n"
    out["traversal.zip"] = archive([
        Entry(b"../x", escaped),
        Entry(b"/x", escaped),
        Entry(b"//x", escaped),
        Entry(b"C:/x", escaped),
        Entry(b"..\\x", escaped),
        Entry(b"a/../../x", escaped),
        Entry(b"safe-looking.txt", escaped, extra=name_record("../x")),
        Entry(b"../up/", b"", method=0),
    ])
    # Through a link the test makes in the destination ("link" -> outside).
    out["link.zip"] = archive([
        Entry(b"link/x.txt", escaped),
        Entry(b"link/sub/", b"", method=0),
        Entry(b"link", escaped),
    ])
    # Stated sizes: one above the default memory limit (256 MiB), one real
    # entry of 2 MiB for a lowered limit.
    out["stated-size.zip"] = archive([
        Entry(b"huge.bin", b"tiny", method=0, stated_size=300 << 20, stored_data=b"tiny"),
        Entry(b"two-mib.bin", bytes(2 << 20)),
    ])
    # 10 MiB of zeros stated as 1,000 bytes.
    zeros = bytes(10 << 20)
    out["bomb.zip"] = archive([
        Entry(b"bomb.bin", zeros[:1000], stored_data=deflate(zeros)),
    ])
    out["checksum.zip"] = archive([
        Entry(b"crc-stored.txt", b"stored bytes\n", method=0, stated_crc=0x12345678),
        Entry(b"crc-deflated.txt", b"deflated bytes\n" * 10, stated_crc=0x12345678),
        Entry(b"short.txt", b"fewer bytes than stated\n", stated_size=100),
        Entry(b"short-stored.txt", b"fewer bytes than stated\n", method=0, stated_size=100),
    ])
    out["duplicates.zip"] = archive([
        Entry(b"dup.txt", b"first\n"),
        Entry(b"dup.txt", b"second\n"),
        Entry(b"clash", b"a file first\n"),
        Entry(b"clash/", b"", method=0),
        Entry(b"dir/", b"", method=0),
        Entry(b"dir", b"a file where a folder is\n"),
        Entry(b"plain", b"a plain file\n"),
        Entry(b"plain/inner.txt", b"below a file\n"),
    ])
    out["symlink.zip"] = archive([
        Entry(b"lnk", b"../../outside/target", method=0, external=unix_mode(0o120777),
              made_by=(3 << 8) | 20),
    ])
    # The longest name and extra field the 16-bit lengths allow.
    long_name = (b"n" * 200 + b"/") * 326 + b"n" * (65535 - 201 * 326)
    record = name_record("long-extra.txt")
    padding = b"\x00" * (65535 - len(record))
    out["long-fields.zip"] = archive([
        Entry(long_name, b"long name\n"),
        Entry(b"header-name.txt", b"long extra\n", extra=record + padding),
    ])
    # A directory stating more entries than the default limit of 1,000,000.
    out["count.zip"] = archive([Entry(b"one.txt", b"one\n")], stated_count=1000001)
    # The directory holds fewer records than the end record states, and a
    # directory whose first record's signature is damaged.
    out["short-directory.zip"] = archive([Entry(b"only.txt", b"only\n")], stated_count=2)
    out["bad-directory.zip"] = archive([Entry(b"lost.txt", b"lost\n")]).replace(
        b"PK\x01\x02", b"PK\x01\x09")
    out["method.zip"] = archive([
        Entry(b"bzip2.bin", b"not really bzip2", method=12, stored_data=b"BZh9" + b"\0" * 12),
        Entry(b"strong.bin", b"strong", method=0, flags=0x41, stored_data=b"\0" * 40),
    ])
    # Stored data cut short while the records state them whole.
    pw = b"Pa55-word"
    text = b"".join(b"line %04d of the cut entry\n" % i for i in range(200))
    cut_kinds = {
        "stored": Entry(b"cut.txt", text, method=0),
        "deflated": Entry(b"cut.txt", text),
        "encrypted": Entry(b"cut.txt", text, password=pw),
    }
    for kind, entry in cut_kinds.items():
        for length in (0, 1, 11, 12, 13, len(entry.body) // 2, len(entry.body) - 1):
            out["cut-%s-%d.zip" % (kind, length)] = archive(
                [entry, Entry(b"after.txt", b"after\n")], cut_data=(0, length))
    return out


def write_hostile(folder):
    for name, data in hostile_archives().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("known", "hostile"):
        sys.exit(__doc__)
    os.makedirs(sys.argv[2], exist_ok=True)
    (write_known if sys.argv[1] == "known" else write_hostile)(sys.argv[2])


if __name__ == "__main__":
    main()
