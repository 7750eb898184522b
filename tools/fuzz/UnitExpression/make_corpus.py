#!/usr/bin/env python3
"""Writes the unit-expression fuzz target's seed corpus: a steering byte (low
four bits the decimal rule's digits, the rest the default unit), two bytes
for the rules' limits, then the text (UTF-8)."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

texts = {
    "empty": "",
    "sum": "12 mm + 3 pt",
    "quotient": "2in/3",
    "product": "10 * 2mm",
    "division-by-zero": "5 / 0",
    "comma": "1,5cm",
    "points": "1.2.3",
    "signs": "10 -2 - - 3 + - 4",
    "ten-terms": "1+1+1+1+1+1+1+1+1+1",
    "eleven-terms": "1+1+1+1+1+1+1+1+1+1+1",
    "stop": "5 + mm + 3",
    "upper": "10 MM * 2 IN / 3 Cm",
    "long-number": "1" + "0" * 400 + " - " + "9" * 400,
    "blanks": " \t 7 \u00a0 mm ",
    "rule-tidy": "1.5",
    "rule-zeros": "007.500",
    "rule-negative-zero": "-0.001",
    "rule-range": "99999999999999999999",
    "rule-real": "12.7",
    "letters": "abc|def",
}
for index, (name, text) in enumerate(texts.items()):
    steering = ((index % 5) << 4) | 2
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([steering, 0x10, 0x27]) + text.encode("utf-8"))
