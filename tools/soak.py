#!/usr/bin/env python3
"""Soak: the autopilot plays every level in turn, lap after lap, for a given time, under the sanitizers.

Meant for the dev build (AddressSanitizer, LeakSanitizer at exit, UndefinedBehaviorSanitizer). Each
vehicle gets its own process and an equal share of the time; inside it `--autoplay --repeat-for` plays
the levels over and over. The resident memory is sampled every second and at the end of each lap.

    nice tools/soak.py --program build/dev/app/stuntdrive --seconds 3600            # the full hour
    tools/soak.py --program build/ci/app/stuntdrive --level 1 --seconds 5          # a quick look

Prints one line per lap and a summary per vehicle: laps, levels played and finished, sanitizer reports,
the resident memory of the baseline lap and of the last one (growth in per cent) and its peak. Exits 1
on any sanitizer report, a program that died or gave up, or growth above --max-growth.

The resident size is sampled four times a second. A lap's figure is its floor, the least resident size
seen in it: a single sample swings by several per cent with the load or the moment in a level it falls
on, while memory that is kept lifts the floor of every later lap. The mean is printed beside it. The
growth is judged between the mean floor of the first laps and that of the last ones (a third of the laps
each, one to five), so that one noisy lap cannot pass or fail it; the first lap warms the caches and
fills the allocator's quarantine and is left out when there are three or more. With fewer than two laps
the growth is not judged. Each process plays in a data folder of its own that the program makes (the
autopilot opens every level only there).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: \w+Sanitizer")
LEVEL_LINE = re.compile(r'^level (\d+) "[^"]*" \S+: (finished|failed)')
LAP_LINE = re.compile(r"^autoplay: lap (\d+) done")


def rss_kib(pid, field="VmRSS"):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Run:
    """One process of the soak and what it showed."""

    def __init__(self, vehicle):
        self.vehicle = vehicle
        self.laps = []  # (lap, seconds, least rss kiB of the lap, mean rss kiB) at each lap's end
        self.samples = []  # rss kiB of the lap under way
        self.levels = 0
        self.finished = 0
        self.failed_lines = []
        self.reports = []
        self.peak_kib = 0
        self.code = None
        self.stderr_tail = []
        self.gave_up = []  # the runner's own complaints: it could not go on

    def judged(self):
        """The first laps and the last ones that the growth is judged between."""
        laps = self.laps[1:] if len(self.laps) >= 3 else self.laps
        n = max(1, min(5, len(laps) // 3))
        return laps[:n], laps[-n:]

    @staticmethod
    def mean(laps, index):
        return sum(lap[index] for lap in laps) / len(laps)

    def growth(self, index=2):
        """Per cent from the first laps to the last ones, of their floors (index 2) or means (3)."""
        if len(self.laps) < 2:
            return None
        first, last = self.judged()
        base = self.mean(first, index)
        return (self.mean(last, index) / base - 1.0) * 100.0 if base else None


def soak_one(args, vehicle, seconds, log_dir):
    run = Run(vehicle)
    assets = ["--assets", str(args.assets)] if args.assets else []
    cmd = [args.program, "--headless", *assets, "--seed", "1", "--autoplay", "--level", args.level,
           "--vehicle", vehicle, "--repeat-for", str(seconds)]
    env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="", SDL_VIDEODRIVER="", ALSOFT_DRIVERS="null")
    # A small quarantine fills within the first lap, so what grows after it is the program's own memory.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "detect_leaks=1:quarantine_size_mb=16:exitcode=23")
    env["UBSAN_OPTIONS"] = env.get("UBSAN_OPTIONS", "print_stacktrace=1")
    err_path = log_dir / f"soak-{vehicle}.err"
    with open(err_path, "w") as err_file:
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=err_file, text=True, env=env)
        done = threading.Event()

        def sample():
            while not done.wait(0.25):
                run.peak_kib = max(run.peak_kib, rss_kib(proc.pid, "VmHWM"))
                if kib := rss_kib(proc.pid):
                    run.samples.append(kib)

        sampler = threading.Thread(target=sample, daemon=True)
        sampler.start()
        start = time.monotonic()
        for line in proc.stdout:
            line = line.rstrip("\n")
            if m := LEVEL_LINE.match(line):
                run.levels += 1
                if m.group(2) == "finished":
                    run.finished += 1
                else:
                    run.failed_lines.append(line)
            elif m := LAP_LINE.match(line):
                samples, run.samples = [k for k in run.samples + [rss_kib(proc.pid)] if k], []
                floor, mean = min(samples), sum(samples) / len(samples)
                run.peak_kib = max(run.peak_kib, rss_kib(proc.pid, "VmHWM"))
                run.laps.append((int(m.group(1)), time.monotonic() - start, floor, mean))
                print(f"soak {vehicle}: lap {m.group(1)} after {time.monotonic() - start:.0f} s, "
                      f"{run.levels} level(s), RSS floor {floor / 1024:.1f} MB, mean {mean / 1024:.1f} MB",
                      flush=True)
        run.code = proc.wait()
        done.set()
    text = err_path.read_text(errors="replace").splitlines()
    run.reports = [line for line in text if REPORT.search(line)]
    run.stderr_tail = text[-15:]
    run.gave_up = [line for line in text if line.startswith("autoplay: ")]
    return run


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True, help="the stuntdrive binary (the dev build for sanitizers)")
    ap.add_argument("--assets", help="the assets folder (default: the one the program's build put together)")
    ap.add_argument("--seconds", type=float, default=3600, help="real time for the whole soak")
    ap.add_argument("--vehicles", default="Car1,Bike1", help="comma-separated; the time is shared out")
    ap.add_argument("--level", default="all", help='a level number or "all" (default)')
    ap.add_argument("--max-growth", type=float, default=1.0,
                    help="per cent of RSS, baseline lap to the last; negative: reported, not judged")
    ap.add_argument("--logs", help="folder for the programs' error output (default: a new temporary one)")
    args = ap.parse_args()
    vehicles = [v for v in args.vehicles.split(",") if v]
    if not vehicles or args.seconds <= 0:
        ap.error("needs at least one vehicle and a positive time")
    log_dir = Path(args.logs) if args.logs else Path(tempfile.mkdtemp(prefix="soak-"))
    log_dir.mkdir(parents=True, exist_ok=True)

    ok = True
    for vehicle in vehicles:
        run = soak_one(args, vehicle, args.seconds / len(vehicles), log_dir)
        growth = run.growth()
        if growth is None:
            floors = "RSS floor not judged (under two laps)"
        else:
            first, last = run.judged()
            laps = lambda group: f"lap {group[0][0]}" + (f"-{group[-1][0]}" if len(group) > 1 else "")
            mean_growth = run.growth(3)
            floors = (f"RSS floor {laps(first)} {run.mean(first, 2) / 1024:.1f} MB, {laps(last)} "
                      f"{run.mean(last, 2) / 1024:.1f} MB, growth {growth:+.2f} %" +
                      (f" (of the means {mean_growth:+.2f} %)" if mean_growth is not None else ""))
        print(f"soak {vehicle}: {len(run.laps)} lap(s), {run.levels} level(s) played, {run.finished} finished; "
              f"sanitizer reports {len(run.reports)}; {floors}; peak {run.peak_kib / 1024:.1f} MB; "
              f"exit {run.code}")
        for line in run.failed_lines[:5]:
            print(f"  {line}")
        for line in run.reports[:10]:
            print(f"  report: {line}")
        # Exit 1 alone is a level the autopilot did not finish; anything else is the program's failure.
        died = run.code not in (0, 1) or bool(run.gave_up)
        if died:
            print(f"soak {vehicle}: the program ended with {run.code}; its last error lines:")
            for line in run.stderr_tail:
                print(f"  {line}")
        if run.reports or died or (growth is not None and 0 <= args.max_growth < growth):
            ok = False
    print(f"soak: {'passed' if ok else 'FAILED'} (error output in {log_dir})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
