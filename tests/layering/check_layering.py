#!/usr/bin/env python3
"""Checks the layering of the source tree.

- A plug-in folder includes only foundation/ and its own folder: never host/
  nor another plug-in. Plug-ins meet only through the host.
- foundation/ includes neither host/ nor a plug-in; host/ includes no plug-in.
- Each foundation room declares only the namespaces of its row in ROOM_NAMESPACES
  (or namespaces nested in them). A room missing from the table fails, so that
  a new room is added to it deliberately.

Usage: check_layering.py SOURCE_DIR. Prints every violation as FILE:LINE and
exits 1 when there is any.
"""
import os
import re
import sys

PLUGINS = ["dispatch", "editledger", "fieldkit", "jobbridge", "habitatpaint", "reports", "offsetbank"]

# Foundation room -> the namespaces its files may declare.
ROOM_NAMESPACES = {
    "foundation/helpers": ["kx"],
    "foundation/hostapi": ["kx"],
    "foundation/intlist": ["kx"],
    "foundation/tokens": ["kx"],
    "foundation/platform": ["kx::platform", "kx::cp"],
    "foundation/ui": ["kx::ui"],
    "foundation/storage/dbase": ["kx::dbase"],
    "foundation/storage/sql": ["kx::sql"],
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def top_folder(path):
    return path.split("/", 1)[0]


def forbidden_include(source, target):
    """Why source (a tree path) may not include target (a tree path), or None."""
    src, dst = top_folder(source), top_folder(target)
    if src in PLUGINS:
        if dst == "host":
            return "a plug-in includes the host"
        if dst in PLUGINS and dst != src:
            return "a plug-in includes another plug-in"
    elif src == "foundation":
        if dst == "host":
            return "foundation includes the host"
        if dst in PLUGINS:
            return "foundation includes a plug-in"
    elif src == "host" and dst in PLUGINS:
        return "the host includes a plug-in"
    return None


def resolve(root, source, name):
    """The tree path an include names: from the tree's root, else beside the file."""
    if os.path.exists(os.path.join(root, name)) or top_folder(name) in PLUGINS + ["foundation", "host"]:
        return os.path.normpath(name)
    return os.path.normpath(os.path.join(os.path.dirname(source), name))


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked, lines kept."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


NAMESPACE = re.compile(r"\bnamespace\s+([A-Za-z_][\w:]*)?\s*\{|[{}]")


def declared_namespaces(text):
    """(qualified name, line) of every named namespace a file opens, apart from
    one that only wraps further namespaces (namespace kx { namespace ui {)."""
    code = strip_comments_and_strings(text)
    found = []
    stack = []  # per open brace: the qualified namespace it opens, or None
    for m in NAMESPACE.finditer(code):
        token = m.group(0)
        if token == "}":
            if stack:
                stack.pop()
            continue
        outer = next((n for n in reversed(stack) if n is not None), "")
        if token == "{":
            stack.append(None if not outer else outer)
            continue
        name = m.group(1)
        if name is None:  # anonymous: stays in the enclosing namespace
            stack.append(outer or None)
            continue
        qualified = outer + "::" + name if outer else name
        stack.append(qualified)
        rest = code[m.end():].lstrip()
        if not rest.startswith("namespace"):
            found.append((qualified, code.count("\n", 0, m.start()) + 1))
    return found


def room_of(path):
    rooms = [r for r in ROOM_NAMESPACES if path == r or path.startswith(r + "/")]
    return max(rooms, key=len) if rooms else None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems = []
    for folder in ["foundation", "host"] + PLUGINS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for filename in sorted(filenames):
                if not filename.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, filename)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for number, line in enumerate(text.splitlines(), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    why = forbidden_include(path, resolve(root, path, m.group(1)))
                    if why:
                        problems.append(f"{path}:{number}: {why}: #include \"{m.group(1)}\"")
                if folder != "foundation":
                    continue
                room = room_of(path)
                if room is None:
                    problems.append(f"{path}:1: foundation room {os.path.dirname(path)} has no row in "
                                    f"ROOM_NAMESPACES of tests/layering/check_layering.py")
                    continue
                allowed = ROOM_NAMESPACES[room]
                for name, number in declared_namespaces(text):
                    if not any(name == a or name.startswith(a + "::") for a in allowed):
                        problems.append(f"{path}:{number}: namespace {name} in {room}, "
                                        f"which declares only {', '.join(allowed)}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering violation(s)")
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
