"""Fails on an include in the library that goes up a floor or across to another folder.

The floors are those of the table in the architecture document: each row names a floor's
number and its parts (folders of the library, and public headers) in backticks. A file may
include the files of its own row and of rows on lower floors; every file of the library
belongs to a row.

    check_floors.py LIBRARY_FOLDER ARCHITECTURE_MD
"""

import pathlib
import re
import sys

ROW = re.compile(r"^\|\s*(\d+)\s*\|(.*?)\|")
PART = re.compile(r"`([^`]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def read_floors(document):
    """Each part of the library (a folder ending in "/" or a file) with its row."""
    parts = {}
    for line in document.read_text().splitlines():
        row = ROW.match(line)
        if row:
            for part in PART.findall(row.group(2)):
                parts[part] = (int(row.group(1)), row.group(2))
    return parts


def row_of(path, parts):
    """The (floor, row) of a path relative to the library's folder, or None."""
    for part, row in parts.items():
        if path == part or (part.endswith("/") and path.startswith(part)):
            return row
    return None


def included_path(kind, name, library):
    """The included file relative to the library's folder, or None when it is no file of it."""
    if kind == "<":
        public = pathlib.Path("include") / name
        return str(public) if (library / public).is_file() else None
    return name if (library / name).is_file() else None


def faults(library, parts):
    found = []
    for source in sorted(library.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        path = str(source.relative_to(library))
        own = row_of(path, parts)
        if own is None:
            found.append(f"{path}: in no floor of the architecture document")
            continue
        for kind, name in INCLUDE.findall(source.read_text()):
            target = included_path(kind, name, library)
            if target is None:
                continue
            their = row_of(target, parts)
            if their is None:
                found.append(f"{path}: includes {name}, in no floor")
            elif their[0] > own[0]:
                found.append(f"{path} (floor {own[0]}): includes {name}, up on floor {their[0]}")
            elif their[0] == own[0] and their[1] != own[1]:
                found.append(f"{path} (floor {own[0]}): includes {name}, across on its floor")
    return found


def main():
    library = pathlib.Path(sys.argv[1])
    parts = read_floors(pathlib.Path(sys.argv[2]))
    if not parts:
        sys.exit("no floors found in " + sys.argv[2])
    found = faults(library, parts)
    for fault in found:
        print(fault)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
