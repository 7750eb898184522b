#!/usr/bin/env python3
"""Writes the package glue's seed corpus. One steering byte: odd, the rest
are pieces the target packs with the package password (the job-options
name's length and the name in UTF-8, the job options' length in two bytes,
big-endian, and bytes, then the preferences' text in UTF-8, sent as UTF-16
with its mark (bits 1-2: 0), UTF-8 with its mark (1) or as it is (2); bit 7
puts the preferences first); even, the rest is the package file itself: the
hostile archives of the ZIP layer's fixture script."""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "ZipSupport", "Tests"))
import zip_fixtures  # noqa: E402

corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

prefs = ('#BEGINPREFS "PluginSettings"\r\n"Bleed" "3 mm"\r\n"Marks" "1"\r\n"Text" "\u00e9 \\"q\\""\r\n#ENDPREFS\r\n'
         '#BEGINPREFS "Other"\r\n"k" "v"\r\n#ENDPREFS\r\n')
job = b"<< /JobOptions true >>\n" * 20


def pieces(steer, name, job_bytes, text):
    raw = name.encode("utf-8")
    return bytes([steer, len(raw)]) + raw + struct.pack(">H", len(job_bytes)) + job_bytes + text.encode("utf-8")


seeds = {
    "members-utf16": pieces(0x01, "Press.joboptions", job, prefs),
    "members-utf8-prefs-first": pieces(0x83, "Druck \u00fc.joboptions", job, prefs),
    "members-8bit": pieces(0x05, "x", b"", prefs),
    "members-traversal": pieces(0x01, "../../escape.joboptions", job, prefs),
    "members-folder-name": pieces(0x01, "", job, prefs),
    "members-empty-prefs": pieces(0x01, "a.joboptions", job, ""),
}
for name, data in zip_fixtures.hostile_archives().items():
    if len(data) <= 16384 and not name.startswith("cut-"):
        seeds["package-" + name[:-len(".zip")]] = b"\x00" + data
seeds["package-known-answer"] = b"\x00" + zip_fixtures.archive([e for e, _, _ in zip_fixtures.known_entries()])
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
