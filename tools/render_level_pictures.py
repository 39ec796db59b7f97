#!/usr/bin/env python3
"""Renders the level selection's pictures, assets/pictures/Level1.png … Level15.png, from the levels
themselves: for each level a small scene holds that level's root, taken from the gameplay scene as
tools/gen_final_scene.py builds it from the course files, and switched on, and a camera raised behind
and beside its start, looking down the first stretch of the route. The real program draws it headless
(offscreen GL) and takes a screenshot at twice the picture's size, which is then halved (each pixel the
mean of four) for smooth edges.

    tools/render_level_pictures.py [--program build/ci/app/stuntdrive] [--level N ...] [--keep DIR]

Run it after a level's course or look changed, look at the pictures, and commit them. There is no
--check: pixels differ from one GL driver to another.

A course file may carry a "picture" record to move the camera for its level (all optional):
  "picture": {"at": 6, "ahead": 60, "back": 26, "side": -10, "height": 12}
  at      metres along the route of the start the view is built on (default: the spawn point's)
  ahead   the stretch of route the view is laid along (default 60); the camera aims 0.3 of it ahead
  back    how far behind that start the camera stands (default 26)
  side    metres to the right of the road (negative: left; default -10)
  height  metres above the start (default 12)
"""
import argparse
import copy
import json
import math
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 384, 232  # the pager's picture (380 x 230 in the menu's layout), a little over
SCALE = 2  # rendered at twice the size, then halved
DEFAULT_VIEW = {"ahead": 60.0, "back": 26.0, "side": -10.0, "height": 12.0}
LOOK_SHARE = 0.3  # the camera aims this share of "ahead" down the route: the start sits low in the picture
SETTLE_SECONDS = 1.5  # the vehicle drops onto the road and the props start moving
LEVELS = 15


# ---- PNG, 8-bit RGB(A) only: what the program writes and what the game reads ------------------------

def read_png(path):
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if width is None:
        raise ValueError(f"{path}: no header")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError(f"{path}: unknown row filter {kind}")
        rows.append(line)
        prev = line
    # Keep RGB only: the pictures are opaque.
    if channels == 4:
        rows = [bytearray(b for i, b in enumerate(r) if i % 4 != 3) for r in rows]
    return width, height, rows


def halve(width, height, rows):
    out = []
    for y in range(0, height - 1, 2):
        a, b = rows[y], rows[y + 1]
        line = bytearray()
        for x in range(0, (width // 2) * 2, 2):
            i = x * 3
            for k in range(3):
                line.append((a[i + k] + a[i + 3 + k] + b[i + k] + b[i + 3 + k] + 2) >> 2)
        out.append(line)
    return width // 2, height // 2, out


def write_png(path, width, height, rows):
    # Every row with the Paeth filter: smooth pictures pack best with it.
    raw = bytearray()
    prev = bytearray(width * 3)
    for line in rows:
        raw.append(4)
        for i in range(len(line)):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            raw.append((line[i] - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255)
        prev = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(png)


# ---- the view of a level ---------------------------------------------------------------------------

def find(obj, name):
    for c in obj.get("children", []):
        if c.get("name") == name:
            return c
    return None


def route_points(level_root):
    route = find(level_root, "Route")
    for comp in (route or {}).get("components", []):
        if comp["type"] == "AutopilotRoute":
            return comp["fields"]["points"]
    raise ValueError(f"{level_root['name']}: no AutopilotRoute")


def point_at(points, distance):
    """The route's position (x, y, z) at a distance along it, between its 2 m points."""
    distance = max(points[0]["distance"], min(points[-1]["distance"], distance))
    for a, b in zip(points, points[1:]):
        if a["distance"] <= distance <= b["distance"]:
            span = b["distance"] - a["distance"] or 1
            t = (distance - a["distance"]) / span
            return tuple(pa + (pb - pa) * t for pa, pb in zip(a["position"], b["position"]))
    return tuple(points[-1]["position"])


def nearest_distance(points, position):
    best = min(points, key=lambda p: sum((a - b) ** 2 for a, b in zip(p["position"], position)))
    return best["distance"]


def camera_pose(level_root, hint):
    """The camera's position and Euler angles (degrees; pitch down positive, yaw 0 along +z)."""
    view = dict(DEFAULT_VIEW, **(hint or {}))
    points = route_points(level_root)
    spawn = find(level_root, "SpawnPoint")
    at = view.get("at")
    if at is None:
        at = nearest_distance(points, spawn["transform"]["position"]) if spawn else 0
    start = point_at(points, at)
    ahead = point_at(points, at + view["ahead"])
    fx, fz = ahead[0] - start[0], ahead[2] - start[2]
    norm = math.hypot(fx, fz) or 1
    fx, fz = fx / norm, fz / norm
    rx, rz = fz, -fx  # to the right of the heading (yaw positive to the right)
    cam = (start[0] - fx * view["back"] + rx * view["side"],
           start[1] + view["height"],
           start[2] - fz * view["back"] + rz * view["side"])
    look = point_at(points, at + view["ahead"] * LOOK_SHARE)
    dx, dy, dz = look[0] - cam[0], look[1] - cam[1], look[2] - cam[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(v, 3) for v in cam], [round(pitch, 3), round(yaw, 3), 0]


def picture_scene(final_scene, level, hint):
    levels = next(o for o in final_scene["objects"] if o["name"] == "Levels")
    root = copy.deepcopy(next(c for c in levels["children"] if c["name"] == f"Level{level}"))
    root["active"] = True
    position, rotation = camera_pose(root, hint)
    camera = {"name": "PictureCamera", "transform": {"position": position, "rotation": rotation},
              "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "farClipPlane": 900,
                                                           "depth": 10}}]}
    # The level keeps its parent's name, so that the paths inside it still resolve.
    return {"format": final_scene["format"],
            "objects": [camera, {"name": "Levels", "children": [root]}]}


def render(program, level, work, hint, final_scene):
    assets = work / "assets"
    scenes = assets / "scenes"
    scenes.mkdir(parents=True, exist_ok=True)
    for name in ("prefabs", "Vehicles", "animators", "data"):
        link = assets / name
        if not link.exists():
            link.symlink_to(ROOT / "assets" / name)
    # The fonts are not committed: the build copies them beside the program's assets. Without them the
    # labels of the course (a save point's banner) would be left out of the picture.
    fonts = assets / "fonts"
    if not fonts.exists():
        built = program.resolve().parent.parent / "assets" / "fonts"
        if not built.is_dir():
            raise RuntimeError(f"{built}: no fonts next to the program's build (build the sd_assets target)")
        fonts.symlink_to(built)
    scene_name = f"Picture{level}"
    (scenes / f"{scene_name}.json").write_text(json.dumps(picture_scene(final_scene, level, hint)))
    (scenes / "build.json").write_text(json.dumps({"format": 1, "scenes": [scene_name]}))
    shot = work / f"level{level}.png"
    script = work / f"level{level}.json"
    script.write_text(json.dumps({"steps": [{"wait": SETTLE_SECONDS}, {"screenshot": str(shot)}]}))
    data = work / f"data{level}"
    cmd = [str(program), "--headless", "--assets", str(assets), "--data-dir", str(data), "--scene", scene_name,
           "--screensize", f"{WIDTH * SCALE}x{HEIGHT * SCALE}", "--script", str(script)]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0 or not shot.exists():
        sys.stderr.write(run.stdout + run.stderr)
        raise RuntimeError(f"level {level}: the program failed ({run.returncode}): {' '.join(cmd)}")
    return shot


def gameplay_scene():
    """The gameplay scene made from the course files as they are now (it is generated, not committed)."""
    sys.path.insert(0, str(ROOT / "tools"))
    import gen_final_scene  # noqa: E402 (the generator lives beside this tool)
    try:
        scene, _ = gen_final_scene.build()
    except gen_final_scene.levels.CourseError as e:
        sys.exit(f"render_level_pictures: {e}")
    return scene


def course_hint(level):
    course = json.loads((ROOT / "assets" / "levels" / f"Level{level}.json").read_text())
    return course.get("picture")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default=str(ROOT / "build" / "ci" / "app" / "stuntdrive"))
    ap.add_argument("--level", type=int, action="append", help="only this level (repeatable)")
    ap.add_argument("--keep", help="keep the work folder (scenes, scripts, full-size shots) here")
    ap.add_argument("--out", default=str(ROOT / "assets" / "pictures"))
    args = ap.parse_args()
    program = pathlib.Path(args.program)
    if not program.exists():
        sys.exit(f"render_level_pictures: no program at {program} (build it, or give --program)")
    levels = args.level or list(range(1, LEVELS + 1))
    for n in levels:
        if not 1 <= n <= LEVELS:
            sys.exit(f"render_level_pictures: --level {n}: levels are 1 to {LEVELS}")
    final_scene = gameplay_scene()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="level-pictures-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        for n in levels:
            shot = render(program, n, work, course_hint(n), final_scene)
            w, h, rows = halve(*read_png(shot))
            target = out / f"Level{n}.png"
            write_png(target, w, h, rows)
            print(f"level {n}: {target.relative_to(ROOT) if target.is_relative_to(ROOT) else target} "
                  f"({w}x{h}, {target.stat().st_size // 1024} KiB)")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
