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
import time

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


def check_no_qt_warnings(program, output):
    """Qt's complaints about calls made without an application object."""
    for line in output.splitlines():
        check("Please instantiate" not in line and "removeTranslator" not in line and
              "installTranslator" not in line, "%s printed a Qt warning: %s" % (program, line))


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
        self.pids = []  # of the programs run, in order
        self.printer_processors = 0  # started so far

    def run(self, name, arguments):
        """Runs a program to its end; its output goes to logs/."""
        return self.finish(self.start(name, arguments))

    def start(self, name, arguments, settings=None):
        """Starts a program (settings: more environment) without waiting; finish waits for it."""
        self.runs += 1
        base = os.path.join(self.logs, "%02d-%s" % (self.runs, name))
        with open(base + ".out", "wb") as out, open(base + ".err", "wb") as err:
            process = subprocess.Popen([self.programs[name]] + arguments, env=dict(self.env, **(settings or {})),
                                       stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        self.pids.append(process.pid)
        return process, base

    @staticmethod
    def finish(started):
        """Waits for a started program; its exit code and output."""
        process, base = started
        code = process.wait()
        with open(base + ".out", "rb") as out, open(base + ".err", "rb") as err:
            return code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")

    def install(self, name=OSTRANE, extra=()):
        code, out, err = self.run("install", list(extra) + [
            name, os.path.join(self.data, JOB_OPTIONS), os.path.join(self.data, "Project.prefs")])
        check(code == 0, "ostrane-install failed (%d): %s%s" % (code, out, err))
        check_no_qt_warnings("ostrane-install", out + err)

    def start_printer_processor(self, *modes):
        """Starts the stand-in printer processor; returns once it said it is ready."""
        self.printer_processors += 1
        jobs = os.path.join(self.root, "jobs-%d" % self.printer_processors)
        os.makedirs(jobs)
        log = open(os.path.join(self.logs, "printer-processor-%d.out" % self.printer_processors), "wb")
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
    check_no_qt_warnings("ostrane-install --remove", out + err)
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
                else:
                    out.append(line[at])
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


def run_host(box, script_text, name="session", document=None):
    """Runs the host program on the module with the session; document: another text for Brochure.document."""
    return finish_host(start_host(box, script_text, name, document))


def start_host(box, script_text, name="session", document=None, settings=None, watchdog=None):
    """Starts the host program on the session without waiting (settings: more environment, watchdog: seconds a
    step may wait); finish_host waits for it."""
    folder = os.path.join(box.root, "scripts")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(box.data, "Brochure.document"), folder)
    if document is not None:
        with open(os.path.join(folder, "Brochure.document"), "w") as f:
            f.write(document)
    script = os.path.join(folder, name + ".session")
    with open(script, "w") as f:
        f.write(script_text)
    transcript, ledger = script + ".transcript", script + ".ledger"
    options = ["--watchdog", str(watchdog)] if watchdog is not None else []
    started = box.start("host_app", options + ["--transcript", transcript, "--ledger", ledger,
                                               box.programs["module"], script], settings)
    return started, transcript, ledger


def finish_host(host):
    """Waits for a started host program: its exit code 0, its ledger balanced; the transcript."""
    started, transcript, ledger = host
    code, out, err = Sandbox.finish(started)
    check(code == 0, "HostApp exit %d: %s%s%s" % (code, out, err, open(transcript).read()
                                                  if os.path.exists(transcript) else ""))
    parse_ledger(ledger)
    return open(transcript, encoding="utf-8").read()


def files_below(folder):
    return sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs)


# The plug-in's preferences in the maker's preference folder (special folder 35).
PREFERENCE_FILE = ("C:\\Users\\%s\\AppData\\Roaming\\Quorvel Prefs Folder\\Zendrix_CS5_InDesign\\"
                   "ZendrixPlugins.pref" % LOGON)
A4 = (595.276, 841.89)
# The demo Ostrane's settings: 9 pt of bleed on each side, crop and bleed
# marks 6 pt off the trim.
BLEED, MARK_OFFSET = 9.0, 6.0
# The stand-in export's rule (StandIns/HostSdk): each side's margin is the
# larger of bleed + slug and the marks' room (offset + 20 pt of mark).
MARK_LENGTH = 20.0


def expected_boxes():
    margin = max(BLEED, MARK_OFFSET + MARK_LENGTH)
    width, height = A4
    trim = (margin, margin, margin + width, margin + height)
    return {"MediaBox": (0.0, 0.0, width + 2 * margin, height + 2 * margin), "TrimBox": trim,
            "BleedBox": (trim[0] - BLEED, trim[1] - BLEED, trim[2] + BLEED, trim[3] + BLEED)}


def check_boxes(pdf, pages):
    out = subprocess.run([tool("pdfinfo"), "-box", "-f", "1", "-l", str(pages), pdf], stdout=subprocess.PIPE,
                         check=True).stdout.decode("utf-8", "replace")
    found = {}
    for page, name, values in re.findall(r"^Page\s+(\d+)\s+(MediaBox|BleedBox|TrimBox):\s+(.*)$", out, re.M):
        found[(int(page), name)] = tuple(float(v) for v in values.split())
    for page in range(1, pages + 1):
        for name, box in expected_boxes().items():
            got = found.get((page, name))
            check(got is not None and all(abs(a - b) < 0.01 for a, b in zip(got, box)),
                  "page %d %s: %r, expected %r\n%s" % (page, name, got, box, out))


def info_entry(pdf, key):
    """An entry of the PDF's Info dictionary, read with qpdf."""
    trailer = subprocess.run([tool("qpdf"), "--show-object=trailer", pdf], stdout=subprocess.PIPE,
                             check=True).stdout.decode("latin-1")
    reference = re.search(r"/Info (\d+) (\d+) R", trailer)
    check(reference is not None, "no Info dictionary: " + trailer)
    info = subprocess.run([tool("qpdf"), "--show-object=%s,%s" % reference.groups(), pdf], stdout=subprocess.PIPE,
                          check=True).stdout.decode("latin-1")
    value = re.search(r"/%s \((.*?)\)" % key, info)
    check(value is not None, "no /%s: %s" % (key, info))
    return value.group(1)


def read_preference_file(path):
    """ZendrixPlugins.pref: UTF-16 with FF FE; the group's key/value pairs."""
    data = open(path, "rb").read()
    check(data.startswith(b"\xff\xfe"), "the preference file has no FF FE mark")
    text = data[2:].decode("utf-16-le")
    groups, group = {}, None
    for line in text.replace("\r\n", "\n").split("\n"):
        words = re.findall(r'"((?:[^"\\]|\\.)*)"', line)
        if len(words) == 1 and not line.startswith("#"):
            group = groups.setdefault(words[0], {})
        elif len(words) == 2 and group is not None:
            group[words[0]] = words[1]
    return groups


def export_session(box, extra_before_ok=""):
    text = open(os.path.join(box.data, "Export.session")).read()
    check('  click "OK"\n' in text, "the demo session has no OK step")
    return text.replace('  click "OK"\n', extra_before_ok + '  click "OK"\n')


def case_success(box):
    box.install()
    _, jobs = box.start_printer_processor()
    # The preference file is written when the plug-in goes, not while its dialog runs.
    transcript = run_host(box, export_session(box, '  file "%s" absent\n' % PREFERENCE_FILE.replace("\\", "\\\\")))
    check('dialog "Export to Ostrane" shown; the host window is disabled' in transcript and
          '> host-window "disabled"' in transcript, "the host window was not disabled:\n" + transcript)
    check('combo "%s" current "%s"' % (OSTRANE, OSTRANE) in transcript,
          "the transcript does not list the sample:\n" + transcript)
    check("\nbox " not in transcript, "a message box came:\n" + transcript)
    pdfs = [f for f in files_below(os.path.join(box.root, "drive_c")) if f.endswith(".pdf")]
    check(len(pdfs) == 1, "one PDF expected: %r" % pdfs)
    pdf = pdfs[0]
    check(pdf.endswith("/%s/%s/Brochure.pdf" % (LOGON, OSTRANE)), "PDF place: " + pdf)
    check(subprocess.call([tool("qpdf"), "--check", pdf], stdout=subprocess.DEVNULL) == 0, "qpdf --check")
    text = subprocess.run([tool("pdftotext"), pdf, "-"], stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
    pages = text.split("\f")[:-1]
    check(len(pages) == 2, "two pages expected: %r" % pages)
    check_boxes(pdf, 2)
    check(info_entry(pdf, "JobOptions") == "Demo Press Quality", "the preset: " + info_entry(pdf, "JobOptions"))
    preferences = read_preference_file(posix_of(box.root, PREFERENCE_FILE))
    check(preferences.get("CSPluginUI", {}).get("LastSelectedPDFSetting") == OSTRANE, "prefs: %r" % preferences)
    check(preferences.get("General", {}).get("Unit") == "mm", "prefs: %r" % preferences)
    first_pdf = open(pdf, "rb").read()

    # A second export of the same document goes into a new five-digit folder.
    first_host = box.pids[-1]
    run_host(box, export_session(box), "second")
    second_host = box.pids[-1]
    pdfs = [f for f in files_below(os.path.join(box.root, "drive_c")) if f.endswith(".pdf")]
    check(len(pdfs) == 2 and pdf in pdfs, "two PDFs expected: %r" % pdfs)
    second = [f for f in pdfs if f != pdf][0]
    check(re.search(r"/%s/%s/\d{5}/Brochure\.pdf$" % (LOGON, re.escape(OSTRANE)), second) is not None,
          "second PDF place: " + second)
    check(open(pdf, "rb").read() == first_pdf, "the first PDF changed")
    check(subprocess.call([tool("qpdf"), "--check", second], stdout=subprocess.DEVNULL) == 0, "qpdf --check")

    box.stop_printer_processors()
    stored = sorted(files_below(jobs))
    # Message 145 once from each run of the host program, in order.
    check([os.path.basename(f) for f in stored] == ["1-145-%d.job" % first_host, "2-145-%d.job" % second_host],
          "two messages 145 from the host program: %r" % stored)
    records = [parse_job_record(open(f, "rb").read()) for f in stored]
    for record in records:
        check(record.get("UserName") == LOGON and record.get("PrinterName") == OSTRANE and
              record.get("PortName") == "10987" and record.get("CopyCount") == "1", "record: %r" % record)
    check([posix_of(box.root, r.get("JobPath", "")) for r in records] == [pdf, second], "JobPath: %r" % records)
    check(not [f for f in files_below(box.root) if f.endswith((".tmp", ".part"))], "a file under a temporary name")
    box.password_check()


# The failure paths -----------------------------------------------------------------------------

ERROR_TITLE = "Export to Ostrane error"
NOT_LAUNCHED = "Unable to automatically launch Ostrane. Launch the Ostrane manually and try again."
RANGE_HINT = "e.g. 1-5,8,11-13"


def quoted(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def export_with_box(text, pages=None):
    """The user exports to the demo Ostrane (pages: a range text) and meets one error box."""
    steps = ['open "Brochure.document"', "perform 0x198C04", '  dialog "Export to Ostrane"',
             "  choose " + quoted(OSTRANE)]
    if pages is not None:
        steps += ['  click "Range:"'] + (["  type %s %s" % (quoted(RANGE_HINT), quoted(pages))] if pages else [])
    steps += ['  click "OK"', "  box %s %s \"OK\"" % (quoted(ERROR_TITLE), quoted(text)), "end"]
    return "\n".join(steps) + "\n"


def pdfs_below(box):
    return [f for f in files_below(os.path.join(box.root, "drive_c")) if f.endswith(".pdf")]


def check_failure_left_nothing(box, jobs_folders, pdf_made=False):
    """No job stored, no file under a temporary name, and a PDF only where the export itself succeeded."""
    box.stop_printer_processors()
    for jobs in jobs_folders:
        check(files_below(jobs) == [], "a job was stored: %r" % files_below(jobs))
    pdfs = pdfs_below(box)
    if pdf_made:
        check(len(pdfs) == 1 and pdfs[0].endswith("/%s/%s/Brochure.pdf" % (LOGON, OSTRANE)), "the PDF: %r" % pdfs)
        check(subprocess.call([tool("qpdf"), "--check", pdfs[0]], stdout=subprocess.DEVNULL) == 0, "qpdf --check")
    else:
        check(pdfs == [], "a PDF was made: %r" % pdfs)
    check(not [f for f in files_below(box.root) if f.endswith((".tmp", ".part"))], "a file under a temporary name")
    box.password_check()


def case_no_ostrane(box):
    _, jobs = box.start_printer_processor()
    transcript = run_host(box, 'open "Brochure.document"\nperform 0x198C04\n  dialog "Export to Ostrane"\n'
                               '  record\n  click "Cancel"\nend\n')
    check('shows label "No PDF Settings found"' in transcript, "no message in the dialog:\n" + transcript)
    # The record lists enabled buttons only.
    check('shows button "Cancel"' in transcript and 'shows button "OK"' not in transcript,
          "OK was not disabled:\n" + transcript)
    check_failure_left_nothing(box, [jobs])


def case_other_password_export(box):
    box.install(extra=["--other-password"])
    _, jobs = box.start_printer_processor()
    run_host(box, export_with_box("Unable to retrieve PDF setting: " + OSTRANE))
    check_failure_left_nothing(box, [jobs])


def case_package_deleted(box):
    box.install()
    os.remove(posix_of(box.root, list(registry(box.root).values())[0]["ContextFilePath"]))
    _, jobs = box.start_printer_processor()
    run_host(box, export_with_box("Unable to retrieve PDF setting: " + OSTRANE))
    check_failure_left_nothing(box, [jobs])


def case_no_printer_processor(box):
    box.install()
    run_host(box, export_with_box(NOT_LAUNCHED))
    check_failure_left_nothing(box, [], pdf_made=True)


def printer_processor_that_does_not_take_it(box, *modes):
    box.install()
    process, jobs = box.start_printer_processor(*modes)
    run_host(box, export_with_box(NOT_LAUNCHED))
    check(process.poll() is None, "the printer processor ended")
    check_failure_left_nothing(box, [jobs], pdf_made=True)


def case_printer_processor_not_listening(box):
    printer_processor_that_does_not_take_it(box, "--no-listen")


def case_printer_processor_not_reading(box):
    printer_processor_that_does_not_take_it(box, "--no-read")


def case_printer_processor_queue_full(box):
    """Its queue is full with a record of its own, and it does not read during the export.

    The host program's session ends well (exit code 0, a balanced ledger) only when the user met the message box;
    the job is nowhere, and the printer processor's queue holds its own record alone."""
    printer_processor_that_does_not_take_it(box, "--no-read", "--fill-queue", "32740")
    transcript = open(os.path.join(box.root, "scripts", "session.session.transcript"), encoding="utf-8").read()
    check(transcript.count("\nbox ") == 1 and "\nbox " + quoted(ERROR_TITLE) + " " + quoted(NOT_LAUNCHED) in transcript,
          "not the one message box:\n" + transcript)
    log = open(os.path.join(box.logs, "printer-processor-1.out"), encoding="utf-8").read()
    pid = log.split()[1]
    left = [line for line in log.splitlines() if line.startswith("left ")]
    check(left == ["left 777 from %s, 32740 bytes" % pid],
          "the queue holds more or less than its own record: %r" % left)


def case_printer_processor_killed(box):
    box.install()
    process, jobs = box.start_printer_processor()
    process.kill()
    process.wait()
    run_host(box, export_with_box(NOT_LAUNCHED))
    check_failure_left_nothing(box, [jobs], pdf_made=True)


def case_pages_beyond_the_document(box):
    box.install()
    _, jobs = box.start_printer_processor()
    run_host(box, export_with_box("Plug-in Error: Pages", "7-9"))
    check_failure_left_nothing(box, [jobs])


def case_empty_range(box):
    box.install()
    _, jobs = box.start_printer_processor()
    run_host(box, export_with_box("Plug-in Error: Pages", ""))
    check_failure_left_nothing(box, [jobs])


def fonts_missing(box, missing):
    """The sample document with these of its fonts missing: the export stops with their list."""
    box.install()
    _, jobs = box.start_printer_processor()
    document = open(os.path.join(box.data, "Brochure.document")).read()
    for font in missing:
        line = 'font "%s" present' % font
        check(line in document, "the sample has no font " + font)
        document = document.replace(line, 'font "%s" missing' % font)
    head = ("Font is Missing! Correct the following font and try again:" if len(missing) == 1 else
            "Fonts are Missing! Correct the following fonts and try again:")
    text = "Plug-in Error: " + head + "\n" + "".join("    %d. %s\n" % (n + 1, f) for n, f in enumerate(missing))
    run_host(box, export_with_box(text), document=document)
    check_failure_left_nothing(box, [jobs])


def case_missing_font(box):
    fonts_missing(box, ["Minion Pro"])


def case_missing_fonts(box):
    fonts_missing(box, ["Minion Pro", "Myriad Pro"])


def case_no_document(box):
    box.install()
    transcript = run_host(box, "refresh\nexpect-action 0x198C04 disabled\n")
    check('action 0x198C04 "Export to Ostrane..." disabled' in transcript, "the action: " + transcript)
    box.password_check()


def case_alt_removes(box):
    box.install()
    transcript = run_host(box, 'open "Brochure.document"\nperform 0x198C04\n  dialog "Export to Ostrane"\n'
                               '  hold-alt\n  record\n  click "Remove"\n  release-alt\n  record\n'
                               '  click "Cancel"\nend\n')
    check('shows button "Remove"' in transcript, "Alt did not turn OK into Remove:\n" + transcript)
    check('shows label "No PDF Settings found"' in transcript, "the list was not refilled:\n" + transcript)
    entries = registry(box.root)
    check(len(entries) == 1, "the registry entry went: %r" % entries)
    value = list(entries.values())[0]
    check(len(value) == 8 and value.get("IsPlugin") == "false" and value.get("ActorName") == OSTRANE,
          "entry: %r" % value)
    check(pdfs_below(box) == [], "a PDF was made")
    box.password_check()


def case_two_printer_processors(box):
    box.install()
    folders = [box.start_printer_processor()[1] for _ in range(2)]
    run_host(box, export_session(box))
    box.stop_printer_processors()
    pdf = pdfs_below(box)
    check(len(pdf) == 1, "one PDF: %r" % pdf)
    for jobs in folders:
        stored = files_below(jobs)
        check(len(stored) == 1 and "-145-" in os.path.basename(stored[0]), "one job in each: %r" % stored)
        record = parse_job_record(open(stored[0], "rb").read())
        check(posix_of(box.root, record.get("JobPath", "")) == pdf[0], "JobPath: %r" % record)
    box.password_check()


def case_two_exports_at_once(box):
    """Two hosts export the same document to the same Ostrane at once.

    Host A's export, its PDF whole under the host's temporary name, is held just before the rename that would name
    it <temp>/<logon>/<Ostrane>/Brochure.pdf (the host stand-in's HOSTSDK_EXPORT_HOLD), while host B's whole session
    runs and takes that name; then A goes on. Both exports succeed, each with a whole PDF of its own and its job."""
    box.install()
    _, jobs = box.start_printer_processor()
    gate = os.path.join(box.root, "export-gate")
    first = start_host(box, export_session(box), "first", settings={"HOSTSDK_EXPORT_HOLD": gate}, watchdog=120)
    process = first[0][0]
    try:
        # Waiting for a program, not for a time: A stops at the gate or ends.
        while not os.path.exists(gate + ".held") and process.poll() is None:
            time.sleep(0.01)
        check(os.path.exists(gate + ".held"), "host A ended before its export reached the rename")
        check(pdfs_below(box) == [], "host A's PDF has its name before the gate opened: %r" % pdfs_below(box))
        second_transcript = run_host(box, export_session(box), "second")
        second_host = box.pids[-1]
        # B took the name A chose: the one a lone export has.
        made = pdfs_below(box)
        check(len(made) == 1 and made[0].endswith("/%s/%s/Brochure.pdf" % (LOGON, OSTRANE)),
              "host B's PDF: %r" % made)
        lone = made[0]
        with open(gate, "w"):
            pass
        first_transcript = finish_host(first)
    finally:
        # A host left held by a failed check ends with the case.
        if process.poll() is None:
            process.kill()
            process.wait()
    first_host = process.pid
    for transcript in (first_transcript, second_transcript):
        check("\nbox " not in transcript, "a message box came:\n" + transcript)

    pdfs = pdfs_below(box)
    check(len(pdfs) == 2 and lone in pdfs, "two PDFs expected: %r" % pdfs)
    other = [f for f in pdfs if f != lone][0]
    check(re.search(r"/%s/%s/\d{5}/Brochure\.pdf$" % (LOGON, re.escape(OSTRANE)), other) is not None,
          "host A's PDF place: " + other)
    for pdf in pdfs:
        check(subprocess.call([tool("qpdf"), "--check", pdf], stdout=subprocess.DEVNULL) == 0, "qpdf --check " + pdf)
        text = subprocess.run([tool("pdftotext"), pdf, "-"], stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
        check(len(text.split("\f")[:-1]) == 2, "two pages expected in %s: %r" % (pdf, text))

    box.stop_printer_processors()
    stored = sorted(files_below(jobs))
    # B's job came first; each host sent one, naming its own PDF.
    check([os.path.basename(f) for f in stored] == ["1-145-%d.job" % second_host, "2-145-%d.job" % first_host],
          "one message 145 from each host: %r" % stored)
    records = [parse_job_record(open(f, "rb").read()) for f in stored]
    check([posix_of(box.root, r.get("JobPath", "")) for r in records] == [lone, other], "JobPath: %r" % records)
    check(not [f for f in files_below(box.root) if f.endswith((".tmp", ".part"))], "a file under a temporary name")
    box.password_check()


def case_unsafe_names_export(box):
    temp = None
    for name in ("../../x", "CON"):
        box.install(name)
        steps = ['open "Brochure.document"', "perform 0x198C04", '  dialog "Export to Ostrane"',
                 "  choose " + quoted(name), '  click "OK"', "end"]
        _, jobs = box.start_printer_processor()
        run_host(box, "\n".join(steps) + "\n", "export-%d" % len(box.pids))
        box.stop_printer_processors()
        stored = files_below(jobs)
        check(len(stored) == 1, "one job: %r" % stored)
        pdf = posix_of(box.root, parse_job_record(open(stored[0], "rb").read())["JobPath"])
        check(os.path.isfile(pdf), "no PDF at " + pdf)
        found = re.search("^(.*/%s)/" % LOGON, pdf)
        check(found is not None, "PDF outside the user's temporary folder: " + pdf)
        temp = found.group(1)
        # One folder of the Ostrane's below the user's temporary folder, no step out of it.
        check(os.path.normpath(pdf) == pdf and os.path.dirname(os.path.dirname(pdf)) == temp and
              os.path.realpath(pdf) == pdf, "PDF outside the user's temporary folder: " + pdf)
    box.password_check()


CASES = {
    "install": case_install,
    "other_password": case_other_password,
    "remove": case_remove,
    "unsafe_names": case_unsafe_names,
    "success": case_success,
    "no_ostrane": case_no_ostrane,
    "other_password_export": case_other_password_export,
    "package_deleted": case_package_deleted,
    "no_printer_processor": case_no_printer_processor,
    "printer_processor_not_listening": case_printer_processor_not_listening,
    "printer_processor_not_reading": case_printer_processor_not_reading,
    "printer_processor_queue_full": case_printer_processor_queue_full,
    "printer_processor_killed": case_printer_processor_killed,
    "pages_beyond_the_document": case_pages_beyond_the_document,
    "empty_range": case_empty_range,
    "missing_font": case_missing_font,
    "missing_fonts": case_missing_fonts,
    "no_document": case_no_document,
    "alt_removes": case_alt_removes,
    "two_printer_processors": case_two_printer_processors,
    "unsafe_names_export": case_unsafe_names_export,
    "two_exports_at_once": case_two_exports_at_once,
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
