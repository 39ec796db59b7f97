#!/usr/bin/env python3
"""The par times of every level, measured: runs the full autopilot over every level with every vehicle of
the garage (`stuntdrive --autoplay --level all --vehicle V`), prints the times (the first and last five
vehicles in full, the others as their sums) and the par table, and with --write puts each level's
"par": {"gold", "silver", "bronze"} into its course file. The medal bands are in tools/career/par.py.

  tools/par_times.py                       run with the ci build's program, print
  tools/par_times.py --write               ... and write the course files
  tools/par_times.py --runs FILE --write   from runs kept earlier (each run is kept in --save)
"""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from career import par, runs  # noqa: E402


def times_table(level_times, full=5):
    vehicles = list(level_times)
    levels = sorted({n for t in level_times.values() for n in t})
    head = "| vehicle | " + " | ".join(str(n) for n in levels) + " | all |"
    lines = [head, "|" + "---|" * (len(levels) + 2)]

    def row(v):
        t = level_times[v]
        return f"| {v} | " + " | ".join(f"{t[n]:.1f}" if n in t else "-" for n in levels) + \
            f" | {sum(t.values()):.1f} |"
    edge = vehicles[:full] + vehicles[-full:] if len(vehicles) > 2 * full else vehicles
    lines += [row(v) for v in vehicles[:full]]
    middle = [v for v in vehicles if v not in edge]
    if middle:
        lines.append("| " + ", ".join(f"{v} {sum(level_times[v].values()):.1f}" for v in middle) + " |" +
                     " |" * (len(levels) + 1))
    lines += [row(v) for v in vehicles[-full:] if len(vehicles) > full]
    return "\n".join(lines)


def par_lines(table):
    lines = ["| level | gold | silver | bronze |", "|---|---|---|---|"]
    lines += [f"| {n} | {b['gold']:.1f} s | {b['silver']:.1f} s | {b['bronze']:.1f} s |" for n, b in sorted(table.items())]
    return "\n".join(lines)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    runs.add_arguments(ap)
    ap.add_argument("--write", action="store_true", help="write the par times into assets/levels/*.json")
    args = ap.parse_args(argv)
    try:
        kept = runs.obtain(args)
    except (OSError, ValueError) as e:
        print(f"par_times: {e}", file=sys.stderr)
        return 2
    level_times = runs.times(kept)
    print(times_table(level_times))
    failures = runs.unfinished(kept)
    for vehicle, level, why in failures:
        print(f"par_times: {vehicle} did not finish level {level}: {why}", file=sys.stderr)
    for error in kept.get("errors", []):
        print(f"par_times: {error}", file=sys.stderr)
    if failures:
        return 1
    table = par.par_table(level_times)
    print()
    print(par_lines(table))
    if args.write:
        changed = par.write(runs.ROOT, table)
        print(f"\nwrote the par times into {len(changed)} course file(s)" +
              (": " + ", ".join(changed) if changed else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
