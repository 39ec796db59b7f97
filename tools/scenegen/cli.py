"""The command line every generator shares. A generator builds a dict of {path under the project: JSON
value} and hands it to generate(), which writes the files or, with --check, only compares them."""
import argparse
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


def load_data(name, key=None):
    """A data file of assets/data, or one of its top-level keys."""
    value = json.loads((ROOT / "assets" / "data" / name).read_text())
    return value[key] if key else value


class Compact(dict):
    """A file whose arrays of numbers are written on one line each: a scene full of generated meshes
    stays a fraction of the size, and still reads (and diffs) one object a line."""


_NUMBERS = re.compile(r"\[\s*(-?[0-9][0-9.eE+-]*(?:,\s*-?[0-9][0-9.eE+-]*)*)\s*\]")


def dump(value):
    text = json.dumps(value, indent=1, ensure_ascii=False)
    if isinstance(value, Compact):
        text = _NUMBERS.sub(lambda m: "[" + ", ".join(re.split(r",\s*", m.group(1))) + "]", text)
    return text + "\n"


def stale_files(root, outputs, owned_dirs):
    """Files that differ from what the generator makes, are missing, or lie in a folder the generator
    owns without being made by it any more."""
    stale = []
    for rel, value in outputs.items():
        path = root / rel
        if not path.is_file() or path.read_text() != dump(value):
            stale.append(rel)
    made = {str(pathlib.PurePosixPath(rel)) for rel in outputs}
    for d in owned_dirs:
        for path in sorted((root / d).glob("*.json")):
            rel = str(pathlib.PurePosixPath(path.relative_to(root)))
            if rel not in made:
                stale.append(rel + " (no longer made)")
    return stale


def generate(description, build, owned_dirs=(), argv=None):
    """Parses the command line, then writes or checks what build() returns. Returns the exit code."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 naming each checked-in file that is out of date")
    ap.add_argument("--root", type=pathlib.Path, default=ROOT,
                    help="the project folder to write into or check (default: this tool's project)")
    args = ap.parse_args(argv)
    outputs = build()
    stale = stale_files(args.root, outputs, owned_dirs)
    if args.check:
        for rel in stale:
            print(f"{rel} is out of date: run {pathlib.Path(sys.argv[0]).name}", file=sys.stderr)
        return 1 if stale else 0
    for d in owned_dirs:
        for rel in stale:
            if rel.endswith(" (no longer made)"):
                (args.root / rel[: -len(" (no longer made)")]).unlink()
    for rel, value in outputs.items():
        path = args.root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        if not path.is_file() or path.read_text() != dump(value):
            path.write_text(dump(value))
            print(f"wrote {rel}")
    return 0
