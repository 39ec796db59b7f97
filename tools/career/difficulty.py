"""How hard each level is, from its course file and the autopilot's runs: its length, its hazards (what
can throw a vehicle off or end the level: moving obstacles, walls, targets to hit, water and pits), its
jumps, its gold par time and how often the keys-only autopilot (a person's limits) needed a respawn.

The score weighs them as a player feels them: a minute of driving, a hazard, a jump and a respawn of the
keys-only autopilot count 1, 1, 1.5 and 3 points."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from scenegen.route import Route  # noqa: E402

MOVING = ("Pendulum", "Spinner", "Windmill", "SlidingBlock", "ReleasedSphere", "FallingCrate")
FIXED = ("BrickWall", "Target", "CrashPit")
WEIGHTS = {"minutes": 1.0, "hazards": 1.0, "jumps": 1.5, "respawns": 3.0}


def course_figures(course):
    """{"length", "hazards", "jumps"} of a course file's data."""
    route = Route(course.get("start", {}), course.get("route", []), f"Level{course.get('level')}")
    pieces = [p.get("piece") for p in course.get("pieces", [])]
    segments = course.get("route", [])
    crash_zones = sum(1 for s in segments if ("gap" in s and s.get("under") in ("water", "pit")) or "platform" in s)
    hazards = sum(p in MOVING or p in FIXED for p in pieces) + crash_zones
    jumps = sum(1 for s in segments if "ramp" in s)
    return {"length": route.length, "hazards": hazards, "jumps": jumps}


def score(row):
    return (WEIGHTS["minutes"] * row["par"] / 60 + WEIGHTS["hazards"] * row["hazards"] +
            WEIGHTS["jumps"] * row["jumps"] + WEIGHTS["respawns"] * row["respawns"])


def table(courses, par, keys_respawns):
    """Rows of the table, one a level: `courses` {level: course data}, `par` {level: bands},
    `keys_respawns` {vehicle: {level: respawns}} of the keys-only autopilot."""
    rows = []
    for n in sorted(courses):
        row = course_figures(courses[n])
        row.update(level=n, name=courses[n].get("name", ""), par=par[n]["gold"],
                   keys={v: r.get(n) for v, r in keys_respawns.items()})
        row["respawns"] = sum(x for x in row["keys"].values() if x is not None)
        row["score"] = score(row)
        rows.append(row)
    return rows


def problems(rows):
    """What keeps the table from rising: levels 1 to 3 among the kindest, 13 to 15 among the hardest."""
    out = []
    ranked = sorted(rows, key=lambda r: r["score"])
    band = max(1, len(rows) // 5)
    kind = {r["level"] for r in ranked[:band]}
    hard = {r["level"] for r in ranked[-band:]}
    for r in rows:
        if r["level"] <= 3 and r["level"] not in kind:
            out.append(f"level {r['level']} is not among the {band} kindest (score {r['score']:.1f})")
        if r["level"] >= len(rows) - 2 and r["level"] not in hard:
            out.append(f"level {r['level']} is not among the {band} hardest (score {r['score']:.1f})")
    return out


def format_table(rows):
    vehicles = list(rows[0]["keys"]) if rows else []
    head = "| level | name | length | hazards | jumps | gold par | " + \
        " | ".join(f"keys respawns {v}" for v in vehicles) + " | score |"
    lines = [head, "|" + "---|" * (7 + len(vehicles))]
    for r in rows:
        keys = " | ".join("-" if r["keys"][v] is None else str(r["keys"][v]) for v in vehicles)
        lines.append(f"| {r['level']} | {r['name']} | {r['length']:.0f} m | {r['hazards']} | {r['jumps']} | "
                     f"{r['par']:.1f} s | {keys} | {r['score']:.1f} |")
    return "\n".join(lines)


def load_courses(root):
    return {n: json.loads((pathlib.Path(root) / "assets" / "levels" / f"Level{n}.json").read_text(encoding="utf-8"))
            for n in range(1, 16)}
