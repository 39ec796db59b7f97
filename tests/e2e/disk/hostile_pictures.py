#!/usr/bin/env python3
"""Pictures into a folder that someone else laid out: a link to their file, a FIFO and a folder at the
names of three of the autopilot's pictures, under a umask that opens everything to everyone. The run must
not hang, must write through nothing, must name each picture it could not write and exit 1 for them; the
other pictures are whole, readable by others at most, and no temporary file is left. A script's
screenshot step onto a FIFO fails its step the same way."""
import argparse
import json
import os
import shutil
import stat
import subprocess
import sys
from pathlib import Path

PNG = b"\x89PNG\r\n\x1a\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()

    root = Path(args.data)
    shutil.rmtree(root, ignore_errors=True)
    shots = root / "shots"
    shots.mkdir(parents=True)
    theirs = root / "someone-elses-file"
    theirs.write_text("keep me\n")
    os.chmod(theirs, 0o640)
    os.symlink(theirs, shots / "level01_Car1_005.0s.png")
    os.mkfifo(shots / "level01_Car1_010.0s.png")
    (shots / "level01_Car1_result.png").mkdir()
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    def run(cmd):
        try:
            return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120,
                                  preexec_fn=lambda: os.umask(0))
        except subprocess.TimeoutExpired:
            failures.append(f"{cmd[-1]}: the run hung")
            return None

    done = run([args.program, "--headless", "--assets", args.assets, "--data-dir", str(root / "data"),
                "--autoplay", "--level", "1", "--shots", str(shots)])
    if done:
        err = done.stderr
        expect(done.returncode == 1, f"the autopilot's run exited with {done.returncode}, not 1")
        expect("level 1 " in done.stdout and "finished in" in done.stdout, "the level was not played to its end")
        for name, found in [("level01_Car1_005.0s.png", "a symbolic link"), ("level01_Car1_010.0s.png", "a FIFO"),
                            ("level01_Car1_result.png", "a folder")]:
            expect(f"{shots / name}: its name holds {found}" in err, f"{name} ({found}) is not named")
        expect("3 picture(s) could not be written" in err, "the failed pictures are not counted")
        expect(theirs.read_text() == "keep me\n" and stat.S_IMODE(os.stat(theirs).st_mode) == 0o640,
               "the link was written through")
        expect(os.path.islink(shots / "level01_Car1_005.0s.png"), "the link was removed")
        pictures = [p for p in shots.iterdir() if p.is_file() and not p.is_symlink()]
        expect(len(pictures) >= 2, f"only {len(pictures)} pictures were written")
        for p in shots.iterdir():
            expect(".tmp" not in p.name, f"{p.name} was left behind")
        for p in pictures:
            expect(stat.S_ISREG(os.lstat(p).st_mode) and p.read_bytes()[:8] == PNG, f"{p.name} is not a whole PNG")
            expect(stat.S_IMODE(os.stat(p).st_mode) == 0o644, f"{p.name} has mode {oct(os.stat(p).st_mode)}")
        print(err[-2000:])

    fifo = root / "step.png"
    os.mkfifo(fifo)
    script = root / "shot.json"
    script.write_text(json.dumps({"steps": [{"frames": 2}, {"screenshot": str(fifo)}]}))
    done = run([args.program, "--headless", "--assets", args.assets, "--data-dir", str(root / "data"),
                "--script", str(script)])
    if done:
        expect(done.returncode == 1, f"the script's run exited with {done.returncode}, not 1")
        expect(f"{fifo}: its name holds a FIFO" in done.stderr + done.stdout, "the screenshot step does not name the FIFO")

    for f in failures:
        print("FAILED: " + f)
    if not failures:
        print("every picture whole and at most 0644, every hostile name told and left alone")
    shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
