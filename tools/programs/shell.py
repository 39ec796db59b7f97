"""The programs a shell text starts: its simple commands, command and process substitutions, wrappers
(env, nice, taskset, sh -c) and plain variables set before use."""
import os
import re
import shlex
from dataclasses import dataclass


@dataclass(frozen=True)
class Use:
    program: str
    where: str  # "path:line"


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
VARIABLE = re.compile(r"^\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?$")
WRAPPER_ARGUMENT = re.compile(r"^[0-9][0-9.,x-]*[smhd]?$")  # nice -n 5, taskset -c 0,1, timeout 30s
DEFAULT = re.compile(r"^\$\{[A-Za-z_][A-Za-z0-9_]*:?-([^}$]*)\}$")


def matching_bracket(text, i, open_ch, close_ch):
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
            end = matching_bracket(text, i + 3, "(", ")") + 1
            cur.append("0")
            line += text.count("\n", i, end)
            i = end
            continue
        if c in "$<>" and text.startswith("(", i + 1):
            end = matching_bracket(text, i + 2, "(", ")")
            inner_line = line
            for ln, s, term in _split_shell(text[i + 2:end - 1]):
                out.append((inner_line + ln - 1, s, term))
            line += text.count("\n", i, end)
            cur.append("SUBST" if c == "$" else "")
            i = end
            continue
        if c == "$" and text.startswith("{", i + 1):
            end = matching_bracket(text, i + 2, "{", "}")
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
            end = matching_bracket(text, i + 1, "(", ")")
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


def shell_words(raw):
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


HEREDOC = re.compile(r"<<(-?)\s*(['\"]?)([A-Za-z_][A-Za-z0-9_]*)\2")
FUNCTION = re.compile(r"^\s*(?:function\s+([A-Za-z_][A-Za-z0-9_-]*)|([A-Za-z_][A-Za-z0-9_-]*)\s*\(\s*\))", re.M)


def _without_heredocs(text):
    """The text with the bodies of its here-documents blanked (they are data, or another language's
    code), line numbers kept."""
    lines, out, end = text.split("\n"), [], None
    for ln in lines:
        if end is not None:
            out.append("")
            if (ln.lstrip("\t") if end[0] else ln) == end[1]:
                end = None
            continue
        out.append(ln)
        m = HEREDOC.search(ln)
        if m:
            end = (m.group(1) == "-", m.group(3))
    return "\n".join(out)


def shell_programs(text, where_prefix):
    """The outside programs a shell text starts, as (program, line)."""
    found, values, in_case = [], {}, False
    text = _without_heredocs(text)
    functions = {a or b for a, b in FUNCTION.findall(text)}
    for line, raw, term in _split_shell(text):
        words = _drop_redirections(shell_words(raw))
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
        found += [(p, line) for p in command_programs(words, values) if p not in functions]
    return [Use(p, f"{where_prefix}:{ln}") for p, ln in found]


def command_programs(words, values):
    """The programs one simple command starts: its first word, and behind a wrapper what it runs."""
    while words and words[0] in WRAPPER_BUILTINS:
        words = words[1:]
    if not words:
        return []
    w = words[0]
    m = VARIABLE.match(w)
    if m and values.get(m.group(1)):
        w = values[m.group(1)]
    if w in SHELL_WORDS or w in ("ARRAY", "SUBST", "") or w.startswith(("$", "-")):
        return []
    if "/" in w and not w.startswith("/"):
        return []  # a file of the tree, checked where it is scanned
    name = os.path.basename(w)
    if name in WRAPPER_PROGRAMS:
        rest = words[1:]
        while rest and (rest[0].startswith("-") or ASSIGN.match(rest[0]) or WRAPPER_ARGUMENT.match(rest[0])):
            rest = rest[1:]
        return [w] + command_programs(rest, values)
    if name in ("sh", "bash", "dash") and len(words) > 2 and words[1] == "-c":
        return [w] + [u.program for u in shell_programs(words[2], "")]
    return [w]
