#!/usr/bin/env python3
"""Checks the house's layering from the #include lines: the engine never includes the game or the
program, nothing in the engine outside kits/ includes a kit, and a game folder includes only the game
folders that game/CMakeLists.txt lists as its USES. Prints each breach and exits 1 if there is one."""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
FOLDER = re.compile(r'^sd_game_folder\((\w+)(?:\s+USES\s+([\w\s]+))?\)', re.M)


def declared_deps(cmake_text):
    return {m.group(1): set((m.group(2) or "").split()) for m in FOLDER.finditer(cmake_text)}


def breaches(root):
    deps = declared_deps((root / "game" / "CMakeLists.txt").read_text())
    out = []
    for path in sorted(root.glob("engine/**/*")) + sorted(root.glob("game/**/*")):
        if path.suffix not in (".h", ".cpp", ".hpp"):
            continue
        rel = path.relative_to(root)
        parts = rel.parts
        for inc in INCLUDE.findall(path.read_text(errors="replace")):
            if parts[0] == "engine":
                if inc.startswith(("game/", "app/")):
                    out.append(f"{rel}: the engine includes {inc}")
                elif inc.startswith("engine/kits/") and parts[1] != "kits":
                    out.append(f"{rel}: only engine/kits may include a kit ({inc})")
            elif parts[0] == "game":
                if inc.startswith("app/"):
                    out.append(f"{rel}: the game includes the program ({inc})")
                m = re.match(r"game/(\w+)/", inc)
                if not m:
                    continue
                folder, used = parts[1], m.group(1)
                if folder not in deps:
                    out.append(f"{rel}: game/{folder} is not declared in game/CMakeLists.txt")
                elif used != folder and used not in deps[folder]:
                    out.append(f"{rel}: game/{folder} includes {inc} but does not list {used} in its USES")
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                    help="the project's top folder (default: this tool's project)")
    args = ap.parse_args()
    found = breaches(args.root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
