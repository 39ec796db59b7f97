#!/usr/bin/env python3
"""Checks that every outside program the tests, benchmarks, tools and the build start comes from a
Debian package that tools/deps.sh installs. It reads the programs from the code that starts them:
Python's subprocess and os calls (and shutil.which), CMake's COMMANDs and find_program, shell scripts
and their #! lines, C++ popen/system/exec/posix_spawn, and the presets' generator and compilers. A
program counts as provided when a file of that name in a system folder (/usr/bin and its kin) belongs
to a package of the list, to one of their dependencies, or to Debian's base system (priority required,
which every Debian machine has); the package is asked of dpkg, so nothing installed by hand counts.
Prints each program with its package and exits 0, or names each program and the file that starts it
and exits 1.

A program the code only names through a value it is given (the game under test, a program path on the
command line) is the caller's and is not looked up. A folder with a tools/deps.sh of its own is another
tree (the check's fixtures) and is left out."""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from programs.debian import installed_closure, listed_packages, owners  # noqa: E402
from programs.sources import uses_in_tree  # noqa: E402


def check(root):
    """(lines to print, programs without a package, programs in all)"""
    listed = listed_packages(root)
    closure = installed_closure(listed)
    by_program = {}
    for use in uses_in_tree(root):
        by_program.setdefault(use.program, []).append(use.where)
    lines, problems, missing = [], [], set()
    for program in sorted(by_program):
        wheres = by_program[program]
        if program.startswith("<"):
            problems += [f"{w}: {program}" for w in wheres]
            missing.add(program)
            continue
        own = owners(program)
        provided = sorted(p for p in own if p in closure)
        if provided:
            pkg = provided[0]
            how = "" if closure[pkg] == "listed" and pkg in listed else \
                " (Debian's base system)" if closure[pkg] == "base" else " (brought by the list)"
            lines.append(f"ok: {program} from {pkg}{how}")
            continue
        missing.add(program)
        if own:
            why = f"it comes from {', '.join(sorted(own))}, which is not in the list"
        else:
            why = "no installed package has it"
        problems += [f"{w}: starts {program!r}, which no package of tools/deps.sh provides ({why})"
                     for w in wheres]
    return lines + problems, len(missing), len(by_program)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                    help="the project's top folder (default: this tool's project)")
    ap.add_argument("--quiet", action="store_true", help="print only the programs without a package")
    args = ap.parse_args()
    lines, problems, programs = check(args.root.resolve())
    for line in lines:
        if not (args.quiet and line.startswith("ok: ")):
            print(line)
    if problems:
        print(f"{problems} program(s) without a package in tools/deps.sh: add the package that ships each "
              "to its list")
        return 1
    print(f"{programs} programs started by the tests, benchmarks, tools and the build, each from a package "
          "of tools/deps.sh")
    return 0


if __name__ == "__main__":
    sys.exit(main())
