#!/usr/bin/env python3
"""Power losses while the game saves: the program runs with the power-loss library preloaded
(tests/powerloss/PowerLoss.cpp), which at a random call of the data folder's saves rebuilds the folder from
only what the syncs made durable and ends the process there. The next start must find every file whole
and the progress never behind what it was before the run that lost power.

Three ways to keep the game saving, the losses shared out among them:

  saves     the e2e build with DiskChurn (tests/e2e/disk): the progress and the partner state rewritten
            every frame; the progress counter never goes back, the partner keeps its first id
  purchase  the garage buys the next locked vehicle: the cash and the unlocked vehicles are either both
            as before or both as after
  payment   a level's complete screen pays its reward: the cash and the open levels either both as before
            or both as after

Three losses in four land in the save of the purchase or the payment (the calls after the ones a run
without it makes), the rest anywhere in the run. Prints its figures and exits 1 when a file was damaged,
progress went back, a start could not read a file, or too few losses kept the new state or the old one.

    tests/powerloss/power_loss.py --library build/ci/tests/powerloss/libsd_powerloss.so \\
        --program build/ci/app/stuntdrive --churn-program build/ci/tests/e2e/stuntdrive_disk --losses 1000
"""
import argparse
import collections
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import kill_test  # noqa: E402  the checks of a data folder's files are the kill test's

LOST = 99  # the library's exit code at a loss


class Figures(kill_test.Tally):
    def __init__(self, name):
        super().__init__()
        self.name = name
        self.losses = 0  # runs that lost power
        self.ended = 0  # runs that were through before the chosen call came
        self.in_save = 0  # losses inside the save of the purchase or the payment
        self.calls = collections.Counter()  # the call each loss hit
        self.old = 0
        self.new = 0
        self.damaged = 0
        self.went_back = 0

    def failed(self):
        return bool(self.damaged or self.went_back or super().failed())


class Run:
    """One scenario: how to start a run, what the folder must hold, and how the state moves on."""

    def __init__(self, args, figures, data, work):
        self.args, self.figures, self.data, self.work = args, figures, data, work

    def start(self, cmd, loss_at=0):
        report = self.work / "report.txt"
        report.unlink(missing_ok=True)
        env = dict(os.environ, LD_PRELOAD=str(self.args.library), SD_POWERLOSS_DIR=str(self.data),
                   SD_POWERLOSS_AT=str(loss_at), SD_POWERLOSS_REPORT=str(report), ALSOFT_DRIVERS="null",
                   DISPLAY="", WAYLAND_DISPLAY="", SDL_VIDEODRIVER="")
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env,
                              timeout=120)
        text = report.read_text() if report.exists() else ""
        calls = next((int(line.split()[1]) for line in text.splitlines() if line.startswith("calls ")), None)
        lost = next((line for line in text.splitlines() if line.startswith("lost at")), None)
        return done, calls, lost

    def check_start(self, stderr, run):
        kill_test.check_start(stderr, self.figures, run)
        for entry in self.data.rglob("*"):
            if ".unreadable-" in entry.name or ".foreign-" in entry.name:
                self.figures.set_aside += 1
                self.figures.problem(f"{self.figures.name} run {run}: {entry.name} was set aside")
                entry.unlink()


def measure(run, cmd_full, cmd_before):
    """Calls of a run without a loss, and of one that stops short of the purchase or payment."""
    done, full, _ = run.start(cmd_full)
    if done.returncode != 0 or full is None:
        raise SystemExit(f"{run.figures.name}: a run without a loss exited with {done.returncode}:\n"
                         f"{done.stderr[-2000:]}")
    before = None
    if cmd_before:
        done, before, _ = run.start(cmd_before)
        if done.returncode != 0 or before is None:
            raise SystemExit(f"{run.figures.name}: the run before the save exited with {done.returncode}")
    return full, before


def pick(rng, full, before):
    """The call to lose power at: mostly one of the saves that `before` stops short of."""
    if before is not None and full > before and rng.random() < 0.75:
        return rng.randint(before + 1, full)
    return rng.randint(1, full)


def lose(run, rng, cmd, full, before, index):
    at = pick(rng, full, before)
    done, _, lost = run.start(cmd, at)
    f = run.figures
    if done.returncode == LOST and lost:
        f.losses += 1
        f.kills += 1
        f.calls[lost.split(": ", 1)[1].split()[0]] += 1
        if before is not None and at > before:
            f.in_save += 1
    elif done.returncode == 0:
        f.ended += 1
    else:
        f.problem(f"{f.name} run {index}: exited with {done.returncode}: {done.stderr[-300:]}")
    f.runs += 1
    run.check_start(done.stderr, index)
    return done.returncode == LOST


# ---- saves: the churn ---------------------------------------------------------------------------------

def churn(args, rng, losses, work):
    f = Figures("saves")
    data = work / "saves"
    data.mkdir(mode=0o700)
    run = Run(args, f, data, work)

    def cmd(seed, frames=120):
        return [str(args.churn_program), "--headless", "--assets", str(ROOT / "tests" / "e2e" / "disk"),
                "--data-dir", str(data), "--scene", "Churn", "--seed", str(seed), "--frames", str(frames)]

    full, _ = measure(run, cmd(1), None)
    state = {}

    def check(i):
        """The folder after run i, as the kill test looks at it; what it finds counts in f."""
        found = kill_test.Figures()
        kill_test.check_prefs(data, found, state, i)
        before_id = state.get("id")
        kill_test.check_partner(data, found, state, i)
        kill_test.check_records(data, found, i, final=False)
        f.damaged += sum(sum(d.values()) for d in found.damaged.values()) + found.broken_lines
        f.went_back += found.lost_progress
        if before_id and state.get("id") != before_id:
            f.damaged += 1
            f.problem(f"saves run {i}: the partner id changed from {before_id} to {state.get('id')}")
        for p in found.problems:
            f.problem(f"saves: {p}")

    check(0)
    for i in range(1, losses + 1):
        before = state.get("n")
        lost = lose(run, rng, cmd(i + 1), full, None, i)
        check(i)
        if lost:
            f.old += state.get("n") == before
            f.new += state.get("n") != before
    done, _, _ = run.start(cmd(losses + 2, frames=5))
    run.check_start(done.stderr, losses + 1)
    return f


# ---- purchase and payment: the real game --------------------------------------------------------------

def read_progress(data, f, run_index):
    """(cash, levels unlocked) as the kill test reads them; a damaged prefs.json counts in f."""
    found = kill_test.RewardFigures()
    p = kill_test.read_progress(data, found, run_index)
    f.damaged += sum(found.damaged.values())
    for problem in found.problems:
        f.problem(f"{f.name}: {problem}")
    return p


def progress(data, f, run_index):
    p = read_progress(data, f, run_index)
    if p is None:
        return None
    doc = json.loads((data / "prefs.json").read_bytes())
    return p[0], p[1], doc["strings"].get("Vehiclesunlocked", "")


def purchase(args, rng, losses, work):
    f = Figures("purchase")
    data = work / "purchase"
    data.mkdir(mode=0o700)
    run = Run(args, f, data, work)
    prices = [v["price"] for v in json.loads((args.assets / "data" / "vehicles.json").read_text())["vehicles"]]

    def cmd(steps, seed, name="purchase"):
        script = work / f"{name}.json"
        script.write_text(json.dumps({"steps": steps}))
        return [str(args.program), "--headless", "--assets", str(args.assets), "--data-dir", str(data),
                "--scene", "Menu", "--seed", str(seed), "--script", str(script)]

    def fresh():
        """A store with cash for every vehicle and only the first one owned, written by a run without loss."""
        done, _, _ = run.start(cmd([{"setpref": {"Totalcash": 10 ** 8, "Vehiclesunlocked": "1" + "0" * 34}},
                                    {"frames": 3}], 1, "purchase-store"))
        if done.returncode != 0:
            raise SystemExit(f"purchase: the store could not be set up: {done.stderr[-1000:]}")

    def buy(ks):
        """Two purchases in a run: a loss in the second may keep the first."""
        steps = [{"frames": 3}]
        for k in ks:
            steps += [{"set": "Upgradepage", "field": "currentvehicle", "value": k},
                      {"call": "Upgradepage", "method": "Purchasebuttonclicked"},
                      {"call": "Upgradepage", "method": "ConfirmPurchase"}, {"frames": 3}]
        return steps

    def bought(state, k):
        return state[0] - prices[k], state[1], state[2][:k] + "1" + state[2][k + 1:]

    fresh()
    full, before = measure(run, cmd(buy([1, 2]), 1), cmd(buy([]), 1, "purchase-before"))
    fresh()
    now = progress(data, f, 0)
    for i in range(1, losses + 1):
        if now[2].count("0") < 2:
            fresh()
            now = progress(data, f, i)
        first = now[2].index("0")
        second = now[2].index("0", first + 1)
        lost = lose(run, rng, cmd(buy([first, second]), i + 1), full, before, i)
        after = progress(data, f, i)
        if after is None:
            continue
        one = bought(now, first)
        both = bought(one, second)
        if lost and after == now:
            f.old += 1
        elif lost and after == one or after == both:
            f.new += lost
        else:
            f.went_back += 1
            f.problem(f"purchase run {i}: the store holds {after[:2]}, neither {now[:2]} nor a purchase after it")
        now = after
    return f


def payment(args, rng, losses, work):
    f = Figures("payment")
    data = work / "payment"
    data.mkdir(mode=0o700)
    run = Run(args, f, data, work)
    kill_test.reward_script(work / "reward.json")
    # The kill test's payment (the help seen set once, here by the first run), and then a save of a mark
    # of the run: a loss there must keep the payment. Every run makes the same calls.
    steps = json.loads((work / "reward.json").read_text())["steps"]

    def script(run_index, upto_payment=False):
        path = work / ("payment-before.json" if upto_payment else "payment.json")
        these = steps + [{"setpref": {"powerloss_run": run_index}}, {"frames": 2}]
        if upto_payment:
            these = these[:next(i for i, s in enumerate(these) if "call" in s)]
        path.write_text(json.dumps({"steps": these}))
        return path

    def cmd(path, seed):
        return [str(args.program), "--headless", "--assets", str(args.assets), "--data-dir", str(data),
                "--scene", "FinalScene", "--seed", str(seed), "--script", str(path)]

    done, _, _ = run.start([str(args.program), "--headless", "--assets", str(args.assets), "--data-dir",
                            str(data), "--scene", "Menu", "--frames", "5"])
    measure(run, cmd(script(-1), 1), None)  # the first payment also writes the help seen
    full, _ = measure(run, cmd(script(-2), 1), None)
    _, before = measure(run, cmd(script(-3), 1), cmd(script(-3, upto_payment=True), 1))
    now = read_progress(data, f, 0)
    for i in range(1, losses + 1):
        lost = lose(run, rng, cmd(script(i), i + 1), full, before, i)
        after = read_progress(data, f, i)
        if after is None:
            continue
        if lost and after == now:
            f.old += 1
        elif after == kill_test.paid(now):
            f.new += lost
        else:
            f.went_back += 1
            f.problem(f"payment run {i}: prefs.json holds {after}, neither {now} nor {kill_test.paid(now)}")
        now = after
    return f


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--library", type=Path, required=True, help="libsd_powerloss.so")
    parser.add_argument("--program", type=Path, required=True, help="stuntdrive")
    parser.add_argument("--churn-program", type=Path, required=True, help="stuntdrive_disk (tests/e2e/disk)")
    parser.add_argument("--assets", type=Path, default=ROOT / "build" / "ci" / "assets",
                        help="the assets folder the build put together (default: the ci build's)")
    parser.add_argument("--losses", type=int, default=1000, help="in all, shared out among the three")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", type=Path, help="a folder for the runs (emptied first); default: a new one")
    args = parser.parse_args()
    args.library, args.program = args.library.resolve(), args.program.resolve()
    args.churn_program, args.assets = args.churn_program.resolve(), args.assets.resolve()
    if args.work:
        shutil.rmtree(args.work, ignore_errors=True)
        args.work.mkdir(parents=True)
        work = args.work
    else:
        work = Path(tempfile.mkdtemp(prefix="sd-powerloss-"))
    rng = random.Random(args.seed)
    share = [args.losses // 3 + (1 if i < args.losses % 3 else 0) for i in range(3)]
    results = [churn(args, rng, share[0], work), purchase(args, rng, share[1], work),
               payment(args, rng, share[2], work)]

    failed = False
    for f in results:
        print(f"{f.name}: {f.losses} power losses in {f.runs} runs ({f.ended} runs were through first); "
              f"{f.in_save} at the calls of the {f.name}'s save or later" if f.name != "saves" else
              f"{f.name}: {f.losses} power losses in {f.runs} runs ({f.ended} runs were through first)")
        print(f"  calls hit: " + ", ".join(f"{k} {v}" for k, v in sorted(f.calls.items())))
        print(f"  after a loss: the state before the run {f.old} times, a newer one {f.new} times")
        print(f"  damaged files: {f.damaged}; progress went back: {f.went_back}; starts that could not read "
              f"a file: {f.unread_starts}; files set aside: {f.set_aside}")
        for p in f.problems:
            print("  problem: " + p)
        # A loss that never keeps the new state means nothing reaches the disk; one that never keeps the
        # old means the losses miss the saves.
        # The churn saves every frame, so a loss that keeps the old state is rare there.
        too_few = f.losses > 0 and (f.new == 0 or (f.old == 0 and f.name != "saves"))
        if too_few:
            print("  too few losses kept the old state or the new one")
        failed = failed or f.failed() or too_few or f.losses < share[results.index(f)] // 2
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    print("FAILED" if failed else "every start found whole files and progress that never went back")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
