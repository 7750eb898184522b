#!/usr/bin/env python3
"""Writes the PE and version-tree reader's seed corpus: PE32 and PE32+ images
made from the test fixtures' resource texts with binutils-mingw-w64, their bare
version blocks, and a few damaged forms."""
import os
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, "..", "..", "testing", "pe")
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

tools = {
    "64": ("x86_64-w64-mingw32-windres", "x86_64-w64-mingw32-ld"),
    "32": ("i686-w64-mingw32-windres", "i686-w64-mingw32-ld"),
}


def build(name, width, folder):
    windres, ld = tools[width]
    rc = os.path.join(fixtures, name + ".rc")
    obj = os.path.join(folder, name + width + ".o")
    dll = os.path.join(folder, name + width + ".dll")
    subprocess.run([windres, "--preprocessor=cat", "-i", rc, "-o", obj], check=True)
    subprocess.run([ld, "--dll", "-e", "0", "-o", dll, obj], check=True)
    with open(dll, "rb") as f:
        return f.read()


def write(name, data):
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)


with tempfile.TemporaryDirectory() as folder:
    for name in ("translated", "comma", "nostrings", "noversion"):
        for width in ("32", "64"):
            image = build(name, width, folder)
            write("%s-%s" % (name, width), image)
            key = "VS_VERSION_INFO".encode("utf-16-le")
            at = image.find(key)
            if at >= 6:
                start = at - 6
                length = image[start] | (image[start + 1] << 8)
                block = image[start:start + length]
                write("%s-%s-block" % (name, width), block)
                write("%s-%s-cut" % (name, width), image[:start + length // 2])
write("empty", b"")
write("mz-only", b"MZ" + b"\0" * 62)
write("pe-past-end", b"MZ" + b"\0" * 58 + b"\xf0\xff\xff\xff")
