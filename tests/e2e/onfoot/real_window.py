#!/usr/bin/env python3
"""Level 1 in a real window under a virtual X server, played with real X key events (xdotool): the help
closed by Back, out of the car by E, a run by the arrow keys into the first star, back to the car with a
TV remote's Enter pressed on the way (it jumps until GET IN takes the focus, then gets in), and on by the
arrows. A picture of the walk is written into the data folder (onfoot_window_walk.png).

Each step waits for the game's own log line, so a slow machine only runs longer. Exits 0 when every step
saw its line, 1 naming the step that did not (or a sanitizer's report in the game's log), 77 (a skip for
ctest) only when the X server cannot start."""
import os
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "window"))
from real_input import Run, prepare  # noqa: E402


class Level(Run):
    """The program started straight in the gameplay scene."""

    def __init__(self, program, assets, data, display):
        self.env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null", SD_ADVERT_SECONDS="0",
                        SDL_VIDEODRIVER="x11", WAYLAND_DISPLAY="")
        self.err_path = os.path.join(data, "stderr.txt")
        self.err = open(self.err_path, "w")
        self.game = subprocess.Popen([program, "--windowed", "--assets", assets, "--data-dir", data,
                                      "--scene", "FinalScene"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=self.err)
        self.window = None

    def hold(self, key, until=None, step=None, seconds=None, tap=None):
        """Holds a key until a log line shows (or for a time), tapping another key meanwhile if asked."""
        self.xdotool("keydown", key)
        try:
            deadline = time.monotonic() + (seconds if seconds is not None else 30)
            while time.monotonic() < deadline:
                if until and self.count(until):
                    return
                if tap:
                    self.xdotool("key", tap)
                time.sleep(0.2)
            if until:
                self.fail(step, f"no {until!r} in the log while {key} was held")
        finally:
            self.xdotool("keyup", key)

    def picture(self, name):
        """What the X server shows, taken by ImageMagick's import (tools/deps.sh installs it)."""
        path = os.path.join(os.path.dirname(self.err_path), name)
        try:
            shot = subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True,
                                  text=True, timeout=30)
        except FileNotFoundError:
            self.fail("picture", "ImageMagick's import is missing: run tools/deps.sh")
        if shot.returncode != 0 or not os.path.isfile(path) or os.path.getsize(path) == 0:
            self.fail("picture", f"import wrote no {name} (exit {shot.returncode}): {shot.stderr.strip()}")


def main():
    ready = prepare(__doc__, "sd_onfoot_window_")
    if isinstance(ready, int):
        return ready
    args, server, display, data = ready
    run = Level(args.program, args.assets, data, display)
    try:
        run.wait_for("level start", "---------- StartGame Car")
        run.find_window()
        time.sleep(1.5)   # the first level's help opens 0.2 s after the start
        run.key("Escape")  # Back presses its CLOSE
        time.sleep(0.5)
        run.key("e")
        run.wait_for("out by E", "Charactercontrol: out of the vehicle")
        run.hold("Right", seconds=0.45)
        run.xdotool("keydown", "Up")
        time.sleep(1.0)
        run.picture("onfoot_window_walk.png")
        run.wait_for("a run into the star", "Charactercontrol: star 1 picked up on foot", seconds=20)
        run.xdotool("keyup", "Up")
        time.sleep(0.5)
        # Back down the road with a TV remote's Enter pressed now and then: it jumps while JUMP has the
        # focus, and gets in once GET IN has it.
        run.hold("Down", until="Charactercontrol: getting into the car", step="in by Enter", tap="Return")
        run.wait_for("in the car", "Charactercontrol: in the car")
        run.hold("Up", seconds=2.0)
        if run.game.poll() is not None:
            run.fail("drive on", f"the game ended (exit {run.game.returncode})")
    finally:
        run.stop()
        server.terminate()
        server.wait()
    if report := run.sanitizer_report():
        print(f"the game's log has a sanitizer report: {report}", file=sys.stderr)
        return 1
    print("on foot in a real window: out, a star, back in by Enter, and on")
    return 0


if __name__ == "__main__":
    sys.exit(main())
