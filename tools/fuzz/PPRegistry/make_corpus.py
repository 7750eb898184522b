#!/usr/bin/env python3
"""Writes the registry's seed corpus: one steering byte (the added entry's
virtual-printer and plug-in flags), then the registry file, written with the
export core's test fixture (../../../ExportPlugin/Tests/Core/registry_fixture.py)."""
import json
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
fixture = os.path.join(here, "..", "..", "..", "ExportPlugin", "Tests", "Core", "registry_fixture.py")

entry = {"ActorName": "Proof", "ApplicationPath": "C:\\Ostrane\\a.exe", "ContextFilePath": "C:\\p.zip",
         "IsVirtualPrinter": "false", "IsPlugin": "true", "PDFSettings": "Press", "OstraneName": "Proof",
         "OstraneIconPath": "C:\\i.png"}
seeds = {
    "two-entries": [["{A1}", entry], ["{B2}", dict(entry, ActorName="Draft", IsPlugin="1")]],
    "unparsed-value": [["Proof", "no dictionary text"], ["{C3}", dict(entry, ActorName="Proof")]],
    "key-is-name": [["Fuzz Actor", {"IsPlugin": "true"}]],
    "no-actor": [["{D4}", {"PDFSettings": "x\ty\r\nz"}]],
    "empty-group": [],
}
for i, (name, entries) in enumerate(seeds.items()):
    with tempfile.TemporaryDirectory() as scratch:
        spec = os.path.join(scratch, "entries.json")
        target = os.path.join(scratch, "registry.prefs")
        with open(spec, "w") as f:
            json.dump(entries, f)
        subprocess.run([sys.executable, fixture, "write", target, spec], check=True)
        with open(target, "rb") as f:
            data = f.read()
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([i]) + data)
with open(os.path.join(corpus, "not-prefs"), "wb") as f:
    f.write(b"\x03garbage \xff\xfe\x00")
