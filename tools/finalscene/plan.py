"""The autopilot's plan of a course: the line it drives (the road's middle, moved aside to pass through
stars, targets and boxes), the speed it aims for along it, and what it must wait for (moving platforms)
or time its way past (swinging, spinning and sliding obstacles, a released ball).

The plan is written into each level as an AutopilotRoute (game/player/AutopilotRoute.h), so the game
drives it with no knowledge of the course file."""
import math

from scenegen.route import DECK, G, GAP, HALF, PLATFORM, add, mul

POINT_SPACING = 2.0  # metres between the points written for the autopilot
LANE = HALF - 1.6  # how far from the middle the line may move
BRAKING = 4.0  # m/s² the plan slows down at before a slower stretch
LATERAL = 5.0  # m/s² of cornering on a flat road
CRUISE = 22.0  # m/s on a course that says nothing else
AIM_REACH = 26.0  # metres over which the line moves aside to an aim and back
TARGET_CLIP = 1.0  # metres from a target's middle the line passes
LANDING_AIM = 0.35  # how far down its landing a jump is meant to come down
RUN_UP = 30.0  # metres before a ramp over which the speed is held
FREE_RUN = 50.0  # metres before the run-up where nothing may hold the vehicle back
SLOWEST_RUN = 12.0  # m/s the plan may ask for there

# Flags of a point; the same numbers are AutopilotRoute's.
AIR = 1  # a jump's flight: hands off
HOLD = 4  # keep this speed exactly (a jump's run-up and take-off)
RIDE = 16  # on or beside a moving platform's run
CAREFUL = 32  # a landing or a tricky bit: no boost, gentle inputs

# The periodic obstacles: which moving part to watch, points on it (in that part's own space) and how
# long its motion takes to repeat.
HAZARDS = {
    "Pendulum": {"part": "Pivot", "points": [[0, -7.5, 0]], "reach": 1.6,
                 "period": lambda p: 2 * _field(p, "Pivot", "RotatePendulumObject", "pendumum_time", 1.8)},
    "Spinner": {"part": "Rotor", "points": [[x, 0, 0] for x in (-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6)],
                "reach": 0.7,
                # The bar is the same after half a turn.
                "period": lambda p: 180 / abs(_field(p, "Rotor", "RotateObject", "RoteationSpeed", 70))},
    "Windmill": {"part": "Axle", "points": [[x, y, 0] for x, y in ((0, -6), (0, -4), (0, 4), (0, 6), (-6, 0),
                                                                     (-4, 0), (4, 0), (6, 0))],
                 "reach": 0.8,
                 # Four blades: the same after a quarter turn.
                 "period": lambda p: 90 / abs(_field(p, "Axle", "ObjectRotateTo", "zSpeed", 40))},
    "SlidingBlock": {"part": "Block", "points": [[0, 0, 0]], "reach": 1.8,
                     "period": lambda p: 2 * _field(p, "Block", "MoveObject", "speed", 2.5)},
    "ReleasedSphere": {"part": "Ball", "points": [[0, 0, 0]], "reach": 1.8, "period": lambda p: 0.0,
                       "ahead": 55.0},
}


def _field(piece, part, component, name, default):
    fields = piece.get("overrides", {}).get(part, {}).get("components", {}).get(component, {}).get("fields", {})
    return float(fields.get(name, default))


def takeoff(route, ramp, gap, landing):
    """Speed at the lip that lands a third of the way down the landing, and the flight's height above
    the lip at a distance x past it."""
    lip = route.frame_at(ramp.end)
    theta = math.atan2(lip.fwd[1], math.hypot(lip.fwd[0], lip.fwd[2]))
    h_lip = lip.pos[1]
    x_t = gap.length + LANDING_AIM * landing.length
    y_t = route.frame_at(gap.end + LANDING_AIM * landing.length).pos[1] - h_lip
    rise = x_t * math.tan(theta) - y_t
    if rise <= 0.2:
        return None, None
    v = math.sqrt(G * x_t * x_t / (2 * math.cos(theta) ** 2 * rise))

    def flight(x):
        return x * math.tan(theta) - G * x * x / (2 * v * v * math.cos(theta) ** 2)
    return v, flight


class Plan:
    def __init__(self, route, cruise, placed, where):
        """`placed`: the course's pieces as (kind, s, side, piece data, instance name)."""
        self.route = route
        self.where = where
        n = len(route.frames)
        self.speed = [0.0] * n
        # What set the speed, for a vehicle that can do more or less than the plan's: the stretch's
        # cruising speed, the bend (its curvature and what its bank and walls add to the tyres' hold),
        # and a fixed limit that no vehicle goes past faster (a platform, a target, an obstacle; 0: none).
        self.cruise = [0.0] * n
        self.bend = [0.0] * n
        self.bank_hold = [0.0] * n
        self.cap = [0.0] * n
        self.flags = [0] * n
        self.offset = [0.0] * n
        self.jumps = []  # (ramp, gap, landing, speed, flight)
        self.waits = []
        self.hazards = []
        segs = route.segments
        for i, seg in enumerate(segs):
            if seg.kind == "ramp":
                gap, landing = segs[i + 1], segs[i + 2]
                v, flight = takeoff(route, seg, gap, landing)
                if v is None:
                    raise ValueError(f"{where}.route[{i}]: the ramp cannot carry a vehicle over the gap "
                                     f"after it: its landing lies too high")
                self.jumps.append((seg, gap, landing, v, flight))
        self._speeds(cruise)
        self._slow_for(placed)
        self._line(placed)
        self._obstacles(placed)
        self._check_run_ups()

    def flight_height(self, s):
        """Where a vehicle in flight over the gap at s is (metres above the lip), or None off a jump."""
        for ramp, gap, landing, v, flight in self.jumps:
            if ramp.end <= s <= landing.start + landing.length:
                return route_y(self.route, ramp.end) + flight(s - ramp.end)
        return None

    # ---- speed -----------------------------------------------------------------------------------------

    def _speeds(self, cruise):
        frames = self.route.frames
        for k, f in enumerate(frames):
            v = f.speed or cruise
            self.cruise[k] = v
            if f.curvature:
                bank = math.radians(abs(f.bank))
                hold = G * math.tan(bank) + (3.0 if f.profile == "pipe" else 0.0)
                self.bend[k] = abs(f.curvature)
                self.bank_hold[k] = hold
                v = min(v, math.sqrt((LATERAL + hold) / abs(f.curvature)))
            if f.kind == GAP:
                self.flags[k] |= AIR
            if f.kind == PLATFORM:
                self.flags[k] |= RIDE
                v = min(v, 6.0)
                self.cap[k] = 6.0
            self.speed[k] = v
        for ramp, gap, landing, v, _ in self.jumps:
            lip_y = route_y(self.route, ramp.end)
            for k, f in enumerate(frames):
                if ramp.start - RUN_UP <= f.s <= gap.end:
                    climb = max(0.0, lip_y - f.pos[1]) if f.s >= ramp.start else 0.0
                    self.speed[k] = math.sqrt(v * v + 2 * G * climb) if f.s <= ramp.end else v
                    self.flags[k] |= HOLD
                if gap.end <= f.s <= landing.end + 10:
                    self.flags[k] |= CAREFUL
        for seg in self.route.segments:
            if seg.kind == "platform":
                for k, f in enumerate(frames):
                    if seg.start - 20 <= f.s <= seg.end + 4:
                        self.speed[k] = min(self.speed[k], 6.0)
                        self.cap[k] = _lower(self.cap[k], 6.0)
                        self.flags[k] |= RIDE
        # Slow down in time for what comes: no stretch asks for more braking than the plan allows.
        for k in range(len(frames) - 2, -1, -1):
            if self.flags[k] & HOLD:
                continue
            ds = frames[k + 1].s - frames[k].s
            self.speed[k] = min(self.speed[k], math.sqrt(self.speed[k + 1] ** 2 + 2 * BRAKING * ds))

    def _check_run_ups(self):
        """A jump needs room to pick up speed: nothing that slows the vehicle down just before its ramp
        (a motorbike leaves at nearly twice a car's speed, as it falls harder)."""
        frames = self.route.frames
        for ramp, gap, landing, v, flight in self.jumps:
            for k, f in enumerate(frames):
                if ramp.start - RUN_UP - FREE_RUN <= f.s < ramp.start - RUN_UP and self.speed[k] < SLOWEST_RUN:
                    raise ValueError(f"{self.where}.route[{ramp.index}]: the ramp needs {RUN_UP + FREE_RUN:g} m "
                                     f"before it to pick up speed, but at {f.s:.0f} m the course asks for "
                                     f"{self.speed[k]:.1f} m/s")

    # ---- the line --------------------------------------------------------------------------------------

    def _slow_for(self, placed):
        """Gentle past what the vehicle is meant to hit or time its way past."""
        limits = {"Target": 4.5, "BrickWall": 10.0, "WoodenBox": 14.0, **{k: 12.0 for k in HAZARDS}}
        frames = self.route.frames
        for kind, s, _, _, _ in placed:
            if kind not in limits:
                continue
            reach = HAZARDS.get(kind, {}).get("ahead", 0.0)
            for k, f in enumerate(frames):
                if s - 25 <= f.s <= s + reach + 8:
                    self.speed[k] = min(self.speed[k], limits[kind])
                    self.cap[k] = _lower(self.cap[k], limits[kind])
        for k in range(len(frames) - 2, -1, -1):
            if self.flags[k] & HOLD:
                continue
            ds = frames[k + 1].s - frames[k].s
            self.speed[k] = min(self.speed[k], math.sqrt(self.speed[k + 1] ** 2 + 2 * BRAKING * ds))

    def _line(self, placed):
        aims = [(s, side) for kind, s, side, _, _ in placed if kind in ("Star", "WoodenBox", "BrickWall", "Ring")]
        # A target is clipped by its edge nearer the middle: a hit all the same, and no vehicle thrown off.
        aims += [(s, side - math.copysign(TARGET_CLIP, side) if abs(side) > TARGET_CLIP else side + TARGET_CLIP)
                 for kind, s, side, _, _ in placed if kind == "Target"]
        # A spinning bar or a sliding block sweeps one side of the road: pass on the other.
        aims += [(s, LANE if side <= 0 else -LANE) for kind, s, side, _, _ in placed
                 if kind in ("Spinner", "SlidingBlock")]
        aims = sorted((s, max(-LANE, min(LANE, side))) for s, side in aims)
        frames = self.route.frames
        for k, f in enumerate(frames):
            self.offset[k] = _offset_at(aims, f.s)
        # Nothing changes lanes in the air or on a platform: hold what was there before.
        for k in range(1, len(frames)):
            if self.flags[k] & (AIR | RIDE):
                self.offset[k] = self.offset[k - 1]
        for k, f in enumerate(frames):
            if f.profile == "pipe":
                self.offset[k] = 0.0

    # ---- waiting and timing ---------------------------------------------------------------------------

    def _obstacles(self, placed):
        for kind, s, side, piece, name in placed:
            if kind == "MovingPlatform":
                seg = self.route.segment_at(s + 0.1)
                travel = float(seg.data["platform"])
                home = self.route.frame_at(seg.start + DECK / 2)
                away = self.route.frame_at(seg.start + DECK / 2 + travel)
                self.waits.append({"sStop": round(seg.start - 3.0, 3), "sOn": round(seg.start + DECK / 2, 3),
                                   "sOff": round(seg.start + DECK / 2 + travel, 3),
                                   "sExit": round(seg.end + 4.0, 3), "platform": f"{name}/Deck",
                                   "home": home.pos, "away": away.pos})
            hazard = HAZARDS.get(kind)
            if hazard:
                cross_s = s + hazard.get("ahead", 0.0)
                self.hazards.append({"s": round(min(cross_s, self.route.length), 3), "part": f"{name}/{hazard['part']}",
                                     "points": hazard["points"], "reach": hazard["reach"],
                                     "period": round(hazard["period"](piece), 4)})

    # ---- what is written ------------------------------------------------------------------------------

    def jump_records(self):
        """Each jump as the autopilot works out its own take-off speed from it."""
        out = []
        for ramp, gap, landing, v, flight in self.jumps:
            lip = self.route.frame_at(ramp.end)
            x_t = gap.length + LANDING_AIM * landing.length
            target = self.route.frame_at(gap.end + LANDING_AIM * landing.length)
            out.append({"sHold": ramp.start - RUN_UP, "sLip": ramp.end, "sLanded": gap.end + landing.length,
                        "lipY": lip.pos[1], "angle": math.degrees(math.atan2(lip.fwd[1], math.hypot(lip.fwd[0], lip.fwd[2]))),
                        "targetX": x_t, "targetDrop": lip.pos[1] - target.pos[1]})
        return out

    def points(self):
        """The autopilot's points every couple of metres: the line, the speed and flags ahead of it."""
        frames = self.route.frames
        out = []
        next_s = 0.0
        for k, f in enumerate(frames):
            last = k == len(frames) - 1
            # Every flag change gets a point of its own, so short stretches are never skipped.
            changed = k > 0 and self.flags[k] != self.flags[k - 1]
            if f.s + 1e-6 < next_s and not last and not changed:
                continue
            pos = add(f.pos, mul(f.right, self.offset[k]))
            out.append({"position": pos, "up": f.up, "speed": self.speed[k], "flags": self.flags[k],
                        "distance": f.s, "cruise": self.cruise[k], "bend": self.bend[k],
                        "bankHold": self.bank_hold[k], "cap": self.cap[k]})
            next_s = f.s + POINT_SPACING
        return out


def _lower(cap, limit):
    """The lower of two fixed limits, 0 standing for none."""
    return limit if cap <= 0 else min(cap, limit)


def route_y(route, s):
    return route.frame_at(s).pos[1]


def _offset_at(aims, s):
    """The line's sideways offset at s: it eases towards each aim in the metres before it and back to
    the middle after, or straight on to the next aim when that one is close."""
    before = [a for a in aims if a[0] <= s]
    after = [a for a in aims if a[0] > s]
    prev = before[-1] if before else None
    nxt = after[0] if after else None

    def ease(t):
        t = min(1.0, max(0.0, t))
        return (1 - math.cos(math.pi * t)) / 2
    if prev and nxt and nxt[0] - prev[0] <= 2 * AIM_REACH:
        return prev[1] + (nxt[1] - prev[1]) * ease((s - prev[0]) / (nxt[0] - prev[0]))
    value = 0.0
    if prev and s - prev[0] < AIM_REACH:
        value = prev[1] * (1 - ease((s - prev[0]) / AIM_REACH))
    if nxt and nxt[0] - s < AIM_REACH:
        value = nxt[1] * ease(1 - (nxt[0] - s) / AIM_REACH)
    return value
