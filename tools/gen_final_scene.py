#!/usr/bin/env python3
"""Builds FinalScene, the gameplay scene, from the course descriptions in assets/levels/ (one a level,
see tools/finalscene/levels.py for their format) and the level count of assets/data/levels.json. The
scene holds every level as an inactive root under LevelContainer, the world the levels share, the main
camera, the level's music, the HUD and result screens (tools/finalscene/hud.py), and the character with
the on-foot and vehicle control panels (tools/finalscene/onfoot.py).

    gen_final_scene.py --scene OUT.json   writes the scene (the build does, into its assets folder)
    gen_final_scene.py [--check]          writes (or only checks) the committed character template,
                                          assets/prefabs/Character.json, after building the whole scene

The scene is not committed; the build makes it again when a course file or the generator changes.
--check (a test) fails while the template differs from what it makes, or when a course cannot be
built: that is reported with its file and JSON path."""
import os
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from finalscene import hud, levels, onfoot  # noqa: E402
from scenegen import Compact, generate, load_data  # noqa: E402
from scenegen.cli import dump  # noqa: E402
from scenegen.world import comp, obj, scene  # noqa: E402

LEVEL_COUNT = len(load_data("levels.json", "levels"))
SKY = {"skyTopColor": [0.28, 0.5, 0.85, 1], "skyHorizonColor": [0.78, 0.86, 0.95, 1],
       "skyGroundColor": [0.36, 0.42, 0.32, 1]}


def lighting():
    """One of the two groups every level shares (EnableContent's LObj): the air while no level is up. It
    comes after the levels in the file, so an active level's own look (its sun, sky and fog) counts first."""
    return obj("Lighting", active=False, children=[
        obj("Air", comps=[comp("RenderSettings", ambientLight=[0.45, 0.48, 0.55, 1], fog=True,
                               fogColor=[0.78, 0.86, 0.95, 1], fogStartDistance=250, fogEndDistance=900)]),
    ])


def environment():
    """The other shared group (EnableContent's MObj): a crash floor far below every course, in case
    anything falls through the world. Each level brings its own ground and scenery."""
    return obj("Environment", active=False, children=[
        {"prefab": "prefabs/course/OutOfBounds", "transform": {"position": [0, -40, 0]}},
    ])


def star_burst():
    return obj("StarBurst", active=False, comps=[
        comp("ParticleSystem", looping=False, duration=0.8, startLifetime=0.8, startSpeed=5, startSize=0.22,
             startColor=[1, 0.85, 0.2, 1], gravityModifier=0.4, maxParticles=50, rateOverTime=0,
             bursts=[{"time": 0, "count": 30}], shapeAngle=180, shapeRadius=0.4),
        comp("Disableit", timetodisable=1.5),
    ])


def build():
    roots = [levels.level_root(n, LEVEL_COUNT) for n in range(1, LEVEL_COUNT + 1)]
    objects = [
        obj("MainCamera", pos=(0, 4, -8), rot=(12, 0, 0),
            comps=[comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=1500, clearFlags="Sky", **SKY),
                   # On foot it keeps 3 m above and 4 m behind the character.
                   comp("Camfollow", Playercharheight=3, PlayercharDistance=4)]),
        # EnableContent starts before LevelContainer, which calls it: the order of the file is the order.
        obj("Content", comps=[comp("EnableContent", MObj="Environment", LObj="Lighting")]),
        obj("Levels", comps=[comp("LevelContainer", AllLevels=[f"Levels/Level{n}" for n in range(1, LEVEL_COUNT + 1)])],
            children=roots),
        lighting(),
        environment(),
        # Drives the player's vehicle along the level's route when the program switches it on.
        obj("Autopilot", comps=[comp("Autopilot")]),
        obj("Music", comps=[comp("AudioSource", clip="LevelMusic", loop=True, playOnAwake=False, volume=0.6)]),
        obj("Ambience", comps=[comp("AudioSource", clip="Ambience", loop=True, playOnAwake=False, volume=0.45)]),
        star_burst(),
        hud.nitro_flame(),
        onfoot.character(),
        onfoot.player_controls(),
        onfoot.car_controls(),
        onfoot.bike_controls(),
        hud.hud("StarBurst"),
        onfoot.controls_help(),
        hud.results(),
    ]
    return Compact(scene(objects)), onfoot.outputs()


def write_scene(path, value):
    """Writes the scene beside its place first, so that a program reading it never sees half a file."""
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=path.parent, prefix=path.name + ".")
    try:
        with os.fdopen(fd, "w") as f:
            f.write(dump(value))
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    try:
        final_scene, templates = build()
    except levels.CourseError as e:
        print(f"gen_final_scene: {e}", file=sys.stderr)
        return 2
    if argv[:1] == ["--scene"]:
        if len(argv) != 2:
            print("gen_final_scene: --scene takes the file to write, and nothing else", file=sys.stderr)
            return 2
        write_scene(pathlib.Path(argv[1]), final_scene)
        return 0
    return generate(__doc__, lambda: templates, argv=argv)


if __name__ == "__main__":
    sys.exit(main())
