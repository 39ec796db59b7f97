#!/usr/bin/env python3
"""Writes the vehicle templates assets/Vehicles/<template>.json for the 35 vehicles of the garage's
roster (assets/data/vehicles.json), in three layers: Vehicles/Base (the vehicle record with its mount,
drop and camera points, the get-in trigger, the rigid body), Vehicles/Classes/Car and
Vehicles/Classes/Bike (controller, wheels, sounds, lights), and each vehicle's own look and tuning,
taken from its garage ratings. --check (a test) fails while a checked-in file differs from what it makes.

Every template's root is the vehicle's rigid body and controller. At rest the root sits about 0.1 m
above the ground with its wheels touching it; spawn a vehicle with its root at ground level."""
import colorsys
import functools
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scenegen import generate, load_data, world  # noqa: E402
from scenegen.world import comp, template  # noqa: E402

VEHICLES = load_data("vehicles.json", "vehicles")
assert len(VEHICLES) == 35

# The get-in trigger's layer: the character's probes leave it out, so walking up to a vehicle works.
GET_IN_LAYER = 13
# Ground tags a motorbike throws dust on, and the colour of that dust.
GROUNDS = [("street", False, (0.45, 0.45, 0.45)), ("Ground", True, (0.55, 0.45, 0.32)),
           ("dirt", True, (0.5, 0.38, 0.24)), ("sand", True, (0.85, 0.75, 0.5)),
           ("grass", True, (0.4, 0.45, 0.25))]

DARK = (0.08, 0.08, 0.09)
TYRE = (0.06, 0.06, 0.06)
CHROME = (0.75, 0.76, 0.8)
GLASS = (0.12, 0.18, 0.26)
LAMP = (1.0, 0.95, 0.78)
TAIL = (0.85, 0.05, 0.05)

# The vehicle templates write whole numbers of poses, sizes and colours as 1.0.
r3 = functools.partial(world.vec, floats=True)
obj = functools.partial(world.obj, floats=True)
look = functools.partial(world.look, floats=True)


def rgba(c, a=1.0):
    return r3(c) + [a]


def part(name, mesh, pos, scale, color, rot=None, emission=None, children=()):
    drawn = look(mesh, rgba(color), emission=rgba(emission) if emission else None)
    return obj(name, pos, rot, scale, drawn, children)


def sound(name, clip, loop, volume=1.0, plays=None):
    return obj(name, comps=[comp("AudioSource", clip=clip, loop=loop, volume=volume,
                                 playOnAwake=loop if plays is None else plays)])


def paint(i):
    """The roster's colour for vehicle i, the same hue as its showroom model."""
    h = (i * 0.137) % 1.0
    return colorsys.hsv_to_rgb(h, 0.75, 0.9)


def build_params(i, name, default, styles, roster):
    """Vehicle i's build: its class's defaults, then its style's, the roster's colour, then its own."""
    style, own = roster[name]
    p = dict(default)
    p.update(styles[style])
    p["paint"] = paint(i)
    p.update(own)
    return p


def shade(c, f):
    return tuple(min(1.0, x * f) for x in c)



def limb(name, a, b, thick, color, mesh="Capsule"):
    """A capsule (or a cylinder) from point a to point b, `thick` across."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(x * x for x in d)) or 1e-6
    n = [x / length for x in d]
    tilt = math.degrees(math.acos(max(-1.0, min(1.0, n[1]))))
    turn = math.degrees(math.atan2(n[0], n[2])) if abs(n[0]) + abs(n[2]) > 1e-9 else 0.0
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(name, mesh, mid, (thick, length / 2, thick), color, rot=(tilt, turn, 0))


def tyre(name, radius, width, rim, collider=None):
    """A wheel rolling along z: the object spins about its own x axis, its meshes are children."""
    s = radius / 0.6
    kids = [part("Tyre", "Torus", (0, 0, 0), (s, s, width / 0.2), TYRE, rot=(0, 90, 0)),
            part("Rim", "Cylinder", (0, 0, 0), (radius * 1.2, width * 0.3, radius * 1.2), rim, rot=(0, 0, 90)),
            part("Hub", "Cylinder", (0, 0, 0), (radius * 0.35, width * 0.6, radius * 0.35), DARK, rot=(0, 0, 90))]
    comps = [collider] if collider else []
    return obj(name, comps=comps, children=kids)


# ---- layers ------------------------------------------------------------------------------------------
#
# Each layer is written as the difference between the full tree below it and the full tree it wants, so a
# vehicle's own file holds only what makes it itself.

def _index(tree, path=""):
    out = {path: tree}
    for ch in tree.get("children", []):
        out.update(_index(ch, ch["name"] if not path else path + "/" + ch["name"]))
    return out


def _component_keys(obj_):
    seen, keys = {}, []
    for c in obj_.get("components", []):
        n = seen.get(c["type"], 0)
        seen[c["type"]] = n + 1
        keys.append(c["type"] if n == 0 else f"{c['type']}[{n}]")
    return keys


def _delta(below, above):
    """What to write over `below` to get `above`: objects key by key, anything else whole."""
    if isinstance(below, dict) and isinstance(above, dict):
        out = {}
        for k, v in above.items():
            if k not in below:
                out[k] = v
            elif below[k] != v:
                out[k] = _delta(below[k], v)
        return out
    return above


def layer(prefab, name, below, above):
    """A template that makes `above` as an instance of `prefab` (whose full tree is `below`). Objects and
    components beyond those below are added at the root, after its own."""
    lo, hi = _index(below), _index(above)
    overrides = {}
    for path, b in lo.items():
        a = hi[path]
        o = {}
        for k in ("tag", "layer", "active"):
            if b.get(k) != a.get(k):
                o[k] = a.get(k, {"tag": "Untagged", "layer": 0, "active": True}[k])
        tb, ta = b.get("transform", {}), a.get("transform", {})
        t = {k: v for k, v in ta.items() if tb.get(k) != v}
        if t:
            o["transform"] = t
        comps = {}
        bk, ak = _component_keys(b), _component_keys(a)
        for key, cb, ca in zip(bk, b.get("components", []), a.get("components", [])):
            assert key == ak[bk.index(key)], f"{path}: components differ in kind"
            c = {}
            if cb.get("enabled", True) != ca.get("enabled", True):
                c["enabled"] = ca.get("enabled", True)
            f = _delta(cb.get("fields", {}), ca.get("fields", {}))
            if f:
                c["fields"] = f
            if c:
                comps[key] = c
        if comps:
            o["components"] = comps
        if o:
            overrides[path] = o
    extra_c = above.get("components", [])[len(below.get("components", [])):]
    extra_ch = above.get("children", [])[len(below.get("children", [])):]
    added = {c["name"] for c in extra_ch}
    assert all(p.split("/")[0] in added for p in set(hi) - set(lo)), f"{name}: objects are added at the root only"
    out = {"prefab": prefab, "name": name}
    if overrides:
        out["overrides"] = overrides
    if extra_c:
        out["components"] = extra_c
    if extra_ch:
        out["children"] = extra_ch
    return template(out)


# ---- the base: what every vehicle carries ---------------------------------------------------------------

def base_tree():
    return obj("Vehicle", tag="Player", comps=[
        # Drawn between physics steps, so the body moves as smoothly as the chase camera behind it.
        comp("Rigidbody", mass=1200, angularDrag=0.05, interpolation="Interpolate"),
        comp("CheckVehilcestatusnow", Playerpos="Seat", Dropposition="Drop", Followobj="Follow",
             Campos="Follow/Campos", CamposLong="Follow/CamposLong", CamposTop="Follow/CamposTop",
             Colliderobj="GetIn", Lookobject="Look"),
        # The course rules, on the controller's object (the root) of every vehicle.
        comp("CheckTrigger")],
        children=[
            obj("GetIn", pos=(0, 0.9, 0), tag="CheckVehicle", layer=GET_IN_LAYER,
                comps=[comp("BoxCollider", isTrigger=True, size=[2.6, 1.8, 5.0])]),
            obj("Seat", pos=(0, 0.6, 0)),
            obj("Drop", pos=(-2.2, 0.1, 0)),
            # Once the vehicle is in play the camera carries this along; the anchors hang on it.
            obj("Follow", children=[obj("Campos", pos=(0, 2.6, -6.5)), obj("CamposLong", pos=(0, 5.5, -14)),
                                    obj("CamposTop", pos=(0, 16, -3))]),
            obj("Look", pos=(0, 1.0, 2.0)),
        ])


def _find(tree, path):
    return _index(tree)[path]


def _component(o, type_):
    return next(c for c in o["components"] if c["type"] == type_)


# ---- motorbikes ------------------------------------------------------------------------------------------
#
# MainBody's origin is the rear tyre's contact with the ground: the body leans and lifts (the wheelie)
# about it. Parts a bike may not have (fairing, windscreen, number plate) are there, switched off.

BIKE_DEFAULT = {"r": 0.32, "L": 1.42, "seat": 0.86, "width": 0.13, "paint": (0.8, 0.2, 0.1), "trim": CHROME,
                "suit": (0.15, 0.2, 0.35), "helmet": (0.9, 0.9, 0.9), "extras": (), "tuning": {},
                "rake": 0.24}


def rider(p):
    seat, L, r, suit = p["seat"], p["L"], p["r"], p["suit"]
    hip = (0, seat + 0.08, 0.28 * L)
    neck = (0, seat + 0.6, 0.28 * L + 0.3)
    head = (0, seat + 0.83, 0.28 * L + 0.4)
    legs = shade(suit, 0.65)
    kids = [part("Hips", "Sphere", hip, (0.32, 0.2, 0.28), legs),
            limb("Torso", hip, neck, 0.34, suit),
            part("Helmet", "Sphere", head, (0.29, 0.29, 0.31), p["helmet"]),
            part("Visor", "Box", (0, head[1] + 0.01, head[2] + 0.13), (0.2, 0.09, 0.06), DARK)]
    grip = (0.3, seat + 0.3, L - p["rake"] - 0.05)
    for side, tag in ((-1, "L"), (1, "R")):
        shoulder = (0.19 * side, seat + 0.55, 0.28 * L + 0.27)
        elbow = (0.28 * side, seat + 0.4, (shoulder[2] + grip[2]) / 2)
        hand = (grip[0] * side, grip[1], grip[2])
        knee = (0.24 * side, seat + 0.04, 0.28 * L + 0.4)
        foot = (0.2 * side, r + 0.1, 0.42 * L)
        kids += [limb("UpperArm" + tag, shoulder, elbow, 0.13, suit),
                 limb("Forearm" + tag, elbow, hand, 0.11, suit),
                 part("Glove" + tag, "Sphere", hand, (0.1, 0.1, 0.1), DARK),
                 limb("Thigh" + tag, (0.13 * side, hip[1], hip[2]), knee, 0.17, legs),
                 limb("Shin" + tag, knee, foot, 0.13, legs),
                 part("Boot" + tag, "Box", (foot[0], foot[1] - 0.02, foot[2] + 0.05), (0.1, 0.09, 0.22), DARK)]
    return obj("Rider", children=kids)


def bike_main_body(p):
    r, L, seat, w, c, trim = p["r"], p["L"], p["seat"], p["width"], p["paint"], p["trim"]
    head = (0, seat + 0.24, L - p["rake"])
    solid = comp("SphereCollider", enabled=False, radius=r)
    extras = p["extras"]

    def extra(name, mesh, pos, scale, color, rot):
        o = part(name, mesh, pos, scale, color, rot=rot)
        if name not in extras:
            o["active"] = False
        return o

    kids = [
        # The visible wheels' own colliders stand in for the wheel colliders only while the bike is crashed.
        obj("AxleBack", pos=(0, r, 0), children=[tyre("WheelBack", r, w, trim, solid)]),
        obj("AxleFront", pos=(0, r, L), children=[tyre("WheelFront", r, w * 0.85, trim, solid)]),
        part("Engine", "Box", (0, r + 0.08, 0.5 * L), (0.3, 0.32, 0.42), (0.22, 0.22, 0.24)),
        part("Tank", "Box", (0, seat + 0.03, 0.6 * L), (0.34, 0.22, 0.46), c, rot=(-6, 0, 0)),
        part("SeatPad", "Box", (0, seat - 0.03, 0.3 * L), (0.27, 0.1, 0.55), DARK),
        part("Tail", "Box", (0, seat + 0.01, 0.05 * L), (0.22, 0.12, 0.38), c, rot=(8, 0, 0)),
        limb("Frame", (0, r + 0.25, 0.2 * L), (0, seat + 0.05, 0.72 * L), 0.09, shade(c, 0.5), mesh="Box"),
        part("Swingarm", "Box", (0, r + 0.03, 0.2 * L), (0.09, 0.08, 0.42 * L), DARK),
        part("SidePanel", "Box", (0, (r + seat) / 2 + 0.06, 0.3 * L), (0.24, seat - r - 0.2, 0.42), shade(c, 0.75)),
        part("FrontFender", "Box", (0, 2 * r + 0.05, L), (0.15, 0.035, 0.46), c),
        part("RearFender", "Box", (0, 2 * r + 0.04, -0.04), (0.15, 0.035, 0.4), c),
        part("Headlight", "Box", (0, seat + 0.08, L - p["rake"] + 0.12), (0.15, 0.12, 0.06), LAMP,
             emission=(0.9, 0.85, 0.6)),
        part("Taillight", "Box", (0, seat + 0.03, -0.14), (0.14, 0.06, 0.03), TAIL, emission=(0.3, 0, 0),
             children=[obj("BrakeLight", comps=[comp("Light", type="Point", color=rgba(TAIL), intensity=0,
                                                      range=2, shadows=False)])]),
        part("Exhaust", "Cylinder", (0.17, r + 0.14, 0.1), (0.09, 0.32, 0.09), CHROME, rot=(80, 0, 0)),
        # A nose ahead of the tank, tall at the bars and low at the front wheel.
        extra("Fairing", "Wedge", (0, seat + 0.02, L - p["rake"] + 0.08), (0.4, 0.42, 0.62), c, (0, 180, 0)),
        extra("Windscreen", "Box", (0, seat + 0.36, L - p["rake"] - 0.12), (0.3, 0.2, 0.02), GLASS, (-35, 0, 0)),
        extra("NumberPlate", "Box", (0, seat + 0.16, L - p["rake"] + 0.1), (0.24, 0.2, 0.02), (0.95, 0.95, 0.95),
              (-12, 0, 0)),
    ]
    for x, tag in ((-0.1, "L"), (0.1, "R")):
        kids.append(limb("Fork" + tag, (x, head[1] - 0.02, head[2]), (x, r, L), 0.06, CHROME, mesh="Cylinder"))
    kids.append(obj("Handlebar", pos=head, children=[
        part("Bar", "Cylinder", (0, 0.02, -0.06), (0.045, 0.34, 0.045), DARK, rot=(0, 0, 90)),
        part("Clamp", "Box", (0, -0.03, 0), (0.12, 0.08, 0.1), DARK)]))
    for i, x in ((1, 0.17), (2, 0.13)):
        kids.append(obj(f"Flame{i}", pos=(x, r + 0.08 + 0.03 * i, -0.08), rot=(0, 180, 0), comps=[comp(
            "ParticleSystem", startLifetime=0.18, startSpeed=5, startSize=0.22, endSizeFactor=0.3,
            startColor=[1, 0.55, 0.15, 1], rateOverTime=0, shapeAngle=6, shapeRadius=0.03, additive=True,
            maxParticles=60)]))
    kids.append(rider(p))
    return obj("MainBody", pos=(0, 0, -L / 2), children=kids)


def bike_tuning(v, p):
    """The garage's ratings as the bike's values: speed the top speed, acceleration the engine torque,
    handling the grip and steering, braking the brake torque."""
    top_kmh = 60 + 200 * v["speed"]
    power = 60 + 140 * v["acceleration"]
    t = {"LimitForwardSpeed": round(top_kmh * 0.75, 2),  # the controller's speed is m/s × 2.7
         "bikePower": round(power, 2), "shiftPower": round(power * 1.3, 2),
         "stiffness": round(1.5 + 1.5 * v["handling"], 3),
         "maxSteerAngle": round(22 + 14 * v["handling"], 2),
         "brakePower": round(2000 + 10000 * v["braking"], 1)}
    t.update(p["tuning"])
    return t


def bike_tree(p, v=None):
    t = base_tree()
    r, L = p["r"], p["L"]
    _component(t, "Rigidbody")["fields"].update(mass=1100, drag=0.02, angularDrag=10)
    _component(t, "CheckVehilcestatusnow")["fields"].update(
        _Currentvehicle="Bike", _Bikecontrolref=".", Dummyplayerobj="MainBody/Rider")
    _find(t, "GetIn")["transform"] = {"position": [0, 0.8, 0]}
    _component(_find(t, "GetIn"), "BoxCollider")["fields"]["size"] = r3((1.4, 1.6, L + 1.0))
    _find(t, "Seat")["transform"] = {"position": r3((0, p["seat"], -L / 2 + 0.28 * L))}
    _find(t, "Drop")["transform"] = {"position": [-1.4, 0.1, 0]}
    _find(t, "Follow/Campos")["transform"] = {"position": [0, 2.1, -5.2]}
    _find(t, "Follow/CamposLong")["transform"] = {"position": [0, 4.6, -11.5]}
    _find(t, "Follow/CamposTop")["transform"] = {"position": [0, 14, -2.5]}
    _find(t, "Look")["transform"] = {"position": [0, 0.9, 1.6]}
    setting = {
        "hitGround": [{"tag": tag, "grounded": dusty, "brakeSound": "Skid", "groundSound": "Rolling",
                       "brakeColor": rgba(col, 0.7)} for tag, dusty, col in GROUNDS],
        "MainBody": "MainBody", "bikeSteer": "MainBody/Handlebar",
        # Low and a little behind the middle: hard braking does not tip the bike over its front wheel.
        "shiftCentre": r3((0, 0.05, -0.05)),
    }
    if v is not None:
        setting.update(bike_tuning(v, p))
    t["components"] += [
        comp("BoxCollider", center=r3((0, p["seat"] * 0.72, 0)), size=r3((0.42, 0.5, L * 0.8))),
        comp("AIControl", controlMode="touch", activeControl=True, playerBike=True, deviceInput=True,
             bikeWheels={"wheels": {"wheelFront": "MainBody/AxleFront/WheelFront",
                                    "wheelBack": "MainBody/AxleBack/WheelBack",
                                    "AxleFront": "MainBody/AxleFront", "AxleBack": "MainBody/AxleBack"},
                         "setting": {"Radius": r, "Weight": 1000, "Distance": 0.2}},
             bikeLights={"brakeLights": ["MainBody/Taillight/BrakeLight"]},
             bikeSounds={"IdleEngine": "Sounds/Idle", "LowEngine": "Sounds/Low", "HighEngine": "Sounds/High",
                         "lowCrash": "Sounds/Crash", "nitro": "Sounds/Nitro", "switchGear": "Sounds/Gear"},
             bikeParticles={"brakeParticlePrefab": "Dust", "shiftParticle1": "MainBody/Flame1",
                            "shiftParticle2": "MainBody/Flame2"},
             bikeSetting=setting),
        comp("CheckBike", Mainobj=".", Rigidbodyobj="."),
    ]
    t["children"] += [
        bike_main_body(p),
        obj("Sounds", children=[sound("Idle", "EngineIdle", True), sound("Low", "EngineLow", True, 0.5),
                                sound("High", "EngineHigh", True, 0.0), sound("Crash", "Crash", False),
                                sound("Nitro", "Nitro", True, 0.0, plays=False), sound("Gear", "GearChange", False)]),
        # The dust each wheel makes a copy of; the copies are switched on.
        obj("Dust", active=False, children=[obj("Emitter", rot=(-90, 0, 0), comps=[comp(
            "ParticleSystem", startLifetime=0.9, startSpeed=1.2, startSize=0.45, endSizeFactor=2.2,
            startColor=[0.55, 0.45, 0.32, 0.6], rateOverTime=30, emissionEnabled=False, shapeAngle=35,
            shapeRadius=0.15, gravityModifier=-0.02, maxParticles=80)])]),
    ]
    return t


# Each motorbike's build: dirt bikes tall on big thin wheels, sports bikes low behind a fairing, touring
# bikes long with a screen, the cruiser long and low.
BIKE_STYLES = {
    "dirt": {"r": 0.35, "L": 1.44, "seat": 0.94, "width": 0.11, "extras": ("NumberPlate",),
             "trim": (0.25, 0.25, 0.28), "rake": 0.2},
    "sport": {"r": 0.31, "L": 1.4, "seat": 0.82, "width": 0.16, "extras": ("Fairing", "Windscreen"),
              "trim": (0.15, 0.15, 0.16), "rake": 0.28},
    "touring": {"r": 0.33, "L": 1.52, "seat": 0.88, "width": 0.14, "extras": ("Windscreen",), "rake": 0.26},
    "cruiser": {"r": 0.33, "L": 1.6, "seat": 0.74, "width": 0.16, "extras": (), "rake": 0.34},
}
BIKES = {
    "Bike1": ("dirt", {}), "Bike2": ("dirt", {"helmet": (1.0, 0.85, 0.1)}),
    "Bike3": ("sport", {}), "Bike4": ("dirt", {"trim": (0.4, 0.3, 0.2), "helmet": (0.35, 0.3, 0.2)}),
    "Bike5": ("touring", {"helmet": (0.9, 0.75, 0.5)}), "Bike6": ("sport", {"helmet": (0.1, 0.6, 1.0)}),
    "Bike7": ("cruiser", {"paint": (0.1, 0.1, 0.12), "trim": CHROME, "helmet": (0.15, 0.15, 0.15),
                          "suit": (0.12, 0.12, 0.14)}),
    "Bike8": ("sport", {"helmet": (0.1, 0.8, 0.3)}), "Bike9": ("touring", {"helmet": (0.3, 0.3, 0.8)}),
    "Bike10": ("sport", {"seat": 0.8, "L": 1.38, "helmet": (0.95, 0.1, 0.1), "trim": (0.9, 0.7, 0.1)}),
}


# ---- cars ------------------------------------------------------------------------------------------------
#
# A car is a body box (the mesh that dents) with a cabin, glass, lamps and bumpers, on four wheel colliders
# whose drawn wheels the physics poses. Parts only some cars have are there, switched off.

CAR_DEFAULT = {"L": 4.2, "W": 1.8, "hb": 0.55, "clear": 0.32, "Lc": 2.0, "hc": 0.5, "zc": -0.25, "Wc": 1.6,
               "r": 0.34, "tw": 0.24, "base": 2.6, "track": 1.56, "mass": 1250, "travel": 0.25,
               "paint": (0.8, 0.2, 0.1), "trim": (0.62, 0.63, 0.66), "extras": (), "rake": 30, "rearRake": 30,
               "tuning": {}}

CAR_STYLES = {
    # a small hatchback: short, tall cabin reaching the back
    "hatch": {"L": 3.8, "W": 1.72, "hb": 0.58, "clear": 0.3, "Lc": 2.0, "hc": 0.56, "zc": -0.5, "Wc": 1.58,
              "r": 0.31, "tw": 0.2, "base": 2.4, "track": 1.48, "mass": 1080, "rake": 35,
              "rearRake": 8},
    # a family saloon
    "sedan": {"L": 4.5, "W": 1.82, "hb": 0.55, "clear": 0.3, "Lc": 2.2, "hc": 0.5, "zc": -0.15, "Wc": 1.62,
              "r": 0.33, "tw": 0.22, "base": 2.7, "track": 1.56, "mass": 1300},
    # long bonnet, short cabin set back, a stripe over the top
    "muscle": {"L": 4.7, "W": 1.9, "hb": 0.58, "clear": 0.28, "Lc": 1.7, "hc": 0.45, "zc": -0.55, "Wc": 1.64,
               "r": 0.36, "tw": 0.3, "base": 2.8, "track": 1.62, "mass": 1450, "extras": ("Stripe", "Scoop"),
               "rake": 40, "rearRake": 55},
    # low and wide, a wing at the back
    "gt": {"L": 4.4, "W": 1.95, "hb": 0.48, "clear": 0.24, "Lc": 1.8, "hc": 0.4, "zc": -0.3, "Wc": 1.6,
           "r": 0.34, "tw": 0.3, "base": 2.65, "track": 1.66, "mass": 1320, "extras": ("Spoiler",), "rake": 52,
           "rearRake": 60},
    # a wedge on the road, a big wing
    "super": {"L": 4.5, "W": 2.0, "hb": 0.42, "clear": 0.22, "Lc": 1.6, "hc": 0.36, "zc": -0.1, "Wc": 1.5,
              "r": 0.35, "tw": 0.32, "base": 2.7, "track": 1.7, "mass": 1280, "extras": ("Spoiler", "Intakes"),
              "rake": 62, "rearRake": 65},
    # raised, roof lamps and mud flaps
    "rally": {"L": 4.1, "W": 1.8, "hb": 0.6, "clear": 0.42, "Lc": 2.1, "hc": 0.55, "zc": -0.35, "Wc": 1.6,
              "r": 0.36, "tw": 0.24, "base": 2.5, "track": 1.58, "mass": 1250, "extras": ("RoofLights", "Flaps"),
              "rake": 32, "rearRake": 12},
    # an open frame on big wheels
    "buggy": {"L": 3.6, "W": 1.85, "hb": 0.32, "clear": 0.5, "Lc": 1.6, "hc": 0.05, "zc": -0.3, "Wc": 1.3,
              "r": 0.44, "tw": 0.34, "base": 2.4, "track": 1.7, "mass": 950, "extras": ("Cage",), "rake": 20,
              "rearRake": 5},
    # a pickup: cab at the front, a load bed behind
    "pickup": {"L": 5.0, "W": 1.95, "hb": 0.7, "clear": 0.45, "Lc": 1.7, "hc": 0.62, "zc": 0.45, "Wc": 1.8,
               "r": 0.4, "tw": 0.3, "base": 3.0, "track": 1.7, "mass": 1750, "extras": ("Bed",), "rake": 25,
               "rearRake": 3},
    # a monster truck: huge wheels far out, a high body
    "monster": {"L": 4.6, "W": 2.2, "hb": 0.65, "clear": 1.05, "Lc": 1.8, "hc": 0.6, "zc": 0.0, "Wc": 1.9,
                "r": 0.78, "tw": 0.6, "base": 3.0, "track": 2.5, "mass": 2300, "travel": 0.45,
                "extras": ("Bars",), "rake": 25, "rearRake": 3},
}
CARS = {
    "Car1": ("hatch", {}), "Car2": ("hatch", {"extras": ("Stripe",)}), "Car3": ("buggy", {}),
    "Car4": ("sedan", {}), "Car5": ("sedan", {"extras": ("Spoiler",)}), "Car6": ("rally", {}),
    "Car7": ("muscle", {"paint": (0.1, 0.1, 0.14)}), "Car8": ("gt", {}), "Car9": ("rally", {}),
    "Car10": ("pickup", {}), "Car11": ("sedan", {"paint": (0.75, 0.77, 0.8), "extras": ("Spoiler",)}),
    "Car12": ("buggy", {"paint": (0.85, 0.7, 0.4), "r": 0.48}), "Car13": ("gt", {}),
    "Car14": ("muscle", {"paint": (0.7, 0.05, 0.08)}), "Car15": ("pickup", {"extras": ("Bed", "RoofLights")}),
    "Car16": ("rally", {"extras": ("RoofLights", "Flaps", "Spoiler")}), "Car17": ("gt", {}),
    "Car18": ("super", {"paint": (0.12, 0.12, 0.16)}), "Car19": ("monster", {}), "Car20": ("super", {}),
    "Car21": ("super", {"paint": (0.95, 0.35, 0.05)}), "Car22": ("super", {"paint": (0.3, 0.1, 0.5)}),
    "Car23": ("muscle", {"extras": ("Stripe", "Scoop", "Spoiler")}), "Car24": ("monster", {"paint": (0.1, 0.6, 0.2)}),
    "Car25": ("super", {"paint": (1.0, 0.8, 0.1)}),
}
WHEELS = (("FL", -1, 1), ("FR", 1, 1), ("RL", -1, -1), ("RR", 1, -1))


def car_tuning(v, p):
    """The garage's ratings as the car's values: speed the top speed, acceleration the engine torque (and
    all-wheel drive for the quickest), handling the grip and the steering lock, braking the brake torque.
    Torque and brakes grow with the car's mass, so a heavy truck is not slower for its weight; the brakes
    also with the wheel's radius, which they act through."""
    heavy = p["mass"] / 1200
    acc, hand, brk = v["acceleration"], v["handling"], v["braking"]
    t = {"topSpeedKmh": round(60 + 200 * v["speed"], 1),
         "maxEngineTorque": round((220 + 260 * (acc - 0.35) / 0.55) * heavy, 1),
         "drive": "AllWheels",
         "grip": round(0.95 + 0.2 * (hand - 0.45) / 0.45, 3),
         "maxSteerAngle": round(32 + 6 * (hand - 0.45) / 0.45, 2),
         "highSpeedSteerAngle": round(7 + 3 * (hand - 0.45) / 0.45, 2),
         "brakeTorque": round((2000 + 1400 * (brk - 0.45) / 0.5) * heavy * max(1.0, p["r"] / 0.35), 1)}
    t.update(p["tuning"])
    return t


def car_body(p):
    L, W, hb, c, Lc, hc, zc, Wc = p["L"], p["W"], p["hb"], p["clear"], p["Lc"], p["hc"], p["zc"], p["Wc"]
    col, dark = p["paint"], shade(p["paint"], 0.55)
    top = c + hb
    extras = p["extras"]

    def extra(o):
        if o["name"] not in extras:
            o["active"] = False
        return o

    # The glass slopes: wedges standing on the body, tall against the cabin, low at the bonnet and boot.
    ahead = hc * math.tan(math.radians(p["rake"]))
    behind = hc * math.tan(math.radians(p["rearRake"]))
    front, back = zc + Lc / 2, zc - Lc / 2
    kids = [
        part("Body", "Box", (0, c + hb / 2, 0), (W, hb, L), col),
        part("Cabin", "Box", (0, top + hc / 2, zc), (Wc, hc, Lc), col),
        part("Roof", "Box", (0, top + hc + 0.02, zc), (Wc * 0.96, 0.04, Lc * 0.92), dark),
        part("Windshield", "Wedge", (0, top + hc / 2, front + ahead / 2), (Wc * 0.96, hc, ahead), GLASS,
             rot=(0, 180, 0)),
        part("RearWindow", "Wedge", (0, top + hc / 2, back - behind / 2), (Wc * 0.96, hc, behind), GLASS),
        part("WindowL", "Box", (-Wc / 2 - 0.01, top + hc * 0.55, zc), (0.03, hc * 0.6, Lc * 0.8), GLASS),
        part("WindowR", "Box", (Wc / 2 + 0.01, top + hc * 0.55, zc), (0.03, hc * 0.6, Lc * 0.8), GLASS),
        part("BumperFront", "Box", (0, c + 0.1, L / 2 + 0.04), (W * 0.98, 0.18, 0.12), DARK),
        part("BumperRear", "Box", (0, c + 0.1, -L / 2 - 0.04), (W * 0.98, 0.18, 0.12), DARK),
        part("Grille", "Box", (0, c + hb * 0.55, L / 2 + 0.01), (W * 0.4, hb * 0.35, 0.03), DARK),
    ]
    for side, tag in ((-1, "L"), (1, "R")):
        kids.append(part("Headlight" + tag, "Box", (side * W * 0.33, c + hb * 0.62, L / 2 + 0.015),
                         (W * 0.2, hb * 0.2, 0.03), LAMP, emission=(0.9, 0.85, 0.6)))
        kids.append(part("Taillight" + tag, "Box", (side * W * 0.35, c + hb * 0.65, -L / 2 - 0.015),
                         (W * 0.18, hb * 0.16, 0.03), TAIL, emission=(0.3, 0, 0)))
    kids += [
        extra(part("Spoiler", "Box", (0, top + 0.32, -L / 2 + 0.2), (W * 0.92, 0.05, 0.36), dark, children=[
            part("StrutL", "Box", (-0.35, -3.4, 0), (0.05, 6, 0.3), DARK),
            part("StrutR", "Box", (0.35, -3.4, 0), (0.05, 6, 0.3), DARK)])),
        extra(part("Stripe", "Box", (0, top + 0.005, 0), (0.36, 0.02, L * 0.98), (0.95, 0.95, 0.95))),
        extra(part("Scoop", "Box", (0, top + 0.06, L * 0.28), (0.5, 0.12, 0.6), dark)),
        extra(part("Intakes", "Box", (0, c + hb * 0.5, -L * 0.1), (W + 0.04, hb * 0.45, 0.7), DARK)),
        extra(part("RoofLights", "Box", (0, top + hc + 0.1, zc + Lc * 0.35), (Wc * 0.8, 0.12, 0.14), DARK,
                   emission=(0.6, 0.58, 0.4))),
        extra(part("Flaps", "Box", (0, c - 0.05, -p["base"] / 2 - p["r"] - 0.05), (p["track"] + 0.2, 0.35, 0.03),
                   DARK)),
        extra(obj("Cage", children=[
            limb("BarL", (-Wc / 2, top, zc - Lc / 2), (-Wc / 2 * 0.8, top + 0.85, zc), 0.07, DARK, mesh="Cylinder"),
            limb("BarR", (Wc / 2, top, zc - Lc / 2), (Wc / 2 * 0.8, top + 0.85, zc), 0.07, DARK, mesh="Cylinder"),
            limb("BarFL", (-Wc / 2, top, zc + Lc / 2), (-Wc / 2 * 0.8, top + 0.85, zc), 0.07, DARK, mesh="Cylinder"),
            limb("BarFR", (Wc / 2, top, zc + Lc / 2), (Wc / 2 * 0.8, top + 0.85, zc), 0.07, DARK, mesh="Cylinder"),
            limb("BarTop", (-Wc / 2 * 0.8, top + 0.85, zc), (Wc / 2 * 0.8, top + 0.85, zc), 0.07, DARK,
                 mesh="Cylinder")])),
        extra(obj("Bed", children=[
            part("BedSideL", "Box", (-W / 2 + 0.04, top + 0.15, zc - Lc / 2 - 1.05), (0.08, 0.3, 1.9), col),
            part("BedSideR", "Box", (W / 2 - 0.04, top + 0.15, zc - Lc / 2 - 1.05), (0.08, 0.3, 1.9), col),
            part("Tailgate", "Box", (0, top + 0.15, -L / 2 + 0.04), (W, 0.3, 0.08), col)])),
        extra(obj("Bars", children=[
            part("BarFront", "Box", (0, c + 0.25, L / 2 + 0.2), (W * 0.9, 0.12, 0.12), CHROME),
            part("BarRear", "Box", (0, c + 0.25, -L / 2 - 0.2), (W * 0.9, 0.12, 0.12), CHROME)])),
        part("Exhaust", "Cylinder", (W * 0.3, c + 0.06, -L / 2 - 0.05), (0.09, 0.12, 0.09), CHROME, rot=(90, 0, 0)),
    ]
    return kids


def car_tree(p, v=None):
    t = base_tree()
    L, W, r, travel = p["L"], p["W"], p["r"], p["travel"]
    _component(t, "Rigidbody")["fields"].update(mass=p["mass"], angularDrag=0.05)
    _component(t, "CheckVehilcestatusnow")["fields"].update(_Currentvehicle="Car", _CarController=".")
    top = p["clear"] + p["hb"] + p["hc"]
    _find(t, "GetIn")["transform"] = {"position": r3((0, top / 2, 0))}
    _component(_find(t, "GetIn"), "BoxCollider")["fields"]["size"] = r3((W + 0.8, top + 0.4, L + 0.8))
    _find(t, "Seat")["transform"] = {"position": r3((-0.36, p["clear"] + p["hb"] * 0.6, p["zc"]))}
    _find(t, "Drop")["transform"] = {"position": r3((-(W / 2 + 1.3), 0.1, p["zc"]))}
    back = max(6.5, L * 1.45)
    _find(t, "Follow/Campos")["transform"] = {"position": r3((0, 2.2 + top * 0.5, -back))}
    _find(t, "Follow/CamposLong")["transform"] = {"position": r3((0, 5 + top * 0.5, -back * 2.1))}
    _find(t, "Look")["transform"] = {"position": r3((0, top * 0.7, L * 0.55))}
    fields = {"wheelFrontLeft": "WheelFL", "wheelFrontRight": "WheelFR", "wheelRearLeft": "WheelRL",
              "wheelRearRight": "WheelRR", "bodyMesh": "Body",
              "centerOfMass": r3((0, p["r"] * 0.5, 0.15))}
    if v is not None:
        fields.update(car_tuning(v, p))
    # The body box ends above the wheels' rest height, so the car rides on its springs.
    t["components"] += [
        comp("BoxCollider", center=r3((0, p["clear"] + (p["hb"] + p["hc"]) / 2, 0)),
             size=r3((W, p["hb"] + p["hc"], L))),
        comp("CarController", **fields),
    ]
    wheels = []
    for name, sx, sz in WHEELS:
        x, z = sx * p["track"] / 2, sz * p["base"] / 2
        wheels.append(obj("Wheel" + name, pos=(x, r + travel * 0.6, z), comps=[
            comp("WheelCollider", radius=r, suspensionDistance=travel, visual="Wheel" + name + "_Mesh")]))
    drawn = []
    for name, sx, sz in WHEELS:
        x, z = sx * p["track"] / 2, sz * p["base"] / 2
        drawn.append(obj("Wheel" + name + "_Mesh", pos=(x, r, z), children=[
            part("Tyre", "Cylinder", (0, 0, 0), (2 * r, p["tw"] / 2, 2 * r), TYRE, rot=(0, 0, 90)),
            part("Rim", "Cylinder", (sx * 0.01, 0, 0), (1.25 * r, p["tw"] / 2 + 0.01, 1.25 * r), p["trim"],
                 rot=(0, 0, 90)),
            part("Hub", "Cylinder", (sx * 0.02, 0, 0), (0.4 * r, p["tw"] / 2 + 0.02, 0.4 * r), DARK, rot=(0, 0, 90))]))
    t["children"] += car_body(p) + wheels + drawn
    return t


# ---- the files ---------------------------------------------------------------------------------------------

def build():
    base = base_tree()
    out = {"assets/Vehicles/Base.json": template(base)}
    bike_class = bike_tree(BIKE_DEFAULT)
    out["assets/Vehicles/Classes/Bike.json"] = layer("Vehicles/Base", "Bike", base, bike_class)
    car_class = car_tree(CAR_DEFAULT)
    out["assets/Vehicles/Classes/Car.json"] = layer("Vehicles/Base", "Car", base, car_class)
    for i, v in enumerate(VEHICLES):
        name = v["template"]
        if "Bike" in name:
            p = build_params(i, name, BIKE_DEFAULT, BIKE_STYLES, BIKES)
            own = layer("Vehicles/Classes/Bike", name, bike_class, bike_tree(p, v))
        else:
            p = build_params(i, name, CAR_DEFAULT, CAR_STYLES, CARS)
            own = layer("Vehicles/Classes/Car", name, car_class, car_tree(p, v))
        out[f"assets/Vehicles/{name}.json"] = own
    return out


if __name__ == "__main__":
    sys.exit(generate(__doc__, build, owned_dirs=("assets/Vehicles", "assets/Vehicles/Classes")))
