"""Road meshes from a route's frames: the drivable surface (flat, banked, half-pipe walls, ramps and landings)
with its sides, end faces and barriers, as triangle lists that serve both the look (MeshFilter.shape) and
the collider (MeshCollider.mesh), so what is driven on is what is seen.

Triangles face the side from which their corners run anticlockwise (the engine makes the normals so),
which here is up and out of the road."""
import math

from scenegen.route import HALF, SURFACE, add, mul, sub, dot

GROUND_Y = -0.02  # top of the world's ground
THIN = 0.15  # depth of a road lying on the ground
DECK = 0.7  # depth of a road in the air
RAIL_HEIGHT = 0.9
RAIL_WIDTH = 0.3
CHUNK = 48.0  # metres of road a mesh holds at most
MAX_ROW_GAP = 8.0  # metres between two rows of vertices on a straight


class Mesh:
    """Vertices, optional uvs and indices, in world space until placed."""

    def __init__(self):
        self.vertices, self.uvs, self.indices = [], [], []

    def strip(self, rows, uvs=None):
        """Quads between consecutive rows of points (each row the same length, left to right across)."""
        if len(rows) < 2 or len(rows[0]) < 2:
            return
        base = len(self.vertices)
        width = len(rows[0])
        for i, row in enumerate(rows):
            self.vertices.extend(row)
            if uvs is not None:
                self.uvs.extend(uvs[i])
        for i in range(len(rows) - 1):
            for j in range(width - 1):
                a = base + i * width + j
                b, c, d = a + 1, a + width + 1, a + width
                self.indices.extend([a, b, c, a, c, d])

    def quad(self, a, b, c, d):
        """One face a-b-c-d, anticlockwise seen from the side it faces."""
        base = len(self.vertices)
        self.vertices.extend([a, b, c, d])
        if self.uvs:
            self.uvs.extend([[0, 0], [1, 0], [1, 1], [0, 1]])
        self.indices.extend([base, base + 1, base + 2, base, base + 2, base + 3])

    def empty(self):
        return not self.indices

    def local(self, origin):
        """The mesh as scene data, around `origin` (the object's position)."""
        out = {"vertices": [_mm(sub(v, origin)) for v in self.vertices], "indices": list(self.indices)}
        if self.uvs:
            out["uvs"] = [_mm(uv) for uv in self.uvs]
        return out


def _mm(values):
    # Millimetres: fine enough for a road, and the scene file stays small.
    out = []
    for x in values:
        r = round(float(x), 3)
        out.append(int(r) if r == int(r) else r)
    return out


def _point(f, across, up):
    return add(add(f.pos, mul(f.right, across)), mul(f.up, up))


def _profile(f):
    """The top of the road across one frame, left to right: (across, up) pairs."""
    if f.profile != "pipe":
        return [(-HALF, 0.0), (HALF, 0.0)]
    d = f.depth
    out = []
    steps = 6
    for k in range(steps, -1, -1):  # the left wall, from its lip down
        t = math.pi / 2 * k / steps
        out.append((-HALF - d * math.sin(t), d * (1 - math.cos(t))))
    for k in range(0, steps + 1):  # the right wall, up to its lip
        t = math.pi / 2 * k / steps
        out.append((HALF + d * math.sin(t), d * (1 - math.cos(t))))
    return out


def _keep(frames):
    """The frames that become rows of vertices: where the road bends, tilts or changes, and every few
    metres on a straight."""
    if len(frames) <= 2:
        return list(frames)
    kept = [frames[0]]
    for prev, f, nxt in zip(frames, frames[1:], frames[2:]):
        last = kept[-1]
        bend = 1 - dot(last.fwd, nxt.fwd) > 6e-4 or 1 - dot(last.up, nxt.up) > 6e-4
        change = f.profile != prev.profile or f.rails != prev.rails or f.solid != prev.solid
        if bend or change or f.s - last.s >= MAX_ROW_GAP:
            kept.append(f)
    kept.append(frames[-1])
    return kept


def surface_runs(route):
    """Stretches of driveable road between gaps and platform runs, each a list of frames."""
    runs, run = [], []
    for f in route.frames:
        if f.kind == SURFACE:
            run.append(f)
        elif run:
            runs.append(run)
            run = []
    if run:
        runs.append(run)
    return [r for r in runs if len(r) >= 2]


def chunks(run):
    """A run cut into pieces of at most CHUNK metres (sharing their end rows, so no crack opens), and
    wherever the road's cross-section changes (a half-pipe begins or ends)."""
    out, cur = [], [run[0]]
    for f in run[1:]:
        if f.profile != cur[-1].profile:
            # The flat road and the half-pipe's floor meet along the same line: both end there.
            if len(cur) >= 2:
                out.append(cur)
            cur = [_flat_copy(cur[-1], f.profile)]
        cur.append(f)
        if f.s - cur[0].s >= CHUNK:
            out.append(cur)
            cur = [f]
    if len(cur) >= 2:
        out.append(cur)
    elif out:
        out[-1].append(cur[0])
    return out


def _flat_copy(f, profile):
    """The same frame with another cross-section: where a half-pipe starts from the road."""
    from scenegen.route import Frame
    g = Frame(**{k: getattr(f, k) for k in Frame.__slots__})
    g.profile = profile
    return g


def _depth(f):
    return THIN if f.pos[1] < 0.3 else DECK


def road(frames, first, last):
    """The road surface of a chunk with its sides and underside; the ends of a run get end faces."""
    rows = _keep(frames)
    mesh = Mesh()
    top, top_uv = [], []
    for f in rows:
        prof = _profile(f)
        top.append([_point(f, a, b) for a, b in prof])
        across, uv = 0.0, []
        for k, (a, b) in enumerate(prof):
            if k:
                across += math.hypot(a - prof[k - 1][0], b - prof[k - 1][1])
            uv.append([across / 5, f.s / 5])
        top_uv.append(uv)
    mesh.strip(top, top_uv)

    def bottom(f, across):
        if f.solid:  # ramps and landings stand on the ground
            p = _point(f, across, 0)
            return [p[0], min(GROUND_Y - 0.05, p[1]), p[2]]
        return _point(f, across, -_depth(f))

    def lip(f):
        return f.depth if f.profile == "pipe" else 0.0

    def edge(f):
        return HALF + (f.depth if f.profile == "pipe" else 0.0)

    # A flat road lying on the ground shows its top alone; raised, its sides (down to the ground under a
    # ramp or a landing) and, off the ground, its underside.
    if all(f.pos[1] < 0.3 and not f.solid and f.profile == "flat" for f in rows):
        return mesh
    mesh.strip([r for r in side_rows_at(rows, lambda f: -edge(f), lip, bottom)], _side_uv(rows))
    mesh.strip([r for r in side_rows_at(rows, edge, lip, bottom)], _side_uv(rows))
    if not all(f.solid for f in rows):
        under = [[bottom(f, edge(f)), bottom(f, -edge(f))] for f in rows]
        mesh.strip(under, [[[0, f.s / 5], [2, f.s / 5]] for f in rows])
    if first:
        _end_face(mesh, rows[0], bottom, edge, lip, facing_back=True)
    if last:
        _end_face(mesh, rows[-1], bottom, edge, lip, facing_back=False)
    return mesh


def side_rows_at(rows, across_of, lip, bottom):
    out = []
    for f in rows:
        across = across_of(f)
        hi = _point(f, across, lip(f))
        lo = bottom(f, across)
        out.append([lo, hi] if across < 0 else [hi, lo])
    return out


def _side_uv(rows):
    return [[[f.s / 5, 0], [f.s / 5, 0.2]] for f in rows]


def _end_face(mesh, f, bottom, edge, lip, facing_back):
    e = edge(f)
    tl, tr = _point(f, -e, lip(f)), _point(f, e, lip(f))
    bl, br = bottom(f, -e), bottom(f, e)
    if f.profile == "pipe":  # the walls' cross-section: close the ends with the flat part only
        tl, tr = _point(f, -HALF, 0), _point(f, HALF, 0)
    if facing_back:
        mesh.quad(bl, br, tr, tl)
    else:
        mesh.quad(br, bl, tl, tr)


def rails(frames):
    """Barriers along both edges of a chunk where its frames ask for them: the inner face, the top and
    the outer face of each."""
    rows = [f for f in _keep(frames) if f.rails]
    mesh = Mesh()
    if len(rows) < 2:
        return mesh
    for side in (-1, 1):
        inner = HALF + 0.05
        outer = inner + RAIL_WIDTH
        if side < 0:
            prof = [(-outer, -0.1), (-outer, RAIL_HEIGHT), (-inner, RAIL_HEIGHT), (-inner, -0.1)]
        else:
            prof = [(inner, -0.1), (inner, RAIL_HEIGHT), (outer, RAIL_HEIGHT), (outer, -0.1)]
        mesh.strip([[_point(f, a, b) for a, b in prof] for f in rows])
    return mesh


def lines(frames):
    """The white edge lines, a hair above the road (none on half-pipe walls)."""
    rows = _keep(frames)
    mesh = Mesh()
    for centre in (-HALF + 0.4, HALF - 0.4):
        mesh.strip([[_point(f, centre - 0.1, 0.012), _point(f, centre + 0.1, 0.012)] for f in rows])
    return mesh


def supports(route, spacing=16.0):
    """Where the road runs in the air (not on a ramp or landing, which stand on the ground): pillars
    under it, as (top point, height)."""
    out = []
    next_s = 0.0
    for f in route.frames:
        if f.kind != SURFACE or f.solid or f.s < next_s:
            continue
        under = _point(f, 0, -DECK)
        height = under[1] - GROUND_Y
        if height > 1.0 and f.up[1] > 0.7:
            out.append((under, height))
            next_s = f.s + spacing
    return out
