#!/usr/bin/env python3
"""Installs the build into a fresh temporary prefix, checks what went where, and plays level 1 with the
installed program while the whole source tree (the build inside it included) and the system's fonts are
hidden from the run: the installed program must find everything it needs under its prefix.

    install_run.py --build BUILD_DIR --source SOURCE_DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# What the prefix must hold, besides the assets' own files.
EXPECTED = [
    "bin/stuntdrive",
    "share/applications/stuntdrive.desktop",
    "share/icons/hicolor/scalable/apps/stuntdrive.svg",
    "share/stuntdrive/assets/scenes/build.json",
    "share/stuntdrive/assets/scenes/FinalScene.json",
    "share/stuntdrive/assets/fonts/DejaVuSans.ttf",
    "share/stuntdrive/assets/fonts/LICENSE",
    "share/stuntdrive/assets/Vehicles/Car1.json",
    "share/stuntdrive/assets/animators/Character.json",
]


def fail(message):
    print(f"install_run: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    prefix = tempfile.mkdtemp(prefix="stuntdrive-install-")
    try:
        done = subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], capture_output=True, text=True)
        print(done.stdout, done.stderr)
        if done.returncode != 0:
            fail(f"cmake --install exited with {done.returncode}")
        for relative in EXPECTED:
            if not os.path.isfile(os.path.join(prefix, relative)):
                fail(f"the prefix has no {relative}")
        links = [os.path.join(folder, name) for folder, dirs, files in os.walk(prefix)
                 for name in dirs + files if os.path.islink(os.path.join(folder, name))]
        if links:
            fail(f"the install left links into the build: {links[:3]}")
        if not os.access(os.path.join(prefix, "bin/stuntdrive"), os.X_OK):
            fail("bin/stuntdrive is not executable")
        shots = os.path.join(prefix, "shots")
        run = subprocess.run([sys.executable, os.path.join(HERE, "..", "archive", "hidden_run.py"),
                              "--hide", os.path.abspath(args.source), "--hide", "/usr/share/fonts",
                              "--out", r'level 1 "[^"]+" Car1: finished in [0-9.]+ s, 3/3 stars',
                              "--err-not", "texts are not drawn|cannot be read", "--pictures", shots, "2",
                              "--", os.path.join(prefix, "bin/stuntdrive"), "--headless", "--seed", "1",
                              "--autoplay", "--level", "1", "--screensize", "640x360", "--shots", shots,
                              "--shots-every", "30"], cwd=prefix)
        if run.returncode != 0:
            fail("the installed program did not finish level 1")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    main()
