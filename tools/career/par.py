"""Par times from the autopilot's runs over the whole garage, and writing them into the course files.

The autopilot drives every vehicle at that vehicle's own limit, so a level's times over the garage run from
the fastest vehicles' to the starter car's. The medals are bands of that spread:

- gold: the time the fastest quarter of the garage makes at its limit (the lower quartile): it takes a
  vehicle from the faster half and a line as clean as the autopilot's;
- silver: the middle vehicle's time and 10 % more: a middling vehicle driven well, or a fast one driven
  carefully;
- bronze: the time of the slowest tenth (the starter car's, near enough; the quantile keeps a run slowed by
  a respawn out of it) and 35 % more: the starter car driven without hurry.

Each is to a tenth of a second and at least a second above the band before it."""
import json
import math
import pathlib

GOLD_SHARE, GOLD_MARGIN = 0.25, 1.0
SILVER_SHARE, SILVER_MARGIN = 0.5, 1.10
BRONZE_SHARE, BRONZE_MARGIN = 0.9, 1.35
MIN_STEP = 1.0


def quantile(values, q):
    """The q quantile of the values, linear between the nearest two."""
    v = sorted(values)
    if not v:
        raise ValueError("no times to take a quantile of")
    x = (len(v) - 1) * q
    lo = math.floor(x)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (x - lo)


def tenth_up(x):
    return math.ceil(round(x * 10, 6)) / 10


def bands(times):
    """{"gold", "silver", "bronze"} in seconds from one level's times over the garage."""
    if len(times) < 1:
        raise ValueError("a level needs at least one finished run for its par times")
    gold = tenth_up(quantile(times, GOLD_SHARE) * GOLD_MARGIN)
    silver = max(tenth_up(quantile(times, SILVER_SHARE) * SILVER_MARGIN), round(gold + MIN_STEP, 1))
    bronze = max(tenth_up(quantile(times, BRONZE_SHARE) * BRONZE_MARGIN), round(silver + MIN_STEP, 1))
    return {"gold": gold, "silver": silver, "bronze": bronze}


def par_table(level_times):
    """{level: bands} from {vehicle: {level: seconds}}; every level must be finished by every vehicle."""
    levels = sorted({n for t in level_times.values() for n in t})
    missing = [(v, n) for v, t in level_times.items() for n in levels if n not in t]
    if missing:
        shown = ", ".join(f"{v} level {n}" for v, n in missing[:6])
        raise ValueError(f"par times need every level finished by every vehicle; not finished: {shown}"
                         + (" …" if len(missing) > 6 else ""))
    return {n: bands([t[n] for t in level_times.values()]) for n in levels}


def course_path(root, level):
    return pathlib.Path(root) / "assets" / "levels" / f"Level{level}.json"


def with_par(text, par):
    """The course file's text with its "par" set, in the file's own indentation; the key goes after
    "targets" when the file has none yet."""
    data = json.loads(text)
    lines = text.splitlines()
    indent = len(lines[1]) - len(lines[1].lstrip(" ")) if len(lines) > 1 else 4
    value = {"gold": par["gold"], "silver": par["silver"], "bronze": par["bronze"]}
    if "par" in data:
        data["par"] = value
    else:
        out = {}
        for key, v in data.items():
            out[key] = v
            if key == "targets":
                out["par"] = value
        out.setdefault("par", value)
        data = out
    return json.dumps(data, indent=indent or 4) + "\n"


def write(root, table):
    """Writes each level's par into its course file; the names of the files that changed."""
    changed = []
    for level, par in sorted(table.items()):
        path = course_path(root, level)
        text = path.read_text(encoding="utf-8")
        new = with_par(text, par)
        if new != text:
            path.write_text(new, encoding="utf-8")
            changed.append(path.name)
    return changed
