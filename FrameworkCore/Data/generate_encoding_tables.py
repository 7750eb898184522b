#!/usr/bin/python3
"""Generates the encoding tables of the framework core from Debian package data.

Run from anywhere:  /usr/bin/python3 FrameworkCore/Data/generate_encoding_tables.py
Needs (generator only, not the build): python3-pdfminer, libgs10-common,
fonts-urw-base35, python3-fonttools, unicode-data.
Writes FrameworkCore/Sources/GEncodingTables*.cpp. See README.md beside this file.
"""

import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", "Sources"))

PDFMINER = "/usr/lib/python3/dist-packages/pdfminer"
GS_RESOURCE = sorted(glob.glob("/usr/share/ghostscript/*/Resource"))
DINGBATS_FONT = "/usr/share/fonts/opentype/urw-base35/D050000L.otf"
UNICODE_DATA = "/usr/share/unicode/UnicodeData.txt"


def fail(message):
    sys.exit("generate_encoding_tables: " + message)


def check(condition, message):
    if not condition:
        fail(message)


def package_version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                         capture_output=True, text=True)
    check(out.returncode == 0 and out.stdout, "package %s is not installed" % package)
    return out.stdout


# --- Adobe Glyph List (pdfminer's copy) -----------------------------------

def read_glyph_list():
    """Names with exactly one UTF-16 value, in the list's order (byte order)."""
    entries = []
    pattern = re.compile(r'\s*"([^"]+)": "((?:\\u[0-9A-Fa-f]{4})+)",')
    with open(os.path.join(PDFMINER, "glyphlist.py"), encoding="utf-8") as f:
        for line in f:
            m = pattern.match(line)
            if not m:
                continue
            units = m.group(2).split("\\u")[1:]
            if len(units) != 1:
                continue  # a sequence of characters: not representable as one unit
            entries.append((m.group(1), int(units[0], 16)))
    names = [n for n, _ in entries]
    check(len(names) == len(set(names)), "glyph list names repeat")
    check(names == sorted(names, key=lambda n: n.encode("ascii")),
          "glyph list is not in byte order")
    return entries


# Names to which the glyph list gives two values keep this one.
DOUBLE_VALUED = {
    "Delta": 0x2206, "Omega": 0x2126, "Scedilla": 0x015E, "Tcommaaccent": 0x0162,
    "fraction": 0x2044, "hyphen": 0x002D, "macron": 0x00AF, "mu": 0x00B5,
    "periodcentered": 0x00B7, "scedilla": 0x015F, "space": 0x0020,
    "tcommaaccent": 0x0163,
}


# --- Latin character set table (pdfminer's copy) ---------------------------

def read_latin_table():
    sys.path.insert(0, os.path.dirname(PDFMINER))
    from pdfminer.latin_enc import ENCODING  # noqa: E402
    rows = [(n, s or 0, m or 0, w or 0, p or 0) for (n, s, m, w, p) in ENCODING]
    # pdfminer's copy adds an "nbspace" row (MacRoman 0xCA, WinAnsi 0xA0) and
    # writes the two footnote codes as "space" rows, the WinAnsi 0xAD one
    # under the wrong name. The table proper has 229 rows; the footnotes give
    # "hyphen" a second WinAnsi code 0xAD and "space" the codes MacRoman 0xCA
    # and WinAnsi 0xA0, kept as two rows after it.
    check(("nbspace", 0, 0xCA, 0xA0, 0) in rows, "no nbspace row to drop")
    check(("space", 0, 0xCA, 0xA0, 0) in rows, "no space footnote row")
    check(("space", 0, 0xCA, 0xAD, 0) in rows, "no mislabelled 0xAD row")
    rows.remove(("nbspace", 0, 0xCA, 0xA0, 0))
    rows.remove(("space", 0, 0xCA, 0xA0, 0))
    rows.remove(("space", 0, 0xCA, 0xAD, 0))
    names = [r[0] for r in rows]
    check(len(rows) == 229, "Latin table has %d rows, not 229" % len(rows))
    check(names == sorted(names, key=lambda n: n.encode("ascii")), "Latin table order")
    check(len(set(names)) == 229, "Latin names repeat")
    rows.append(("hyphen", 0, 0, 0xAD, 0))
    rows.append(("space", 0, 0xCA, 0xA0, 0))
    counts = [sum(1 for r in rows if r[c]) for c in range(1, 5)]
    check(counts == [149, 208, 218, 229], "Latin column counts %r" % counts)
    for c in range(1, 5):
        codes = [r[c] for r in rows if r[c]]
        check(len(codes) == len(set(codes)), "column %d repeats a code" % c)
    return rows


# --- Ghostscript: MacExpert vector and the Dingbats glyph values -----------

def gs_file(*parts):
    check(GS_RESOURCE, "Ghostscript resources not found")
    path = os.path.join(GS_RESOURCE[-1], *parts)
    check(os.path.exists(path), "missing " + path)
    return path


def read_mac_expert():
    with open(gs_file("Init", "gs_mex_e.ps"), encoding="latin-1") as f:
        text = f.read()
    body = text.split("/MacExpertEncoding", 1)[1].split("packedarray", 1)[0]
    body = re.sub(r"%[^\n]*", "", body)
    vector = re.findall(r"/(\S+)", body)
    check(len(vector) == 256, "MacExpert vector has %d entries" % len(vector))
    rows = [(name, code) for code, name in enumerate(vector) if name != ".notdef"]
    rows.sort(key=lambda r: r[0].encode("ascii"))
    check(len(rows) == 165, "MacExpert has %d glyphs" % len(rows))
    check(len({n for n, _ in rows}) == 165, "MacExpert names repeat")
    return rows


def read_gs_unicode_decoding():
    """Glyph name -> values, from Ghostscript's Unicode decoding resource."""
    values = {}
    with open(gs_file("Decoding", "Unicode"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith("16#"):
                continue
            columns = line.rstrip("\n").split("  ")
            value = int(columns[0][3:], 16)
            for column in columns[1:]:
                for name in column.split(" "):
                    if name:
                        values.setdefault(name, []).append(value)
    return values


def read_dingbats(unicode_names):
    from fontTools.ttLib import TTFont  # noqa: E402
    font = TTFont(DINGBATS_FONT)
    encoding = font["CFF "].cff.topDictIndex[0].Encoding
    check(isinstance(encoding, list) and len(encoding) == 256, "no built-in encoding")
    decoding = read_gs_unicode_decoding()
    pairs = []
    for code, name in enumerate(encoding):
        if name in (".notdef", "space"):
            continue
        # The bracket ornaments 0x80..0x8D had private-use values in the
        # Dingbats glyph lists before Unicode 3.2; the list leaves them out.
        if 0x80 <= code <= 0x8D:
            continue
        check(re.fullmatch(r"a[1-9][0-9]*", name) is not None, "odd dingbat name " + name)
        value = [v for v in decoding.get(name, []) if 0x2000 <= v <= 0x27FF]
        check(len(value) == 1, "no single value for " + name)
        value = value[0]
        check(value in unicode_names, "no character name for U+%04X" % value)
        pairs.append((unicode_names[value], value))
        pairs.append((name, value))
    check(len(pairs) == 374, "%d dingbat entries" % len(pairs))
    values = [v for _, v in pairs]
    check(min(values) == 0x2192 and max(values) == 0x27BE, "dingbat value range")
    return pairs


# --- UnicodeData.txt -------------------------------------------------------

def read_unicode_data():
    names, compat = {}, []
    with open(UNICODE_DATA, encoding="ascii") as f:
        for line in f:
            fields = line.split(";")
            code = int(fields[0], 16)
            names[code] = fields[1]
            decomposition = fields[5].split()
            if code < 0x10000 and len(decomposition) == 2 and decomposition[0] == "<compat>":
                compat.append((code, int(decomposition[1], 16)))
    check(len(compat) == 363, "%d single-character compatibility mappings" % len(compat))
    check(all(r < 0x10000 for _, r in compat), "replacement outside the BMP")
    compat += [(0x00AD, 0x002D), (0x00A0, 0x0020), (0, 0)]
    check(len(compat) == 366, "compatibility table size")
    return names, compat


# --- 256-entry Unicode tables ----------------------------------------------

def unicode_tables(latin, agl):
    value = dict(agl)
    for n, _, _, _, _ in latin:
        check(n in value, "Latin name %s not in the glyph list" % n)

    def from_column(column):
        table = [0] * 256
        for row in latin:
            if row[column]:
                table[row[column]] = value[row[0]]
        return table

    ascii_table = [b if 0x07 <= b <= 0x7F else 0 for b in range(256)]

    mac = from_column(2)
    for b in list(range(0x01, 0x20)) + [0x7F]:
        mac[b] = b

    win = from_column(3)
    for b in (0x09, 0x0A, 0x0D):
        win[b] = b
    for b in (0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D):
        win[b] = 0x2022

    pdf = from_column(4)
    for b in (0x09, 0x0A, 0x0D):
        pdf[b] = b
    check(pdf[0x87] == 0x2044 and pdf[0x8A] == 0x2212, "PDFDoc fraction/minus")
    pdf[0x87] = 0x00F7
    pdf[0x8A] = 0x002D

    # Facts the conversions rely on.
    check(mac[0xCA] == 0x20 and mac[0xDB] == 0xA4, "MacRoman 0xCA/0xDB")
    check([b for b in range(256) if not mac[b]] ==
          [0x00, 0xAD, 0xB0, 0xB2, 0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBD, 0xC3,
           0xC5, 0xC6, 0xD7, 0xF0], "MacRoman codes without a character")
    check(win[0xA0] == 0x20 and win[0xAD] == 0x2D and win[0x80] == 0x20AC, "WinAnsi")
    check([b for b in range(256) if not win[b]] ==
          [b for b in range(0x20) if b not in (0x09, 0x0A, 0x0D)], "WinAnsi gaps")
    check([b for b in range(256) if not pdf[b]] ==
          [b for b in range(0x18) if b not in (0x09, 0x0A, 0x0D)] + [0x7F, 0x9F, 0xAD],
          "PDFDoc gaps")
    check(pdf[0x18:0x20] == [0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC],
          "PDFDoc accents")
    check(pdf[0xA0] == 0x20AC, "PDFDoc 0xA0")
    return ascii_table, mac, win, pdf


# --- Output ----------------------------------------------------------------

def header(sources):
    lines = [
        "// Generated by FrameworkCore/Data/generate_encoding_tables.py; do not edit.",
        "// Data from these Debian packages:",
    ]
    lines += ["//   %s" % s for s in sources]
    lines += ['#include "GEncodingTables.h"']
    return "\n".join(lines) + "\n"


def c_string(text):
    check(all(32 <= ord(c) < 127 and c not in '"\\' for c in text), "odd name " + text)
    return '"%s"' % text


def unit_array(name, table):
    out = ["const char16_t %s[256] = {" % name]
    for i in range(0, 256, 8):
        out.append("    " + ", ".join("0x%04X" % v for v in table[i:i + 8]) + ",  // 0x%02X" % i)
    out.append("};")
    return "\n".join(out) + "\n"


def write(filename, text):
    path = os.path.join(SOURCES, filename)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    print("wrote", path)


def main():
    versions = {p: package_version(p) for p in (
        "python3-pdfminer", "libgs10-common", "fonts-urw-base35", "python3-fonttools",
        "unicode-data")}
    src = {
        "pdfminer": "python3-pdfminer %s (pdfminer/latin_enc.py, pdfminer/glyphlist.py)"
                    % versions["python3-pdfminer"],
        "gs": "libgs10-common %s (Resource/Init/gs_mex_e.ps, Resource/Decoding/Unicode)"
              % versions["libgs10-common"],
        "font": "fonts-urw-base35 %s (D050000L.otf built-in encoding, read with "
                "python3-fonttools %s)" % (versions["fonts-urw-base35"],
                                            versions["python3-fonttools"]),
        "ucd": "unicode-data %s (UnicodeData.txt)" % versions["unicode-data"],
    }

    agl = read_glyph_list()
    check(len(agl) == 4200, "%d single-valued glyph names" % len(agl))
    value = dict(agl)
    for n, v in DOUBLE_VALUED.items():
        check(value.get(n) == v, "%s has U+%04X" % (n, value.get(n, 0)))
    unicode_names, compat = read_unicode_data()
    dingbats = read_dingbats(unicode_names)
    glyphs = agl + dingbats
    names = [n for n, _ in glyphs]
    check(len(glyphs) == 4574 and len(set(names)) == 4574, "glyph list size or repeats")
    per_value = {}
    for _, v in glyphs:
        per_value[v] = per_value.get(v, 0) + 1
    check(len(per_value) == 3831, "%d distinct values" % len(per_value))
    check(sum(1 for c in per_value.values() if c > 1) == 555, "values with several names")

    latin = read_latin_table()
    expert = read_mac_expert()
    check(sum(1 for n, _ in expert if 0xE000 <= value.get(n, 0) <= 0xF8FF) == 115,
          "MacExpert private-use values")
    ascii_table, mac, win, pdf = unicode_tables(latin, agl)

    out = [header([src["pdfminer"], src["gs"]])]
    out.append("// Latin character set: 229 rows in glyph-name order, then the two rows of\n"
               "// second codes (\"hyphen\" WinAnsi 0xAD; \"space\" MacRoman 0xCA, WinAnsi 0xA0).\n")
    out.append("const GLatinCharacterRow cLatinCharacterTable[cLatinCharacterRowCount] = {")
    out.append("    // Standard, MacRoman, WinAnsi, PDFDoc, glyph name")
    for n, s, m, w, p in latin:
        out.append("    {0x%02X, 0x%02X, 0x%02X, 0x%02X, %s}," % (s, m, w, p, c_string(n)))
    out.append("};\n")
    out.append("const GMacExpertRow cMacExpertTable[cMacExpertRowCount] = {")
    for n, code in expert:
        out.append("    {0x%02X, %s}," % (code, c_string(n)))
    out.append("};\n")
    out.append("// UTF-16 value of each byte, 0 where the byte has no character.")
    out.append(unit_array("cASCIIUnicodeTable", ascii_table))
    out.append(unit_array("cMacRomanUnicodeTable", mac))
    out.append(unit_array("cWinAnsiUnicodeTable", win))
    out.append(unit_array("cPDFDocUnicodeTable", pdf))
    write("GEncodingTablesSingleByte.cpp", "\n".join(out))

    out = [header([src["pdfminer"], src["gs"], src["font"], src["ucd"]])]
    out.append("// 4,200 single-valued glyph names in byte order of the names, then the\n"
               "// Dingbats in the font's encoding order, each under its character name and\n"
               "// then its glyph name.\n")
    out.append("const GGlyphListEntry cGlyphList[cGlyphListCount] = {")
    for n, v in glyphs:
        out.append("    {0x%04X, %s}," % (v, c_string(n)))
    out.append("};")
    write("GEncodingTablesGlyphList.cpp", "\n".join(out) + "\n")

    out = [header([src["ucd"]])]
    out.append("// Characters whose decomposition is a single character tagged <compat>, in\n"
               "// code order, then soft hyphen and no-break space; ends with 0, 0.\n")
    out.append("const GCompatCharPair cUnicodeCompatChars[cUnicodeCompatCharCount] = {")
    for i in range(0, len(compat), 4):
        out.append("    " + " ".join("{0x%04X, 0x%04X}," % p for p in compat[i:i + 4]))
    out.append("};")
    write("GEncodingTablesCompat.cpp", "\n".join(out) + "\n")


if __name__ == "__main__":
    main()
