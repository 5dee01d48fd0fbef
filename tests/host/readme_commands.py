#!/usr/bin/env python3
"""Runs every command the README prints, exactly as printed.

A command is a line of a code block (``` fenced or indented by four blanks)
that starts with "build/bin/" or pipes into it ("printf ... | build/bin/...").
`make ...` lines are left out: they set up and build, which the test run itself
stands for. Each line runs with bash in a fresh directory that holds `build/bin`
(a link to the built programs) and `examples` (a link to the examples), so the
files the commands make stay there. A line that exits non-zero fails the test.

Usage: readme_commands.py README BIN_DIR EXAMPLES_DIR
"""
import os
import re
import subprocess
import sys
import tempfile


def commands(readme_text):
    out = []
    fenced = False
    for line in readme_text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        if not fenced and not line.startswith("    "):
            continue
        text = line.strip()
        if text.startswith("$ "):
            text = text[2:]
        if text.startswith("build/bin/") or re.match(r"^printf .*\|\s*build/bin/", text):
            out.append(text)
    return out


def main():
    readme, bin_dir, examples = sys.argv[1:4]
    with open(readme, encoding="utf-8") as f:
        lines = commands(f.read())
    if not lines:
        print("no commands found in " + readme)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="kxreadme") as work:
        os.makedirs(os.path.join(work, "build"))
        os.symlink(os.path.abspath(bin_dir), os.path.join(work, "build", "bin"))
        os.symlink(os.path.abspath(examples), os.path.join(work, "examples"))
        env = dict(os.environ, KX_SETTINGS_ROOT=os.path.join(work, "Benutzer"))
        for line in lines:
            r = subprocess.run(["bash", "-o", "pipefail", "-c", line], cwd=work, env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
            status = "ok" if r.returncode == 0 else "FEHLER (%d)" % r.returncode
            print("%-12s %s" % (status, line))
            if r.returncode != 0:
                failed += 1
                print(r.stdout[-2000:] + r.stderr[-2000:])
    print("%d of %d README commands ran without error" % (len(lines) - failed, len(lines)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
