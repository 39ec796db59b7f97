"""The autopilot's runs: `stuntdrive --autoplay --level all --vehicle V` for vehicles of the garage, read
from its level lines, and kept as JSON so that the other tools can work from one set of runs."""
import concurrent.futures
import json
import pathlib
import re
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_PROGRAM = ROOT / "build" / "ci" / "app" / "stuntdrive"
DEFAULT_RUNS = ROOT / "build" / "ci" / "autoplay-runs.json"

LINE = re.compile(r'^level (?P<level>\d+) "(?P<name>[^"]+)" (?P<vehicle>\S+): '
                  r'(?:finished in (?P<time>[0-9.]+) s|failed after (?P<failtime>[0-9.]+) s \((?P<why>.*)\)), '
                  r'(?P<stars>\d+)/(?P<there>\d+) stars, (?P<respawns>\d+) respawns?')


def parse(text):
    """The level lines of one run's output, as records."""
    out = []
    for line in text.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        finished = m["time"] is not None
        out.append({"level": int(m["level"]), "name": m["name"], "vehicle": m["vehicle"], "finished": finished,
                    "time": float(m["time"] if finished else m["failtime"]), "stars": int(m["stars"]),
                    "starsThere": int(m["there"]), "respawns": int(m["respawns"]),
                    "why": m["why"] or ""})
    return out


def garage(root=ROOT):
    """The garage in its order: (template, price) of every vehicle."""
    data = json.loads((root / "assets" / "data" / "vehicles.json").read_text(encoding="utf-8"))
    return [(v["template"], v["price"]) for v in data["vehicles"]]


def run_one(program, vehicle, driver="full", levels="all"):
    """One run of the program; its records, and an error naming what went wrong (None when all ran)."""
    cmd = [str(program), "--headless", "--seed", "1", "--autoplay", "--level", str(levels),
           "--vehicle", vehicle, "--driver", driver]
    done = subprocess.run(cmd, capture_output=True, text=True, check=False)
    records = parse(done.stdout)
    if done.returncode not in (0, 1) or not records:
        tail = (done.stderr.strip().splitlines() or ["no output"])[-1]
        return records, f"{vehicle} ({driver} driver): exit {done.returncode}: {tail}"
    return records, None


def gather(program, vehicles, keys_vehicles=("Car1", "Bike1"), jobs=4):
    """Every vehicle with the full driver and `keys_vehicles` with the keys driver, `jobs` at a time:
    {"full": {vehicle: [records]}, "keys": {...}, "errors": [...]}."""
    if not pathlib.Path(program).is_file():
        raise FileNotFoundError(f"{program}: no such program (build it: cmake --build --preset ci)")
    tasks = [("full", v) for v in vehicles] + [("keys", v) for v in keys_vehicles]
    runs = {"full": {}, "keys": {}, "errors": []}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        futures = {pool.submit(run_one, program, v, d): (d, v) for d, v in tasks}
        for future in concurrent.futures.as_completed(futures):
            driver, vehicle = futures[future]
            records, error = future.result()
            runs[driver][vehicle] = records
            if error:
                runs["errors"].append(error)
    # In the garage's order, whatever order the runs ended in.
    for driver in ("full", "keys"):
        order = [v for d, v in tasks if d == driver]
        runs[driver] = {v: runs[driver][v] for v in order}
    return runs


def unfinished(runs, driver="full"):
    """(vehicle, level, why) of every level a run did not finish, and of levels missing from a run."""
    out = []
    for vehicle, records in runs[driver].items():
        seen = {r["level"] for r in records}
        out += [(vehicle, r["level"], r["why"] or "not finished") for r in records if not r["finished"]]
        out += [(vehicle, n, "not played") for n in range(1, 16) if n not in seen]
    return out


def load(path):
    try:
        data = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    except (OSError, json.JSONDecodeError) as e:
        raise ValueError(f"{path}: cannot read the runs: {e}") from e
    if not isinstance(data, dict) or not isinstance(data.get("full"), dict):
        raise ValueError(f"{path}: not a file of runs (no \"full\" object)")
    data.setdefault("keys", {})
    data.setdefault("errors", [])
    return data


def save(runs, path):
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_suffix(".tmp")
    tmp.write_text(json.dumps(runs, indent=1) + "\n", encoding="utf-8")
    tmp.replace(path)


def add_arguments(parser):
    parser.add_argument("--program", default=str(DEFAULT_PROGRAM), help="the game to run (default: the ci build's)")
    parser.add_argument("--runs", help="use the runs kept in this file instead of running the game")
    parser.add_argument("--save", default=str(DEFAULT_RUNS), help="where fresh runs are kept (default: %(default)s)")
    parser.add_argument("-j", "--jobs", type=int, default=4, help="runs at once (default: 4)")


def obtain(args, root=ROOT):
    """The runs the arguments ask for: read from --runs, or made afresh and kept in --save."""
    if args.runs:
        return load(args.runs)
    runs = gather(args.program, [v for v, _ in garage(root)], jobs=args.jobs)
    save(runs, args.save)
    return runs


def times(runs, driver="full"):
    """{vehicle: {level: seconds}} of finished levels."""
    return {v: {r["level"]: r["time"] for r in recs if r["finished"]} for v, recs in runs[driver].items()}
