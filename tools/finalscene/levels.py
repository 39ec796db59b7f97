"""Level roots of the gameplay scene from the course descriptions in assets/levels/.

A course is a route of segments laid from a start pose, with course pieces placed along it:

    {"format": 1, "level": 1, "name": "Warm-up",
     "start": {"position": [0, 0, 0], "heading": 0}, "spawnAt": 6,
     "route": [{"straight": 60}, {"turn": 40, "radius": 60}, {"straight": 50, "rise": 4}],
     "pieces": [{"piece": "Star", "at": 30, "side": -2}, {"piece": "Finish", "at": 150}]}

- heading: degrees about the vertical, 0 along +z, positive turning right (towards +x).
- straight: metres of road; "rise" metres it climbs over that length (negative falls).
- turn: degrees (positive right, negative left) on an arc of "radius" metres, level.
- pieces: a template of assets/prefabs/course/ at "at" metres along the route, "side" metres to the
  right of its middle, "up" metres above the road (a piece's own default otherwise: stars hang 1.2 m up,
  save points stand 1 m up), turned "turn" degrees from the road's heading; "name" and "overrides" (as in
  a prefab instance) are optional. Pieces take the road's heading, not its slope.
- spawnAt: where on the route the vehicle is created (metres from the start).

Every problem is reported with the file and the JSON path of the value at fault."""
import json
import math

from scenegen import ROOT
from scenegen.world import obj, comp

LEVELS_DIR = ROOT / "assets" / "levels"
PIECES_DIR = ROOT / "assets" / "prefabs" / "course"
TILE = 40  # the Road piece's length
ARC_STEP = 8  # degrees of turn a road tile covers
ROAD_WIDTH = 10
DEFAULT_UP = {"Star": 1.2, "Savepoint": 1.0}
PIECE_KEYS = {"piece", "at", "side", "up", "turn", "name", "overrides"}
LEVEL_KEYS = {"format", "level", "name", "start", "spawnAt", "route", "pieces"}


class CourseError(Exception):
    pass


def piece_names():
    return sorted(p.stem for p in PIECES_DIR.glob("*.json"))


class Route:
    """The route as a list of segments, each able to give the pose at a distance into it."""

    def __init__(self, start, segments, where):
        self.segments = []  # (kind, start_pos, heading, length, data)
        pos = list(start.get("position", [0, 0, 0]))
        heading = float(start.get("heading", 0))
        for i, seg in enumerate(segments):
            at = f"{where}.route[{i}]"
            if not isinstance(seg, dict):
                raise CourseError(f"{at}: a segment is an object, found {json.dumps(seg)}")
            if "straight" in seg:
                unknown = set(seg) - {"straight", "rise"}
                length, rise = _number(seg, "straight", at, positive=True), _number(seg, "rise", at, default=0)
                self.segments.append(("straight", pos, heading, length, rise))
                pos = _ahead(pos, heading, length, rise)
            elif "turn" in seg:
                unknown = set(seg) - {"turn", "radius"}
                angle, radius = _number(seg, "turn", at), _number(seg, "radius", at, positive=True)
                if angle == 0:
                    raise CourseError(f"{at}.turn: a turn needs an angle other than 0")
                length = radius * math.radians(abs(angle))
                self.segments.append(("turn", pos, heading, length, (angle, radius)))
                pos, heading = self._arc_pose(pos, heading, angle, radius, length)
            else:
                raise CourseError(f"{at}: a segment is {{\"straight\": metres}} or {{\"turn\": degrees, "
                                  f"\"radius\": metres}}, found {json.dumps(seg)}")
            if unknown:
                raise CourseError(f"{at}: unknown key {sorted(unknown)[0]!r}")
        if not self.segments:
            raise CourseError(f"{where}.route: a course needs at least one segment")
        self.length = sum(s[3] for s in self.segments)

    @staticmethod
    def _arc_pose(pos, heading, angle, radius, s):
        sign = 1 if angle > 0 else -1
        phi = sign * s / radius
        h0 = math.radians(heading)
        # Centre of the arc on the inside of the turn.
        cx = pos[0] + math.cos(h0) * radius * sign
        cz = pos[2] - math.sin(h0) * radius * sign
        h1 = h0 + phi
        x = cx - math.cos(h1) * radius * sign
        z = cz + math.sin(h1) * radius * sign
        return [x, pos[1], z], heading + math.degrees(phi)

    def pose(self, s):
        """Position and heading at s metres along the route, and the pitch of the road there."""
        for kind, pos, heading, length, data in self.segments:
            if s <= length + 1e-9:
                if kind == "straight":
                    return _ahead(pos, heading, s, data * s / length), heading, _pitch(length, data)
                p, h = self._arc_pose(pos, heading, data[0], data[1], s)
                return p, h, 0.0
            s -= length
        raise ValueError("past the end")

    def tiles(self):
        """Road tiles: (centre, heading, pitch, length)."""
        out = []
        for kind, pos, heading, length, data in self.segments:
            if kind == "straight":
                n = max(1, math.ceil(length / TILE - 1e-9))
                part = length / n
                for k in range(n):
                    mid = _ahead(pos, heading, part * (k + 0.5), data * (k + 0.5) / n)
                    out.append((mid, heading, _pitch(length, data), math.hypot(part, data / n)))
            else:
                angle, radius = data
                n = max(1, math.ceil(abs(angle) / ARC_STEP - 1e-9))
                step = abs(angle) / n
                chord = 2 * radius * math.sin(math.radians(step) / 2)
                # The outer edge of a chord falls short of the arc: each tile reaches over it.
                reach = ROAD_WIDTH * math.tan(math.radians(step) / 2)
                for k in range(n):
                    p0, h0 = self._arc_pose(pos, heading, angle, radius, length * k / n)
                    p1, _ = self._arc_pose(pos, heading, angle, radius, length * (k + 1) / n)
                    mid = [(a + b) / 2 for a, b in zip(p0, p1)]
                    out.append((mid, h0 + math.copysign(step / 2, angle), 0.0, chord + reach))
        return out


def _number(d, key, where, default=None, positive=False):
    if key not in d:
        if default is None:
            raise CourseError(f"{where}.{key}: missing")
        return default
    v = d[key]
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(v):
        raise CourseError(f"{where}.{key}: expected a number, found {json.dumps(v)}")
    if positive and v <= 0:
        raise CourseError(f"{where}.{key}: expected a number above 0, found {json.dumps(v)}")
    return float(v)


def _ahead(pos, heading, dist, rise=0.0):
    h = math.radians(heading)
    return [pos[0] + math.sin(h) * dist, pos[1] + rise, pos[2] + math.cos(h) * dist]


def _pitch(length, rise):
    # The engine's x rotation tips +z down, so a climb is a negative pitch.
    return -math.degrees(math.atan2(rise, length))


def _right(heading):
    h = math.radians(heading)
    return [math.cos(h), 0.0, -math.sin(h)]


def road(route):
    tiles = []
    for i, (mid, heading, pitch, length) in enumerate(route.tiles()):
        tiles.append({"prefab": "prefabs/course/Road", "name": f"Road{i}",
                      "transform": {"position": _vec(mid), "rotation": _vec([pitch, heading, 0]),
                                    "scale": _vec([1, 1, length / TILE])}})
    return obj("Road", children=tiles)


def _vec(v):
    out = []
    for x in v:
        r = round(float(x), 4)
        out.append(int(r) if r == int(r) else r)
    return out


def place(route, piece, index, where, names):
    at = f"{where}.pieces[{index}]"
    if not isinstance(piece, dict):
        raise CourseError(f"{at}: a piece is an object, found {json.dumps(piece)}")
    unknown = set(piece) - PIECE_KEYS
    if unknown:
        raise CourseError(f"{at}: unknown key {sorted(unknown)[0]!r}")
    kind = piece.get("piece")
    if kind not in names:
        raise CourseError(f"{at}.piece: no course piece {json.dumps(kind)} (there are {', '.join(names)})")
    s = _number(piece, "at", at)
    if not 0 <= s <= route.length:
        raise CourseError(f"{at}.at: {s:g} m lies off the route, which is {route.length:g} m long")
    side = _number(piece, "side", at, default=0)
    up = _number(piece, "up", at, default=DEFAULT_UP.get(kind, 0))
    turn = _number(piece, "turn", at, default=0)
    pos, heading, _ = route.pose(s)
    r = _right(heading)
    pos = [pos[0] + r[0] * side, pos[1] + up, pos[2] + r[2] * side]
    heading += turn
    inst = {"prefab": f"prefabs/course/{kind}", "name": piece.get("name", f"{kind}{index}"),
            "transform": {"position": _vec(pos), "rotation": _vec([0, heading, 0])}}
    overrides = piece.get("overrides", {})
    if kind == "Ring" and "Hoop" not in overrides:
        # The hoop turns to world angles when passed: side-on to the road wherever it runs.
        overrides = dict(overrides)
        overrides["Hoop"] = {"components": {"RotateAngle": {"fields": {"angleY": _vec([heading + 90])[0]}}}}
    if overrides:
        inst["overrides"] = overrides
    return inst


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
    return data, where


def level_root(number, total):
    """The inactive root of one level: its spawn point, its road and its pieces."""
    path = LEVELS_DIR / f"Level{number}.json"
    if not path.is_file():
        raise CourseError(f"{path.relative_to(ROOT)}: missing (the scene holds levels 1 to {total})")
    data, where = load_course(path)
    if data.get("level") != number:
        raise CourseError(f"{where}.level: expected {number}, found {json.dumps(data.get('level'))}")
    start = data.get("start", {})
    route = Route(start, data.get("route", []), where)
    spawn_at = _number(data, "spawnAt", where, default=6)
    if spawn_at > route.length:
        raise CourseError(f"{where}.spawnAt: {spawn_at:g} m lies off the route")
    names = piece_names()
    pieces = [place(route, p, i, where, names) for i, p in enumerate(data.get("pieces", []))]
    spawn_pos, spawn_heading, _ = route.pose(spawn_at)
    spawn = obj("SpawnPoint", pos=spawn_pos, rot=(0, spawn_heading, 0), comps=[comp("Instantiateplayervehilce")])
    return obj(f"Level{number}", active=False, children=[spawn, road(route), *pieces])


def course_inputs():
    """The files the levels are made from (for the generator's description of what it read)."""
    return sorted(LEVELS_DIR.glob("Level*.json"))
