"""tools/check_programs.py: a tree whose tests and tools start programs missing from its package list
fails, naming each program and where it starts; listing the packages clears it; and the scanners find
the program in the forms the tree's code uses."""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from programs.shell import shell_programs  # noqa: E402
from programs.sources import cmake_programs, cpp_programs, python_programs  # noqa: E402

FIXTURE = HERE / "unlisted"
PROBLEM = re.compile(r"^(\S+): starts '([^']+)', which no package of tools/deps.sh provides \((.*)\)$", re.M)


def run_check(root):
    return subprocess.run([sys.executable, str(ROOT / "tools" / "check_programs.py"), "--root", str(root)],
                          capture_output=True, text=True)


class Tree(unittest.TestCase):
    def test_programs_missing_from_the_list_fail_by_name_and_file(self):
        run = run_check(FIXTURE)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        found = {(where, program) for where, program, _ in PROBLEM.findall(run.stdout)}
        self.assertEqual(found, {("tests/e2e/window.py:7", "xdotool"),
                                 ("tests/e2e/window.py:10", "import"),
                                 ("tools/shots.sh:6", "convert"),
                                 ("tests/CMakeLists.txt:4", "sd-no-such-tool"),
                                 ("bench/bench_window.cpp:4", "xdotool")})
        why = {program: reason for _, program, reason in PROBLEM.findall(run.stdout)}
        self.assertRegex(why["import"], r"^it comes from imagemagick\S*, which is not in the list$")
        self.assertEqual(why["sd-no-such-tool"], "no installed package has it")
        self.assertIn("4 program(s) without a package in tools/deps.sh", run.stdout)
        # What the list and the base system provide passes; the tree's own programs are not looked up.
        for line in ("ok: Xvfb from xvfb", "ok: cmake from cmake", "ok: sh from dash (Debian's base system)"):
            self.assertIn(line, run.stdout.splitlines())
        self.assertNotIn("'game'", run.stdout)

    def test_listing_the_packages_clears_the_failure(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = pathlib.Path(tmp) / "tree"
            shutil.copytree(FIXTURE, tree, symlinks=True)
            deps = tree / "tools" / "deps.sh"
            deps.write_text(deps.read_text().replace("packages=(cmake python3 xvfb)",
                                                     "packages=(cmake python3 xvfb xdotool imagemagick)"))
            cmake = tree / "tests" / "CMakeLists.txt"
            cmake.write_text("\n".join(l for l in cmake.read_text().splitlines() if "sd-no-such-tool" not in l))
            run = run_check(tree)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertIn("ok: xdotool from xdotool", run.stdout.splitlines())
            self.assertRegex(run.stdout, r"(?m)^ok: import from imagemagick\S* \(brought by the list\)$")

    def test_a_nested_tree_is_left_to_its_own_list(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = pathlib.Path(tmp)
            (tree / "tools").mkdir()
            shutil.copy(FIXTURE / "tools" / "deps.sh", tree / "tools" / "deps.sh")
            shutil.copytree(FIXTURE, tree / "tests" / "fixture")
            run = run_check(tree)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


class Scanners(unittest.TestCase):
    def test_shell(self):
        cases = [
            ('cd "$(dirname "$0")/.."', ["dirname"]),
            ("jobs=$(nproc)\ncmake --build -j \"$jobs\"", ["nproc", "cmake"]),
            ('if ! "$fmt" --dry-run "$f" >/dev/null 2>&1; then', []),
            ('fmt=${CLANG_FORMAT:-clang-format}\n"$fmt" -i a.cpp', ["clang-format"]),
            ("done < <(find app -type f -print0)", ["find"]),
            ("case $1 in\n  --help) usage ;;\n  *) exec tools/play.sh ;;\nesac", ["usage"]),
            ("missing+=(\"$p\")\npackages=(cmake xdotool)\n[ -n x ] && exit 0", []),
            ("LANG=C nice -n 5 taskset -c 0,1 xdotool key a  # a comment naming convert",
             ["nice", "taskset", "xdotool"]),
            ("sh -c 'mkdir -p x && rsync a b'", ["sh", "mkdir", "rsync"]),
            ('[[ $# -eq 0 && -z "${DISPLAY:-}" ]] || exec "$game" "$@"', []),
            # A here-document is data (here another language's code), and a function is not a program.
            ("python3 - \"$t\" <<'EOF'\nprint(rows)\nsys.exit(1)\nEOF\nwc -l x", ["python3", "wc"]),
            ("run() {\n  gzip \"$1\"\n}\nrun a\nrun b", ["gzip"]),
        ]
        for text, programs in cases:
            with self.subTest(text=text):
                self.assertEqual([u.program for u in shell_programs(text, "f")], programs)

    def test_python(self):
        cases = [
            ('import subprocess\nsubprocess.run(["xdotool", "key"])', ["xdotool"]),
            ('from subprocess import Popen\nPopen(("Xvfb", ":1"))', ["Xvfb"]),
            ('import subprocess\ncmd = ["convert", "a"]\nsubprocess.check_output(cmd)', ["convert"]),
            ('import subprocess\nsubprocess.run("gzip -9 x | tee y", shell=True)', ["gzip", "tee"]),
            ('import os, shutil\nos.system("zip x")\nshutil.which("ffmpeg")', ["zip", "ffmpeg"]),
            ('import subprocess, sys\nsubprocess.run([sys.executable, "-m", "x"])', ["python3"]),
            ('import subprocess\nsubprocess.run([args.program, "--headless"])', []),
        ]
        for text, programs in cases:
            with self.subTest(text=text):
                self.assertEqual(sorted(u.program for u in python_programs(text, "f")),
                                 sorted(programs))

    def test_cmake(self):
        cases = [
            ("add_test(NAME a COMMAND ${CMAKE_COMMAND} -E env X=1 sh -c \"mkdir -p d && $<TARGET_FILE:t> d\")",
             ["cmake", "sh", "mkdir"]),
            ("add_test(NAME a COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/x.py)", ["python3"]),
            ("add_custom_command(OUTPUT f COMMAND xmllint --noout f DEPENDS g COMMAND game)", ["xmllint"]),
            ("execute_process(COMMAND \"${PROGRAM}\" ${args} OUTPUT_VARIABLE o)", []),
            ("# add_test(NAME a COMMAND convert)\nfind_package(PkgConfig REQUIRED)", ["pkg-config"]),
        ]
        for text, programs in cases:
            with self.subTest(text=text):
                self.assertEqual([u.program for u in cmake_programs(text, "f", {"game"})], programs)

    def test_cpp(self):
        cases = [
            ('char opener[] = "xdg-open";\nposix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);',
             ["xdg-open"]),
            ('std::system("gzip -d x");', ["sh", "gzip"]),
            ('FILE* f = popen(command.c_str(), "r");', ["sh"]),
            ('execvp("ffmpeg", argv);', ["ffmpeg"]),
        ]
        for text, programs in cases:
            with self.subTest(text=text):
                self.assertEqual([u.program for u in cpp_programs(text, "f")], programs)


if __name__ == "__main__":
    unittest.main()
