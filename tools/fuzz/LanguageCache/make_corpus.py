#!/usr/bin/env python3
"""Writes the language cache reader's seed corpus: cache files as the cache
writes them (UTF-16 with a mark, one dictionary per string file), with a
dictionary lacking a key, a broken one and one in UTF-8."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def entry(path, code, roman, japanese):
    lines = ["#BEGINDICT"]
    if path is not None:
        lines.append('"PathName" "%s"' % path)
    lines.append('"LanguageID" "%s"' % code)
    lines.append('"LanguageNameRomanScript" "%s"' % roman)
    if japanese is not None:
        lines.append('"LanguageNameJapaneseScript" "%s"' % japanese)
    lines.append("#ENDDICT")
    return "\r\n".join(lines) + "\r\n"


two = entry("C:\\\\strings\\\\de.lng", "deDE", "Deutsch", "Doitsugo") + \
    entry("C:\\\\strings\\\\ja.lng", "jaJA", "Japanese", "\u65e5\u672c\u8a9e")
lacking = entry("C:\\\\strings\\\\fr.lng", "frFR", "Fran\u00e7ais", None) + two
broken = two + "#BEGINDICT\r\n\"PathName\" \"unterminated\r\n"
odd_paths = entry("\\\\\\\\server\\\\share\\\\x.lng", "deDE", "D\\tx\\n", "") + \
    entry("relative\\\\x.lng", "deDE", "", "") + entry("", "", "", "")
seeds = {
    "two": ("\ufeff" + two).encode("utf-16-le"),
    "lacking": ("\ufeff" + lacking).encode("utf-16-le"),
    "broken": ("\ufeff" + broken).encode("utf-16-le"),
    "odd-paths": ("\ufeff" + odd_paths).encode("utf-16-le"),
    "utf8": ("\ufeff" + two).encode("utf-8"),
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
