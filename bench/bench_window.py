#!/usr/bin/env python3
"""The real program's own figures, in a window under a virtual X server and headless with pictures, against
their goals; one table of goal, figure and verdict, as the Google Benchmark programs print (bench/BenchGoals.h),
its rows appended to SD_BENCH_GOALS's file when set. Exits 1 when a check of the work fails (a level not
finished, no frame statistics); the goals of issue 27 not met yet are shown as its targets and fail nothing.

  level: `--windowed --diagnostics --autoplay --level N` (default 15) at 1280x720: the frame statistics it
         prints at exit (median frame, the main thread's CPU time a frame, kernel time included, and the peak
         memory). Goals: at least 40 frames a second on level 15 (30 elsewhere) at the median frame, under
         2 ms of the main thread's CPU a frame, at most 150 MB.
  shots: `--headless --autoplay --level all --shots DIR`: the process's peak memory (at most 100 MB) and
         what a picture costs the game's thread (at most 30 ms), as the autoplay tells it.
  every: the windowed run through every level (a quarter of an hour): its peak memory, at most 150 MB.

  bench/bench_window.py --program build/ci/app/stuntdrive [--cases level,shots] [--level 15]
Pin it as the others (`taskset -c 0,1`); SD_BENCH_SMOKE=1 plays level 1 only and judges no figure. Exits 77
when no virtual X server could be started and nothing failed.
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

FRAMES = re.compile(r"^frames: (\d+) frames, median ([\d.]+) ms, p99 ([\d.]+) ms, longest ([\d.]+) ms; "
                    r"quality level (\d) \((.+)\), drawn at ([\d.]+) scale, shadows (\w+), (\d+) quality changes; "
                    r"main thread ([\d.]+) ms CPU a frame \(median ([\d.]+) ms, p99 ([\d.]+) ms\); "
                    r"peak memory (\d+) MB$", re.M)
SHOTS = re.compile(r"^autoplay: (\d+) picture\(s\), (\d+) ms of the game's thread each \(the longest (\d+) ms\)$",
                   re.M)
FINISHED = re.compile(r"^autoplay: (\d+) of (\d+) level\(s\) finished", re.M)
ISSUE = "issue 27"


class Table:
    def __init__(self, smoke):
        self.rows = []
        self.smoke = smoke
        self.skipped = False

    def goal(self, what, figure, limit, at_most, unit="", target=ISSUE):
        met = figure <= limit if at_most else figure >= limit
        verdict = "not judged (smoke run)" if self.smoke else ("met" if met else "MISSED")
        if target and not self.smoke:
            verdict += f" (target of {target})"
        fails = not self.smoke and not met and not target
        self.rows.append((f"{what} {'<=' if at_most else '>='} {number(limit, unit)}", number(figure, unit),
                          verdict, fails))

    def check(self, what, ok, figure="yes"):
        self.rows.append((what, figure if ok else (figure if figure != "yes" else "no"), "met" if ok else "MISSED",
                          not ok))

    def finish(self):
        width = max([4] + [len(r[0]) for r in self.rows])
        print(f"\n{'goal':<{width}}  {'figure':<14}  verdict")
        for goal, figure, verdict, _ in self.rows:
            print(f"{goal:<{width}}  {figure:<14}  {verdict}")
        passed = not any(r[3] for r in self.rows)
        print(f"bench_window: {'every goal and check met' if passed else 'MISSED'}")
        if os.environ.get("SD_BENCH_GOALS"):
            with open(os.environ["SD_BENCH_GOALS"], "a", encoding="utf-8") as out:
                for goal, figure, verdict, fails in self.rows:
                    out.write(f"bench_window\t{goal}\t{figure}\t{verdict}\t{1 if fails else 0}\n")
        return passed


def number(value, unit=""):
    text = f"{value:.0f}" if abs(value) >= 100 else f"{value:.3g}"
    return f"{text} {unit}".strip()


def start_xvfb():
    """A virtual X server at 1280x720 on a display it picks itself; (None, None) if it cannot start."""
    if not shutil.which("Xvfb"):
        return None, None
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x720x24", "-nolisten",
                               "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number_read = b""
    deadline = time.monotonic() + 20
    with os.fdopen(read_fd, "rb") as pipe:
        while time.monotonic() < deadline and not number_read.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number_read += chunk
    if not number_read.strip().isdigit():
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number_read.strip().decode()


def run(cmd, env, timeout):
    """The program's output and its exit code."""
    done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout)
    return done.stdout, done.stderr, done.returncode


def windowed(table, args, levels, name, memory_only=False):
    server, display = start_xvfb()
    if not server:
        print(f"{name}: no virtual X server could be started, not measured", file=sys.stderr)
        table.skipped = True
        return
    try:
        env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="x11", WAYLAND_DISPLAY="")
        cmd = [args.program, "--windowed", "--screensize", "1280x720", "--diagnostics", "--autoplay", "--level",
               levels]
        if args.assets:
            cmd += ["--assets", args.assets]
        out, err, code = run(cmd, env, timeout=3600)
    finally:
        server.kill()
        server.wait()
    finished = FINISHED.search(out)
    table.check(f"{name}: every level finished", code == 0 and bool(finished) and finished[1] == finished[2],
                f"{finished[1]} of {finished[2]}" if finished else f"exit {code}: {err.strip()[-200:]}")
    frames = FRAMES.search(out)
    table.check(f"{name}: frame statistics printed", bool(frames), frames[1] + " frames" if frames else "none")
    if not frames:
        return
    peak = float(frames[13])
    if not memory_only:
        fps = 1000.0 / float(frames[2])
        least = 40 if levels == "15" else 30
        table.goal(f"{name}: frames a second at the median frame", fps, least, at_most=False)
        cpu = float(frames[10])
        table.goal(f"{name}: the main thread's CPU a frame", cpu, 2, at_most=True, unit="ms")
    table.goal(f"{name}: peak memory", peak, 150, at_most=True, unit="MB")


def shots(table, args, levels):
    folder = tempfile.mkdtemp(prefix="sdbench-shots-")
    try:
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        cmd = [args.program, "--headless", "--autoplay", "--level", levels, "--shots", folder]
        if args.assets:
            cmd += ["--assets", args.assets]
        out, err, code = run(cmd, dict(os.environ), timeout=1800)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
        written = len([f for f in os.listdir(folder) if f.endswith(".png")])
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    finished = FINISHED.search(out)
    table.check("shots: every level finished", code == 0 and bool(finished) and finished[1] == finished[2],
                f"{finished[1]} of {finished[2]}" if finished else f"exit {code}: {err.strip()[-200:]}")
    told = SHOTS.search(out)
    table.check("shots: every picture written", bool(told) and int(told[1]) == written,
                f"{written} of {told[1] if told else '?'}")
    if peak > before / 1024.0:
        table.goal("shots: peak memory", peak, 100, at_most=True, unit="MB")
    if told:
        table.goal("shots: the game's thread a picture", float(told[2]), 30, at_most=True, unit="ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets")
    parser.add_argument("--cases", default="level,shots", help="level, shots, every (comma separated)")
    parser.add_argument("--level", default="15")
    args = parser.parse_args()
    smoke = os.environ.get("SD_BENCH_SMOKE", "0") not in ("", "0")
    table = Table(smoke)
    cases = args.cases.split(",")
    # The pictures first: the peak of the children so far is then theirs.
    if "shots" in cases:
        shots(table, args, "1" if smoke else "all")
    if "level" in cases:
        windowed(table, args, "1" if smoke else args.level, f"level {'1' if smoke else args.level} in a window")
    if "every" in cases:
        windowed(table, args, "1" if smoke else "all", "every level in a window", memory_only=True)
    passed = table.finish()
    # 77: ctest's skip, when a window could not be had and nothing else failed.
    return 1 if not passed else 77 if table.skipped else 0


if __name__ == "__main__":
    sys.exit(main())
