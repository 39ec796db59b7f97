#!/usr/bin/env python3
"""The levels' difficulty, one row a level: length, hazards, jumps, the gold par time and the respawns the
keys-only autopilot needed with Car1 and Bike1, and a score that should rise from level 1 to 15 (levels
1 to 3 among the kindest, 13 to 15 among the hardest; exit 1 when not). See tools/career/difficulty.py.

  tools/difficulty_table.py                run the autopilot (ci build), then print
  tools/difficulty_table.py --runs FILE    from runs kept earlier
"""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from career import difficulty, par, runs  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    runs.add_arguments(ap)
    args = ap.parse_args(argv)
    try:
        kept = runs.obtain(args)
        courses = difficulty.load_courses(runs.ROOT)
        table = {n: c["par"] for n, c in courses.items() if "par" in c}
        if len(table) < len(courses):
            table = par.par_table(runs.times(kept))
        keys = {v: {r["level"]: r["respawns"] for r in recs if r["finished"]} for v, recs in kept["keys"].items()}
        rows = difficulty.table(courses, table, keys)
    except (OSError, ValueError) as e:
        print(f"difficulty_table: {e}", file=sys.stderr)
        return 2
    print(difficulty.format_table(rows))
    issues = difficulty.problems(rows)
    for p in issues:
        print(f"difficulty_table: {p}", file=sys.stderr)
    return 1 if issues else 0


if __name__ == "__main__":
    sys.exit(main())
