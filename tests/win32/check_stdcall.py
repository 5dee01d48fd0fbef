#!/usr/bin/env python3
"""check_stdcall.py OBJDUMP DLL EXPORT...

Every listed export of a 32-bit plug-in DLL is a standard call with the
host's three 32-bit arguments: the callee pops them, so each of its returns
is `ret $0xc`. An export compiled as cdecl (plain `ret`) would leave the
host's stack 12 bytes off after every call.
"""
import re
import subprocess
import sys


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def export_addresses(objdump, dll):
    """The export names of the DLL with their virtual addresses."""
    header = run(objdump, "-p", dll)
    base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", header, re.M).group(1), 16)
    rvas, names, in_names = {}, {}, False
    for line in header.splitlines():
        m = re.match(r"\s+\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+)\s+Export RVA", line)
        if m:
            rvas[int(m.group(1))] = int(m.group(2), 16)
        elif re.match(r"\[(Ordinal/Name Pointer|Name Pointer/Ordinal)\] Table", line):
            in_names = True
        elif in_names:
            m = re.match(r"\s+\[\s*(\d+)\] (\S+)$", line)
            if m:
                names[m.group(2)] = int(m.group(1))
            else:
                in_names = False
    return {name: base + rvas[index] for name, index in names.items() if index in rvas}


def first_return(objdump, dll, address):
    """The first return instruction from address on, as objdump writes it."""
    text = run(objdump, "-d", "--no-show-raw-insn", f"--start-address={address:#x}",
               f"--stop-address={address + 0x4000:#x}", dll)
    for line in text.splitlines():
        m = re.match(r"\s*[0-9a-f]+:\s+(ret[a-z]*\b.*)$", line)
        if m:
            return m.group(1).strip()
    return None


def main():
    objdump, dll, exports = sys.argv[1], sys.argv[2], sys.argv[3:]
    addresses = export_addresses(objdump, dll)
    problems = []
    for name in exports:
        if name not in addresses:
            problems.append(f"{name}: not in the export table")
            continue
        ret = first_return(objdump, dll, addresses[name])
        if ret is None or not re.fullmatch(r"ret\s+\$0xc", ret):
            problems.append(f"{name}: returns with '{ret}', not 'ret $0xc' (callee pops 12 bytes)")
    if problems:
        print(f"{dll}:\n  " + "\n  ".join(problems))
        return 1
    print(f"{dll}: {len(exports)} exports pop their 12 bytes of arguments")
    return 0


if __name__ == "__main__":
    sys.exit(main())
