#!/usr/bin/env python3
"""Writes a libFuzzer dictionary for scene and template files: every key and every short name-like string
of the game's own JSON files under the given folders (the file format's words, component types, field
names, record members, enum names, paths of objects and templates) and the tokens of JSON itself, so that
mutations speak the format instead of guessing it byte by byte.

    make_dict.py OUT.dict FOLDER...
"""
import json
import re
import sys
from pathlib import Path

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_./-]{0,39}$")


def words(value, out):
    if isinstance(value, dict):
        for key, v in value.items():
            out.add(key)
            words(v, out)
    elif isinstance(value, list):
        for v in value:
            words(v, out)
    elif isinstance(value, str) and NAME.match(value):
        out.add(value)


def main():
    out_path, folders = Path(sys.argv[1]), sys.argv[2:]
    found = set()
    for folder in folders:
        for path in sorted(Path(folder).rglob("*.json")):
            try:
                words(json.loads(path.read_text()), found)
            except (ValueError, UnicodeDecodeError):
                continue
    lines = ['"{"', '"}"', '"["', '"]"', '":"', '","', '"true"', '"false"', '"null"', '"1e308"', '"-1"']
    for w in sorted(w for w in found if NAME.match(w)):
        lines.append('"\\"' + w + '\\""')  # the name with its quotes, as it stands in a file
    out_path.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
