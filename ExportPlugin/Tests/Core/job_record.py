"""Reads a stored job record as the printer processor receives it.

Independent of the plug-in's code: the payload must be UTF-8 without a
byte-order mark, every line ended by CR LF, "#BEGINDICT" first, one line of
two quoted strings per entry (escapes \\t, \\n, \\" and \\\\), "#ENDDICT" last.
Prints the entries as JSON with sorted keys, or "invalid: <reason>" and
exit status 1.

  job_record.py FILE
"""
import json
import sys


def unquote(line, at):
    if at >= len(line) or line[at] != '"':
        raise ValueError("quote expected at %d in %r" % (at, line))
    at += 1
    out = []
    while line[at] != '"':
        c = line[at]
        if c == "\\":
            at += 1
            c = {"n": "\r\n", "t": "\t"}.get(line[at], line[at])
        out.append(c)
        at += 1
    return "".join(out), at + 1


def parse(data):
    if data.startswith(b"\xef\xbb\xbf"):
        raise ValueError("byte-order mark")
    text = data.decode("utf-8")
    if not text.endswith("\r\n"):
        raise ValueError("last line not ended by CR LF")
    lines = text[:-2].split("\r\n")
    if any("\n" in line or "\r" in line for line in lines):
        raise ValueError("a line end other than CR LF")
    if lines[0] != "#BEGINDICT" or lines[-1] != "#ENDDICT":
        raise ValueError("not one dictionary")
    entries = {}
    for line in lines[1:-1]:
        key, at = unquote(line, 0)
        if line[at] != " ":
            raise ValueError("blank expected in %r" % line)
        value, at = unquote(line, at + 1)
        if at != len(line):
            raise ValueError("trailing text in %r" % line)
        entries[key] = value
    return entries


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        entries = parse(data)
    except (ValueError, IndexError, UnicodeDecodeError) as error:
        sys.stdout.write("invalid: %s\n" % error)
        return 1
    sys.stdout.buffer.write(json.dumps(entries, sort_keys=True, ensure_ascii=False).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
