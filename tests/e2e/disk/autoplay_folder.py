#!/usr/bin/env python3
"""Where the autopilot plays. Without --data-dir it makes a folder of its own in the temporary folder and
removes it; the player's default folder is never touched, and when no folder can be made the run does not
start. A folder named by --data-dir is the player's: the autopilot opens nothing and lowers nothing there,
and a level or vehicle locked there stops it with a message naming it. An empty --data-dir is refused."""
import argparse
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

LOCKED = "1" + "0" * 34


def prefs(ints, strings):
    return {"format": 1, "ints": ints, "floats": {}, "strings": strings}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    root = Path(args.data)
    failures = []

    # name, --data-dir ("" for none, None: the player's folder named), the stored progress, extra
    # arguments, a temporary folder that works, exit code, a text of standard error, what stays stored
    cases = [
        ("no folder named: one of its own", "", None, [], True, 0, "", None),
        ("no folder of its own can be made", "", None, [], False, 2, "no folder of its own can be made", None),
        ("the player's folder at every level completed", "named", prefs({"Levelsunlocked": 16, "Totalcash": 5},
                                                                       {"Vehiclesunlocked": LOCKED}),
         [], True, 0, "", {"Levelsunlocked": 16, "Vehiclesunlocked": LOCKED, "Help": None}),
        ("a level the player has not opened", "named", prefs({"Levelsunlocked": 3}, {"Vehiclesunlocked": LOCKED}),
         ["--level", "5"], True, 1, 'level 5 is locked in this data folder ("Levelsunlocked" is 3)',
         {"Levelsunlocked": 3, "Vehiclesunlocked": LOCKED}),
        ("a vehicle the player has not bought", "named", prefs({"Levelsunlocked": 3}, {"Vehiclesunlocked": LOCKED}),
         ["--vehicle", "Car2"], True, 1, "the vehicle Car2 is locked in this data folder",
         {"Levelsunlocked": 3, "Vehiclesunlocked": LOCKED}),
        ("an empty name", "empty", None, [], True, 2, '--data-dir: expected a folder, got ""', None),
    ]
    for name, folder, stored, extra, temp_ok, code, message, kept in cases:
        case = root / name.replace(" ", "_").replace("'", "")
        shutil.rmtree(case, ignore_errors=True)
        home, temp, named = case / "home", case / "tmp", case / "named"
        for d in (home, temp, named):
            d.mkdir(parents=True, mode=0o700)
        if stored:
            (named / "prefs.json").write_text(json.dumps(stored))
        cmd = [args.program, "--headless", "--autoplay"] + (extra if "--level" in extra else ["--level", "1"] + extra)
        cmd += {"": [], "named": ["--data-dir", str(named)], "empty": ["--data-dir", ""]}[folder]
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "xdg"),
                   TMPDIR=str(temp if temp_ok else case / "no-such-folder"), DISPLAY="", WAYLAND_DISPLAY="",
                   SDL_VIDEODRIVER="", ALSOFT_DRIVERS="null")
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                              timeout=120)

        def expect(ok, what):
            if not ok:
                failures.append(f"{name}: {what}")

        expect(done.returncode == code, f"exit code {done.returncode}, not {code}: {done.stderr[-400:]}")
        expect(message in done.stderr, f"standard error does not say {message!r}")
        expect(not (home / "xdg").exists() and not (home / ".local").exists(),
               "the player's default folder was made or used")
        expect(not any(temp.iterdir()), "the run's own folder was left behind")
        if kept is not None:
            now = json.loads((named / "prefs.json").read_text())
            for key, value in kept.items():
                held = now["ints"].get(key, now["strings"].get(key))
                expect(held == value, f'"{key}" is {held!r}, not {value!r}')
    for f in failures:
        print("FAILED: " + f)
    if not failures:
        print(f"{len(cases)} folder choices as they should be")
    shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
