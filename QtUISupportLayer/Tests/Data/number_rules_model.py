#!/usr/bin/env python3
"""An independent model of the kit's decimal and integer rules.

Writes one line per case, tab-separated:
  rule  bottom  top  decimals  text  verdict  text-after-validation  fix
rule is "double" or "int"; verdict is Invalid, Intermediate or Acceptable.
The texts are the rules' edge cases and a few thousand fixed-seed texts of
digits, signs, ".", "," and blanks; none holds a tab.

Numbers are read as the C locale reads them (blanks around, a sign, digits
with at most one point, an exponent) and written in fixed notation from the double's
exact value, an exact tie rounding away from zero; a double zero is written
without a sign, a negative value that rounds to zero keeps it.
"""
import random
import re
import sys
from decimal import Decimal, ROUND_HALF_UP

DOUBLE_PATTERN = re.compile(r"\s*[+-]?[0-9]*[.]?[0-9]*\s*")
INT_PATTERN = re.compile(r"\s*[+-]?[0-9]*\s*")
INT_TEXT = re.compile(r"\s*([+-]?[0-9]+)\s*")
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def read_real(text):
    if not re.fullmatch(r"\s*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?\s*", text):
        return None
    return float(text)


def read_int(text):
    match = INT_TEXT.fullmatch(text)
    if not match:
        return None
    number = int(match.group(1))
    return number if INT_MIN <= number <= INT_MAX else None


def write_fixed(number, decimals):
    if number == 0:
        number = 0.0
    quantum = Decimal(1).scaleb(-decimals)
    return format(Decimal(number).quantize(quantum, rounding=ROUND_HALF_UP), "f")


def fix_double(text, bottom, top, decimals):
    number = read_real(text.replace(",", "."))
    if number is None:
        number = 0.0
    number = max(number, bottom) if number < bottom else number
    number = min(number, top) if number > top else number
    written = write_fixed(number, decimals)
    if "." in written:
        written = written.rstrip("0")
        if written.endswith("."):
            written = written[:-1]
    return written


def validate_double(text, bottom, top, decimals):
    text = text.replace(",", ".")
    if not DOUBLE_PATTERN.fullmatch(text):
        return "Invalid", text
    fixed = fix_double(text, bottom, top, decimals)
    return ("Acceptable" if fixed == text else "Intermediate"), text


def round_half_away(number):
    return int(number + 0.5) if number >= 0 else int(number - 0.5)


def fix_int(text, bottom, top):
    number = read_int(text)
    if number is None:
        real = read_real(text)
        if real is None:
            number = 0
        elif real >= top:
            number = top
        elif real <= bottom:
            number = bottom
        else:
            number = round_half_away(real)
    number = min(max(number, bottom), top)
    return str(number)


def validate_int(text, bottom, top):
    if not INT_PATTERN.fullmatch(text):
        return "Invalid", text
    return ("Acceptable" if fix_int(text, bottom, top) == text else "Intermediate"), text


EDGE_TEXTS = [
    "", " ", "+", "-", ".", ",", "+.", "-.", "0", "-0", "+0", "00", "007", "1.5", "1.50",
    "1.234", "+1.5", "01.5", " 1.5", "1.5 ", " 1.5 ", "1,5", "1,50", "1,234", "1.", "1,",
    ".5", ",5", "-.5", "0.125", "0.375", "2.675", "1.005", "-0.001", "-0.004", "-0.005",
    "12.7", "-12.5", "12.5", "-12.7", "0.5", "-0.5", "1e5", "1E5", "abc", "1 2", "1..2",
    "1.2.3", "--1", "+-1", "999999999999", "1000000000000", "-1000000000000",
    "999999999999.99", "2147483647", "2147483648", "-2147483648", "-2147483649",
    "99999999999999999999", "-99999999999999999999", "123456789.123456789", "0.1",
    "100", "100.0", "100.", "5.55", "5.5", "10", "-5.5", "-5.55", "-6",
]

DOUBLE_SETTINGS = [
    (-999999999999.0, 999999999999.0, 2),
    (-999999999999.0, 999999999999.0, 14),
    (0.0, 100.0, 2),
    (-5.5, 10.0, 1),
    (-1000.0, 1000.0, 0),
    (0.25, 0.75, 3),
]
INT_SETTINGS = [(INT_MIN, INT_MAX), (0, 100), (-50, 50), (10, 20)]


def random_texts(count, seed):
    generator = random.Random(seed)
    alphabet = "0123456789" * 3 + "+-.,  "
    texts = []
    while len(texts) < count:
        length = generator.randint(1, 9)
        texts.append("".join(generator.choice(alphabet) for _ in range(length)))
    return texts


def main():
    texts = list(dict.fromkeys(EDGE_TEXTS + random_texts(3000, 20261214)))
    out = sys.stdout
    for bottom, top, decimals in DOUBLE_SETTINGS:
        for text in texts:
            verdict, changed = validate_double(text, bottom, top, decimals)
            fixed = fix_double(text, bottom, top, decimals)
            out.write("double\t%r\t%r\t%d\t%s\t%s\t%s\t%s\n"
                      % (bottom, top, decimals, text, verdict, changed, fixed))
    for bottom, top in INT_SETTINGS:
        for text in texts:
            verdict, changed = validate_int(text, bottom, top)
            out.write("int\t%d\t%d\t0\t%s\t%s\t%s\t%s\n"
                      % (bottom, top, text, verdict, changed, fix_int(text, bottom, top)))


if __name__ == "__main__":
    main()
