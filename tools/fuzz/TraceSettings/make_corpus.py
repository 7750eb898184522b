#!/usr/bin/env python3
"""Writes the trace settings' seed corpus: each input is a settings file
(preference text; UTF-16 with its mark, or 8-bit text in the system code
page)."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

full = ('#BEGINPREFS "Defaults"\r\n"Log" "1"\r\n"LogAssert" "true"\r\n"LogDetail" "FALSE"\r\n'
        '"AssertOnLog" "0"\r\n"AssertOnAssert" "TRUE"\r\n"AssertOnDetail" "maybe"\r\n'
        '"Indent" "--"\r\n"Prefix" "> "\r\n"LogLocation" "0"\r\n"LogTime" "0"\r\n"AlwaysUseNewFile" "1"\r\n'
        '#ENDPREFS\r\n#BEGINPREFS "Plain"\r\n"Log" "0"\r\n#ENDPREFS\r\n'
        '#BEGINPREFS "CheckAS"\r\n"Assert" "0"\r\n#ENDPREFS\r\n'
        '#BEGINPREFS "DumpDE"\r\n"Log" "1"\r\n"Assert" "1"\r\n#ENDPREFS\r\n')
seeds = {
    "full-utf16": b"\xff\xfe" + full.encode("utf-16-le"),
    "full-8bit": full.encode("cp1252"),
    "categories-only": b'#BEGINPREFS "NetDE"\r\n"Log" "1"\r\n#ENDPREFS\r\n#BEGINPREFS "X"\r\n"Log" "TrUe"\r\n#ENDPREFS\r\n',
    "unterminated": b'#BEGINPREFS "Defaults"\r\n"Log" "1',
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
