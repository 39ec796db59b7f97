"""Debian's side: the package list of a tree's tools/deps.sh, what the listed packages bring when
installed, and which installed packages own a program."""
import os
import re
import subprocess

SYSTEM_DIRS = ("/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/games")


def listed_packages(root):
    deps = root / "tools" / "deps.sh"
    run = subprocess.run(["bash", str(deps), "--list"], capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"{deps} --list failed ({run.returncode}): {run.stderr.strip()}")
    return run.stdout.split()


def _names(field):
    """The package names of a Depends-style field, alternatives kept together."""
    groups = []
    for group in field.split(","):
        names = [re.sub(r"[:(\s].*$", "", alt.strip()) for alt in group.split("|")]
        names = [n for n in names if n]
        if names:
            groups.append(names)
    return groups


def installed_closure(listed):
    """The installed packages that the listed ones bring (their Depends and Pre-Depends, what they
    provide followed to its installed provider), with Debian's base system."""
    fmt = "${Package}\t${db:Status-Status}\t${Essential}\t${Priority}\t${Provides}\t${Depends}, ${Pre-Depends}\n"
    run = subprocess.run(["dpkg-query", "-W", "-f", fmt], capture_output=True, text=True)
    installed, providers, base = {}, {}, []
    for row in run.stdout.splitlines():
        name, status, essential, priority, provides, depends = (row.split("\t") + [""] * 6)[:6]
        if status != "installed":
            continue
        installed[name] = _names(depends)
        providers.setdefault(name, set()).add(name)
        for group in _names(provides):
            providers.setdefault(group[0], set()).add(name)
        if essential == "yes" or priority == "required":
            base.append(name)
    # Popped from the end: the listed packages first, so what they bring is told as theirs.
    reached, todo = {}, [(p, "base") for p in base] + [(p, "listed") for p in reversed(listed)]
    while todo:
        name, why = todo.pop()
        for real in providers.get(name, ()):
            if real in reached:
                continue
            reached[real] = why
            for group in installed[real]:
                todo += [(alt, why) for alt in group]
    return reached


def owners(program):
    """The packages that own a program of this name in a system folder, with the file asked about."""
    paths = [program] if program.startswith("/") else [os.path.join(d, program) for d in SYSTEM_DIRS]
    asked = []
    for p in paths:
        if os.path.lexists(p):
            asked.append(p)
            real = os.path.realpath(p)
            if real != p:
                asked.append(real)
    if not asked:
        return {}
    run = subprocess.run(["dpkg-query", "-S", *asked], capture_output=True, text=True)
    found = {}
    for row in run.stdout.splitlines():
        if row.startswith("diversion ") or ": " not in row:
            continue
        pkgs, path = row.split(": ", 1)
        for pkg in pkgs.split(", "):
            found.setdefault(pkg.split(":")[0], path)
    return found
