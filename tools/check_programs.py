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
import ast
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass

SYSTEM_DIRS = ("/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/games")
SKIP_DIRS = {".git", "build", "__pycache__", "node_modules"}


@dataclass(frozen=True)
class Use:
    program: str
    where: str  # "path:line"


# ---------------------------------------------------------------------------------------------------
# Shell

SHELL_WORDS = {
    "if", "then", "else", "elif", "fi", "for", "while", "until", "do", "done", "case", "esac", "in",
    "function", "select", "!", "{", "}", "[[", "]]", "set", "cd", "echo", "printf", "read", "export",
    "local", "return", "exit", "shift", "source", ".", ":", "true", "false", "test", "[", "eval", "trap",
    "wait", "declare", "typeset", "unset", "readonly", "type", "builtin", "let", "getopts", "pushd",
    "popd", "alias", "ulimit", "umask", "hash", "jobs", "mapfile", "readarray", "break", "continue",
    "shopt", "caller", "disown", "fg", "bg", "times", "kill",
}
# Words that start the program named after them; the ones that are programs themselves are checked too.
WRAPPER_BUILTINS = {"exec", "command", "time"}
WRAPPER_PROGRAMS = {"env", "nice", "nohup", "timeout", "taskset", "sudo", "xvfb-run", "stdbuf", "ionice"}
ASSIGN = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=")
DEFAULT = re.compile(r"^\$\{[A-Za-z_][A-Za-z0-9_]*:?-([^}$]*)\}$")


def _matching(text, i, open_ch, close_ch):
    """Index just past the bracket that closes the one before i, quotes respected."""
    depth, quote = 1, None
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\" and quote == '"':
                i += 1
            elif c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "\\":
            i += 1
        elif c == open_ch:
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def _split_shell(text):
    """The simple commands of a shell text, each as (line, raw words text, terminator), with command
    and process substitutions given as commands of their own."""
    out, cur, line, start_line = [], [], 1, 1
    i, quote = 0, None

    def flush(term):
        nonlocal cur, start_line
        s = "".join(cur).strip()
        if s:
            out.append((start_line, s, term))
        cur, start_line = [], line

    while i < len(text):
        c = text[i]
        if c == "\n":
            line += 1
        if quote == "'":
            cur.append(c)
            if c == "'":
                quote = None
            i += 1
            continue
        if c == "\\" and i + 1 < len(text):
            cur.append(text[i:i + 2])
            if text[i + 1] == "\n":
                line += 1
            i += 2
            continue
        if c == "$" and text.startswith("$((", i):
            end = _matching(text, i + 3, "(", ")") + 1
            cur.append("0")
            line += text.count("\n", i, end)
            i = end
            continue
        if c in "$<>" and text.startswith("(", i + 1):
            end = _matching(text, i + 2, "(", ")")
            inner_line = line
            for ln, s, term in _split_shell(text[i + 2:end - 1]):
                out.append((inner_line + ln - 1, s, term))
            line += text.count("\n", i, end)
            cur.append("SUBST" if c == "$" else "")
            i = end
            continue
        if c == "$" and text.startswith("{", i + 1):
            end = _matching(text, i + 2, "{", "}")
            cur.append(text[i:end])
            i = end
            continue
        if c == "`":
            end = text.find("`", i + 1)
            end = len(text) if end < 0 else end
            for ln, s, term in _split_shell(text[i + 1:end]):
                out.append((line + ln - 1, s, term))
            cur.append("SUBST")
            i = end + 1
            continue
        if quote == '"':
            cur.append(c)
            if c == '"':
                quote = None
            i += 1
            continue
        if c in "'\"":
            quote = c
            cur.append(c)
            i += 1
            continue
        if c == "#" and (not cur or cur[-1][-1:].isspace()):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        if c == "(" and cur and cur[-1].endswith("="):
            end = _matching(text, i + 1, "(", ")")
            line += text.count("\n", i, end)
            cur.append("ARRAY")
            i = end
            continue
        if c == "&" and ((cur and cur[-1][-1:] in "<>") or text.startswith(">", i + 1)):
            cur.append(c)  # 2>&1, &>file
            i += 1
            continue
        if c in ";&|\n(){}" or (c == "<" and text.startswith("<<", i)):
            term = c
            if text.startswith(";;", i):
                term, i = ";;", i + 1
            flush(term)
            i += 1
            continue
        cur.append(c)
        i += 1
    flush("")
    return out


def _words(raw):
    try:
        return shlex.split(raw, posix=True)
    except ValueError:
        return raw.split()


def _drop_redirections(words):
    out, skip = [], False
    for w in words:
        if skip:
            skip = False
            continue
        m = re.match(r"^\d*(>>|>&|<&|>|<)(.*)$", w)
        if m:
            skip = not m.group(2)
            continue
        out.append(w)
    return out


def shell_programs(text, where_prefix):
    """The outside programs a shell text starts, as (program, line)."""
    found, values, in_case = [], {}, False
    for line, raw, term in _split_shell(text):
        words = _drop_redirections(_words(raw))
        if not words:
            continue
        if in_case and term == ")":
            continue  # a case pattern
        if words[0] == "case":
            in_case = True
            continue
        if words[0] == "esac":
            in_case = False
            continue
        if words[0] in ("for", "select"):
            continue
        while words and words[0] in ("do", "then", "else", "elif", "if", "while", "until", "!", "time"):
            words = words[1:]
        # Assignments before the command; a lone assignment remembers a plain value.
        while words and ASSIGN.match(words[0]):
            name, _, value = words[0].partition("=")
            m = DEFAULT.match(value)
            values[name] = m.group(1) if m else value
            words = words[1:]
        found += [(p, line) for p in _command_programs(words, values)]
    return [Use(p, f"{where_prefix}:{ln}") for p, ln in found]


def _command_programs(words, values):
    while words:
        w = words[0]
        m = re.match(r"^\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?$", w)
        if m and values.get(m.group(1)):
            w = values[m.group(1)]
        if w in WRAPPER_BUILTINS:
            words = words[1:]
            continue
        if w in SHELL_WORDS or w in ("ARRAY", "SUBST", "") or w.startswith(("$", "-")):
            return []
        if os.path.basename(w) in WRAPPER_PROGRAMS:
            rest = words[1:]
            while rest and (rest[0].startswith("-") or ASSIGN.match(rest[0]) or
                            (os.path.basename(w) in ("timeout", "taskset", "nice") and re.match(r"^[0-9.,xa-fsmhd]+$", rest[0]))):
                rest = rest[1:]
            return [w] + _command_programs(rest, values)
        if os.path.basename(w) in ("sh", "bash", "dash") and len(words) > 2 and words[1] == "-c":
            return [w] + [u.program for u in shell_programs(words[2], "")]
        if "/" in w and not w.startswith("/"):
            return []  # a file of the tree, checked where it is scanned
        return [w]
    return []


# ---------------------------------------------------------------------------------------------------
# Python

SUBPROCESS_CALLS = {"run", "Popen", "call", "check_call", "check_output", "getoutput", "getstatusoutput"}
SHELL_STRING_CALLS = {"os.system", "os.popen", "subprocess.getoutput", "subprocess.getstatusoutput"}


def _dotted(node):
    parts = []
    while isinstance(node, ast.Attribute):
        parts.append(node.attr)
        node = node.value
    if isinstance(node, ast.Name):
        parts.append(node.id)
        return ".".join(reversed(parts))
    return None


def python_programs(text, where):
    try:
        tree = ast.parse(text)
    except SyntaxError as e:
        return [Use(f"<unreadable Python: {e.msg}>", f"{where}:{e.lineno}")]
    # Names bound once to a literal command (cmd = ["xdotool", ...]) and names imported from subprocess.
    literals, imported = {}, {}
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and len(node.targets) == 1 and isinstance(node.targets[0], ast.Name):
            literals.setdefault(node.targets[0].id, []).append(node.value)
        elif isinstance(node, ast.ImportFrom) and node.module in ("subprocess", "os", "shutil"):
            for a in node.names:
                imported[a.asname or a.name] = f"{node.module}.{a.name}"
    found = []
    for node in ast.walk(tree):
        if not isinstance(node, ast.Call):
            continue
        name = _dotted(node.func)
        name = imported.get(name, name)
        if not name or not node.args:
            continue
        shell = any(k.arg == "shell" and isinstance(k.value, ast.Constant) and k.value.value for k in node.keywords)
        first = node.args[0]
        if name == "shutil.which" or (name.startswith("subprocess.") and name[11:] in SUBPROCESS_CALLS) or \
                name in SHELL_STRING_CALLS or name.startswith(("os.exec", "os.spawn")) or \
                name in ("os.posix_spawn", "os.posix_spawnp", "asyncio.create_subprocess_exec",
                         "asyncio.create_subprocess_shell"):
            if name.startswith("os.spawn") and len(node.args) > 1:
                first = node.args[1]
            if name.startswith("asyncio.create_subprocess_exec"):
                first = ast.List(elts=[first])
            as_shell = shell or name in SHELL_STRING_CALLS or name.endswith("_shell")
            for program in _python_command(first, literals, as_shell):
                found.append(Use(program, f"{where}:{node.lineno}"))
    return found


def _python_command(node, literals, shell):
    if isinstance(node, ast.Name) and len(literals.get(node.id, [])) == 1:
        node = literals[node.id][0]
    if isinstance(node, (ast.List, ast.Tuple)):
        if not node.elts:
            return []
        node = node.elts[0]
        if isinstance(node, ast.Name) and len(literals.get(node.id, [])) == 1:
            node = literals[node.id][0]
        shell = False
    if isinstance(node, ast.Constant) and isinstance(node.value, str):
        if shell:
            return [u.program for u in shell_programs(node.value, "")]
        return [node.value]
    if _dotted(node) == "sys.executable":
        return ["python3"]
    return []  # a value the caller gives: its own program


# ---------------------------------------------------------------------------------------------------
# CMake

CMAKE_VARIABLES = {"CMAKE_COMMAND": "cmake", "CMAKE_CTEST_COMMAND": "ctest", "CMAKE_CPACK_COMMAND": "cpack",
                   "Python3_EXECUTABLE": "python3", "Python_EXECUTABLE": "python3",
                   "PYTHON_EXECUTABLE": "python3"}
CMAKE_KEYWORDS = {"COMMAND", "NAME", "WORKING_DIRECTORY", "OUTPUT", "DEPENDS", "BYPRODUCTS", "COMMENT",
                  "VERBATIM", "USES_TERMINAL", "COMMAND_EXPAND_LISTS", "MAIN_DEPENDENCY", "IMPLICIT_DEPENDS",
                  "OUTPUT_VARIABLE", "ERROR_VARIABLE", "RESULT_VARIABLE", "RESULTS_VARIABLE", "TIMEOUT",
                  "INPUT_FILE", "OUTPUT_FILE", "ERROR_FILE", "OUTPUT_QUIET", "ERROR_QUIET", "ALL",
                  "OUTPUT_STRIP_TRAILING_WHITESPACE", "ERROR_STRIP_TRAILING_WHITESPACE", "ENCODING",
                  "COMMAND_ECHO", "ECHO_OUTPUT_VARIABLE", "ECHO_ERROR_VARIABLE", "COMMAND_ERROR_IS_FATAL",
                  "SOURCES", "JOB_POOL", "CONFIGURATIONS", "PRE_BUILD", "PRE_LINK", "POST_BUILD", "TARGET",
                  "APPEND", "DEPFILE", "JOB_SERVER_AWARE"}
CMAKE_CALL = re.compile(r"\b(add_test|add_custom_command|add_custom_target|execute_process|find_program)\s*\(",
                        re.I)
PROJECT_VARIABLES = ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR", "CMAKE_CURRENT_SOURCE_DIR",
                     "CMAKE_CURRENT_LIST_DIR", "PROJECT_BINARY_DIR", "CMAKE_BINARY_DIR",
                     "CMAKE_CURRENT_BINARY_DIR", "CMAKE_CURRENT_FUNCTION_LIST_DIR")


def _strip_cmake_comments(text):
    out = []
    for line in text.split("\n"):
        quote, cut = False, len(line)
        for i, c in enumerate(line):
            if c == '"' and (i == 0 or line[i - 1] != "\\"):
                quote = not quote
            elif c == "#" and not quote:
                cut = i
                break
        out.append(line[:cut])
    return "\n".join(out)


def _cmake_args(text):
    """The arguments of a CMake call's text, quoted ones whole."""
    return [m.group(1) if m.group(1) is not None else m.group(2)
            for m in re.finditer(r'"((?:[^"\\]|\\.)*)"|([^\s"]+)', text)]


def cmake_programs(text, where, targets):
    text = _strip_cmake_comments(text)
    found = []
    for m in CMAKE_CALL.finditer(text):
        end = _matching(text, m.end(), "(", ")")
        line = text.count("\n", 0, m.start()) + 1
        args = _cmake_args(text[m.end():end - 1])
        kind = m.group(1).lower()
        commands = []
        if kind == "find_program":
            names = args[1:]
            if names and names[0] == "NAMES":
                names = names[1:]
            if names:
                commands.append([names[0]])
        else:
            cur = None
            for a in args:
                if a == "COMMAND":
                    cur = []
                    commands.append(cur)
                elif a in CMAKE_KEYWORDS:
                    cur = None
                elif cur is not None:
                    cur.append(a)
        for cmd in commands:
            found += [Use(p, f"{where}:{line}") for p in _cmake_command(cmd, targets)]
    # Modules that start a program of their own.
    for m in re.finditer(r"\bfind_package\s*\(\s*(PkgConfig|Python3?)\b([^)]*)\)", text):
        line = text.count("\n", 0, m.start()) + 1
        if m.group(1) == "PkgConfig":
            found.append(Use("pkg-config", f"{where}:{line}"))
        elif "Interpreter" in m.group(2):
            found.append(Use("python3", f"{where}:{line}"))
    return found


def _cmake_word(w, targets):
    """The outside program a CMake command word names, or None when it is the tree's own."""
    m = re.fullmatch(r"\$\{(\w+)\}", w)
    if m:
        return CMAKE_VARIABLES.get(m.group(1))
    if "$<" in w or w in targets or any("${" + v + "}" in w for v in PROJECT_VARIABLES) or "${" in w:
        return None
    return w


def _cmake_command(cmd, targets):
    if not cmd:
        return []
    program = _cmake_word(cmd[0], targets)
    if program is None:
        return []
    out = [program]
    rest = cmd[1:]
    if program == "cmake" and rest[:2] == ["-E", "env"]:
        rest = rest[2:]
        while rest and (rest[0].startswith("-") or ASSIGN.match(rest[0])):
            rest = rest[1:]
        out += _cmake_command(rest, targets)
    elif program in ("sh", "bash", "dash") and len(rest) > 1 and rest[0] == "-c":
        out += [u.program for u in shell_programs(rest[1], "")]
    elif program in WRAPPER_PROGRAMS:
        out += _command_programs(cmd, {})[1:]
    return out


def cmake_targets(files):
    names = set()
    for path in files:
        for m in re.finditer(r"\badd_executable\s*\(\s*([\w.+-]+)", path.read_text(errors="replace")):
            names.add(m.group(1))
    return names


def preset_programs(path, where):
    try:
        presets = json.loads(path.read_text())
    except (OSError, ValueError) as e:
        return [Use(f"<unreadable presets: {e}>", where)]
    generators = {"Ninja": "ninja", "Ninja Multi-Config": "ninja", "Unix Makefiles": "make"}
    found = []
    for p in presets.get("configurePresets", []):
        if p.get("generator") in generators:
            found.append(Use(generators[p["generator"]], f"{where} ({p['name']})"))
        cache = p.get("cacheVariables", {})
        for var, default in (("CMAKE_CXX_COMPILER", "c++"), ("CMAKE_C_COMPILER", None)):
            value = cache.get(var, default if not p.get("hidden") else None)
            if isinstance(value, dict):
                value = value.get("value")
            if value:
                found.append(Use(value, f"{where} ({p['name']})"))
    return found


# ---------------------------------------------------------------------------------------------------
# C++

CPP_CALL = re.compile(r"\b(?:std::)?(popen|system|execvp|execvpe|execv|execve|execlp|execl|execle|"
                      r"posix_spawnp|posix_spawn)\s*\(")


def cpp_programs(text, where):
    found = []
    for m in CPP_CALL.finditer(text):
        end = _matching(text, m.end(), "(", ")")
        args = _split_cpp_args(text[m.end():end - 1])
        index = 1 if m.group(1).startswith("posix_spawn") else 0
        if len(args) <= index:
            continue
        arg = args[index].strip()
        line = text.count("\n", 0, m.start()) + 1
        value = _cpp_string(arg, text)
        programs = []
        if m.group(1) in ("popen", "system"):
            programs.append("sh")
            if value is not None:
                programs += [u.program for u in shell_programs(value, "")]
        elif value is not None:
            programs.append(value)
        found += [Use(p, f"{where}:{line}") for p in programs]
    return found


def _split_cpp_args(text):
    args, depth, cur, quote = [], 0, [], None
    for i, c in enumerate(text):
        if quote:
            if c == quote and text[i - 1] != "\\":
                quote = None
        elif c in "'\"":
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append("".join(cur))
            cur = []
            continue
        cur.append(c)
    args.append("".join(cur))
    return args


def _cpp_string(arg, text):
    """The literal a C++ argument holds: a string literal, or a name declared from one in the file."""
    m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', arg)
    if m:
        return m.group(1)
    if re.fullmatch(r"\w+", arg):
        d = re.search(r"\b" + arg + r'\s*(?:\[\s*\])?\s*(?:=|\{)\s*"((?:[^"\\]|\\.)*)"', text)
        if d:
            return d.group(1)
    return None


# ---------------------------------------------------------------------------------------------------
# The tree

def tree_files(root):
    """The files of the tests, benchmarks, tools and the build, without nested trees."""
    out = []
    for dirpath, dirnames, filenames in os.walk(root):
        d = pathlib.Path(dirpath)
        dirnames[:] = sorted(n for n in dirnames if n not in SKIP_DIRS and
                             not (d / n / "tools" / "deps.sh").exists() and
                             not (d / n / "CMakeCache.txt").exists())
        rel = d.relative_to(root)
        top = rel.parts[0] if rel.parts else ""
        for name in sorted(filenames):
            path = d / name
            if name in ("CMakeLists.txt", "CMakePresets.json") or name.endswith(".cmake"):
                out.append(path)
            elif top in ("tests", "bench", "tools", ".ci", "cmake"):
                out.append(path)
    return out


SOURCE_SUFFIXES = {".py", ".sh", ".cmake", ".cpp", ".cc", ".h", ".hpp"}


def _script_line(path):
    """The #! line of a file without a known suffix, or None."""
    try:
        with open(path, "rb") as f:
            head = f.read(256)
    except OSError:
        return None
    return head.split(b"\n", 1)[0].decode(errors="replace") if head.startswith(b"#!") else None


def uses_in_tree(root):
    files = tree_files(root)
    targets = cmake_targets(f for f in files if f.name == "CMakeLists.txt" or f.suffix == ".cmake")
    uses = []
    for path in files:
        rel = str(path.relative_to(root))
        known = path.suffix in SOURCE_SUFFIXES or path.name in ("CMakeLists.txt", "CMakePresets.json")
        first = None if known else _script_line(path)
        if not known and first is None:
            continue
        text = path.read_text(errors="replace")
        first = text.split("\n", 1)[0]
        if first.startswith("#!"):
            uses += [Use(p, f"{rel}:1") for p in _command_programs(_words(first[2:]), {})]
        if path.suffix == ".py" or (path.suffix == "" and "python" in first):
            uses += python_programs(text, rel)
        elif path.suffix == ".sh" or (path.suffix == "" and first.startswith("#!")):
            uses += shell_programs(text, rel)
        elif path.name == "CMakeLists.txt" or path.suffix == ".cmake":
            uses += cmake_programs(text, rel, targets)
        elif path.name == "CMakePresets.json":
            uses += preset_programs(path, rel)
        elif path.suffix in (".cpp", ".cc", ".h", ".hpp"):
            uses += cpp_programs(text, rel)
    return uses


# ---------------------------------------------------------------------------------------------------
# Debian's packages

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


def check(root):
    """(lines to print, problems found)"""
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
        problems += [f"{w}: starts {program!r}, which no package of tools/deps.sh provides ({why})" for w in wheres]
    return lines + problems, len(missing)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                    help="the project's top folder (default: this tool's project)")
    ap.add_argument("--quiet", action="store_true", help="print only the programs without a package")
    args = ap.parse_args()
    lines, problems = check(args.root.resolve())
    for line in lines:
        if not (args.quiet and line.startswith("ok: ")):
            print(line)
    if problems:
        print(f"{problems} program(s) without a package in tools/deps.sh: add the package that ships each "
              "to its list")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
