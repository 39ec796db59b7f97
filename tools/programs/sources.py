"""The programs the files of a tree start: Python's subprocess and os calls, CMake's COMMANDs, C++
popen/system/exec/posix_spawn, the presets' generator and compilers, shell scripts and #! lines."""
import ast
import json
import os
import pathlib
import re

from programs.shell import (ASSIGN, WRAPPER_PROGRAMS, Use, command_programs, matching_bracket, shell_programs,
                            shell_words)

SKIP_DIRS = {".git", "build", "__pycache__", "node_modules"}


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
        shell = any(k.arg == "shell" and isinstance(k.value, ast.Constant) and k.value.value
                    for k in node.keywords)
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
        end = matching_bracket(text, m.end(), "(", ")")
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
        out += command_programs(cmd, {})[1:]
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
        end = matching_bracket(text, m.end(), "(", ")")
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
            uses += [Use(p, f"{rel}:1") for p in command_programs(shell_words(first[2:]), {})]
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
