#!/usr/bin/env python3
"""A first start in a real window under a virtual X server, worked with real X input events (xdotool):
the partner's form answered with a mouse click, the player's name typed on the keyboard, then only keys: the
consent window takes Enter, the main menu's Play opens the garage, the free-vehicle popup takes the
focus, keeps the arrows and Back, and Watch is pressed from the keyboard.

Each step waits for the game's own log line before the next input, so a slow machine only runs longer.
Exits 0 when every step saw its line, 1 naming the step that did not (or a sanitizer's report in the
game's log), 77 (a skip for ctest) only when the X server cannot be started."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
SANITIZER = re.compile(r"(ERROR: (Address|Leak)Sanitizer|runtime error: )[^\n]*")


def start_xvfb():
    """A virtual X server on a display it picks itself; None if it cannot start."""
    if not shutil.which("Xvfb"):
        return None, None
    read_fd, write_fd = os.pipe()
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x720x24",
                                   "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
    except OSError:
        return None, None
    os.close(write_fd)
    number = b""
    deadline = time.monotonic() + 20
    with os.fdopen(read_fd, "rb") as pipe:
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number.strip().decode()


class Run:
    def __init__(self, program, assets, data, display):
        self.env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null", SD_ADVERT_SECONDS="0",
                        SDL_VIDEODRIVER="x11", WAYLAND_DISPLAY="")
        self.err_path = os.path.join(data, "stderr.txt")
        self.err = open(self.err_path, "w")
        self.game = subprocess.Popen([program, "--windowed", "--assets", assets, "--data-dir", data],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=self.err)
        self.window = None

    def log(self):
        with open(self.err_path, errors="replace") as f:
            return f.read()

    def count(self, line):
        return self.log().count(line)

    def wait_for(self, step, line, times=1, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.count(line) >= times:
                return
            if self.game.poll() is not None:
                self.fail(step, f"the game ended (exit {self.game.returncode}) before it logged {line!r}")
            time.sleep(0.05)
        self.fail(step, f"no {line!r} in the log after {seconds} s")

    def fail(self, step, why):
        print(f"step {step!r} failed: {why}\n---- the game's log\n{self.log()}", file=sys.stderr)
        self.stop()
        sys.exit(1)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30)

    def find_window(self):
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.game.pid)],
                             env=self.env, capture_output=True, text=True, timeout=30)
        ids = out.stdout.split()
        if not ids:
            self.fail("window", "the game's window never showed")
        self.window = ids[0]
        self.xdotool("windowfocus", "--sync", self.window)

    def click(self, x, y):
        # Window pixels from its top-left corner; the UI lies in the TV-safe area inside it.
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def key(self, name, settle=0.25):
        self.xdotool("key", "--clearmodifiers", name)
        time.sleep(settle)  # a few frames: one key per frame, as a person presses them

    def sanitizer_report(self):
        """The first line of a sanitizer's report in the game's log (the dev build's), or None."""
        m = SANITIZER.search(self.log())
        return m.group(0) if m else None

    def stop(self):
        if self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(10)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()
        self.err.close()


def prepare(description, prefix):
    """The command line, xdotool, a virtual X server and an empty data folder: (args, server, display,
    data), or the exit code when the run cannot go on (1 without xdotool, SKIP without an X server)."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--program", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--data", help="data folder (default: a fresh temporary one)")
    args = ap.parse_args()
    if not shutil.which("xdotool"):
        print("xdotool is missing: run tools/deps.sh", file=sys.stderr)
        return 1
    server, display = start_xvfb()
    if not server:
        print("skipped: the virtual X server (Xvfb) cannot start here", file=sys.stderr)
        return SKIP
    data = args.data or tempfile.mkdtemp(prefix=prefix)
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    return args, server, display, data


def canvas_to_window(x, y):
    """A point of the 1280 x 720 reference canvas (y up) in the 1280 x 720 window (y down), through the
    5% TV-safe margin the renderer keeps."""
    return round(64 + x * 0.9), round(720 - (36 + y * 0.9))


def main():
    ready = prepare(__doc__, "sd_window_")
    if isinstance(ready, int):
        return ready
    args, server, display, data = ready
    run = Run(args.program, args.assets, data, display)
    try:
        # A first start: the partner's form on the splash, answered with a mouse click.
        run.wait_for("form", "User has not opted in. Displaying consent window.")
        run.find_window()
        time.sleep(0.5)
        run.click(*canvas_to_window(790, 190))  # the form's Accept
        run.wait_for("accept by mouse", "Service opted in")
        # Then the name, typed on the keyboard into the field that has the focus; the splash waits for it.
        time.sleep(0.3)
        run.xdotool("type", "--delay", "60", "Anna")
        run.key("Return")
        run.wait_for("menu after the name", "---- IsFromLevlComplete=False::IsfromLevelFail=False")
        if '"myName": "Anna"' not in open(os.path.join(data, "prefs.json")).read():
            run.fail("name", "the typed name was not stored")
        time.sleep(0.3)
        # Enter now belongs to "Before you play" (its Let's go), not to the main menu under it.
        run.key("Return", settle=1.5)
        if run.count("LevelReward="):
            run.fail("Enter on the consent window", "the level selection opened behind the window")
        # With the window gone, the focus is on Play: the garage opens.
        run.key("Return")
        run.wait_for("Play", "--- MenuPage ShowUpgradePage")
        time.sleep(2.0)  # the page change and its fade (0.5 s), with room for a slow machine
        # The garage opens on Play; past Back (Buy and the lock are hidden) to the free-vehicle control.
        run.key("Right")
        run.key("Right")
        run.key("Return")
        run.wait_for("free vehicle", "Unlock Data ")
        # Behind the popup nothing moves; Back waits for its close control; Watch keeps the focus.
        for k in ("Left", "Down", "Escape", "Right"):
            run.key(k)
        run.key("Return")
        run.wait_for("Watch by key", " Car to play ")
        if run.count("--- MenuPage ShowUpgradePage") != 2:
            run.fail("Watch by key", "the reward should open the garage once more, and only that")
        if run.count("---- WatchVehicle Close"):
            run.fail("Back on the popup", "the popup closed before its close control was up")
        if run.game.poll() is not None:
            run.fail("end", f"the game ended early (exit {run.game.returncode})")
    finally:
        run.stop()
        server.terminate()
        server.wait()
    if report := run.sanitizer_report():
        print(f"the game's log has a sanitizer report: {report}", file=sys.stderr)
        return 1
    print("real X input: every step held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
