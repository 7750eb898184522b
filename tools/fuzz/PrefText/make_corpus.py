#!/usr/bin/env python3
"""Writes the preference-text reader's seed corpus: one steering byte (modulo 8
the encoding: none, UTF-16, UTF-8, WinAnsi, Mac Roman, ASCII, code page 1252,
Shift-JIS), then the file's bytes."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

NONE, UTF16, UTF8, WINANSI, MACROMAN, ASCII, CP1252, SJIS = range(8)
text = ('#BEGINPREFS\r\n\r\n"General"\r\n#BEGINDICT\r\n"Unit" "mm"\r\n"Last" "D:20150305140309+01\'00\'"\r\n'
        '#ENDDICT\r\n\r\n"Paths"\r\n#BEGINDICT\r\n"Out" "C:/Users/\u00e9\\\\x \\"q\\""\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n')
sjis = '#BEGINPREFS\r\n"G"\r\n#BEGINDICT\r\n"k" "\u30bd\u8868\u80fd\u5341"\r\n#ENDDICT\r\n#ENDPREFS\r\n'
seeds = {
    "utf16-mark": bytes([NONE]) + b"\xff\xfe" + text.encode("utf-16-le"),
    "utf16-be-mark": bytes([NONE]) + b"\xfe\xff" + text.encode("utf-16-be"),
    "utf8-mark": bytes([NONE]) + b"\xef\xbb\xbf" + text.encode("utf-8"),
    "platform": bytes([NONE]) + text.encode("cp1252"),
    "utf16": bytes([UTF16]) + text.encode("utf-16-le"),
    "utf8": bytes([UTF8]) + text.encode("utf-8"),
    "winansi": bytes([WINANSI]) + text.encode("cp1252"),
    "macroman": bytes([MACROMAN]) + text.encode("mac_roman"),
    "sjis": bytes([SJIS]) + sjis.encode("cp932"),
    "broken": bytes([UTF8]) + b'#BEGINPREFS\r\n"A"\r\n#BEGINDICT\r\n"k" "1"\r\n#ENDDICT\r\n"B"\r\n#BEGINDICT\r\n"k"',
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
