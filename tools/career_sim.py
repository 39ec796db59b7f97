#!/usr/bin/env python3
"""A player's career through the levels and the garage, simulated from the autopilot's runs (see
tools/career/economy.py for the player): the hours of play to each tenth vehicle and the last, the visits
between purchases, and the cash a minute of play beside the bonus video's.

  tools/career_sim.py                      run the autopilot (ci build) over the garage, then simulate
  tools/career_sim.py --runs FILE          from runs kept earlier
  tools/career_sim.py --every 1            every vehicle
"""
import argparse
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from career import economy, par, runs  # noqa: E402


def rewards(root):
    data = json.loads((root / "assets" / "data" / "levels.json").read_text(encoding="utf-8"))
    return {lv["number"]: lv["reward"] for lv in data["levels"]}


def keys_respawns(kept):
    """The most respawns the keys-only autopilot needed on each level, over the vehicles it drove."""
    out = {}
    for records in kept.get("keys", {}).values():
        for r in records:
            out[r["level"]] = max(out.get(r["level"], 0), r["respawns"])
    return out


def career(kept, root=runs.ROOT):
    level_times = runs.times(kept)
    courses = {n: json.loads(par.course_path(root, n).read_text(encoding="utf-8")) for n in range(1, 16)}
    missing = [n for n, c in courses.items() if "par" not in c]
    table = {n: c["par"] for n, c in courses.items()} if not missing else par.par_table(level_times)
    return economy.Career(runs.garage(root), rewards(root), level_times, table, keys_respawns(kept))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    runs.add_arguments(ap)
    ap.add_argument("--every", type=int, default=10, help="show every n-th vehicle (default: 10)")
    args = ap.parse_args(argv)
    try:
        kept = runs.obtain(args)
        c = career(kept)
        sim = c.calibrated()
    except (OSError, ValueError) as e:
        print(f"career_sim: {e}", file=sys.stderr)
        return 2
    print(f"garage {economy.total_price(c.garage):,} in all; a round of the 15 levels pays "
          f"{sum(c.pay(n) for n in c.levels):,}")
    print(economy.format_career(c, sim, max(1, args.every)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
