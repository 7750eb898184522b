#!/usr/bin/env python3
"""Writes the job records' seed corpus: one steering byte (bit 0: the text is
UTF-16, else UTF-8), then the record text."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

seeds = {
    "whole": '#BEGINDICT\r\n"UserName" "anna"\r\n"JobPath" "C:\\\\Users\\\\anna\\\\out.pdf"\r\n'
             '"PrinterName" "Proof \\"A\\""\r\n"PortName" "10987"\r\n"CopyCount" "3"\r\n#ENDDICT\r\n',
    "partial": '#BEGINDICT\r\n"UserName" "b"\r\n"CopyCount" "-2147483648"\r\n#ENDDICT\r\n',
    "odd-path": '#BEGINDICT\r\n"JobPath" ".\\\\C:."\r\n"CopyCount" "99999999999"\r\n#ENDDICT\r\n',
    "unc-path": '#BEGINDICT\r\n"JobPath" "\\\\\\\\?\\\\UNC\\\\srv\\\\sh\\\\f.pdf"\r\n#ENDDICT\r\n',
    "line-ends": '#BEGINDICT\r\n"UserName" "a\nb"\r\n"PrinterName" "c\rd"\r\n#ENDDICT\r\n',
    "unterminated": '#BEGINDICT\r\n"UserName" "an',
    "not-a-record": 'hello',
    "empty": '',
}
for name, text in seeds.items():
    for utf16 in (0, 1):
        data = text.encode("utf-16-le") if utf16 else text.encode("utf-8")
        with open(os.path.join(corpus, "%s-%d" % (name, utf16)), "wb") as f:
            f.write(bytes([utf16]) + data)
