#!/usr/bin/python3
"""Independent dBase readers and writers for the interop tests.

python3-dbf reads and writes dBase III tables with memo files; python3-dbfread
reads dBase IV tables with their memo files (python3-dbf cannot). Every
command prints the rows in one canonical form that the C++ test produces for
its own rows:

    FLAG|VALUE|VALUE...      FLAG is ' ' or '*' (deleted)

with <null> for null, numbers as %.10g, dates ISO, logicals T/F and texts
without trailing blanks, backslash, bar, CR and LF escaped.
"""
import datetime
import sys


def canonical(value):
    if value is None:
        return "<null>"
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return "%.10g" % value
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.strftime("%Y-%m-%d")
    if isinstance(value, bytes):
        value = value.decode("latin-1")
    text = str(value).rstrip(" ")
    return (text.replace("\\", "\\\\").replace("|", "\\|")
            .replace("\r", "\\r").replace("\n", "\\n"))


def line(deleted, values):
    return ("*" if deleted else " ") + "|" + "|".join(canonical(v) for v in values)


def python_dbf_value(value):
    """python-dbf's own null-ish values as plain Python values."""
    import dbf
    if value is None or value is dbf.Null:
        return None
    if isinstance(value, dbf.Date):
        return None if not value else value._date
    if isinstance(value, dbf.Logical):
        return None if value is dbf.Unknown else bool(value)
    return value


def dump_dbf(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        for record in table:
            print(line(dbf.is_deleted(record), [python_dbf_value(v) for v in record]))
    finally:
        table.close()


def dump_dbfread(path):
    import dbfread
    table = dbfread.DBF(path, load=True, char_decode_errors="strict")

    memo = [f.type == "M" for f in table.fields]

    def clean(values):
        # dbfread reads a dBase IV memo up to its stored length, which counts
        # the memo's 8-byte block header; the text itself ends at 0x1A. It
        # gives None for "no memo", where python3-dbf gives "".
        out = []
        for is_memo, value in zip(memo, values):
            if is_memo and value is None:
                value = ""
            if isinstance(value, str):
                value = value.split("\x1a", 1)[0]
            out.append(value)
        return out

    for record in table.records:
        print(line(False, clean(record.values())))
    for record in table.deleted:
        print(line(True, clean(record.values())))


FIXTURE_SPEC = "NAME C(30); TID N(11,0); BETRAG N(10,2); DATUM D; OK L; BESCHR M"
FIXTURE_ROWS = [
    (False, ("Grünfläche Süd", 1, 12.5, datetime.date(2024, 2, 29), True, "Größe ß\r\nzweite Zeile Ä")),
    (False, ("O'Brien | Pipe", -2147483648, -0.5, datetime.date(1899, 12, 30), False, "Öl " * 400)),
    (False, ("", None, None, None, None, "")),
    (True, ("gelöscht", 4, 1.0, datetime.date(2001, 1, 1), True, "weg")),
    (False, ("Ende", 5, 0.0, datetime.date(2000, 1, 1), True, "ä")),
]


def write_dbf(path, codepage):
    import dbf
    table = dbf.Table(path, FIXTURE_SPEC, codepage=codepage, dbf_type="db3")
    table.open(dbf.READ_WRITE)
    try:
        for deleted, values in FIXTURE_ROWS:
            table.append(values)
            if deleted:
                dbf.delete(table[-1])
    finally:
        table.close()
    for deleted, values in FIXTURE_ROWS:
        print(line(deleted, values))


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "check":
        try:
            import dbf  # noqa: F401
            import dbfread  # noqa: F401
        except ImportError as e:
            print("python3-dbf oder python3-dbfread fehlt unter /usr/bin/python3 (%s); "
                  "scripts/setup.sh installiert beide." % e)
            return 3
        return 0
    if command == "dump-dbf":
        dump_dbf(argv[2])
    elif command == "dump-dbfread":
        dump_dbfread(argv[2])
    elif command == "write-dbf":
        write_dbf(argv[2], argv[3])
    else:
        print("usage: dbf_interop.py check | dump-dbf FILE | dump-dbfread FILE | write-dbf FILE CODEPAGE",
              file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
