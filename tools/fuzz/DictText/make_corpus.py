#!/usr/bin/env python3
"""Writes the text-form reader's seed corpus: one steering byte (modulo 8 the
encoding: none, UTF-16, UTF-8, WinAnsi, Mac Roman, ASCII, code page 1252,
Shift-JIS; divided by 8, modulo 3 the container: byte-keyed dictionary,
text-keyed dictionary, table), then the text's bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

NONE, UTF16, UTF8, WINANSI, MACROMAN, ASCII, CP1252, SJIS = range(8)
DICT, TEXTDICT, TABLE = 0, 8, 16

dict_text = ('#BEGINDICT\r\n"Name" "a\\tb\\"c\\\\d\\ne\\nf\u00e9"\r\n"k" "v"\r\n'
             '"nested" "#BEGINDICT\\n\\"x\\" \\"y\\"\\n#ENDDICT"\r\n#ENDDICT\r\n')
table_text = '#BEGINTABLE\r\n"one"\r\n"two \\"2\\""\r\n""\r\n#ENDTABLE\r\n'
sjis_text = '#BEGINDICT\r\n"k" "\u30bd\u8868\\\\\u80fd\u5341"\r\n#ENDDICT\r\n'
seeds = {
    "dict-utf16-mark": bytes([NONE | DICT]) + b"\xff\xfe" + dict_text.encode("utf-16-le"),
    "dict-utf16-be-mark": bytes([NONE | TEXTDICT]) + b"\xfe\xff" + dict_text.encode("utf-16-be"),
    "dict-utf8-mark": bytes([NONE | DICT]) + b"\xef\xbb\xbf" + dict_text.encode("utf-8"),
    "dict-utf8": bytes([UTF8 | TEXTDICT]) + dict_text.encode("utf-8"),
    "dict-winansi": bytes([WINANSI | DICT]) + dict_text.encode("cp1252"),
    "dict-macroman": bytes([MACROMAN | DICT]) + dict_text.encode("mac_roman"),
    "dict-ascii": bytes([ASCII | TEXTDICT]) + dict_text.replace("\u00e9", "e").encode("ascii"),
    "dict-cp1252": bytes([CP1252 | DICT]) + dict_text.encode("cp1252"),
    "dict-sjis": bytes([SJIS | DICT]) + sjis_text.encode("cp932"),
    "dict-utf16": bytes([UTF16 | DICT]) + dict_text.encode("utf-16-le"),
    "table-utf8": bytes([UTF8 | TABLE]) + table_text.encode("utf-8"),
    "table-sjis": bytes([SJIS | TABLE]) + table_text.encode("cp932"),
    "dict-broken": bytes([WINANSI | DICT]) + b'#BEGINDICT\r\n"k" "v\r\n"x',
    "dict-odd-utf16": bytes([UTF16 | DICT]) + dict_text.encode("utf-16-le")[:-1],
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
