#!/usr/bin/env python3
"""Checks the house's layering from the #include lines and prints one line for each breach:

- the engine never includes the game or the program;
- an engine module includes only itself and the modules before it in the engine order, which
  engine/CMakeLists.txt builds and docs/layers.md states (the two must agree);
- outside engine/kits/ the engine includes no kit, and the game and the program include only the kits'
  public headers that docs/layers.md lists;
- a game folder includes only itself and the game folders that game/CMakeLists.txt lists as its USES,
  and those lists form no circle.

Exits 1 when it found a breach. Tests and benchmarks are not held to these rules."""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
FOLDER = re.compile(r'^sd_game_folder\((\w+)(?:\s+USES\s+([\w\s]+))?\)', re.M)
ENGINE_ORDER = re.compile(r'^foreach\(module\s+([\w\s]+)\)', re.M)
DOC_ORDER = re.compile(r'^engine order:\s*(.+)$', re.M)
DOC_KITS = re.compile(r'^kit headers:\s*(.+)$', re.M)
SOURCES = (".h", ".cpp", ".hpp")


class Rules:
    """What the build files and the layers page lay down; `problems` holds what is wrong with them."""

    def __init__(self, root):
        self.problems = []
        self.order = self._engine_order(root)
        self.kit_headers = self._kit_headers(root)
        self.uses = self._game_uses(root)

    def _read(self, root, rel):
        path = root / rel
        if not path.is_file():
            self.problems.append(f"{rel}: missing")
            return ""
        return path.read_text(errors="replace")

    def _engine_order(self, root):
        built = ENGINE_ORDER.search(self._read(root, "engine/CMakeLists.txt"))
        if not built:
            self.problems.append("engine/CMakeLists.txt: no foreach(module ...) line gives the engine order")
            return []
        order = built.group(1).split()
        stated = DOC_ORDER.search(self._read(root, "docs/layers.md"))
        if not stated:
            self.problems.append("docs/layers.md: no 'engine order:' line")
        elif stated.group(1).split() != order:
            self.problems.append(f"docs/layers.md: the engine order '{' '.join(stated.group(1).split())}' "
                                 f"differs from the build's in engine/CMakeLists.txt '{' '.join(order)}'")
        return order

    def _kit_headers(self, root):
        listed = DOC_KITS.search(self._read(root, "docs/layers.md"))
        if not listed:
            self.problems.append("docs/layers.md: no 'kit headers:' line")
            return set()
        headers = set(listed.group(1).split())
        for name in sorted(headers):
            if not (root / "engine" / "kits" / name).is_file():
                self.problems.append(f"docs/layers.md: the kit header {name} is not in engine/kits/")
        return headers

    def _game_uses(self, root):
        uses = {m.group(1): (m.group(2) or "").split()
                for m in FOLDER.finditer(self._read(root, "game/CMakeLists.txt"))}
        for folder, used in uses.items():
            for other in used:
                if other not in uses:
                    self.problems.append(f"game/CMakeLists.txt: {folder} uses {other}, which is not a game folder")
        for circle in circles(uses):
            self.problems.append("game/CMakeLists.txt: the game folders' USES go round in a circle: "
                                 + " -> ".join(circle + [circle[0]]))
        return uses


def circles(uses):
    """Each circle of the graph once, as a list of folders starting at its smallest name."""
    found = set()
    out = []

    def walk(node, path):
        for nxt in uses.get(node, []):
            if nxt in path:
                circle = path[path.index(nxt):]
                start = circle.index(min(circle))
                key = tuple(circle[start:] + circle[:start])
                if key not in found:
                    found.add(key)
                    out.append(list(key))
            elif nxt in uses:
                walk(nxt, path + [nxt])

    for node in sorted(uses):
        walk(node, [node])
    return sorted(out)


def includes(root, top):
    for path in sorted((root / top).glob("**/*")):
        if path.suffix in SOURCES and path.is_file():
            rel = path.relative_to(root)
            for inc in INCLUDE.findall(path.read_text(errors="replace")):
                yield rel, inc


def kit_breach(rel, inc, rules):
    """The line for an include of a kit that the rules forbid in `rel`, or None."""
    if not inc.startswith("engine/kits/"):
        return None
    if rel.parts[0] == "engine":
        return None if rel.parts[1] == "kits" else f"{rel}: only engine/kits includes a kit ({inc})"
    if inc[len("engine/kits/"):] not in rules.kit_headers:
        return (f"{rel}: {inc} is inside a kit; the game and the program include only the kits' public "
                f"headers (the kit headers of docs/layers.md)")
    return None


def engine_breaches(root, rules):
    out = []
    for rel, inc in includes(root, "engine"):
        if len(rel.parts) < 3:
            continue  # engine/CMakeLists.txt and the like
        module = rel.parts[1]
        if inc.startswith(("game/", "app/")):
            out.append(f"{rel}: the engine includes {inc}")
            continue
        kit = kit_breach(rel, inc, rules)
        if kit:
            out.append(kit)
            continue
        m = re.match(r"engine/(\w+)/", inc)
        if not m or not rules.order:
            continue
        used = m.group(1)
        if module not in rules.order:
            out.append(f"{rel}: engine/{module} is not in the engine order of engine/CMakeLists.txt")
        elif used not in rules.order:
            out.append(f"{rel}: includes {inc}, but engine/{used} is not in the engine order")
        elif rules.order.index(used) > rules.order.index(module):
            out.append(f"{rel}: {module} includes {inc}, but {used} comes after {module} in the engine order")
    return out


def game_breaches(root, rules):
    out = []
    for rel, inc in includes(root, "game"):
        if len(rel.parts) < 3:
            continue
        folder = rel.parts[1]
        if inc.startswith("app/"):
            out.append(f"{rel}: the game includes the program ({inc})")
            continue
        kit = kit_breach(rel, inc, rules)
        if kit:
            out.append(kit)
            continue
        m = re.match(r"game/(\w+)/", inc)
        if not m:
            continue
        used = m.group(1)
        if folder not in rules.uses:
            out.append(f"{rel}: game/{folder} is not declared in game/CMakeLists.txt")
        elif used != folder and used not in rules.uses[folder]:
            out.append(f"{rel}: game/{folder} includes {inc} but does not list {used} in its USES")
    return out


def app_breaches(root, rules):
    return [line for rel, inc in includes(root, "app") if (line := kit_breach(rel, inc, rules))]


def breaches(root):
    rules = Rules(root)
    return rules.problems + engine_breaches(root, rules) + game_breaches(root, rules) + app_breaches(root, rules)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                    help="the project's top folder (default: this tool's project)")
    args = ap.parse_args()
    found = breaches(args.root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
