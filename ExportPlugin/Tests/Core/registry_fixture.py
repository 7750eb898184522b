"""The printer processor's registry as another program writes and reads it.

Independent of the plug-in's code: written from the preference file format
(UTF-16 little-endian with its byte-order mark, CR LF line ends, "#BEGINPREFS",
one quoted group name and its "#BEGINDICT" block per group, "#ENDPREFS") and
the dictionary text of each registry value.

  registry_fixture.py write FILE ENTRIES.json
      ENTRIES is a list of [key, value]: a value that is an object becomes
      dictionary text (its items in the order given), a string is stored as
      it is (so that values that are no dictionary text can be written).
  registry_fixture.py read FILE
      Prints {key: value} of the group "PrinterProcessorRegistry" as JSON, in
      file order; each value parsed as dictionary text into an object, or
      {"unparsed": text}.
  registry_fixture.py show FILE KEY
      Prints one entry's value as "name=value" lines sorted by name,
      "unparsed" when it is no dictionary text, "absent" without the key.
  registry_fixture.py add FILE KEY ACTOR PACKAGE
      Adds one plug-in entry to the file as it is (replacing the file whole,
      as the printer processor would).
"""
import json
import os
import sys

GROUP = "PrinterProcessorRegistry"


def escape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\r":
            out.append("\\n")
            if i + 1 < len(text) and text[i + 1] == "\n":
                i += 1
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        else:
            out.append(c)
        i += 1
    return '"' + "".join(out) + '"'


def dictionary_text(items):
    lines = ["#BEGINDICT"]
    for key, value in items:
        lines.append(escape(key) + " " + escape(value))
    lines.append("#ENDDICT")
    return "\r\n".join(lines) + "\r\n"


def prefs_text(groups):
    lines = ["#BEGINPREFS", ""]
    for name, entries in groups:
        lines.append(escape(name))
        lines.append("#BEGINDICT")
        for key, value in entries:
            lines.append(escape(key) + " " + escape(value))
        lines.append("#ENDDICT")
        lines.append("")
    lines.append("#ENDPREFS")
    return "\r\n".join(lines) + "\r\n"


def write_file(path, groups):
    data = b"\xff\xfe" + prefs_text(groups).encode("utf-16-le")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".fixture-tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def value_of(given):
    if isinstance(given, dict):
        return dictionary_text(list(given.items()))
    return given


class Tokens:
    """Quoted strings and bare words of the text form."""

    def __init__(self, text):
        self.text = text
        self.at = 0

    def skip_blanks(self):
        while self.at < len(self.text) and self.text[self.at] in " \t\r\n":
            self.at += 1

    def peek_quoted(self):
        self.skip_blanks()
        return self.at < len(self.text) and self.text[self.at] == '"'

    def word(self):
        self.skip_blanks()
        start = self.at
        while self.at < len(self.text) and self.text[self.at] not in " \t\r\n":
            self.at += 1
        return self.text[start:self.at]

    def quoted(self):
        self.skip_blanks()
        assert self.text[self.at] == '"', self.text[self.at:self.at + 20]
        self.at += 1
        out = []
        while self.text[self.at] != '"':
            c = self.text[self.at]
            if c == "\\":
                self.at += 1
                c = {"n": "\r\n", "t": "\t"}.get(self.text[self.at], self.text[self.at])
            out.append(c)
            self.at += 1
        self.at += 1
        return "".join(out)


def parse_dictionary(tokens):
    if tokens.word() != "#BEGINDICT":
        return None
    items = []
    while tokens.peek_quoted():
        key = tokens.quoted()
        items.append((key, tokens.quoted()))
    return items if tokens.word().startswith("#") else None


def read_file(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xff\xfe"):
        text = data[2:].decode("utf-16-le")
    elif data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    else:
        text = data.decode("utf-8")
    tokens = Tokens(text)
    assert tokens.word() == "#BEGINPREFS"
    groups = []
    while tokens.peek_quoted():
        name = tokens.quoted()
        groups.append((name, parse_dictionary(tokens)))
    assert tokens.word() == "#ENDPREFS"
    return groups


def registry_of(groups):
    for name, entries in groups:
        if name == GROUP:
            return entries or []
    return []


def out(line):
    sys.stdout.buffer.write((line + "\n").encode("utf-8"))


def main(argv):
    command, path = argv[1], argv[2]
    if command == "write":
        with open(argv[3], encoding="utf-8") as f:
            listing = json.load(f)
        write_file(path, [(GROUP, [(key, value_of(value)) for key, value in listing])])
    elif command == "read":
        result = {}
        for key, value in registry_of(read_file(path)):
            items = parse_dictionary(Tokens(value))
            result[key] = dict(items) if items is not None else {"unparsed": value}
        out(json.dumps(result, ensure_ascii=False))
    elif command == "show":
        entries = dict(registry_of(read_file(path))) if os.path.exists(path) else {}
        if argv[3] not in entries:
            out("absent")
        else:
            items = parse_dictionary(Tokens(entries[argv[3]]))
            if items is None:
                out("unparsed")
            else:
                for name, value in sorted(items):
                    out(name + "=" + value)
    elif command == "add":
        key, actor, package = argv[3], argv[4], argv[5]
        groups = read_file(path) if os.path.exists(path) else []
        groups = [(n, e) for n, e in groups if n != GROUP] + [
            (GROUP, registry_of(groups) + [(key, dictionary_text([
                ("ActorName", actor), ("ContextFilePath", package), ("IsPlugin", "true")]))])]
        write_file(path, groups)
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
