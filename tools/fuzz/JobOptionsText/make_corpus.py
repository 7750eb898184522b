#!/usr/bin/env python3
"""Writes the job-options texts' seed corpus: whole files, files with every
key, and near misses of the form."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)

first = "HostSdk job options 1\n"
every = (first + 'name "Press \\"Quality\\""\nbleedTop 9\nbleedBottom 8.5\nbleedInside 0\n'
         "bleedOutside 3\nuseDocumentBleed false\nincludeSlug true\nspreads true\n"
         "cropMarks true\nbleedMarks false\nregistrationMarks true\ncolorBars false\n"
         "pageInformation true\nmarkOffset 6\nmarkWeight 0.125\n")
seeds = [
    every,
    every.replace("\n", "\r\n"),
    first + "name Plain\n",
    first + "# comment\n\nname \"caf\u00e9\" # trailing\n",
    first,
    "HostSdk job options 2\nname A\n",
    first + "name A\nname B\n",
    first + "name A\nbleedTop -1\n",
    first + "name A\nmarkWeight 1e-300\n",
    first + "name A\nmarkOffset 15552\n",
    first + 'name "open\n',
    first + "name A\nspreads TRUE\n",
]
for i, text in enumerate(seeds):
    with open(os.path.join(corpus, "options-%d" % i), "wb") as f:
        f.write(text.encode("utf-8"))
