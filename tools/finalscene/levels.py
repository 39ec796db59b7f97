"""Level roots of the gameplay scene from the course descriptions in assets/levels/.

A course is a route of segments laid from a start pose (tools/scenegen/route.py lists the segments:
straights, turns and banks, climbs and drops, ramps with a gap and a landing, moving platforms,
half-pipes) with course pieces placed along it:

    {"format": 1, "level": 1, "name": "Warm-up", "targets": 0, "cruise": 20,
     "start": {"position": [0, 0, 0], "heading": 0}, "spawnAt": 6,
     "route": [{"straight": 60}, {"turn": 40, "radius": 60, "bank": 8}, {"straight": 50, "rise": 4}],
     "pieces": [{"piece": "Star", "at": 30, "side": -2}, {"piece": "Finish", "at": 150}],
     "look": {...}}

- pieces: a template of assets/prefabs/course/ at "at" metres along the route, "side" metres to the
  right of its middle, "up" metres above the road (a piece's own default otherwise: stars hang 1.2 m up,
  save points stand 1 m up; "flight" puts a star or a ring where a jumping vehicle passes), turned
  "turn" degrees from the road's heading; "name" and "overrides" (as in a prefab instance) are optional.
  Pieces take the road's heading, not its slope or bank.
- targets: how many targets must be hit before the finish (the HUD's Targetcount starts at minus that).
- par: the times in seconds that win a medal at the finish, {"gold": G, "silver": S, "bronze": B} with
  0 < G < S < B; the level's Rules carry them into the scene (Levelpar) and the menu reads them from here
  too, so the course file is their one place. Without it the level awards no medals.
- cruise: the autopilot's speed in m/s where nothing asks for less.
- spawnAt: where on the route the vehicle is created (metres from the start).
- look: the level's sky, sun, fog, ground and scenery (tools/finalscene/looks.py).

The road is made as meshes along the route (tools/scenegen/roadmesh.py), each with a mesh collider of the
same triangles; a moving platform's run gets its platform and water below by itself. Each root also holds
the autopilot's plan (tools/finalscene/plan.py). Every problem is reported with the file and the JSON path
of the value at fault."""
import json
import math

from finalscene import looks, plan
from scenegen import ROOT
from scenegen import roadmesh
from scenegen.route import DECK, GAP, CourseError, Route, number
from scenegen.world import comp, material, mesh_collider, obj, vec

LEVELS_DIR = ROOT / "assets" / "levels"
PIECES_DIR = ROOT / "assets" / "prefabs" / "course"
DEFAULT_UP = {"Star": 1.2, "Savepoint": 1.0}
# Moving obstacles that sweep across a strip stand far enough aside that they close one side of the road
# and leave the other: a fair fight (a pendulum, which swings across, is to be timed instead).
SIDE_AT_LEAST = {"Spinner": 6.0, "SlidingBlock": 7.0, "Windmill": 12.5}
PIECE_KEYS = {"piece", "at", "side", "up", "turn", "name", "overrides", "scale"}
LEVEL_KEYS = {"format", "level", "name", "start", "spawnAt", "route", "pieces", "targets", "cruise", "look",
              "picture", "par"}
# The par times (seconds) that win a medal; gold is the fastest.
PAR_KEYS = ("gold", "silver", "bronze")
PAR_LONGEST = 3600
# The level selection's picture: where tools/render_level_pictures.py puts its camera (metres).
PICTURE_KEYS = {"at": (0, 5000), "ahead": (5, 500), "back": (-200, 200), "side": (-200, 200), "height": (1, 300)}
ROAD_COLOR = (0.3, 0.31, 0.34, 1)
RAIL_COLOR = (0.85, 0.86, 0.9, 1)
LINE_COLOR = (0.95, 0.95, 0.9, 1)
PILLAR_COLOR = (0.62, 0.62, 0.6, 1)
FLIGHT_STAR = 0.7  # a flying vehicle's middle above its wheels' track
RING_CENTRE = 5.0  # the Ring piece's hoop centre above its root
WATER_Y = 0.9  # a crash zone's water surface above the ground
SIGN_BEFORE = 30  # metres of road between a danger sign and the crash zone it warns of
SIGN_SIDE = 7     # the sign's board stands this far off the road's middle
BOUNDS_STEP = 4   # metres between two points of the course's edges (Coursebounds)

__all__ = ["CourseError", "Route", "course", "level_par", "level_root", "load_course", "place", "piece_names"]


def piece_names():
    return sorted(p.stem for p in PIECES_DIR.glob("*.json"))


def _right(heading):
    h = math.radians(heading)
    return [math.cos(h), 0.0, -math.sin(h)]


def place(route, piece, index, where, names, flight=None):
    """The prefab instance of one piece, and its distance and side for the plan."""
    at = f"{where}.pieces[{index}]"
    if not isinstance(piece, dict):
        raise CourseError(f"{at}: a piece is an object, found {json.dumps(piece)}")
    unknown = set(piece) - PIECE_KEYS
    if unknown:
        raise CourseError(f"{at}: unknown key {sorted(unknown)[0]!r}")
    kind = piece.get("piece")
    if kind not in names:
        raise CourseError(f"{at}.piece: no course piece {json.dumps(kind)} (there are {', '.join(names)})")
    s = number(piece, "at", at)
    if not 0 <= s <= route.length:
        raise CourseError(f"{at}.at: {s:g} m lies off the route, which is {route.length:g} m long")
    side = number(piece, "side", at, default=0)
    if kind in SIDE_AT_LEAST and abs(side) < SIDE_AT_LEAST[kind]:
        raise CourseError(f"{at}.side: a {kind} stands at least {SIDE_AT_LEAST[kind]:g} m to one side, so "
                          f"half the road stays open; found {side:g}")
    turn = number(piece, "turn", at, default=0)
    f = route.frame_at(s)
    if piece.get("up") == "flight":
        if flight is None or flight(s) is None:
            raise CourseError(f"{at}.up: \"flight\" is for pieces over a jump's gap")
        top = flight(s) + FLIGHT_STAR - (RING_CENTRE if kind == "Ring" else 0)
        up = top - f.pos[1]
    else:
        up = number(piece, "up", at, default=DEFAULT_UP.get(kind, 0))
    r = _right(f.heading)
    pos = [f.pos[0] + r[0] * side, f.pos[1] + up, f.pos[2] + r[2] * side]
    heading = f.heading + turn
    inst = {"prefab": f"prefabs/course/{kind}", "name": piece.get("name", f"{kind}{index}"),
            "transform": {"position": vec(pos), "rotation": vec([0, heading, 0])}}
    if "scale" in piece:
        scale = piece["scale"]
        if not (isinstance(scale, list) and len(scale) == 3 and
                all(isinstance(v, (int, float)) and not isinstance(v, bool) and 0 < v <= 20 for v in scale)):
            raise CourseError(f"{at}.scale: expected 3 numbers above 0 (at most 20), found {json.dumps(scale)}")
        inst["transform"]["scale"] = vec(scale)
    overrides = piece.get("overrides", {})
    if not isinstance(overrides, dict):
        raise CourseError(f"{at}.overrides: expected an object, found {json.dumps(overrides)}")
    if kind == "Ring" and "Hoop" not in overrides:
        # The hoop turns to world angles when passed: side-on to the road wherever it runs.
        overrides = dict(overrides)
        overrides["Hoop"] = {"components": {"RotateAngle": {"fields": {"angleY": vec([heading + 90])[0]}}}}
    if overrides:
        inst["overrides"] = overrides
    return inst, s, side


def load_course(path):
    where = str(path.relative_to(ROOT))
    try:
        data = json.loads(path.read_text())
    except (OSError, ValueError) as e:
        raise CourseError(f"{where}: not a readable JSON file ({e})")
    if not isinstance(data, dict) or data.get("format") != 1:
        raise CourseError(f"{where}.format: expected 1")
    unknown = set(data) - LEVEL_KEYS
    if unknown:
        raise CourseError(f"{where}: unknown key {sorted(unknown)[0]!r}")
    check_picture(data.get("picture", {}), f"{where}.picture")
    check_par(data.get("par"), f"{where}.par")
    return data, where


def check_par(par, at):
    """None (no par times yet) or gold < silver < bronze, each a number of seconds above 0."""
    if par is None:
        return None
    if not isinstance(par, dict):
        raise CourseError(f"{at}: expected an object with {', '.join(PAR_KEYS)}, found {json.dumps(par)}")
    for key in par:
        if key not in PAR_KEYS:
            raise CourseError(f"{at}: unknown key {key!r}")
    times = []
    for key in PAR_KEYS:
        value = par.get(key)
        if not isinstance(value, (int, float)) or isinstance(value, bool) or not 0 < value <= PAR_LONGEST:
            raise CourseError(f"{at}.{key}: expected seconds above 0 (at most {PAR_LONGEST}), found "
                              f"{json.dumps(value)}")
        times.append(float(value))
    if not times[0] < times[1] < times[2]:
        raise CourseError(f"{at}: expected gold < silver < bronze, found {times[0]:g}, {times[1]:g}, {times[2]:g}")
    return dict(zip(PAR_KEYS, times))


def level_par(number_):
    """The par times of a level's course file ({} without them), for the menu's level selection."""
    path = LEVELS_DIR / f"Level{number_}.json"
    data, where = load_course(path)
    return check_par(data.get("par"), f"{where}.par") or {}


def check_picture(picture, at):
    if not isinstance(picture, dict):
        raise CourseError(f"{at}: expected an object, found {json.dumps(picture)}")
    for key, value in picture.items():
        if key not in PICTURE_KEYS:
            raise CourseError(f"{at}: unknown key {key!r}")
        low, high = PICTURE_KEYS[key]
        if not isinstance(value, (int, float)) or isinstance(value, bool) or not low <= value <= high:
            raise CourseError(f"{at}.{key}: expected a number {low} … {high}, found {json.dumps(value)}")


class Course:
    """One level read and laid out: its route, its pieces (with where they stand) and its plan."""

    def __init__(self, number_, total):
        path = LEVELS_DIR / f"Level{number_}.json"
        if not path.is_file():
            raise CourseError(f"{path.relative_to(ROOT)}: missing (the scene holds levels 1 to {total})")
        data, where = load_course(path)
        if data.get("level") != number_:
            raise CourseError(f"{where}.level: expected {number_}, found {json.dumps(data.get('level'))}")
        self.number, self.data, self.where = number_, data, where
        self.name = data.get("name", f"Level {number_}")
        self.route = Route(data.get("start", {}), data.get("route", []), where)
        for f in self.route.frames:
            if f.kind != GAP and f.pos[1] < -1e-6:
                raise CourseError(f"{where}.route[{f.seg}]: the road goes {-f.pos[1]:.2f} m under the ground "
                                  f"at {f.s:.0f} m")
        for seg in self.route.segments:
            if seg.kind == "platform" and seg.start_pos[1] < 2:
                raise CourseError(f"{where}.route[{seg.index}]: a moving platform runs at least 2 m above "
                                  f"the ground (over its water), found {seg.start_pos[1]:g} m")
        self.spawn_at = number(data, "spawnAt", where, default=6)
        if self.spawn_at > self.route.length:
            raise CourseError(f"{where}.spawnAt: {self.spawn_at:g} m lies off the route")
        self.targets = int(number(data, "targets", where, default=0, lo=0, hi=20))
        self.par = check_par(data.get("par"), f"{where}.par")
        self.cruise = number(data, "cruise", where, default=plan.CRUISE, lo=5, hi=45)
        names = piece_names()
        pieces = data.get("pieces", [])
        if not isinstance(pieces, list):
            raise CourseError(f"{where}.pieces: expected a list, found {json.dumps(pieces)}")
        # The plan comes first without the pieces, for the flights that place stars and rings.
        try:
            bare = plan.Plan(self.route, self.cruise, [], where)
        except ValueError as e:
            raise CourseError(str(e)) from None
        self.instances, placed = [], []
        for i, p in enumerate(pieces):
            inst, s, side = place(self.route, p, i, where, names, bare.flight_height)
            self.instances.append(inst)
            placed.append((p["piece"], s, side, inst, inst["name"]))
        for kind, inst, s in self._platforms():
            self.instances.append(inst)
            placed.append((kind, s, 0.0, inst, inst["name"]))
        self.placed = placed
        target_pieces = sum(1 for k, *_ in placed if k == "Target")
        if target_pieces < self.targets:
            raise CourseError(f"{where}.targets: {self.targets} hits are needed but the course has "
                              f"{target_pieces} target(s)")
        try:
            self.plan = plan.Plan(self.route, self.cruise, placed, where)
        except ValueError as e:
            raise CourseError(str(e)) from None
        self.instances += self._danger_signs()
        self.look = looks.Look(data.get("look", {}), f"{where}.look", number_)

    def _platforms(self):
        """What a platform's run and a jump's gap bring by themselves: the platform, and the crash zone
        below (a water surface stands a little above the ground, so what falls in is caught)."""
        out = []
        for seg in self.route.segments:
            under = seg.data.get("under", "water" if seg.kind == "platform" else "ground")
            if seg.kind in ("gap", "platform") and under != "ground":
                middle = self.route.frame_at(seg.start + seg.length / 2)
                width = 30 if seg.kind == "platform" else 16
                if under == "water":
                    out.append(("CrashWater", {"prefab": "prefabs/course/CrashWater", "name": f"Water{seg.index}",
                                               "transform": {"position": vec([middle.pos[0], WATER_Y, middle.pos[2]]),
                                                             "rotation": vec([0, middle.heading, 0]),
                                                             "scale": vec([width / 40, 1, (seg.length + 1) / 40])}},
                                seg.start + seg.length / 2))
                else:
                    out.append(("CrashPit", {"prefab": "prefabs/course/CrashPit", "name": f"Pit{seg.index}",
                                             "transform": {"position": vec([middle.pos[0], 0, middle.pos[2]]),
                                                           "rotation": vec([0, middle.heading, 0]),
                                                           "scale": vec([width / 20, 0.4, (seg.length + 1) / 20])}},
                                seg.start + seg.length / 2))
            if seg.kind != "platform":
                continue
            travel = float(seg.data["platform"])
            home = self.route.frame_at(seg.start + DECK / 2)
            name = f"Platform{seg.index}"
            out.append(("MovingPlatform", {"prefab": "prefabs/course/MovingPlatform", "name": name,
                         "transform": {"position": vec(home.pos), "rotation": vec([0, home.heading, 0])},
                         "overrides": {"Deck": {"components": {"moveObject2": {"fields": {
                             "TargetPos": [0, 0, vec([travel])[0]], "waitTime": 4}}}},
                             # It sets off once a vehicle is all aboard, not as its nose touches the deck
                             # (which would drag its back wheels off the road's end).
                             "Deck/MovingObj": {"components": {"BoxCollider": {"fields": {
                                 "center": [0, 1, 2.5], "size": [7, 2, 4]}}}},
                             "MoveExitEnd": {"transform": {"position": [0, 0, vec([travel + 6.5])[0]]}},
                             "MoveExitBelow": {"transform": {"position": [0, -5, vec([travel / 2])[0]],
                                                             "scale": [1, 1, vec([(travel + 12) / 38])[0]]}}}},
                        seg.start + DECK / 2))
        return out

    def crash_zones(self):
        """Where the road meets each crash zone: (distance along the route, side of the road, name) for
        the water and pits under gaps and platforms and for the pits and water placed beside the road."""
        zones = []
        for seg in self.route.segments:
            under = seg.data.get("under", "water" if seg.kind == "platform" else "ground")
            if seg.kind in ("gap", "platform") and under != "ground":
                # A gap is jumped from the ramp before it: warn before the run-up.
                before = self.route.segments[seg.index - 1] if seg.kind == "gap" and seg.index > 0 else None
                zones.append((before.start if before else seg.start, 0.0, f"{under} at {seg.start:.0f} m"))
        for kind, s, side, _inst, name in self.placed:
            if kind in ("CrashPit", "CrashWater") and abs(side) > 1e-6:
                zones.append((s - 10, side, name))
        return sorted(zones)

    def _danger_signs(self):
        """A warning sign on the road some way before each crash zone, its board on the zone's side (the
        right for one across the road)."""
        signs = []
        for k, (s, side, _name) in enumerate(self.crash_zones()):
            at = max(0.0, s - SIGN_BEFORE)
            f = self.route.frame_at(at)
            inst = {"prefab": "prefabs/course/DangerSign", "name": f"DangerSign{k}",
                    "transform": {"position": vec(f.pos), "rotation": vec([0, f.heading, 0])}}
            if side < 0:
                inst["overrides"] = {"Board": {"transform": {"position": [-SIGN_SIDE, 0, 0]}}}
            signs.append(inst)
        return signs

    def bounds(self):
        """The course's edges for Coursebounds: the road's middle every few metres and the water to stay
        out of."""
        n = max(1, math.ceil(self.route.length / BOUNDS_STEP))
        points = [vec(self.route.frame_at(self.route.length * i / n).pos) for i in range(n + 1)]
        water = []
        for seg in self.route.segments:
            under = seg.data.get("under", "water" if seg.kind == "platform" else "ground")
            if seg.kind in ("gap", "platform") and under == "water":
                middle = self.route.frame_at(seg.start + seg.length / 2)
                width = 30 if seg.kind == "platform" else 16
                water.append({"centre": vec([middle.pos[0], WATER_Y, middle.pos[2]]),
                              "heading": vec([middle.heading])[0], "halfWidth": width / 2,
                              "halfLength": vec([(seg.length + 1) / 2])[0]})
        return comp("Coursebounds", Route=points, Water=water)

    # ---- the scene objects -----------------------------------------------------------------------------

    def road(self):
        parts, n = [], 0
        for run in roadmesh.surface_runs(self.route):
            pieces = roadmesh.chunks(run)
            for k, chunk in enumerate(pieces):
                origin = vec(chunk[len(chunk) // 2].pos)
                mesh = roadmesh.road(chunk, k == 0, k == len(pieces) - 1).local(origin)
                parts.append(obj(f"Road{n}", pos=origin, tag="street", comps=[
                    comp("MeshFilter", shape=mesh),
                    comp("MeshRenderer", material=material(ROAD_COLOR, "Asphalt", (1, 1))),
                    mesh_collider(_bare(mesh), friction=1.0)]))
                lines = roadmesh.lines(chunk)
                if not lines.empty():
                    parts.append(obj(f"Lines{n}", pos=origin, comps=[
                        comp("MeshFilter", shape=lines.local(origin)),
                        comp("MeshRenderer", material=material(LINE_COLOR), castShadows=False)]))
                rails = roadmesh.rails(chunk)
                if not rails.empty():
                    shape = rails.local(origin)
                    parts.append(obj(f"Rails{n}", pos=origin, comps=[
                        comp("MeshFilter", shape=shape),
                        comp("MeshRenderer", material=material(RAIL_COLOR, "Stripes", (0.1, 0.1))),
                        mesh_collider(_bare(shape))]))
                n += 1
        for i, (top, height) in enumerate(roadmesh.supports(self.route)):
            parts.append(obj(f"Pillar{i}", pos=[top[0], roadmesh.GROUND_Y + height / 2, top[2]],
                             scale=(1.2, height / 2, 1.2),
                             comps=[comp("MeshFilter", mesh="Cylinder"),
                                    comp("MeshRenderer", material=material(PILLAR_COLOR))]))
        return obj("Road", children=parts)

    def autopilot_route(self):
        p = self.plan
        points = [{"position": vec(q["position"]), "up": vec(q["up"]), "speed": vec([q["speed"]])[0],
                   "flags": q["flags"], "distance": vec([q["distance"]])[0],
                   **{k: vec([q[k]])[0] for k in ("cruise", "bend", "bankHold", "cap")}} for q in p.points()]
        base = f"Levels/Level{self.number}/"
        waits = [{"sStop": w["sStop"], "sOn": w["sOn"], "sOff": w["sOff"], "sExit": w["sExit"],
                  "platform": base + w["platform"], "home": vec(w["home"]), "away": vec(w["away"])}
                 for w in p.waits]
        hazards = [{"distance": h["s"], "part": base + h["part"], "points": [vec(q) for q in h["points"]],
                    "reach": h["reach"], "period": h["period"]} for h in p.hazards]
        jumps = [{k: vec([v])[0] for k, v in j.items()} for j in p.jump_records()]
        return obj("Route", comps=[comp("AutopilotRoute", levelName=self.name, stars=self.stars(), points=points, waits=waits,
                                        hazards=hazards, jumps=jumps)])

    def stars(self):
        return sum(1 for kind, *_ in self.placed if kind == "Star")

    def root(self):
        spawn = self.route.frame_at(self.spawn_at)
        children = [
            obj("SpawnPoint", pos=spawn.pos, rot=(0, spawn.heading, 0), comps=[comp("Instantiateplayervehilce")]),
            obj("Rules", comps=[comp("Leveltargets", Targetcount=-self.targets), self.bounds(),
                                *([comp("Levelpar", **self.par)] if self.par else [])]),
            self.road(),
            *self.instances,
            self.look.objects(self.route, self.spawn_at, f"Levels/Level{self.number}"),
            self.autopilot_route(),
        ]
        return obj(f"Level{self.number}", active=False, children=children)


def _bare(mesh):
    """The triangles alone, for a collider (which has no use for texture coordinates)."""
    return {k: v for k, v in mesh.items() if k != "uvs"}


def course(number_, total):
    return Course(number_, total)


def level_root(number_, total):
    """The inactive root of one level: its spawn point, its road and pieces, its look and its plan."""
    return Course(number_, total).root()


def course_inputs():
    """The files the levels are made from (for the generator's description of what it read)."""
    return sorted(LEVELS_DIR.glob("Level*.json"))
