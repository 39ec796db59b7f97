#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it saves, and checks what it leaves on disk.

Two ways to keep the game saving:

--mode churn (the default): the e2e build with the DiskChurn component (tests/e2e/disk), which rewrites
the progress and the partner state and appends to every record file each frame. After every kill the
files must be whole: prefs.json and partnersdk/state.json complete and consistent, the partner id the one
the device got first, every record line whole JSON (a torn last line is allowed, and the next start must
cut it).

    tools/kill_test.py --program build/ci/tests/e2e/stuntdrive_disk --assets tests/e2e/disk --kills 1000

--mode reward: the real program and its assets. Each run starts a level of FinalScene, lets its complete
screen pay the level's reward into the stored cash, and is killed at a random moment around that payment.
After every kill prefs.json must be whole and hold either the cash before the payment with the levels
unlocked before it, or the cash after it with the levels unlocked after it.

    tools/kill_test.py --mode reward --program build/ci/app/stuntdrive --assets build/ci/assets --kills 1000

Every kill is followed by a start (the next run) that must read all of it without setting anything aside.
Only kills of a program that was still running count (one that had ended is not a kill), and so that the
kills test the saves, at least --min-inside of them must land inside a save (a temporary file left
behind; in reward mode, where a save lasts a few milliseconds and a loaded machine shifts it, more kills
are made, up to four times as many, until that many did). The data folder is on a real disk: on a memory disk a save takes no time and almost no kill
lands in one. Prints its figures and exits 1 when any file was found damaged or too few kills landed
inside a save.
"""
import argparse
import json
import math
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PADDING = "x" * 1500  # as DiskChurn writes it
RECORD_FILES = ["analytics/events.jsonl", "partnersdk/calls.jsonl"]
ATOMIC_FILES = {"prefs": "prefs.json", "partner state": "partnersdk/state.json"}


class Tally:
    """What every kill test counts: runs, kills, starts that could not read a file, files set aside and
    the first problems, each said once."""

    def __init__(self):
        self.runs = 0
        self.kills = 0  # real kills: the program was still running when the signal came
        self.ended = 0  # runs that were through before their kill came: no kill
        self.set_aside = 0
        self.unread_starts = 0
        self.problems = []

    def problem(self, text):
        if len(self.problems) < 20:
            self.problems.append(text)

    def failed(self):
        return bool(self.set_aside or self.unread_starts or self.problems)


class Figures(Tally):
    def __init__(self):
        super().__init__()
        self.inside_save = {name: 0 for name in ATOMIC_FILES}
        self.damaged = {name: {"torn": 0, "empty": 0, "mixed": 0, "missing": 0} for name in ATOMIC_FILES}
        self.torn_tails = {name: 0 for name in RECORD_FILES}
        self.broken_lines = 0
        self.lost_progress = 0
        self.ids = set()

    def failed(self):
        damaged = sum(sum(d.values()) for d in self.damaged.values())
        return bool(damaged or self.broken_lines or self.lost_progress or len(self.ids) > 1 or super().failed())


def command(args, data, seed, frames=None):
    cmd = [args.program, "--headless", "--assets", str(args.assets), "--data-dir", str(data), "--scene",
           "Churn", "--seed", str(seed)]
    if frames:
        cmd += ["--frames", str(frames)]
    return cmd


def check_prefs(data, figures, state, run):
    path = data / "prefs.json"
    if not path.exists():
        if state.get("n") is not None:
            figures.damaged["prefs"]["missing"] += 1
            figures.problem(f"run {run}: prefs.json vanished")
        return
    text = path.read_bytes()
    if not text:
        figures.damaged["prefs"]["empty"] += 1
        figures.problem(f"run {run}: prefs.json is empty")
        return
    try:
        doc = json.loads(text)
        n = doc["ints"]["n"]
    except (ValueError, KeyError, TypeError) as e:
        figures.damaged["prefs"]["torn"] += 1
        figures.problem(f"run {run}: prefs.json does not parse: {e}")
        return
    if doc["floats"].get("half") != n * 0.5 or doc["strings"].get("check") != f"v{n}{PADDING}":
        figures.damaged["prefs"]["mixed"] += 1
        figures.problem(f"run {run}: prefs.json mixes two writes (n {n})")
    if state.get("n") is not None and n < state["n"]:
        figures.lost_progress += 1
        figures.problem(f"run {run}: progress went back from {state['n']} to {n}")
    state["n"] = n


def check_partner(data, figures, state, run):
    path = data / "partnersdk" / "state.json"
    if not path.exists():
        if state.get("id"):
            figures.damaged["partner state"]["missing"] += 1
            figures.problem(f"run {run}: state.json vanished")
        return
    text = path.read_bytes()
    if not text:
        figures.damaged["partner state"]["empty"] += 1
        figures.problem(f"run {run}: state.json is empty")
        return
    try:
        doc = json.loads(text)
        ok = doc["format"] == 1 and isinstance(doc["optedIn"], bool) and isinstance(doc["running"], bool)
        partner_id = doc["id"]
    except (ValueError, KeyError, TypeError) as e:
        figures.damaged["partner state"]["torn"] += 1
        figures.problem(f"run {run}: state.json does not parse: {e}")
        return
    if not ok or not isinstance(partner_id, str) or len(partner_id) != 36:
        figures.damaged["partner state"]["mixed"] += 1
        figures.problem(f"run {run}: state.json holds an odd state: {doc}")
        return
    figures.ids.add(partner_id)
    state["id"] = partner_id


def check_records(data, figures, run, final):
    for name in RECORD_FILES:
        for path in [data / (name + ".1"), data / name]:
            if not path.exists():
                continue
            text = path.read_bytes()
            lines = text.split(b"\n")
            tail = lines.pop()  # after the last line feed: empty, or a line that was never finished
            if tail:
                if final or path.name.endswith(".1"):
                    figures.broken_lines += 1
                    figures.problem(f"run {run}: {path.name} ends in a torn line after a clean run")
                elif path.name == Path(name).name:
                    figures.torn_tails[name] += 1
            for i, line in enumerate(lines):
                try:
                    json.loads(line)
                except ValueError:
                    figures.broken_lines += 1
                    figures.problem(f"run {run}: {path.name} line {i + 1} is not whole JSON: {line[:80]!r}")


def check_folder(data, figures, run, final):
    for folder in [data, data / "partnersdk"]:
        if not folder.exists():
            continue
        for entry in folder.iterdir():
            if ".unreadable-" in entry.name:
                figures.set_aside += 1
                figures.problem(f"run {run}: {entry.name} was set aside")
                entry.unlink()
            elif ".tmp" in entry.name:
                if final:
                    figures.problem(f"run {run}: {entry.name} was left after a clean run")
                elif entry.name.startswith("prefs.json"):
                    figures.inside_save["prefs"] += 1
                else:
                    figures.inside_save["partner state"] += 1


def check_start(stderr, figures, run):
    """The start of a run read the folder as the previous one left it."""
    for line in stderr.splitlines():
        if "could not be read" in line or "cannot be used" in line:
            figures.unread_starts += 1
            figures.problem(f"run {run}: {line[:200]}")


MEMORY_DISKS = {"tmpfs", "ramfs"}


def file_system(path):
    """The type of the file system that holds path ("ext4", "tmpfs", …), from the mount table."""
    best, kind = "", "unknown"
    try:
        with open("/proc/self/mounts") as mounts:
            for line in mounts:
                parts = line.split()
                point = parts[1].replace("\\040", " ")
                if str(path).startswith(point.rstrip("/") + "/") or str(path) == point:
                    if len(point) >= len(best):
                        best, kind = point, parts[2]
    except OSError:
        pass
    return kind


def data_folder(args):
    """The folder the runs share, emptied, and a folder beside it for each run's standard error. By default
    beside the program: a real disk, where a save takes the time its syncs take."""
    if args.data:
        data = Path(args.data).resolve()
        shutil.rmtree(data, ignore_errors=True)
        data.mkdir(parents=True)
    else:
        data = Path(tempfile.mkdtemp(prefix="sd-kill-", dir=Path(args.program).resolve().parent))
    logs = data.parent / (data.name + "-stderr")
    logs.mkdir(exist_ok=True)
    kind = file_system(data)
    print(f"data folder {data} on {kind}" +
          (" (a memory disk: saves take no time, so few kills land inside one)" if kind in MEMORY_DISKS else ""))
    return data, logs


def churn_main(args):
    data, logs = data_folder(args)
    rng = random.Random(args.seed)
    figures = Figures()
    state = {}

    # A run let finish shows how long start-up and a stretch of saving take; kills land anywhere in it.
    began = time.monotonic()
    done = subprocess.run(command(args, data, 1, frames=600), stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=120)
    span = time.monotonic() - began
    figures.runs += 1
    if done.returncode != 0:
        print(f"the measuring run exited with {done.returncode}:\n{done.stderr[-2000:]}")
        return 1
    check_start(done.stderr, figures, 0)
    check_prefs(data, figures, state, 0)
    check_partner(data, figures, state, 0)
    check_records(data, figures, 0, final=True)
    check_folder(data, figures, 0, final=True)

    for run in range(1, args.kills + 1):
        err_path = logs / "stderr.txt"
        with open(err_path, "w") as err:
            # Each run its own seed: a partner state made anew would get another id.
            child = subprocess.Popen(command(args, data, run + 1), stdout=subprocess.DEVNULL, stderr=err)
            time.sleep(rng.uniform(0, span))
            child.send_signal(signal.SIGKILL)
            killed = child.wait() == -signal.SIGKILL
        figures.runs += 1
        figures.kills += killed
        figures.ended += not killed
        check_start(err_path.read_text(errors="replace"), figures, run)
        check_folder(data, figures, run, final=False)
        check_prefs(data, figures, state, run)
        check_partner(data, figures, state, run)
        check_records(data, figures, run, final=False)

    # A last start that runs to its end must find and leave everything whole.
    done = subprocess.run(command(args, data, args.kills + 2, frames=5), stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=120)
    figures.runs += 1
    if done.returncode != 0:
        figures.problem(f"the last run exited with {done.returncode}: {done.stderr[-500:]}")
    check_start(done.stderr, figures, args.kills + 1)
    check_folder(data, figures, args.kills + 1, final=True)
    check_prefs(data, figures, state, args.kills + 1)
    check_partner(data, figures, state, args.kills + 1)
    check_records(data, figures, args.kills + 1, final=True)

    print(f"runs: {figures.runs} ({figures.kills} killed at random within {span:.2f} s, {figures.ended} through "
          f"before their kill, the first and the last let finish)")
    inside = sum(figures.inside_save.values())
    print(f"kills inside a save (a temporary file left): {inside} of {figures.kills} (" +
          ", ".join(f"{name} {count}" for name, count in figures.inside_save.items()) + ")")
    too_few(figures, inside, args.min_inside)
    for name, counts in figures.damaged.items():
        print(f"{ATOMIC_FILES[name]}: " + ", ".join(f"{kind} {count}" for kind, count in counts.items()))
    print("torn last lines left by a kill, cut by the next start: " +
          ", ".join(f"{name} {count}" for name, count in figures.torn_tails.items()))
    print(f"record lines that are not whole JSON: {figures.broken_lines}")
    print(f"progress lost: {figures.lost_progress} times; last value {state.get('n')}")
    print(f"partner ids seen: {len(figures.ids)}")
    print(f"starts that could not read a file: {figures.unread_starts}; files set aside: {figures.set_aside}")
    return verdict(figures, data if not args.data else None, logs)


def too_few(figures, inside, least):
    """Fewer kills inside a save than `least` (a fraction of the kills) tests the saves too little."""
    if figures.kills and inside < least * figures.kills:
        figures.problem(f"only {inside} of {figures.kills} kills landed inside a save (at least "
                        f"{least:.0%} must: a save on a memory disk takes no time)")


def verdict(figures, data, logs):
    """Prints the problems found, removes the run's folders (the data folder unless the caller named it)
    and says whether every file came through whole: the exit code."""
    for p in figures.problems:
        print("problem: " + p)
    if data:
        shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(logs, ignore_errors=True)
    failed = figures.failed()
    print("FAILED" if failed else "all files whole")
    return 1 if failed else 0


# ---- the level's reward ------------------------------------------------------------------------------

LEVEL = 3
REWARD = 750
MARK = '"FinalScene"'  # what the script prints just before the complete screen pays


def reward_script(path, linger_seconds=0):
    """Starts LEVEL in FinalScene with a known reward, prints the mark, opens the complete screen (which
    pays the reward and the star bonus; no star is collected) and lets the game run on for a moment, or
    for linger_seconds of the simulated clock (so that a kill after the payment still finds it running)."""
    steps = [
        {"setpref": {"Help": 1}},
        {"set": "Levelselection", "field": "Currentlevel", "value": LEVEL},
        {"set": "Levelselection", "field": "Levelreward", "value": REWARD},
        {"set": "Instantiateplayervehilce", "field": "Selectedvehiclename", "value": "Car1"},
        {"waitUntil": {"field": "PlayercontrolUI", "name": "_CheckVehilceref", "equals": "Car1"}, "timeout": 5},
        {"print": "scene"},
        {"call": "UIcontrols", "method": "Showlevelcomplte"},
        {"wait": 0.5},
        {"expect": {"active": {"field": "UIcontrols", "name": "Levelcompleteobj"}, "equals": True}},
    ]
    if linger_seconds:
        steps.append({"wait": linger_seconds})
    path.write_text(json.dumps({"steps": steps}))


class RewardFigures(Tally):
    def __init__(self):
        super().__init__()
        self.old = 0  # kills that left the cash as it was
        self.new = 0  # kills after the payment reached the disk
        self.inside_save = 0
        self.damaged = {"torn": 0, "empty": 0, "mixed": 0, "missing": 0}

    def failed(self):
        return bool(sum(self.damaged.values()) or super().failed())


def read_progress(data, figures, run):
    """(cash, levels unlocked) from prefs.json, or None when it is damaged (counted)."""
    path = data / "prefs.json"
    if not path.exists():
        figures.damaged["missing"] += 1
        figures.problem(f"run {run}: prefs.json vanished")
        return None
    text = path.read_bytes()
    if not text:
        figures.damaged["empty"] += 1
        figures.problem(f"run {run}: prefs.json is empty")
        return None
    try:
        doc = json.loads(text)
        ints = doc["ints"]
        if doc["format"] != 1 or not isinstance(doc["floats"], dict) or not isinstance(doc["strings"], dict):
            raise ValueError("not a preferences file")
        return ints.get("Totalcash", 0), ints.get("Levelsunlocked", 0)
    except (ValueError, KeyError, TypeError) as e:
        figures.damaged["torn"] += 1
        figures.problem(f"run {run}: prefs.json does not parse: {e}")
        return None


def paid(progress):
    """What a payment makes of the stored progress: the reward added, and beating the newest open level
    (LEVEL or above) opens one more."""
    cash, unlocked = progress
    return cash + REWARD, unlocked + 1 if LEVEL >= unlocked else unlocked


def check_reward_folder(data, figures, run, final):
    for entry in data.iterdir():
        if ".unreadable-" in entry.name:
            figures.set_aside += 1
            figures.problem(f"run {run}: {entry.name} was set aside")
            entry.unlink()
        elif entry.name.startswith("prefs.json") and ".tmp" in entry.name:
            if final:
                figures.problem(f"run {run}: {entry.name} was left after a clean run")
            else:
                figures.inside_save += 1


def reward_command(args, data, script, seed):
    return [args.program, "--headless", "--assets", str(args.assets), "--data-dir", str(data), "--scene",
            "FinalScene", "--seed", str(seed), "--script", str(script)]


def stored_cash(data):
    try:
        return json.loads((data / "prefs.json").read_bytes())["ints"].get("Totalcash", 0)
    except (OSError, ValueError, KeyError, TypeError):
        return None


def reward_run(args, data, script, seed, err, kill_after=None, cash_before=None):
    """One run; with kill_after, killed that many seconds after its mark. Returns (exit code, None when
    killed while running; the save's timing in seconds from the mark, (temporary file first seen, the cash
    on disk changed) or None; whether the mark came). With cash_before the run is timed and killed once
    the payment is on the disk; with neither, it is let finish."""
    child = subprocess.Popen(reward_command(args, data, script, seed), stdout=subprocess.PIPE, stderr=err,
                             text=True)
    marked = False
    for line in child.stdout:
        if line.strip() == MARK:
            marked = True
            break
    if not marked:
        return child.wait(), None, False
    if kill_after is not None:
        deadline = time.monotonic() + kill_after
        while time.monotonic() < deadline:  # a sleep would overshoot a fraction of a millisecond
            pass
        child.send_signal(signal.SIGKILL)
        code = child.wait()
        child.stdout.close()
        return (None if code == -signal.SIGKILL else code), None, True
    if cash_before is None:
        child.stdout.read()
        child.stdout.close()
        return child.wait(), None, True
    # Timed: when does the payment's save begin (its temporary file appears) and end (the new cash)?
    began = time.monotonic()
    seen = reached = None
    while reached is None:
        running = child.poll() is None
        if seen is None and any(n.startswith("prefs.json.tmp") for n in os.listdir(data)):
            seen = time.monotonic() - began
        cash = stored_cash(data)
        if cash is not None and cash != cash_before:
            reached = time.monotonic() - began
        elif not running:
            break
    if child.poll() is None:
        child.send_signal(signal.SIGKILL)
    child.stdout.read()
    child.stdout.close()
    code = child.wait()
    return (0 if code == -signal.SIGKILL else code), (seen, reached) if reached is not None else None, True


def reward_main(args):
    data, logs = data_folder(args)
    script, last_script = logs / "reward.json", logs / "reward-last.json"
    # The kill runs go on long after the payment, so that every kill finds the program running.
    reward_script(script, linger_seconds=3600)
    reward_script(last_script)
    rng = random.Random(args.seed)
    figures = RewardFigures()
    err_path = logs / "stderr.txt"

    # A first start writes the preferences; runs that are not killed show when the payment's save runs.
    subprocess.run([args.program, "--headless", "--assets", str(args.assets), "--data-dir", str(data),
                    "--scene", "Menu", "--frames", "5"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)
    progress = read_progress(data, figures, 0)
    if progress is None:
        print("the first start left no readable prefs.json")
        return 1
    timings = []
    for run in range(7):
        with open(err_path, "w") as err:
            code, timing, marked = reward_run(args, data, script, 1, err, cash_before=progress[0])
        figures.runs += 1
        if code != 0 or not marked or timing is None:
            print(f"a measuring run exited with {code} (paid: {timing is not None}):\n"
                  f"{err_path.read_text(errors='replace')[-2000:]}")
            return 1
        timings.append(timing)
        progress = paid(progress)
        if read_progress(data, figures, 0) != progress:
            figures.problem(f"a measuring run left {read_progress(data, figures, 0)}, not {progress}")
    # Kills land around the save as the median run had it: from half as long before it began as it lasts
    # to half as long after it ended, so that about half land inside it (the median, since a run slowed by
    # the machine's load must not widen the window). A save too quick to be seen: from the mark to twice
    # its end.
    median = lambda values: sorted(values)[len(values) // 2]
    seen = [(start, end) for start, end in timings if start is not None]
    end = median([reached for _, reached in timings])
    if seen:
        start = median([s for s, _ in seen])
        margin = max(median([e - s for s, e in seen]), 0.0005) / 2
        window = (max(0.0, start - margin), max(end, start) + margin)
    else:
        window = (0.0, 2 * end)

    # The window follows the save: a kill that came before it moves the window later, one after it
    # earlier, so that the machine's load, which shifts the save from run to run, cannot starve it.
    centre, width = (window[0] + window[1]) / 2, window[1] - window[0]
    # A loaded machine shifts the save more than the window can follow: then more kills are made, up to
    # four times as many, until as many landed inside a save as the planned kills should have had.
    needed = math.ceil(args.min_inside * args.kills)
    run = 0
    while run < args.kills or (figures.inside_save < needed and run < 4 * args.kills):
        run += 1
        at = max(0.0, rng.uniform(centre - width / 2, centre + width / 2))
        inside_before = figures.inside_save
        with open(err_path, "w") as err:
            code, _, marked = reward_run(args, data, script, run + 1, err, kill_after=at)
        figures.runs += 1
        if not marked:
            figures.problem(f"run {run} never reached the payment (exit {code})")
        elif code is not None:
            figures.ended += 1
        else:
            figures.kills += 1
        check_start(err_path.read_text(errors="replace"), figures, run)
        check_reward_folder(data, figures, run, final=False)
        now = read_progress(data, figures, run)
        if now is None:
            continue
        if figures.inside_save == inside_before:
            centre += width / 8 if now == progress else -width / 8
        if now == progress:
            figures.old += 1
        elif now == paid(progress):
            figures.new += 1
            progress = now
        else:
            figures.damaged["mixed"] += 1
            figures.problem(f"run {run}: prefs.json holds {now}, neither {progress} nor {paid(progress)}")
            progress = now

    # A last run let finish must read the folder as the kills left it and pay once more.
    with open(err_path, "w") as err:
        code, _, marked = reward_run(args, data, last_script, run + 2, err)
    figures.runs += 1
    if code != 0 or not marked:
        figures.problem(f"the last run exited with {code}: {err_path.read_text(errors='replace')[-500:]}")
    check_start(err_path.read_text(errors="replace"), figures, run + 1)
    check_reward_folder(data, figures, run + 1, final=True)
    left = read_progress(data, figures, run + 1)
    if left != paid(progress):
        figures.problem(f"the last run left {left}, not {paid(progress)}")

    print(f"runs: {figures.runs} ({figures.kills} killed at random around the save, at first "
          f"{window[0] * 1000:.1f} to {window[1] * 1000:.1f} ms after the mark, {figures.ended} through before their kill; seven measuring "
          f"runs and the last run let finish)")
    print(f"after a kill: the old cash {figures.old} times, the new cash {figures.new} times")
    print(f"kills inside the payment's save (a temporary file left): {figures.inside_save} of {figures.kills}" +
          (f" ({figures.kills - args.kills} more kills than planned, to reach {needed})"
           if figures.kills > args.kills else ""))
    if figures.inside_save < needed:
        figures.problem(f"only {figures.inside_save} of {figures.kills} kills landed inside a save (at least "
                        f"{needed} must, {args.min_inside:.0%} of the {args.kills} planned)")
    print("prefs.json: " + ", ".join(f"{kind} {count}" for kind, count in figures.damaged.items()))
    print(f"starts that could not read a file: {figures.unread_starts}; files set aside: {figures.set_aside}")
    print(f"cash at the end: {left}")
    return verdict(figures, data if not args.data else None, logs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mode", choices=["churn", "reward"], default="churn",
                        help="what keeps the game saving (see above)")
    parser.add_argument("--program", required=True,
                        help="churn: stuntdrive_disk, the build with DiskChurn; reward: stuntdrive")
    parser.add_argument("--assets", required=True,
                        help="churn: a folder with the Churn scene (tests/e2e/disk); "
                             "reward: the build's assets (build/ci/assets)")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--data", help="the data folder to use (emptied first); default: a new one beside the "
                                       "program, on a real disk")
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill moments")
    parser.add_argument("--min-inside", type=float, default=0.1,
                        help="the least share of the kills that must land inside a save (default 0.1)")
    args = parser.parse_args()
    return reward_main(args) if args.mode == "reward" else churn_main(args)


if __name__ == "__main__":
    sys.exit(main())
