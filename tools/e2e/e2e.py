"""End-to-end cases of the export: the real programs in a sandbox root each.

  e2e.py CASE --programs FILE.json --data FOLDER --roots FOLDER

FILE.json names the programs: "printer_processor", "install",
"password_check", and, once they are built, "host_app" and "module". Each case
makes a fresh STANDIN_ROOT below --roots, starts what it needs, checks with
parsers of its own (the job record, the ledger, the registry through the
registry fixture) and with the independent tools (qpdf, pdfinfo, pdftotext,
unzip), and ends with the password check over everything the case wrote. A
missing tool fails the case. Nothing is timed: programs are waited for.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REGISTRY_FIXTURE = os.path.join(HERE, "..", "..", "ExportPlugin", "Tests", "Core", "registry_fixture.py")
LOGON = "e2euser"
OSTRANE = "Demo Ostrane"
JOB_OPTIONS = "Demo Press Quality.joboptions"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def tool(name):
    path = shutil.which(name)
    check(path is not None, "the oracle tool %s is missing" % name)
    return path


class Sandbox:
    """One case's root, its environment and the programs it started."""

    def __init__(self, roots, case, programs, data):
        self.root = os.path.join(os.path.abspath(roots), case)
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.logs = os.path.join(self.root, "logs")
        os.makedirs(self.logs)
        self.programs = programs
        self.data = data
        self.env = dict(os.environ, STANDIN_ROOT=self.root, STANDIN_LOGON=LOGON, QT_QPA_PLATFORM="offscreen")
        self.started = []
        self.runs = 0

    def run(self, name, arguments):
        """Runs a program to its end; its output goes to logs/."""
        self.runs += 1
        base = os.path.join(self.logs, "%02d-%s" % (self.runs, name))
        with open(base + ".out", "wb") as out, open(base + ".err", "wb") as err:
            code = subprocess.call([self.programs[name]] + arguments, env=self.env, stdout=out, stderr=err,
                                   stdin=subprocess.DEVNULL)
        with open(base + ".out", "rb") as out, open(base + ".err", "rb") as err:
            return code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")

    def install(self, name=OSTRANE, extra=()):
        code, out, err = self.run("install", list(extra) + [
            name, os.path.join(self.data, JOB_OPTIONS), os.path.join(self.data, "Project.prefs")])
        check(code == 0, "ostrane-install failed (%d): %s%s" % (code, out, err))

    def start_printer_processor(self, *modes):
        """Starts the stand-in printer processor; returns once it said it is ready."""
        jobs = os.path.join(self.root, "jobs-%d" % len(self.started))
        os.makedirs(jobs)
        log = open(os.path.join(self.logs, "printer-processor-%d.out" % len(self.started)), "wb")
        process = subprocess.Popen([self.programs["printer_processor"], "--jobs", jobs] + list(modes),
                                   env=self.env, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        first = process.stdout.readline()
        log.write(first)
        self.started.append((process, log))
        check(first.startswith(b"ready "), "the printer processor did not start: %r" % first)
        return process, jobs

    def stop_printer_processors(self):
        for process, log in self.started:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
            log.write(process.stdout.read())
            process.wait()
            log.close()
        self.started = []

    def password_check(self):
        """Greps every file the case wrote for the package password."""
        self.stop_printer_processors()
        code, out, err = self.run("password_check", [self.root])
        check(code == 0, "the password check failed (%d): %s%s" % (code, out, err))
        check("files checked: 0" not in out, "the password check read no file")


# The registry ------------------------------------------------------------------------------------

def registry_file(root):
    found = []
    for folder, _, files in os.walk(root):
        found += [os.path.join(folder, f) for f in files if f == "QuorvelPrinterProcessor.prefs"]
    check(len(found) <= 1, "more than one registry file: %r" % found)
    return found[0] if found else None


def registry(root):
    path = registry_file(root)
    if path is None:
        return {}
    out = subprocess.run([sys.executable, "-I", REGISTRY_FIXTURE, "read", path], check=True,
                         stdout=subprocess.PIPE).stdout
    return json.loads(out.decode("utf-8"))


def posix_of(root, windows):
    """The stand-in's mapping for C: and Z: paths."""
    check(len(windows) > 2 and windows[1] == ":", "no drive path: %r" % windows)
    rest = windows[2:].replace("\\", "/")
    drive = windows[0].upper()
    check(drive in "CZ", "unexpected drive: %r" % windows)
    return (os.path.join(root, "drive_c") if drive == "C" else "") + rest


# The cases -----------------------------------------------------------------------------------------

def case_install(box):
    box.install()
    entries = registry(box.root)
    check(len(entries) == 1, "one registry entry expected: %r" % entries)
    value = list(entries.values())[0]
    check(value.get("ActorName") == OSTRANE and value.get("IsPlugin") == "true", "entry: %r" % value)
    check(value.get("PDFSettings") == OSTRANE, "display name: %r" % value)
    check(len(value) == 8, "eight keys expected: %r" % sorted(value))
    package = posix_of(box.root, value["ContextFilePath"])
    all_users = os.path.join(box.root, "drive_c", "ProgramData")
    check(os.path.isfile(package), "no package at %s" % package)
    check(os.path.commonpath([package, all_users]) == all_users, "package outside the all-users data: " + package)
    listing = subprocess.run([tool("unzip"), "-Z", "-v", package], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT).stdout.decode("utf-8", "replace")
    for name in ("PrinterFiles/" + JOB_OPTIONS, "Project/Project.prefs"):
        check(name in listing, "%s not in the package:\n%s" % (name, listing))
    check(len(re.findall(r"file security status:\s+encrypted", listing)) == 2, "both entries encrypted:\n" + listing)
    # Nothing readable without the password.
    code = subprocess.call([tool("unzip"), "-P", "", "-t", package], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    check(code != 0, "the package opened without its password")
    # The plug-in's own unpacking opens it with its password setting.
    code, out, err = box.run("package_check", [OSTRANE])
    check(code == 0, "the plug-in did not open the package: %s%s" % (out, err))
    found = dict(line.split(": ", 1) for line in out.splitlines())
    check(found == {"job options": found.get("job options"), "user settings": "true", "bleed choice": "1",
                    "bleed": "9 9 9 9", "marks": "trim true, bleed true, registration false", "mark weight": "1",
                    "mark offset": "6"}, "settings: %r" % found)
    check(os.path.basename(found["job options"]) == JOB_OPTIONS, "job options: " + found["job options"])
    check(open(found["job options"], "rb").read() == open(os.path.join(box.data, JOB_OPTIONS), "rb").read(),
          "the job options changed in the package")
    # A second install under the same name changes nothing.
    before = open(registry_file(box.root), "rb").read()
    code, _, err = box.run("install", [OSTRANE, os.path.join(box.data, JOB_OPTIONS),
                                       os.path.join(box.data, "Project.prefs")])
    check(code == 1 and "installed already" in err, "second install: %d %s" % (code, err))
    check(open(registry_file(box.root), "rb").read() == before, "the registry changed")
    box.password_check()


def case_other_password(box):
    box.install(extra=["--other-password"])
    check(os.path.isfile(posix_of(box.root, list(registry(box.root).values())[0]["ContextFilePath"])), "no package")
    code, out, err = box.run("package_check", [OSTRANE])
    check(code == 1 and out.strip() == "not opened", "the plug-in opened a package of another password: %s%s" %
          (out, err))
    box.password_check()


def case_remove(box):
    box.install()
    package = posix_of(box.root, list(registry(box.root).values())[0]["ContextFilePath"])
    code, out, err = box.run("install", ["--remove", OSTRANE])
    check(code == 0, "remove failed: %s%s" % (out, err))
    check(registry(box.root) == {}, "the entry stayed")
    check(not os.path.exists(package), "the package stayed")
    code, _, err = box.run("install", ["--remove", OSTRANE])
    check(code == 1 and "not installed" in err, "second remove: %d %s" % (code, err))
    box.password_check()


def case_unsafe_names(box):
    # Names that would lead out of the package folder or name a device.
    for name in ("../../x", "CON"):
        box.install(name)
    packages = [posix_of(box.root, v["ContextFilePath"]) for v in registry(box.root).values()]
    folder = os.path.join(box.root, "drive_c", "ProgramData", "Ostrane", "Packages")
    check(len(packages) == 2, "two entries: %r" % packages)
    for package in packages:
        check(os.path.dirname(os.path.normpath(package)) == folder and os.path.isfile(package),
              "package outside its folder: " + package)
    box.password_check()


# The export through the host program ---------------------------------------------------------------

def parse_job_record(data):
    """The record as the printer processor received it: UTF-8 without a mark, CR LF, one dictionary."""
    check(not data.startswith(b"\xef\xbb\xbf"), "job record with a byte-order mark")
    text = data.decode("utf-8")
    check(text.endswith("\r\n"), "job record not ended by CR LF")
    lines = text[:-2].split("\r\n")
    check(all("\r" not in l and "\n" not in l for l in lines), "a line end other than CR LF")
    check(lines[0] == "#BEGINDICT" and lines[-1] == "#ENDDICT", "not one dictionary")
    entries = {}
    for line in lines[1:-1]:
        words, at = [], 0
        while at < len(line):
            check(line[at] == '"', "quote expected: %r" % line)
            at += 1
            out = []
            while line[at] != '"':
                if line[at] == "\\":
                    at += 1
                out.append({"n": "\r\n", "t": "\t"}.get(line[at], line[at]))
                at += 1
            words.append("".join(out))
            at += 1
            if at < len(line):
                check(line[at] == " ", "blank expected: %r" % line)
                at += 1
        check(len(words) == 2, "two strings a line: %r" % line)
        entries[words[0]] = words[1]
    return entries


def parse_ledger(path):
    """The ledger's own count: every reference taken is given back, and the summary agrees."""
    text = open(path, encoding="utf-8").read()
    records, _, summary = text.partition("\n\n")
    lines = records.split("\n")
    check(lines[0].split("\t")[-1] == "reference", "ledger header: %r" % lines[0])
    counts = {}
    for line in lines[1:]:
        fields = line.split("\t")
        check(len(fields) == 8, "ledger line: %r" % line)
        if fields[7]:
            key = fields[7][1:]
            counts[key] = counts.get(key, 0) + (1 if fields[7][0] == "+" else -1)
    check(all(v == 0 for v in counts.values()), "outstanding references: %r" % counts)
    check(summary.rstrip("\n").split("\n")[-1] == "balanced: yes", "the ledger's summary: " + summary)
    return len(lines) - 1


def run_host(box, script_text, name="session"):
    folder = os.path.join(box.root, "scripts")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(box.data, "Brochure.document"), folder)
    script = os.path.join(folder, name + ".session")
    with open(script, "w") as f:
        f.write(script_text)
    transcript, ledger = script + ".transcript", script + ".ledger"
    code, out, err = box.run("host_app", ["--transcript", transcript, "--ledger", ledger, box.programs["module"],
                                          script])
    check(code == 0, "HostApp exit %d: %s%s%s" % (code, out, err, open(transcript).read()
                                                  if os.path.exists(transcript) else ""))
    parse_ledger(ledger)
    return open(transcript, encoding="utf-8").read()


def files_below(folder):
    return sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs)


def case_success(box):
    box.install()
    _, jobs = box.start_printer_processor()
    transcript = run_host(box, open(os.path.join(box.data, "Export.session")).read())
    check(OSTRANE in transcript, "the transcript does not list the sample:\n" + transcript)
    pdfs = [f for f in files_below(os.path.join(box.root, "drive_c")) if f.endswith(".pdf")]
    check(len(pdfs) == 1, "one PDF expected: %r" % pdfs)
    pdf = pdfs[0]
    check(pdf.endswith("/%s/%s/Brochure.pdf" % (LOGON, OSTRANE)), "PDF place: " + pdf)
    check(subprocess.call([tool("qpdf"), "--check", pdf], stdout=subprocess.DEVNULL) == 0, "qpdf --check")
    text = subprocess.run([tool("pdftotext"), pdf, "-"], stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
    check(text.count("\f") == 2, "two pages expected")
    box.stop_printer_processors()
    stored = files_below(jobs)
    check(len(stored) == 1 and "-145-" in os.path.basename(stored[0]), "one message 145: %r" % stored)
    record = parse_job_record(open(stored[0], "rb").read())
    check(record.get("UserName") == LOGON and record.get("PrinterName") == OSTRANE and
          record.get("PortName") == "10987" and record.get("CopyCount") == "1", "record: %r" % record)
    check(posix_of(box.root, record.get("JobPath", "")) == pdf, "JobPath: %r" % record)
    check(not [f for f in files_below(box.root) if f.endswith((".tmp", ".part"))], "a file under a temporary name")
    box.password_check()


CASES = {
    "install": case_install,
    "other_password": case_other_password,
    "remove": case_remove,
    "unsafe_names": case_unsafe_names,
    "success": case_success,
}


def main(argv):
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--programs", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--roots", required=True)
    options = parser.parse_args(argv)
    with open(options.programs) as f:
        programs = json.load(f)
    box = Sandbox(options.roots, options.case, programs, options.data)
    try:
        CASES[options.case](box)
    except Failure as failure:
        print("FAILED %s: %s (root %s)" % (options.case, failure, box.root))
        return 1
    finally:
        box.stop_printer_processors()
    print("passed " + options.case)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
