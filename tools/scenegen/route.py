"""The centre line of a course: segments laid one after another from a start pose, sampled into frames.

A frame is where the road's middle is at a distance along the route, which way it runs (forward, right
and up, so banks and ramps tilt it), what the surface there is (road, a gap to jump, a moving
platform's stretch) and the numbers the speed plan needs. Axes are the engine's: x right, y up, z
forward; a heading is degrees about the vertical, 0 along +z, positive turning right.

Segments (each a JSON object; lengths in metres, angles in degrees):
  {"straight": L, "rise": h}                  road climbing h (or falling, h < 0), eased at both ends
  {"turn": a, "radius": R, "bank": b, "rise": h}  an arc turning a (positive right), banked b inwards
  {"ramp": L, "height": h}                    a kicker rising h, steepest at its lip
  {"gap": G, "drop": d, "under": "water"}     nothing to drive on; the far side starts d lower; below it
                                              "water" or a "pit" (both crash zones) or the plain ground
  {"landing": L, "height": h}                 a landing slope falling h, steepest at its top
  {"platform": T, "under": "water"}           a moving platform's run: a 10 m deck carried T metres, over
                                              water (the default) or a pit
  {"pipe": L, "depth": d, "turn": a}          a half-pipe L long, walls curving up d on both sides, turning
                                              a degrees along its length if given
Every segment may say "rails": true (barriers along both edges) and "speed": m/s (its cruising speed)."""
import json
import math

ROAD_WIDTH = 10.0
HALF = ROAD_WIDTH / 2
STEP = 1.0  # metres between frames
G = 9.81
DECK = 10.0  # the moving platform's deck length

SURFACE = "road"
GAP = "gap"
PLATFORM = "platform"

KEYS = {
    "straight": {"rise"},
    "turn": {"radius", "bank", "rise"},
    "ramp": {"height"},
    "gap": {"drop", "under"},
    "landing": {"height"},
    "platform": {"under"},
    "pipe": {"depth", "turn"},
}
COMMON = {"rails", "speed"}
UNDER = ("water", "pit", "ground")


class CourseError(Exception):
    pass


def number(d, key, where, default=None, positive=False, lo=None, hi=None):
    if key not in d:
        if default is None:
            raise CourseError(f"{where}.{key}: missing")
        return default
    v = d[key]
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(v):
        raise CourseError(f"{where}.{key}: expected a number, found {json.dumps(v)}")
    if positive and v <= 0:
        raise CourseError(f"{where}.{key}: expected a number above 0, found {json.dumps(v)}")
    if (lo is not None and v < lo) or (hi is not None and v > hi):
        raise CourseError(f"{where}.{key}: expected a number from {lo:g} to {hi:g}, found {json.dumps(v)}")
    return float(v)


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, k):
    return [a[0] * k, a[1] * k, a[2] * k]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    # The plain formula; with x right, y up and z forward: cross(right, up) = forward.
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    n = math.sqrt(dot(a, a))
    return mul(a, 1 / n) if n > 1e-12 else [0.0, 1.0, 0.0]


def flat_forward(heading):
    h = math.radians(heading)
    return [math.sin(h), 0.0, math.cos(h)]


def flat_right(heading):
    h = math.radians(heading)
    return [math.cos(h), 0.0, -math.sin(h)]


def ease(t):
    """0 to 1 with level ends."""
    t = min(1.0, max(0.0, t))
    return (1 - math.cos(math.pi * t)) / 2


def ease_slope(t):
    t = min(1.0, max(0.0, t))
    return math.pi / 2 * math.sin(math.pi * t)


class Frame:
    __slots__ = ("s", "pos", "fwd", "up", "right", "heading", "kind", "seg", "curvature", "bank", "profile",
                 "depth", "rails", "solid", "speed")

    def __init__(self, **kw):
        for k in self.__slots__:
            setattr(self, k, kw.get(k))


class Segment:
    def __init__(self, kind, index, data, start_s, length, rails, speed):
        self.kind, self.index, self.data = kind, index, data
        self.start, self.length, self.rails, self.speed = start_s, length, rails, speed
        self.start_pos = self.end_pos = None
        self.start_heading = self.end_heading = 0.0

    @property
    def end(self):
        return self.start + self.length


class Route:
    """The whole centre line: segments and the frames sampled along them."""

    def __init__(self, start, segments, where):
        if not isinstance(start, dict):
            raise CourseError(f"{where}.start: expected an object, found {json.dumps(start)}")
        p = start.get("position", [0, 0, 0])
        if not (isinstance(p, list) and len(p) == 3 and all(isinstance(v, (int, float)) for v in p)):
            raise CourseError(f"{where}.start.position: expected 3 numbers, found {json.dumps(p)}")
        if not isinstance(segments, list) or not segments:
            raise CourseError(f"{where}.route: a course needs at least one segment")
        self.where = where
        self.segments = []
        self.frames = []
        pos = [float(v) for v in p]
        heading = number(start, "heading", f"{where}.start", default=0)
        s = 0.0
        previous = None
        for i, seg in enumerate(segments):
            at = f"{where}.route[{i}]"
            if not isinstance(seg, dict):
                raise CourseError(f"{at}: a segment is an object, found {json.dumps(seg)}")
            # A half-pipe may turn, so its "turn" is one of its own keys.
            kinds = ["pipe"] if "pipe" in seg else [k for k in KEYS if k in seg]
            if len(kinds) != 1:
                raise CourseError(f"{at}: a segment is one of {', '.join(KEYS)}, found {json.dumps(seg)}")
            kind = kinds[0]
            unknown = set(seg) - {kind} - KEYS[kind] - COMMON
            if unknown:
                raise CourseError(f"{at}: unknown key {sorted(unknown)[0]!r}")
            rails = seg.get("rails", False)
            if not isinstance(rails, bool):
                raise CourseError(f"{at}.rails: expected true or false, found {json.dumps(rails)}")
            speed = number(seg, "speed", at, default=0, lo=0, hi=60) or None
            under = seg.get("under", "water" if kind == "platform" else "ground")
            if kind in ("gap", "platform") and under not in UNDER:
                raise CourseError(f"{at}.under: expected one of {', '.join(UNDER)}, found {json.dumps(under)}")
            if kind == "gap" and (previous is None or previous.kind != "ramp"):
                raise CourseError(f"{at}: a gap follows a ramp (its take-off)")
            if previous is not None and previous.kind == "gap" and kind != "landing":
                raise CourseError(f"{at}: the far side of a gap is a landing")
            seg_obj, pos, heading = self._lay(kind, i, seg, at, s, pos, heading, rails, speed)
            self.segments.append(seg_obj)
            s = seg_obj.end
            previous = seg_obj
        if previous.kind in ("ramp", "gap"):
            raise CourseError(f"{where}.route[{len(segments) - 1}]: a course cannot end in the air")
        self.length = s
        self.end_pos, self.end_heading = pos, heading

    # ---- laying the segments --------------------------------------------------------------------------

    def _lay(self, kind, i, seg, at, s0, pos, heading, rails, speed):
        if kind == "straight":
            length = number(seg, "straight", at, positive=True)
            rise = number(seg, "rise", at, default=0)
            if abs(rise) > length * 0.3:
                raise CourseError(f"{at}.rise: {rise:g} m over {length:g} m is steeper than a road can be")
            fn = self._straight(pos, heading, length, rise)
        elif kind == "turn":
            angle = number(seg, "turn", at)
            if angle == 0 or abs(angle) > 360:
                raise CourseError(f"{at}.turn: expected an angle other than 0, at most 360, found {angle:g}")
            radius = number(seg, "radius", at, positive=True)
            if radius < 12:
                raise CourseError(f"{at}.radius: expected at least 12 m, found {radius:g}")
            bank = number(seg, "bank", at, default=0, lo=0, hi=40)
            rise = number(seg, "rise", at, default=0)
            length = radius * math.radians(abs(angle))
            fn = self._arc(pos, heading, angle, radius, length, rise, bank)
        elif kind == "ramp":
            length = number(seg, "ramp", at, positive=True)
            height = number(seg, "height", at, positive=True)
            if height > length * 0.5:
                raise CourseError(f"{at}.height: {height:g} m over {length:g} m is too steep to take off from")
            fn = self._profile(pos, heading, length, lambda t: height * t * t, lambda t: 2 * height * t)
        elif kind == "gap":
            length = number(seg, "gap", at, positive=True)
            drop = number(seg, "drop", at, default=0)
            fn = self._profile(pos, heading, length, lambda t: -drop * t, lambda t: -drop)
        elif kind == "landing":
            length = number(seg, "landing", at, positive=True)
            height = number(seg, "height", at, positive=True)
            fn = self._profile(pos, heading, length, lambda t: -height + height * (1 - t) ** 2,
                               lambda t: -2 * height * (1 - t))
        elif kind == "platform":
            travel = number(seg, "platform", at, lo=8, hi=60)
            length = travel + DECK
            fn = self._straight(pos, heading, length, 0)
        else:  # pipe
            length = number(seg, "pipe", at, positive=True)
            depth = number(seg, "depth", at, default=3, lo=1, hi=8)
            angle = number(seg, "turn", at, default=0, lo=-270, hi=270)
            if angle:
                radius = length / math.radians(abs(angle))
                if radius < 15:
                    raise CourseError(f"{at}.turn: {angle:g} degrees over {length:g} m bends the half-pipe tighter "
                                      f"than 15 m")
                fn = self._arc(pos, heading, angle, radius, length, 0, 0)
            else:
                fn = self._straight(pos, heading, length, 0)
        segment = Segment(kind, i, seg, s0, length, rails, speed)
        segment.start_pos, segment.start_heading = list(pos), heading
        n = max(1, math.ceil(length / STEP - 1e-9))
        first = 1 if self.frames else 0
        for k in range(first, n + 1):
            u = length * k / n
            f = fn(u)
            f.s = s0 + u
            f.seg = i
            f.kind = GAP if kind == "gap" else PLATFORM if kind == "platform" and 0 < u < length else SURFACE
            f.rails = rails
            f.solid = kind in ("ramp", "landing")
            f.profile = "pipe" if kind == "pipe" else "flat"
            f.depth = number(seg, "depth", at, default=3) if kind == "pipe" else 0
            f.speed = speed
            if f.bank is None:
                f.bank = 0.0
            if f.curvature is None:
                f.curvature = 0.0
            self.frames.append(f)
        end = fn(length)
        segment.end_pos, segment.end_heading = list(end.pos), end.heading
        return segment, list(end.pos), end.heading

    @staticmethod
    def _frame(pos, heading, slope=0.0, bank=0.0, curvature=0.0):
        fh = flat_forward(heading)
        fwd = norm([fh[0], slope, fh[2]])
        right0 = flat_right(heading)
        up0 = cross(fwd, right0)
        b = math.radians(bank)
        right = add(mul(right0, math.cos(b)), mul(up0, -math.sin(b)))
        up = add(mul(up0, math.cos(b)), mul(right0, math.sin(b)))
        return Frame(pos=pos, fwd=fwd, up=up, right=right, heading=heading, bank=bank, curvature=curvature)

    def _straight(self, pos0, heading, length, rise):
        fh = flat_forward(heading)

        def at(u):
            t = u / length
            p = [pos0[0] + fh[0] * u, pos0[1] + rise * ease(t), pos0[2] + fh[2] * u]
            return self._frame(p, heading, rise / length * ease_slope(t))
        return at

    def _profile(self, pos0, heading, length, height, slope):
        fh = flat_forward(heading)

        def at(u):
            t = u / length
            p = [pos0[0] + fh[0] * u, pos0[1] + height(t), pos0[2] + fh[2] * u]
            return self._frame(p, heading, slope(t) / length)
        return at

    def _arc(self, pos0, heading0, angle, radius, length, rise, bank):
        sign = 1 if angle > 0 else -1
        h0 = math.radians(heading0)
        cx = pos0[0] + math.cos(h0) * radius * sign
        cz = pos0[2] - math.sin(h0) * radius * sign
        ramp = min(length / 3, 15.0)

        def at(u):
            phi = sign * u / radius
            h1 = h0 + phi
            t = u / length
            p = [cx - math.cos(h1) * radius * sign, pos0[1] + rise * ease(t), cz + math.sin(h1) * radius * sign]
            b = bank * ease(min(1.0, u / ramp, (length - u) / ramp)) if ramp > 0 else bank
            return self._frame(p, math.degrees(h1), rise / length * ease_slope(t), sign * b, sign / radius)
        return at

    # ---- reading ----------------------------------------------------------------------------------------

    def frame_at(self, s):
        """The frame at s metres, between the two sampled frames around it."""
        if not 0 <= s <= self.length + 1e-6:
            raise ValueError(f"{s} lies off the route")
        lo, hi = 0, len(self.frames) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.frames[mid].s <= s:
                lo = mid
            else:
                hi = mid
        a, b = self.frames[lo], self.frames[hi]
        t = 0.0 if b.s == a.s else min(1.0, max(0.0, (s - a.s) / (b.s - a.s)))
        f = Frame(**{k: getattr(a if t < 0.5 else b, k) for k in Frame.__slots__})
        f.s = s
        f.pos = add(a.pos, mul(sub(b.pos, a.pos), t))
        f.fwd = norm(add(a.fwd, mul(sub(b.fwd, a.fwd), t)))
        f.up = norm(add(a.up, mul(sub(b.up, a.up), t)))
        f.right = norm(add(a.right, mul(sub(b.right, a.right), t)))
        return f

    def segment_at(self, s):
        for seg in self.segments:
            if s <= seg.end + 1e-9:
                return seg
        return self.segments[-1]
