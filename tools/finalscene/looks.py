"""A level's own look: its sky, sun (with shadows), ambient light and fog, the ground it lies on, and
scenery kept clear of the road. From the course file's "look":

    "look": {"sky": {"top": [r, g, b], "horizon": [...], "ground": [...]},
             "sun": {"pitch": 50, "yaw": -30, "color": [...], "intensity": 1.1},
             "ambient": [...], "fog": {"color": [...], "start": 150, "end": 700},
             "ground": {"texture": "Sand", "color": [...], "tiling": 250},
             "scenery": [{"kind": "pine", "count": 60, "near": 25, "far": 320}, ...],
             "gate": true, "seed": 7}

Scenery kinds: tree, pine, rock, cactus, dune, hill, mountain, building, tower, lamp (a light at night),
balloon (pulsing: PingPong), crystal, flag. "gate" puts a start gate whose panels slide away when the level
begins (DummyScript)."""
import json
import math
import random

from scenegen.route import CourseError, number
from scenegen.world import box_collider, comp, look, obj, vec

# Scenery that stands on the ground near the road is solid where it is drawn up to a car's height and a
# little more (a box inside each part there), so that a vehicle off the road stops at a rock or a trunk
# rather than passing through it, and the chase camera, kept out of static colliders, never ends up inside
# one. Crowns and the tops of towers stand above both; hills, dunes and mountains lie far off or are ground
# to look at, and balloons float: they are drawn only.
INSIDE_SPHERE = (0.72, 0.72, 0.72)  # a box within a sphere of diameter 1 (its corners a little out)
INSIDE_CYLINDER = (0.9, 2, 0.9)  # within the library cylinder (diameter 1, height 2)


LOOK_KEYS = {"sky", "sun", "ambient", "fog", "ground", "scenery", "gate", "seed"}
GROUNDS = {"Grass", "Sand", "Snow", "Rock", "Asphalt", "None"}
KINDS = {"tree", "pine", "rock", "cactus", "dune", "hill", "mountain", "building", "tower", "lamp", "balloon",
         "crystal", "flag"}
DEFAULT = {
    "sky": {"top": [0.28, 0.5, 0.85], "horizon": [0.78, 0.86, 0.95], "ground": [0.36, 0.42, 0.32]},
    "sun": {"pitch": 48, "yaw": -35, "color": [1, 0.97, 0.9], "intensity": 1.15},
    "ambient": [0.45, 0.48, 0.55],
    "fog": {"color": [0.78, 0.86, 0.95], "start": 250, "end": 900},
    "ground": {"texture": "Grass", "color": [1, 1, 1], "tiling": 300},
}
CLEAR = 9.0  # metres between the road's edge and the nearest scenery


def _color(value, where):
    if (not isinstance(value, list) or len(value) not in (3, 4)
            or not all(isinstance(v, (int, float)) and 0 <= v <= 4 for v in value)):
        raise CourseError(f"{where}: expected a colour [r, g, b] of numbers 0 to 4, found {json.dumps(value)}")
    return [float(v) for v in value[:3]] + [float(value[3]) if len(value) == 4 else 1.0]


def _object(value, where, keys):
    if not isinstance(value, dict):
        raise CourseError(f"{where}: expected an object, found {json.dumps(value)}")
    unknown = set(value) - keys
    if unknown:
        raise CourseError(f"{where}: unknown key {sorted(unknown)[0]!r}")
    return value


class Look:
    def __init__(self, data, where, level):
        data = _object(data, where, LOOK_KEYS)
        self.where = where
        sky = {**DEFAULT["sky"], **_object(data.get("sky", {}), f"{where}.sky", {"top", "horizon", "ground"})}
        self.sky = {k: _color(v, f"{where}.sky.{k}") for k, v in sky.items()}
        sun = {**DEFAULT["sun"],
               **_object(data.get("sun", {}), f"{where}.sun", {"pitch", "yaw", "color", "intensity", "shadows"})}
        self.sun_rot = (number(sun, "pitch", f"{where}.sun", lo=5, hi=90), number(sun, "yaw", f"{where}.sun"), 0)
        self.sun_color = _color(sun["color"], f"{where}.sun.color")
        self.sun_intensity = number(sun, "intensity", f"{where}.sun", lo=0, hi=3)
        self.shadows = sun.get("shadows", True) is not False
        self.ambient = _color(data.get("ambient", DEFAULT["ambient"]), f"{where}.ambient")
        fog = {**DEFAULT["fog"], **_object(data.get("fog", {}), f"{where}.fog", {"color", "start", "end"})}
        self.fog_color = _color(fog["color"], f"{where}.fog.color")
        self.fog_start = number(fog, "start", f"{where}.fog", lo=0)
        self.fog_end = number(fog, "end", f"{where}.fog", lo=self.fog_start + 1)
        ground = {**DEFAULT["ground"],
                  **_object(data.get("ground", {}), f"{where}.ground", {"texture", "color", "tiling"})}
        if ground["texture"] not in GROUNDS:
            raise CourseError(f"{where}.ground.texture: expected one of {', '.join(sorted(GROUNDS))}, "
                              f"found {json.dumps(ground['texture'])}")
        self.ground_texture = ground["texture"]
        self.ground_color = _color(ground["color"], f"{where}.ground.color")
        self.ground_tiling = number(ground, "tiling", f"{where}.ground", lo=1)
        scenery = data.get("scenery", [])
        if not isinstance(scenery, list):
            raise CourseError(f"{where}.scenery: expected a list, found {json.dumps(scenery)}")
        self.scenery = []
        for i, item in enumerate(scenery):
            at = f"{where}.scenery[{i}]"
            item = _object(item, at, {"kind", "count", "near", "far", "color"})
            if item.get("kind") not in KINDS:
                raise CourseError(f"{at}.kind: expected one of {', '.join(sorted(KINDS))}, "
                                  f"found {json.dumps(item.get('kind'))}")
            near = number(item, "near", at, default=CLEAR, lo=CLEAR)
            self.scenery.append({"kind": item["kind"], "count": int(number(item, "count", at, lo=1, hi=400)),
                                 "near": near, "far": number(item, "far", at, default=near + 250, lo=near + 1),
                                 "color": _color(item["color"], f"{at}.color") if "color" in item else None})
        self.gate = data.get("gate", False) is True
        self.seed = int(number(data, "seed", where, default=level))

    def objects(self, route, spawn_at, base):
        """The look's objects: light, air, ground, scenery, and the start gate."""
        c = self
        parts = [
            obj("Sun", rot=c.sun_rot, comps=[comp("Light", type="Directional", color=vec(c.sun_color),
                                                   intensity=c.sun_intensity, shadows=c.shadows)]),
            obj("Air", comps=[comp("RenderSettings", ambientLight=vec(c.ambient), fog=True,
                                   fogColor=vec(c.fog_color), fogStartDistance=c.fog_start,
                                   fogEndDistance=c.fog_end, sky=True, skyTopColor=vec(c.sky["top"]),
                                   skyHorizonColor=vec(c.sky["horizon"]), skyGroundColor=vec(c.sky["ground"]))]),
            self._ground(route),
            obj("Scenery", children=self._scenery(route)),
        ]
        if self.gate:
            parts.append(self._gate(route, spawn_at, f"{base}/Look/StartGate"))
        return obj("Look", children=parts)

    def _ground(self, route):
        xs = [f.pos[0] for f in route.frames]
        zs = [f.pos[2] for f in route.frames]
        centre = [(min(xs) + max(xs)) / 2, -0.52, (min(zs) + max(zs)) / 2]
        size = 3000
        texture = None if self.ground_texture == "None" else self.ground_texture
        tiles = size / self.ground_tiling * 10
        return obj("Ground", pos=centre, scale=(size, 1, size), tag="Ground",
                   comps=[*look("Box", self.ground_color, texture, (tiles, tiles)), box_collider(friction=0.8)])

    def _scenery(self, route):
        rng = random.Random(self.seed * 7919 + 17)
        probe = route.frames[::4]
        out = []
        for item in self.scenery:
            made = 0
            tries = 0
            while made < item["count"] and tries < item["count"] * 40:
                tries += 1
                f = probe[rng.randrange(len(probe))]
                side = rng.choice((-1, 1))
                dist = rng.uniform(item["near"], item["far"])
                along = rng.uniform(-30, 30)
                p = [f.pos[0] + f.right[0] * side * dist + f.fwd[0] * along, 0.0,
                     f.pos[2] + f.right[2] * side * dist + f.fwd[2] * along]
                radius = _radius(item["kind"])
                if _distance_to_route(probe, p) < item["near"] + radius + 5:
                    continue
                out.append(_make(item["kind"], f"{item['kind'].capitalize()}{len(out)}", p, rng, item["color"]))
                made += 1
        return out

    def _gate(self, route, spawn_at, path):
        """Three panels over the start that slide out of the way one after another as the level begins.
        The group is scaled down so the panels' long slide (300 units) carries them 15 m aside."""
        f = route.frame_at(min(route.length, spawn_at + 9))
        scale = 0.05
        panels = []
        for i, x in enumerate((-3.4, 0, 3.4)):
            panels.append(obj(f"Panel{i}", pos=(x / scale, 2.2 / scale, 0), scale=(3.2 / scale, 4 / scale, 0.2 / scale),
                              comps=look("Box", (1, 0.55 + 0.15 * i, 0.1, 1), "Stripes", (1, 1))))
        return obj("StartGate", pos=f.pos, rot=(0, f.heading, 0), scale=(scale, scale, scale),
                   comps=[comp("DummyScript", obj=[f"{path}/Panel{i}" for i in range(3)])], children=panels)


def _distance_to_route(probe, p):
    return min(math.hypot(f.pos[0] - p[0], f.pos[2] - p[2]) for f in probe)


def _radius(kind):
    return {"hill": 60, "mountain": 120, "dune": 25, "building": 12, "tower": 6}.get(kind, 4)


def _make(kind, name, p, rng, color):
    def tint(base, jitter=0.05):
        c = color or base
        return tuple(min(1.0, max(0.0, v + rng.uniform(-jitter, jitter))) for v in c[:3]) + (1,)
    yaw = rng.uniform(0, 360)
    x, z = p[0], p[2]
    if kind == "tree":
        h = rng.uniform(6, 11)
        return obj(name, pos=(x, 0, z), rot=(0, yaw, 0), children=[
            obj("Trunk", pos=(0, h * 0.3, 0), scale=(0.8, h * 0.3, 0.8),
                comps=[*look("Cylinder", tint((0.4, 0.28, 0.16))), box_collider(INSIDE_CYLINDER)]),
            obj("Crown", pos=(0, h * 0.75, 0), scale=(h * 0.5, h * 0.6, h * 0.5),
                comps=look("Sphere", tint((0.2, 0.45, 0.18))))])
    if kind == "pine":
        h = rng.uniform(8, 16)
        return obj(name, pos=(x, 0, z), rot=(0, yaw, 0), children=[
            obj("Trunk", pos=(0, h * 0.12, 0), scale=(0.6, h * 0.12, 0.6),
                comps=[*look("Cylinder", tint((0.35, 0.24, 0.14))), box_collider(INSIDE_CYLINDER)]),
            obj("Needles", pos=(0, h * 0.6, 0), scale=(h * 0.42, h * 0.38, h * 0.42),
                comps=look("Cone", tint((0.13, 0.33, 0.2))))])
    if kind == "rock":
        s = rng.uniform(1.5, 6)
        return obj(name, pos=(x, s * 0.25, z), rot=(rng.uniform(-15, 15), yaw, rng.uniform(-15, 15)),
                   scale=(s * rng.uniform(0.8, 1.4), s * 0.7, s),
                   comps=[*look("Sphere", tint((0.5, 0.48, 0.45)), "Rock", (1, 1)), box_collider(INSIDE_SPHERE)])
    if kind == "cactus":
        h = rng.uniform(3, 6)
        green = tint((0.3, 0.52, 0.25))
        return obj(name, pos=(x, 0, z), rot=(0, yaw, 0), children=[
            obj("Stem", pos=(0, h / 2, 0), scale=(0.7, h / 2, 0.7), comps=[*look("Capsule", green), box_collider(INSIDE_CYLINDER)]),
            obj("ArmLeft", pos=(-0.8, h * 0.55, 0), scale=(0.45, h * 0.2, 0.45), comps=look("Capsule", green)),
            obj("ArmRight", pos=(0.8, h * 0.7, 0), scale=(0.45, h * 0.16, 0.45), comps=look("Capsule", green))])
    if kind == "dune":
        s = rng.uniform(25, 60)
        return obj(name, pos=(x, -s * 0.08, z), rot=(0, yaw, 0), scale=(s, s * 0.22, s * 0.6),
                   comps=look("Sphere", tint((0.86, 0.74, 0.52)), "Sand", (4, 4), shadows=False))
    if kind == "hill":
        s = rng.uniform(90, 200)
        return obj(name, pos=(x, -s * 0.12, z), scale=(s, s * 0.35, s),
                   comps=look("Sphere", tint((0.3, 0.47, 0.24), 0.03), "Grass", (6, 6), shadows=False))
    if kind == "mountain":
        s = rng.uniform(180, 320)
        base = tint((0.45, 0.45, 0.5), 0.03)
        return obj(name, pos=(x, s * 0.45, z), rot=(0, yaw, 0), scale=(s, s * 0.45, s), children=[
            obj("Snowcap", pos=(0, 0.72, 0), scale=(0.34, 0.28, 0.34), comps=look("Cone", (0.95, 0.96, 1, 1), shadows=False))],
            comps=look("Cone", base, "Rock", (6, 6), shadows=False))
    if kind == "building":
        w, d, h = rng.uniform(10, 22), rng.uniform(10, 22), rng.uniform(12, 60)
        return obj(name, pos=(x, h / 2, z), rot=(0, yaw, 0), scale=(w, h, d),
                   comps=[*look("Box", tint((0.55, 0.58, 0.65), 0.08), "Checker", (w / 4, h / 4)), box_collider()])
    if kind == "tower":
        h = rng.uniform(30, 70)
        return obj(name, pos=(x, 0, z), children=[
            obj("Shaft", pos=(0, h / 2, 0), scale=(3, h / 2, 3),
                comps=[*look("Cylinder", tint((0.8, 0.8, 0.82))), box_collider(INSIDE_CYLINDER)]),
            obj("Top", pos=(0, h, 0), scale=(7, 3, 7), comps=look("Sphere", tint((0.9, 0.3, 0.2))))])
    if kind == "lamp":
        return obj(name, pos=(x, 0, z), children=[
            obj("Pole", pos=(0, 3.5, 0), scale=(0.25, 3.5, 0.25),
                comps=[*look("Cylinder", (0.3, 0.3, 0.32, 1)), box_collider(INSIDE_CYLINDER)]),
            obj("Bulb", pos=(0, 7.2, 0), scale=(0.8, 0.5, 0.8),
                comps=[*look("Sphere", (1, 0.9, 0.6, 1), emission=(1.2, 1.0, 0.6, 1)),
                       comp("Light", type="Point", color=[1, 0.85, 0.55, 1], intensity=4, range=26)])])
    if kind == "balloon":
        h = rng.uniform(12, 30)
        return obj(name, pos=(x, h, z), children=[
            obj("Envelope", scale=(5, 6, 5), comps=[*look("Sphere", tint((0.9, 0.3, 0.35), 0.25)),
                                                   comp("PingPong", X=1.08, Y=1.12, time=1.2, startAfter=rng.uniform(0, 1))]),
            obj("Basket", pos=(0, -4.2, 0), scale=(1.2, 1, 1.2), comps=look("Box", (0.55, 0.38, 0.2, 1), "Wood", (1, 1)))])
    if kind == "crystal":
        h = rng.uniform(4, 12)
        return obj(name, pos=(x, h * 0.5, z), rot=(rng.uniform(-20, 20), yaw, rng.uniform(-20, 20)),
                   scale=(h * 0.3, h * 0.5, h * 0.3),
                   comps=[*look("Cone", tint((0.55, 0.8, 1.0), 0.1), emission=(0.1, 0.25, 0.45, 1)),
                          box_collider((0.55, 1, 0.55), (0, -0.5, 0))])
    # flag
    return obj(name, pos=(x, 0, z), children=[
        obj("Pole", pos=(0, 4, 0), scale=(0.15, 4, 0.15),
            comps=[*look("Cylinder", (0.85, 0.85, 0.85, 1)), box_collider(INSIDE_CYLINDER)]),
        obj("Cloth", pos=(1.2, 7, 0), scale=(2.4, 1.4, 0.05), comps=look("Box", tint((0.95, 0.2, 0.2), 0.3)))])
