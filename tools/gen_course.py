#!/usr/bin/env python3
"""Writes the course-piece templates, assets/prefabs/course/<Piece>.json, that levels place along their
routes, and a showcase scene (tests/e2e/course/scenes/) that stands every piece in a ring round a camera
for the screenshot run. --check (a test) fails while a checked-in file differs from what it makes.

Sizes are metres, for cars of about 4.5 x 1.9 m and for motorbikes. A piece's root stands on the road
at its centre, with the road running along +z through it, unless its notes below say otherwise. Trigger
volumes carry no look, so they are invisible in play."""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scenegen import generate  # noqa: E402
from scenegen.ui import WHITE  # noqa: E402
from scenegen.world import (box_collider, comp, look, mesh_collider, obj, rigidbody, scene,  # noqa: E402
                            sphere_collider, template, wedge_mesh)

OUT_DIR = "assets/prefabs/course"
E2E_DIR = "tests/e2e/course"
SHOWCASE_DIR = E2E_DIR + "/scenes"

ROAD = 10  # width of a course road
# Volumes sit on "Ignore Raycast": ground probes and the character's obstacle ray look through them.
IGNORE_RAYCAST = 2
# Colliders that only keep the chase camera out (Camfollow::kCameraOnlyLayer): nothing collides with them.
CAMERA_ONLY = 14

ASPHALT = (0.3, 0.31, 0.34, 1)
LINE = (0.95, 0.95, 0.9, 1)
ORANGE = (1, 0.58, 0.1, 1)
STEEL = (0.56, 0.59, 0.64, 1)
RED = (0.86, 0.16, 0.1, 1)
GOLD = (1, 0.8, 0.15, 1)
GREEN = (0.2, 0.8, 0.35, 1)
BLUE = (0.2, 0.45, 0.9, 1)
YELLOW = (1, 0.85, 0.1, 1)
WOOD = (0.78, 0.55, 0.32, 1)
DARK_WOOD = (0.46, 0.3, 0.16, 1)
BRICK_SHADES = ((0.78, 0.33, 0.24, 1), (0.66, 0.26, 0.19, 1), (0.86, 0.43, 0.3, 1))
WATER = (0.12, 0.42, 0.78, 1)
CHARCOAL = (0.12, 0.1, 0.1, 1)


def trigger(name, tag, size, center=(0, 0, 0), pos=None, comps=()):
    """An invisible volume that the vehicle's course rules react to by its tag."""
    return obj(name, pos=pos, tag=tag, layer=IGNORE_RAYCAST, comps=[box_collider(size, center, trigger=True), *comps])


def solid(name, pos, scale, color, texture=None, tiling=None, rot=None, emission=None, friction=None):
    """A box that is drawn and collides where it is drawn."""
    return obj(name, pos=pos, rot=rot, scale=scale,
               comps=[*look("Box", color, texture, tiling, emission), box_collider(friction=friction)])


def shape(name, mesh, pos, scale, color, texture=None, tiling=None, rot=None, emission=None, shadows=True):
    """Something drawn only: no collider."""
    return obj(name, pos=pos, rot=rot, scale=scale,
               comps=look(mesh, color, texture, tiling, emission, shadows=shadows))


def posts(height, half_span, color, thickness=0.6, texture=None):
    return [solid(f"Post{side}", (x, height / 2, 0), (thickness, height, thickness), color, texture, (1, height / 2))
            for side, x in (("Left", -half_span), ("Right", half_span))]


def label(name, text, pos, size, color=WHITE, rot=None):
    return obj(name, pos=pos, rot=rot, comps=[comp("TextMesh", text=text, fontSize=40, characterSize=size,
                                                   color=list(color), bold=True)])


# ---- surfaces ------------------------------------------------------------------------------------------

def road(length=40):
    """A straight stretch of road, its top at the root, from z -length/2 to length/2."""
    return obj("Road", children=[
        solid("Surface", (0, -0.25, 0), (ROAD, 0.5, length), ASPHALT, "Asphalt", (2, length / 5)),
        shape("LineLeft", "Box", (-ROAD / 2 + 0.4, 0.005, 0), (0.2, 0.01, length), LINE, shadows=False),
        shape("LineRight", "Box", (ROAD / 2 - 0.4, 0.005, 0), (0.2, 0.01, length), LINE, shadows=False),
    ])


def ramp(name, width, height, length):
    """A drivable incline from the root (z -length/2, on the road) up to its lip (z +length/2); the
    collider is the wedge that is drawn."""
    return obj(name, children=[
        obj("Incline", pos=(0, height / 2, 0), scale=(width, height, length),
            comps=[*look("Wedge", ORANGE), mesh_collider(wedge_mesh(), friction=0.9)]),
        shape("Lip", "Box", (0, height + 0.005, length / 2 - 0.35), (width, 0.01, 0.7), WHITE, "Stripes", (4, 0.4),
              shadows=False),
    ])


# A speed strip's push: this much speed along the strip, never past its cap (m/s).
BOOST_GAIN = 8
BOOST_CAP = 34
BOOST_MIN = 2  # a vehicle standing on the strip (put back there) is not pushed


def speed_strip():
    """Chevrons that race along the road towards the driver's goal, and a boost pad under them: running
    onto the strip pushes a vehicle on along it (Boostpad, by the "Speedstrip" course rule)."""
    return obj("SpeedStrip", children=[
        obj("Chevrons", pos=(0, 0.01, 0), scale=(0.6, 1, 1.6),
            comps=[*look("Plane", WHITE, "Stripes", (1, 6), emission=(0.25, 0.2, 0), shadows=False),
                   comp("MaterialOffsetChange", Yaxis=True, DownToTop=True, scrollSpeed=1.2)]),
        trigger("Boost", "Speedstrip", (6, 2, 16), center=(0, 1, 0),
                comps=[comp("Boostpad", Speedgain=BOOST_GAIN, Speedcap=BOOST_CAP, Minspeed=BOOST_MIN)]),
    ])


# ---- tricks --------------------------------------------------------------------------------------------

RING_RADIUS = 4.0  # metres to the middle of the hoop's tube
RING_SEGMENTS = 16


def ring():
    """A hoop to jump through, its centre 5 m up: passing its "Ring" trigger turns the hoop (RotateAngle on
    the trigger's parent) to the hoop's world angles, by default side-on to a road along z. The tube is
    drawn only, so a jump that clips it carries on; boxes around it keep the chase camera out of it."""
    rim = []
    for i in range(RING_SEGMENTS):
        a = 360.0 * i / RING_SEGMENTS
        x, y = RING_RADIUS * math.cos(math.radians(a)), RING_RADIUS * math.sin(math.radians(a))
        length = 2 * math.pi * RING_RADIUS / RING_SEGMENTS + 0.1
        rim.append(obj(f"Rim{i}", pos=(round(x, 3), round(y, 3), 0), rot=(0, 0, a), layer=CAMERA_ONLY,
                       comps=[box_collider((1.6, length, 1.0))]))
    return obj("Ring", children=[
        obj("Hoop", pos=(0, 5, 0), comps=[comp("RotateAngle", angleX=0, angleY=90, angleZ=0, timeValue=0.3)],
            children=[
                shape("Torus", "Torus", (0, 0, 0), (8, 8, 5), ORANGE, emission=(0.6, 0.2, 0)),
                trigger("RingTrigger", "Ring", (5.6, 5.6, 1.2)),
                *rim,
            ]),
    ])


BRICK_SIZE = (2, 1, 1)
WALL_ROWS, WALL_COLUMNS = 5, 3


def brick_wall():
    """A wall of kinematic bricks across the road, laid out as CreateWall lays them (rows along x, columns
    up y, one brick scale apart) and knocked loose by its "Walltrigger", which reaches 2.5 m either side."""
    sx, sy, _ = BRICK_SIZE
    names = [f"Brick{r}_{c}" for r in range(WALL_ROWS) for c in range(WALL_COLUMNS)]
    # Neighbouring bricks differ in shade, so the wall reads as bricks and its fall as bricks flying. Their
    # colliders leave a finger's width between neighbours: touching sides would hold a brick up by friction
    # after the one under it was knocked away.
    bricks = [obj(f"Brick{r}_{c}", pos=(sx * r, sy * c, 0), scale=BRICK_SIZE,
                  comps=[*look("Box", BRICK_SHADES[(r + 2 * c) % 3]), box_collider((0.98, 1, 1)),
                         rigidbody(40, kinematic=True)])
              for r in range(WALL_ROWS) for c in range(WALL_COLUMNS)]
    width, height = sx * WALL_ROWS, sy * WALL_COLUMNS
    return obj("BrickWall", children=[
        trigger("Walltrigger", "Walltrigger", (width + 1, height + 1, 5), center=(0, height / 2, 0),
                comps=[comp("Wallsetup", Allbricks=[f"Bricks/{n}" for n in names])]),
        obj("Bricks", pos=(-(width - sx) / 2, sy / 2, 0), children=bricks),
    ])


def wooden_box():
    """A crate the vehicle smashes through: its "woodenbox" trigger breaks it once into splinters."""
    s = 1.5
    frame = [shape(f"Edge{i}", "Box", (x * s / 2, s / 2, z * s / 2), (0.16, s + 0.02, 0.16), DARK_WOOD)
             for i, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1)))]
    bands = [shape(f"Band{i}", "Box", (0, y, 0), (s + 0.04, 0.16, s + 0.04), DARK_WOOD)
             for i, y in enumerate((0.12, s - 0.12))]
    parts = [shape("Body", "Box", (0, s / 2, 0), (s, s, s), WHITE, "Wood", (1, 1)), *frame, *bands]
    return obj("WoodenBox", tag="woodenbox", layer=IGNORE_RAYCAST, comps=[
        box_collider((s + 0.1, s + 0.1, s + 0.1), (0, s / 2, 0), trigger=True),
        comp("PlayEffects", woodeneffect="Splinters", _meshWood=[p["name"] for p in parts]),
    ], children=[
        *parts,
        obj("Splinters", pos=(0, s / 2, 0), active=False, comps=[
            comp("ParticleSystem", looping=False, duration=1, startLifetime=1.4, startSpeed=7, startSize=0.35,
                 startColor=list(WOOD), gravityModifier=1.2, maxParticles=60, rateOverTime=0,
                 bursts=[{"time": 0, "count": 40}], shapeAngle=70, shapeRadius=0.6),
            comp("Disableit", timetodisable=2),
        ]),
    ])


def target():
    """A target board on a heavy base (tag "MakeKinematicfalse"): its drag keeps it standing until a hit
    sets the drag to 0 and counts the hit."""
    rings = [shape(f"Ring{i}", "Cylinder", (0, 2.1, -0.16 - 0.02 * i), (d, 0.04, d), c, rot=(90, 0, 0),
                   emission=tuple(v * 0.15 for v in c[:3]))
             for i, (d, c) in enumerate(((3, WHITE), (2.2, RED), (1.4, WHITE), (0.6, RED)))]
    return obj("Target", tag="MakeKinematicfalse", comps=[
        rigidbody(60, drag=6, angular_drag=2),
        box_collider((3, 3, 0.3), (0, 2.1, 0)),
        box_collider((2, 0.5, 1.2), (0, 0.25, 0)),
    ], children=[
        shape("Base", "Box", (0, 0.25, 0), (2, 0.5, 1.2), STEEL),
        shape("Stand", "Box", (0, 0.55, 0.1), (0.3, 0.6, 0.3), STEEL),
        shape("Board", "Cylinder", (0, 2.1, 0), (3.1, 0.14, 3.1), CHARCOAL, rot=(90, 0, 0)),
        *rings,
    ])


def star():
    """A spinning gold star to collect; its root is the star's centre (place it about 1.2 m up)."""
    arms = [obj(f"Arm{i}", rot=(0, 0, 72 * i), children=[
        shape("Inner", "Box", (0, 0.35, 0), (0.5, 0.5, 0.24), GOLD, emission=(0.55, 0.42, 0.05)),
        shape("Tip", "Box", (0, 0.78, 0), (0.24, 0.42, 0.18), GOLD, emission=(0.55, 0.42, 0.05)),
    ]) for i in range(5)]
    return obj("Star", tag="Star", layer=IGNORE_RAYCAST, comps=[
        sphere_collider(1.3, trigger=True),
        comp("RotateObject", RoteationSpeed=120),
    ], children=[
        shape("Core", "Cylinder", (0, 0, 0), (0.8, 0.13, 0.8), GOLD, rot=(90, 0, 0), emission=(0.6, 0.45, 0.05)),
        *arms,
    ])


def save_point():
    """The root is the respawn pose: place it 1 m above the road, facing along it. Its own box (the trigger
    volume's look) hides itself when the level wakes; the green posts and banner stay as the marker."""
    return obj("Savepoint", tag="Savepoint", layer=IGNORE_RAYCAST, comps=[
        *look("Box", GREEN),
        comp("savePointCube"),
        box_collider((ROAD, 3, 2), (0, 0.5, 0), trigger=True),
    ], children=[
        obj("Marker", pos=(0, -1, 0), children=[
            *posts(4.4, ROAD / 2 + 0.7, GREEN, 0.4, "Stripes"),
            shape("Banner", "Box", (0, 4.6, 0), (ROAD + 2, 0.9, 0.12), GREEN, emission=(0.05, 0.2, 0.07)),
            label("Caption", "SAVE POINT", (0, 4.6, -0.1), 0.6),
        ]),
    ])


def finish():
    """An arch with a chequered line; its "Finishcam" trigger switches itself off once it fired, so it
    is a child: the arch stays."""
    return obj("Finish", children=[
        *posts(6.4, ROAD / 2 + 1, WHITE, 0.8, "Checker"),
        shape("Banner", "Box", (0, 6.6, 0), (ROAD + 2.8, 1.5, 0.3), WHITE, "Checker", (9, 1)),
        label("Caption", "FINISH", (0, 6.6, -0.2), 1.0, RED),
        shape("Line", "Box", (0, 0.006, 0), (ROAD, 0.01, 1.2), WHITE, "Checker", (10, 1), shadows=False),
        trigger("FinishTrigger", "Finishcam", (ROAD, 4, 1.5), center=(0, 2, 0.5)),
    ])


# ---- moving obstacles ------------------------------------------------------------------------------------

DECK_LENGTH = 10
PLATFORM_TRAVEL = 26


def moving_platform():
    """A deck that waits at the root until a vehicle drives onto it ("MovingObj", on the deck), then
    carries it 26 m along z and back for ever, 5 s a way with 2 s at each end. "MoveExit" volumes just past
    both ends, and one under the whole run, let the vehicle go when it drives or falls off."""
    half = DECK_LENGTH / 2
    end = PLATFORM_TRAVEL + half
    w = ROAD - 2
    return obj("MovingPlatform", children=[
        obj("Deck", comps=[comp("moveObject2", TargetPos=(0, 0, PLATFORM_TRAVEL), speed=5, waitTime=2)],
            children=[
                solid("Slab", (0, -0.3, 0), (w, 0.6, DECK_LENGTH), BLUE, "Checker", (4, 5), friction=0.9),
                solid("CurbLeft", (-w / 2 + 0.15, 0.2, 0), (0.3, 0.4, DECK_LENGTH), WHITE, "Stripes", (1, 5)),
                solid("CurbRight", (w / 2 - 0.15, 0.2, 0), (0.3, 0.4, DECK_LENGTH), WHITE, "Stripes", (1, 5)),
                trigger("MovingObj", "MovingObj", (w - 1, 2, DECK_LENGTH - 1), center=(0, 1, 0)),
            ]),
        trigger("MoveExitStart", "MoveExit", (ROAD, 3, 1), pos=(0, 0, -half - 1.5), center=(0, 1.5, 0)),
        trigger("MoveExitEnd", "MoveExit", (ROAD, 3, 1), pos=(0, 0, end + 1.5), center=(0, 1.5, 0)),
        trigger("MoveExitBelow", "MoveExit", (ROAD + 8, 2, end + half + 2), pos=(0, -5, PLATFORM_TRAVEL / 2)),
    ])


def pendulum():
    """A wrecking ball swinging 55 degrees either way across the road under a gantry, 1.8 s a swing; at
    rest its lowest point is 1.2 m above the road."""
    return obj("Pendulum", children=[
        *posts(10.6, ROAD / 2 + 1.5, STEEL),
        shape("Beam", "Box", (0, 10.6, 0), (ROAD + 3.6, 0.6, 0.6), STEEL),
        obj("Pivot", pos=(0, 10, 0), comps=[
            comp("RotatePendulumObject", r_type="Pendulum", axis="Z", pendulum_dist=55, pendumum_time=1.8)],
            children=[
                shape("Chain", "Cylinder", (0, -3.3, 0), (0.22, 3.3, 0.22), CHARCOAL),
                obj("Ball", pos=(0, -7.5, 0), scale=(2.6, 2.6, 2.6), comps=[
                    *look("Sphere", RED), sphere_collider(0.5), rigidbody(2000, kinematic=True)]),
            ]),
    ])


def released_sphere():
    """Passing the "MovingSphere" trigger (at the root, across the road) releases a heavy ball waiting on a
    chute 55 m ahead on the left, which rolls down and across the road."""
    chute_len, chute_h, chute_w = 11.5, 5, 6
    x_low = -ROAD / 2 - 0.5
    cx = x_low - chute_len / 2
    z = 55
    slope_at = x_low - chute_len + 1.8  # the ball's spot, near the top
    y_slope = chute_h * (x_low - slope_at) / chute_len
    radius = 1.6
    return obj("ReleasedSphere", children=[
        trigger("SphereTrigger", "MovingSphere", (ROAD, 3, 2), center=(0, 1.5, 0),
                comps=[comp("MovingSphere", SphereObstacle="Ball")]),
        obj("Chute", pos=(cx, chute_h / 2, z), rot=(0, -90, 0), scale=(chute_w, chute_h, chute_len),
            comps=[*look("Wedge", STEEL), mesh_collider(wedge_mesh())]),
        obj("Ball", pos=(slope_at, y_slope + radius * 1.08, z), scale=(2 * radius,) * 3, comps=[
            *look("Sphere", (0.95, 0.35, 0.3, 1), "Checker", (2, 1)), sphere_collider(0.5),
            rigidbody(800, kinematic=True, angular_drag=0.2)]),
    ])


def falling_crate():
    """A load hanging under a parachute (its body's gravity off) that drops when anything touches it;
    place it in the air, over the road or a jump."""
    s = 1.8
    cords = [shape(f"Cord{i}", "Cylinder", (x * 1.2, 2.1, z * 1.2), (0.05, 1.25, 0.05), WHITE,
                   rot=(z * 25, 0, -x * 25), shadows=False)
             for i, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1)))]
    return obj("FallingCrate", comps=[
        rigidbody(120, gravity=False, drag=0.2),
        box_collider((s, s, s)),
        comp("Parachute"),
    ], children=[
        shape("Crate", "Box", (0, 0, 0), (s, s, s), WHITE, "Wood", (1, 1)),
        shape("Canopy", "Sphere", (0, 3.6, 0), (5, 1.6, 5), (1, 0.45, 0.4, 1), "Checker", (2, 1)),
        *cords,
    ])


def spinner():
    """A bar sweeping the road at wheel height round a hub in the middle, 70 degrees a second."""
    return obj("Spinner", children=[
        solid("Hub", (0, 0.8, 0), (1, 1.6, 1), STEEL),
        obj("Rotor", pos=(0, 0.9, 0), comps=[comp("RotateObject", RoteationSpeed=70), rigidbody(500, kinematic=True)],
            children=[solid("Arm", (0, 0, 0), (ROAD + 2, 0.5, 0.6), WHITE, "Stripes", (8, 1))]),
    ])


def windmill():
    """Four blades turning across the road about the road's axis (their own z, so the windmill may stand on
    a road in any direction), 40 degrees a second, under a gantry; a vehicle slips through between them."""
    blades = [solid(f"Blade{i}", (0, 0, 0), (1.2, 12, 0.4), WHITE, "Stripes", (1, 6), rot=(0, 0, 45 + 90 * i))
              for i in range(2)]
    return obj("Windmill", children=[
        *posts(13.6, ROAD / 2 + 2, STEEL),
        shape("Beam", "Box", (0, 13.6, 0), (ROAD + 4.6, 0.6, 0.6), STEEL),
        shape("Mount", "Box", (0, 10.3, 0), (0.5, 6.6, 0.5), STEEL),
        obj("Axle", pos=(0, 6.5, -0.6), comps=[comp("ObjectRotateTo", zSpeed=40), rigidbody(800, kinematic=True)],
            children=[*blades, shape("Cap", "Cylinder", (0, 0, 0), (1, 0.3, 1), RED, rot=(90, 0, 0))]),
    ])


def sliding_block():
    """A block shuttling 13 m across the road and back without a pause (MoveObject), 2.5 s a way."""
    return obj("SlidingBlock", children=[
        obj("Block", pos=(-6.5, 1, 0), comps=[
            *look("Box", ORANGE, "Checker", (2, 1)), box_collider(), rigidbody(1000, kinematic=True),
            comp("MoveObject", speed=2.5, delayTime=0)], scale=(3, 2, 3)),
        shape("Track", "Box", (0, 0.005, 0), (14, 0.01, 3.2), CHARCOAL, shadows=False),
    ])


# ---- scenery that moves ----------------------------------------------------------------------------------

def spinning_sign():
    """A roadside sign turning on its pole (RotateScript), an arrow on top spinning faster (Rotate)."""
    return obj("SpinningSign", children=[
        solid("Pole", (0, 2.5, 0), (0.3, 5, 0.3), STEEL),
        obj("Board", pos=(0, 5.8, 0), comps=[comp("RotateScript", counterwise=1)], children=[
            shape("Face", "Box", (0, 0, 0), (4, 1.6, 0.15), BLUE),
            label("Front", "STUNT!", (0, 0, -0.1), 0.7, YELLOW),
            label("Back", "STUNT!", (0, 0, 0.1), 0.7, YELLOW, rot=(0, 180, 0)),
        ]),
        obj("Arrow", pos=(0, 7.3, 0), comps=[comp("Rotate")], children=[
            shape("Shaft", "Box", (0, 0, -0.2), (0.25, 0.25, 1.2), RED),
            shape("Head", "Box", (0, 0, 0.5), (0.6, 0.25, 0.6), RED, rot=(0, 45, 0)),
        ]),
    ])


def prize_cube():
    """A chequered cube tumbling in the air about its own x and y axes (RotateObjectDirections), as
    scenery; on a pole of light, the world's z, it would wobble instead."""
    return obj("PrizeCube", children=[
        obj("Cube", pos=(0, 3, 0), scale=(1.6, 1.6, 1.6),
            comps=[*look("Box", GOLD, "Checker", (2, 2), emission=(0.3, 0.22, 0.02)),
                   comp("RotateObjectDirections", RoteationSpeed=45, X=True, Y=True)]),
    ])


def arrow_sign():
    """A big arrow facing the driver over the road, breathing in size (ScaleObj); it points up (straight
    on) and a level turns it about z to point into a bend."""
    glow = (0.3, 0.25, 0)
    return obj("ArrowSign", children=[
        *posts(7.6, ROAD / 2 + 0.8, STEEL, 0.3),
        shape("Beam", "Box", (0, 7.6, 0.3), (ROAD + 1.9, 0.3, 0.3), STEEL),
        obj("Arrow", pos=(0, 5, 0), comps=[comp("ScaleObj", _time=0.8)], children=[
            shape("Shaft", "Box", (0, -0.6, 0), (1, 2.2, 0.2), YELLOW, emission=glow),
            shape("HeadLeft", "Box", (-0.55, 0.55, 0), (0.6, 1.9, 0.2), YELLOW, rot=(0, 0, -45), emission=glow),
            shape("HeadRight", "Box", (0.55, 0.55, 0), (0.6, 1.9, 0.2), YELLOW, rot=(0, 0, 45), emission=glow),
        ]),
    ])


# ---- hazards and views -------------------------------------------------------------------------------------

# A crash zone reads as one from afar: yellow and black warning stripes round it, a glowing red edge
# inside them, and signs on the road before it (DangerSign).
WARNING = (1, 0.82, 0.08, 1)
DANGER_RED = (0.95, 0.08, 0.05, 1)
EDGE_GLOW = (0.9, 0.05, 0.02)


def hazard_edge(size, y, stripe=1.6, rim=0.5):
    """A frame of warning stripes round a square zone of `size` metres, its top at `y`, with a red glowing
    rim on its inner side. It draws only: the zone's own volume decides."""
    half = size / 2
    parts = []
    for name, pos, scale in (
            ("North", (0, 0, half + stripe / 2), (size + 2 * stripe, 0.1, stripe)),
            ("South", (0, 0, -half - stripe / 2), (size + 2 * stripe, 0.1, stripe)),
            ("East", (half + stripe / 2, 0, 0), (stripe, 0.1, size)),
            ("West", (-half - stripe / 2, 0, 0), (stripe, 0.1, size))):
        tiles = (max(scale[0], scale[2]) / 2, 1)
        parts.append(shape(f"Stripes{name}", "Box", (pos[0], y - 0.05, pos[2]), scale, WARNING, "Stripes",
                           tiles if scale[0] > scale[2] else (1, tiles[0]), shadows=False))
    for name, pos, scale in (
            ("North", (0, 0, half - rim / 2), (size, 0.12, rim)),
            ("South", (0, 0, -half + rim / 2), (size, 0.12, rim)),
            ("East", (half - rim / 2, 0, 0), (rim, 0.12, size - 2 * rim)),
            ("West", (-half + rim / 2, 0, 0), (rim, 0.12, size - 2 * rim))):
        parts.append(shape(f"Rim{name}", "Box", (pos[0], y - 0.04, pos[2]), scale, DANGER_RED, emission=EDGE_GLOW,
                           shadows=False))
    return obj("Edge", children=parts)


def crash_water(size=40):
    """Water to fall into, its surface at the root: the "Crash" volume starts at the surface. Stripes and
    a red rim frame it."""
    return obj("Water", children=[
        obj("Surface", scale=(size / 10, 1, size / 10),
            comps=[*look("Plane", WATER, "Asphalt", (size / 20, size / 20), emission=(0.05, 0.15, 0.3), shadows=False),
                   comp("MaterialOffsetChange", Yaxis=True, scrollSpeed=0.08)]),
        hazard_edge(size, 0.05),
        trigger("CrashTrigger", "Crash", (size, 2, size), center=(0, -1, 0)),
    ])


def crash_pit(size=20):
    """The glowing red floor of a pit, its top at the root, striped round its rim; the "Crash" volume
    fills the 2 m above it."""
    return obj("Pit", children=[
        solid("Floor", (0, -0.5, 0), (size, 1, size), (0.85, 0.12, 0.05, 1), "Stripes", (size / 4, size / 4),
              emission=(0.55, 0.06, 0.02)),
        hazard_edge(size, 0.06),
        trigger("CrashTrigger", "Crash", (size, 2, size), center=(0, 1, 0)),
    ])


def danger_sign():
    """A warning board at the roadside before a crash zone: the root stands in the road's middle, the board
    7 m to its right (move "Board" for the other side). The volume across the road and its verges ("Dangerahead")
    lets the first one of the game be announced."""
    glow = (0.35, 0.02, 0.01)
    return obj("DangerSign", children=[
        obj("Board", pos=(7, 0, 0), children=[
            shape("Post", "Box", (0, 1.4, 0), (0.2, 2.8, 0.2), STEEL),  # drawn only: no obstacle
            shape("Diamond", "Box", (0, 3.3, -0.05), (1.6, 1.6, 0.1), DANGER_RED, rot=(0, 0, 45), emission=glow),
            shape("Inner", "Box", (0, 3.3, -0.11), (1.15, 1.15, 0.04), WHITE, rot=(0, 0, 45)),
            label("Mark", "!", (0, 3.3, -0.14), 0.9, DANGER_RED),
            shape("Plate", "Box", (0, 1.95, -0.05), (2.2, 0.55, 0.08), WARNING),
            label("Caption", "DANGER", (0, 1.95, -0.1), 0.24, CHARCOAL),
        ]),
        trigger("Warning", "Dangerahead", (60, 8, 3), center=(0, 4, 0)),
    ])


def vehicle_pickup():
    """A pick-up point (GetVehicle): a pad with a sign, and beside it the place where a copy of the
    player's vehicle stands once the point has made it. Walking onto the pad ("GetVehicle") brings it."""
    return obj("VehiclePickup", tag="GetVehicle", layer=IGNORE_RAYCAST, comps=[
        box_collider((5, 3, 5), (0, 1.5, 0), trigger=True),
        comp("GetVehicle", Vehiclepos="Vehiclepos"),
    ], children=[
        shape("Pad", "Cylinder", (0, 0.03, 0), (4.6, 0.03, 4.6), BLUE, emission=(0.05, 0.12, 0.35), shadows=False),
        solid("Post", (-2.8, 1.3, 0), (0.15, 2.6, 0.15), STEEL),
        shape("Sign", "Box", (-2.8, 2.8, 0), (2.6, 0.8, 0.1), BLUE, emission=(0.04, 0.1, 0.3)),
        label("Caption", "VEHICLE", (-2.8, 2.8, -0.08), 0.4),
        obj("Vehiclepos", pos=(4.5, 0.3, 0)),
    ])


def out_of_bounds():
    """An invisible "Crash" floor to put under the whole course: falling off anywhere ends the run."""
    return trigger("OutOfBounds", "Crash", (1000, 20, 1000), center=(0, -10, 0))


CAMERA_TRIGGERS = {  # file name: the tag the vehicle's rules read
    "CameraChange": "Camerachange",
    "Longview2": "Longview2",
    "Longview": "Longview",
    "TopView": "TopView",
    "NormalView": "NormalView",
}


def camera_trigger(tag):
    """An invisible gate across the road that changes the camera's view."""
    return trigger(tag, tag, (ROAD + 2, 6, 2), center=(0, 3, 0))


def pieces():
    made = {
        "Road": road(),
        "Ramp": ramp("Ramp", 8, 2.4, 9),
        "LandingRamp": ramp("LandingRamp", 10, 2.4, 15),
        "SpeedStrip": speed_strip(),
        "Ring": ring(),
        "BrickWall": brick_wall(),
        "WoodenBox": wooden_box(),
        "Target": target(),
        "Star": star(),
        "Savepoint": save_point(),
        "Finish": finish(),
        "MovingPlatform": moving_platform(),
        "Pendulum": pendulum(),
        "ReleasedSphere": released_sphere(),
        "FallingCrate": falling_crate(),
        "Spinner": spinner(),
        "Windmill": windmill(),
        "SlidingBlock": sliding_block(),
        "SpinningSign": spinning_sign(),
        "PrizeCube": prize_cube(),
        "ArrowSign": arrow_sign(),
        "CrashWater": crash_water(),
        "CrashPit": crash_pit(),
        "OutOfBounds": out_of_bounds(),
        "DangerSign": danger_sign(),
        "VehiclePickup": vehicle_pickup(),
    }
    for file, tag in CAMERA_TRIGGERS.items():
        made[file] = camera_trigger(tag)
    return made


# ---- the showcase ----------------------------------------------------------------------------------------

# Each shown piece: its distance ahead of the camera, its height, how far it is turned from the view, and
# the point of it (x, z in the piece) to centre; pieces that are only volumes are left out.
SHOWN = [
    ("Ramp", 17, 0, 40, (0, 0)), ("LandingRamp", 21, 0, 40, (0, 0)), ("Ring", 22, 0, 30, (0, 0)),
    ("BrickWall", 17, 0, 25, (0, 0)), ("WoodenBox", 11, 0, 30, (0, 0)), ("Target", 13, 0, 20, (0, 0)),
    ("Star", 9, 1.2, 0, (0, 0)), ("Savepoint", 17, 1, 25, (0, 0)), ("Finish", 20, 0, 25, (0, 0)),
    ("MovingPlatform", 24, 1, 60, (0, 13)), ("Pendulum", 22, 0, 15, (0, 0)), ("ReleasedSphere", 26, 0, 40, (-10, 50)),
    ("FallingCrate", 16, 4, 20, (0, 0)), ("Spinner", 15, 0, 30, (0, 0)), ("Windmill", 28, 0, 15, (0, 0)),
    ("SlidingBlock", 16, 0, 25, (0, 0)), ("SpinningSign", 15, 0, 20, (0, 0)), ("PrizeCube", 13, 0, 20, (0, 0)),
    ("ArrowSign", 19, 0, 15, (0, 0)), ("SpeedStrip", 14, 0, 30, (0, 0)), ("CrashWater", 26, 0.05, 0, (0, 0)),
    ("CrashPit", 20, 0.1, 0, (0, 0)), ("DangerSign", 8, 0, 0, (7, 0)), ("VehiclePickup", 11, 0, 20, (0, 0)),
]
CAMERA_RADIUS = 64  # the camera stands this far out from the centre, 5 m up, looking out


def showcase():
    n = len(SHOWN)
    placed = []
    for i, (name, ahead, up, turn, (ax, az)) in enumerate(SHOWN):
        heading = 360 * i / n
        view = math.radians(heading)
        spot = (CAMERA_RADIUS + ahead) * math.sin(view), (CAMERA_RADIUS + ahead) * math.cos(view)
        # The piece's road runs away from the camera, as a driver sees it, turned so that its side shows;
        # its chosen point lands on the spot in view.
        yaw = math.radians(heading + turn)
        ox, oz = ax * math.cos(yaw) + az * math.sin(yaw), -ax * math.sin(yaw) + az * math.cos(yaw)
        placed.append({"prefab": f"prefabs/course/{name}", "name": name, "transform": {
            "position": [round(spot[0] - ox, 3), up, round(spot[1] - oz, 3)],
            "rotation": [0, round((heading + turn) % 360, 3), 0]}})
    return scene([
        obj("Sun", rot=(52, -35, 0), comps=[comp("Light", type="Directional", intensity=1.15)]),
        obj("Lighting", comps=[comp("RenderSettings", ambientLight=[0.42, 0.44, 0.5, 1])]),
        obj("Ground", pos=(0, -0.25, 0), scale=(400, 0.5, 400),
            comps=[*look("Box", (0.4, 0.56, 0.32, 1)), box_collider()]),
        obj("CameraPivot", comps=[comp("RotateAngle", timeValue=0.2)], children=[
            obj("Camera", pos=(0, 5, CAMERA_RADIUS), rot=(10, 0, 0),
                comps=[comp("Camera", fieldOfView=50, farClipPlane=600)]),
        ]),
        obj("Pieces", children=placed),
    ])


def screenshot_script():
    """Turns the camera to each piece in turn and takes its picture."""
    steps = [{"expect": {"scene": "CourseShowcase"}}, {"wait": 0.5}]
    for i, (name, *_rest) in enumerate(SHOWN):
        steps += [{"set": "CameraPivot", "field": "angleY", "value": round(360 * i / len(SHOWN), 3)},
                  {"call": "CameraPivot", "method": "RotateObj"},
                  {"wait": 0.4},
                  {"screenshot": f"course_{name}.png"}]
    return {"steps": steps}


def build():
    out = {f"{OUT_DIR}/{name}.json": template(root) for name, root in pieces().items()}
    out[f"{SHOWCASE_DIR}/CourseShowcase.json"] = showcase()
    out[f"{SHOWCASE_DIR}/build.json"] = {"format": 1, "scenes": ["CourseShowcase"]}
    out[f"{E2E_DIR}/screenshots.json"] = screenshot_script()
    return out


if __name__ == "__main__":
    sys.exit(generate(__doc__, build, owned_dirs=(OUT_DIR, E2E_DIR, SHOWCASE_DIR)))
