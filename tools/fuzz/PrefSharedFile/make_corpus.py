#!/usr/bin/env python3
"""Writes the shared preference file's seed corpus: ten steering bytes (the
first module: the group it removes, the group and key it sets, the group and
key it removes; the second module the same without a group removal; indices
into the file's groups and keys, 200 and above a new name), then the file."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

prefs = ('#BEGINPREFS "General"\r\n"Units" "mm"\r\n"Last" "C:\\\\x.pdf"\r\n#ENDPREFS\r\n'
         '#BEGINPREFS "Window"\r\n"Left" "10"\r\n"Top" "20"\r\n"Title" "a \\"b\\"\\tc"\r\n#ENDPREFS\r\n'
         '#BEGINPREFS "Empty"\r\n#ENDPREFS\r\n')
seeds = {
    "utf16": (bytes([0, 1, 0, 1, 1, 1, 1, 0, 2, 0]), b"\xff\xfe" + prefs.encode("utf-16-le")),
    "8bit": (bytes([1, 0, 1, 0, 0, 0, 0, 1, 1, 1]), prefs.encode("cp1252")),
    "new-names": (bytes([250, 230, 240, 210, 220, 201, 202, 203, 204, 205]), prefs.encode("cp1252")),
    "same-key-twice": (bytes([2, 0, 0, 1, 1, 0, 0, 0, 0, 0]), b"\xff\xfe" + prefs.encode("utf-16-le")),
    "unterminated": (bytes(10), b'#BEGINPREFS "A"\r\n"k" "v'),
    "empty": (bytes(10), b""),
}
for name, (steering, data) in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(steering + data)
