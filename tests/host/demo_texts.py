#!/usr/bin/env python3
"""Checks the texts of the demo as a reader meets them.

- The numbered steps a demo file tells (say "1. ...") count 1, 2, 3 ... with
  no gap.
- A told line that ends in ':' announces what follows: before the next empty
  told line, blank line of the file or its end, something shows it: a told line or a
  command that may show something (not a check, nor a command that only sets
  things up, which print nothing when they succeed).
- Where the docs name a part of the demo ("part 04 is EditLedger"), that part
  is the file examples/demo/04-*.scn of that plug-in.

Usage: demo_texts.py SOURCE_DIR. Prints every fault as FILE:LINE and exits 1
when there is any.
"""
import glob
import os
import re
import shlex
import sys


# Commands that print nothing in the demo when they succeed.
SILENT = {"expect", "activate", "select", "deselect", "value", "post", "record", "let", "dbf", "ini", "file",
          "bind", "sql", "plugin", "answer", "objectclass"}


def said(line):
    """The text of a say line, or None for another line."""
    if not re.match(r"^\s*say\b", line):
        return None
    try:
        words = shlex.split(line, comments=True)
    except ValueError:
        return None
    return " ".join(words[1:])


def check_demo(path, faults):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    expected = 1
    announcing = None  # line number of a told line ending in ':'
    for number, line in enumerate(lines, 1):
        text = said(line)
        if text is None and not line.strip() and announcing is not None:
            faults.append("%s:%d: the line announced on line %d does not follow" % (path, number, announcing))
            announcing = None
        if text is None:
            command = line.split("#", 1)[0].split()
            if command and command[0] not in SILENT:
                announcing = None  # something is shown
            continue
        if announcing is not None and not text.strip():
            faults.append("%s:%d: the line announced on line %d does not follow" % (path, number, announcing))
        announcing = number if text.rstrip().endswith(":") else None
        step = re.match(r"^(\d+)\. ", text)
        if step:
            if int(step.group(1)) != expected:
                faults.append("%s:%d: step %s told where step %d is next" % (path, number, step.group(1), expected))
            expected = int(step.group(1)) + 1
    if announcing is not None:
        faults.append("%s:%d: the announced line does not follow before the end" % (path, announcing))


def check_docs(source, faults):
    demo = os.path.join(source, "examples", "demo")
    for doc in sorted(glob.glob(os.path.join(source, "docs", "*.md")) + [os.path.join(source, "README.md")]):
        with open(doc, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for part, name in re.findall(r"part (\d\d) is (\w+)", line):
                    files = glob.glob(os.path.join(demo, part + "-*.scn"))
                    if not any(name.lower() in os.path.basename(f).lower() for f in files):
                        found = ", ".join(os.path.basename(f) for f in files) or "no such part"
                        faults.append("%s:%d: part %s is %s, says the text; it is %s" % (doc, number, part, name, found))


def main():
    source = sys.argv[1]
    faults = []
    for path in sorted(glob.glob(os.path.join(source, "examples", "demo", "*.scn"))):
        check_demo(path, faults)
    check_docs(source, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
