#!/usr/bin/env python3
"""Failing is cheap, in a real window under a virtual X server with real X input (xdotool): a first start
to level 1 by keys, the help closed (after which Enter must not leave the car), a walk into the glowing
pit on purpose, NO THANKS on the continue page, RETRY on the fail screen with its focus, the garage with
its focus on PLAY, the level again, and RESTART from the pause popup, which starts the level over without
leaving the scene. Pictures of the continue page, the fail screen, the pause and the restarted level go
into the data folder (window_continue.png, window_fail.png, window_pause.png, window_restarted.png).

Each step waits for the game's own log line before the next input, so a slow machine only runs longer.
Exits 0 when every step saw its line, 1 naming the step that did not, 77 (a skip for ctest) only when
the X server cannot be started."""
import os
import re
import subprocess
import sys
import time

from real_input import Run, canvas_to_window, prepare

STARTED = "---------- StartGame Car"
GARAGE = "--- MenuPage ShowUpgradePage"
LEVELS = "LevelReward="


class Play(Run):
    def picture(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(os.path.dirname(self.err_path), name)],
                       env=self.env, check=False, timeout=30)

    def hold(self, *keys):
        for k in keys:
            self.xdotool("keydown", k)

    def release(self, *keys):
        for k in keys:
            self.xdotool("keyup", k)


def main():
    ready = prepare(__doc__, "sd_fail_restart_")
    if isinstance(ready, int):
        return ready
    args, server, display, data = ready
    run = Play(args.program, args.assets, data, display)
    try:
        # A first start: the partner's form on the splash by a click, the name typed, then only keys.
        run.wait_for("form", "User has not opted in. Displaying consent window.")
        run.find_window()
        time.sleep(0.5)
        run.click(*canvas_to_window(790, 190))
        run.wait_for("accept by mouse", "Service opted in")
        time.sleep(0.3)
        run.xdotool("type", "--delay", "60", "Anna")
        run.key("Return")
        run.wait_for("menu", "---- IsFromLevlComplete=False::IsfromLevelFail=False")
        time.sleep(0.3)
        run.key("Return", settle=1.5)  # the consent window's Let's go
        run.key("Return")
        run.wait_for("Play", GARAGE)
        time.sleep(2.0)
        run.key("Return")
        run.wait_for("the garage's Play", LEVELS)
        time.sleep(1.5)
        run.key("Return")
        run.wait_for("level 1", STARTED)

        # The help opens on the first level; after it closes nothing is focused that Enter would press.
        time.sleep(1.5)
        run.key("Escape", settle=0.5)
        run.key("Return", settle=0.5)
        if run.count("Charactercontrol: out of the vehicle"):
            run.fail("Enter after the help", "Enter got the player out of the car")

        # Out, and on foot into the pit beside the road: ahead, then ahead and to the right.
        run.key("e", settle=0.5)
        run.wait_for("out by E", "Charactercontrol: out of the vehicle")
        run.hold("Up")
        time.sleep(12)
        run.hold("Right")
        try:
            run.wait_for("into the pit", "the run can go on", seconds=20)
        finally:
            run.release("Right", "Up")
        time.sleep(0.8)
        run.picture("window_continue.png")
        # USE A LIFE has the focus; round to NO THANKS.
        run.key("Left")
        run.key("Return")
        run.wait_for("no thanks", "UIcontrols: level 1 failed")
        time.sleep(1.2)
        run.picture("window_fail.png")
        # RETRY has the focus: back to the garage, whose focus is on PLAY.
        run.key("Return")
        run.wait_for("retry", "---- IsFromLevlComplete=False::IsfromLevelFail=True")
        run.wait_for("the garage after a fail", "---- My LEVEL :::: 1")
        time.sleep(2.0)
        run.key("Return")
        run.wait_for("PLAY focused in the garage", LEVELS, times=2)
        time.sleep(1.5)
        run.key("Return")
        run.wait_for("level 1 again", STARTED, times=2)

        # A little way on, then RESTART from the pause popup.
        time.sleep(1.5)
        run.hold("Up")
        time.sleep(2.5)
        run.release("Up")
        run.key("Escape", settle=0.5)
        run.picture("window_pause.png")
        run.key("Down")
        run.key("Return")
        run.wait_for("restart", "restarted (")
        line = next(l for l in run.log().splitlines() if "restarted (" in l)
        ms = float(re.search(r"([0-9.]+) ms\)", line).group(1))
        if ms >= 500:
            run.fail("restart", f"it took {ms} ms")
        if run.count("Charactercontrol: out of the vehicle") != 1:
            run.fail("restart", "the player should be in the car")
        time.sleep(1.0)
        run.picture("window_restarted.png")
        if run.count(STARTED) != 2:
            run.fail("restart", "the restart must not load the level again")
        if run.game.poll() is not None:
            run.fail("end", f"the game ended early (exit {run.game.returncode})")
    finally:
        run.stop()
        server.terminate()
        server.wait()
    print("a fail on purpose, back through the garage, and a restart from the pause popup: every step held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
