#!/usr/bin/env python3
"""The windowed program with --diagnostics under a virtual X server: after a fixed number of frames it
exits and prints its frame statistics, which must be whole (frames, median, p99, longest, the quality
level and the device). A software renderer, as here, starts at quality level 0. Exits 0 when the line is
there and sound, 1 naming what was wrong, 77 (a skip for ctest) only when the X server cannot start."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_input import SKIP, start_xvfb  # noqa: E402

LINE = re.compile(r"^frames: (\d+) frames, median ([\d.]+) ms, p99 ([\d.]+) ms, longest ([\d.]+) ms; "
                  r"quality level (\d) \((.+)\), drawn at ([\d.]+) scale, shadows (\w+), (\d+) quality changes; "
                  r"main thread ([\d.]+) ms CPU a frame \(median ([\d.]+) ms, p99 ([\d.]+) ms\); "
                  r"peak memory (\d+) MB$",
                  re.M)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    server, display = start_xvfb()
    if not server:
        print("no X server could be started", file=sys.stderr)
        return SKIP
    try:
        with tempfile.TemporaryDirectory() as data:
            env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="x11",
                       WAYLAND_DISPLAY="")
            run = subprocess.run([args.program, "--windowed", "--diagnostics", "--frames", "240", "--assets",
                                  args.assets, "--data-dir", data], env=env, capture_output=True, text=True,
                                 timeout=200)
    finally:
        server.kill()
        server.wait()
    if run.returncode != 0:
        print(f"the game exited {run.returncode}\n{run.stderr[-4000:]}", file=sys.stderr)
        return 1
    found = LINE.search(run.stdout)
    if not found:
        print(f"no frame statistics in its output:\n{run.stdout}", file=sys.stderr)
        return 1
    frames, median, p99, longest = int(found[1]), float(found[2]), float(found[3]), float(found[4])
    level, device = int(found[5]), found[6]
    cpu, peak = float(found[10]), int(found[13])
    problems = []
    if not 200 <= frames <= 240:
        problems.append(f"{frames} frames counted for a run of 240")
    if not 0 < median <= p99 <= longest:
        problems.append(f"median {median}, p99 {p99} and longest {longest} are out of order")
    if not 0 < cpu <= longest:
        problems.append(f"the main thread's {cpu} ms of CPU a frame, for frames of at most {longest} ms")
    if peak <= 0:
        problems.append("no peak memory")
    if "software" in device and level != 0:
        problems.append(f"a software renderer ({device}) got quality level {level}")
    if problems:
        print("; ".join(problems) + f"\n{found[0]}", file=sys.stderr)
        return 1
    print(found[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
