"""The generators' shared command line: it writes only when asked, and --check names what drifted."""
import contextlib
import io
import json
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from scenegen.cli import Compact, dump, generate  # noqa: E402

OUTPUTS = {"assets/scenes/A.json": {"format": 1, "objects": []},
           "assets/Vehicles/Car1.json": {"format": 1, "object": {"name": "Car1"}}}


class Cli(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def run_gen(self, *args, owned=()):
        err = io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
            try:
                code = generate("test", lambda: OUTPUTS, owned, ["--root", str(self.root), *args])
            except SystemExit as e:
                code = e.code
        return code, err.getvalue()

    def test_help_and_bad_options_write_nothing(self):
        for args, code in ((["--help"], 0), (["--no-such"], 2), (["extra"], 2)):
            with self.subTest(args=args):
                self.assertEqual(self.run_gen(*args)[0], code)
                self.assertEqual(list(self.root.rglob("*.json")), [])

    def test_check_names_missing_changed_and_leftover_files(self):
        code, err = self.run_gen("--check")
        self.assertEqual(code, 1)
        self.assertIn("assets/scenes/A.json is out of date", err)
        self.assertEqual(self.run_gen()[0], 0)
        self.assertEqual(self.run_gen("--check"), (0, ""))
        (self.root / "assets/scenes/A.json").write_text(dump({"format": 1, "objects": [{}]}))
        (self.root / "assets/Vehicles/Old.json").write_text("{}")
        code, err = self.run_gen("--check", owned=["assets/Vehicles"])
        self.assertEqual(code, 1)
        self.assertIn("A.json is out of date", err)
        self.assertIn("Old.json (no longer made)", err)

    def test_writing_removes_leftovers_of_an_owned_folder(self):
        (self.root / "assets/Vehicles").mkdir(parents=True)
        (self.root / "assets/Vehicles/Old.json").write_text("{}")
        self.assertEqual(self.run_gen(owned=["assets/Vehicles"])[0], 0)
        self.assertFalse((self.root / "assets/Vehicles/Old.json").exists())
        self.assertEqual(json.loads((self.root / "assets/Vehicles/Car1.json").read_text())["object"]["name"], "Car1")


class CompactTest(unittest.TestCase):
    def test_a_compact_file_puts_each_array_of_numbers_on_one_line_and_reads_the_same(self):
        value = {"format": 1, "mesh": {"vertices": [[0, 1.5, -2], [3e-05, 4, 5]], "indices": [0, 1, 2]},
                 "names": ["a", "b"], "empty": []}
        text = dump(Compact(value))
        self.assertIn('[0, 1.5, -2]', text)
        self.assertIn('"indices": [0, 1, 2]', text)
        self.assertEqual(json.loads(text), value)
        self.assertNotIn('[0, 1.5, -2]', dump(value), "other files keep one value a line")


if __name__ == "__main__":
    unittest.main()
