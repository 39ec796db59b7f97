#!/usr/bin/env python3
"""Runs the program with folders hidden from it: in a mount namespace of its own, an empty folder is
mounted over each, so whatever the program opens there is not found. Nothing outside the run sees a
change, so other tests go on beside it.

    hidden_run.py --hide DIR [--hide DIR ...] [--out REGEX] [--err-not REGEX] [--pictures DIR N]
                  -- PROGRAM ARGS...

Passes (exit 0) when the program exits 0, its standard output matches every --out, its standard error
matches no --err-not, and at least N pictures are in the --pictures folder afterwards.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

INSIDE = "SD_HIDDEN_RUN"


def fail(message):
    print(f"hidden_run: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--hide", action="append", default=[])
    parser.add_argument("--out", action="append", default=[])
    parser.add_argument("--err-not", action="append", default=[])
    parser.add_argument("--pictures", nargs=2, metavar=("DIR", "N"))
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        fail("no program to run")

    if os.environ.get(INSIDE) != "1":
        # A private mount namespace; as a user who is not root, with the user mapped to root inside it.
        env = dict(os.environ, **{INSIDE: "1"})
        try:
            done = subprocess.run(["unshare", "--mount", "--map-root-user", sys.executable, *sys.argv], env=env)
        except FileNotFoundError:
            fail("unshare (util-linux) is not installed")
        sys.exit(done.returncode)

    with tempfile.TemporaryDirectory(prefix="sd-hidden-") as empty:
        hide(args.hide, empty)
        check(args, command)


def hide(folders, empty):
    for folder in folders:
        if not os.path.isdir(folder):
            fail(f"{folder} is no folder to hide")
        mounted = subprocess.run(["mount", "--bind", empty, folder], capture_output=True, text=True)
        if mounted.returncode != 0:
            fail(f"cannot hide {folder}: {mounted.stderr.strip()}")
        if os.listdir(folder):
            fail(f"{folder} is still seen")
        print(f"hidden: {folder}")


def check(args, command):
    if args.pictures:
        os.makedirs(args.pictures[0], exist_ok=True)
        for old in glob.glob(os.path.join(args.pictures[0], "*.png")):
            os.remove(old)
    run = subprocess.run(command, capture_output=True, text=True, timeout=200)
    print(f"---- exit code {run.returncode}\n---- standard output\n{run.stdout}\n---- standard error\n{run.stderr}")
    if run.returncode != 0:
        fail(f"the program exited with {run.returncode}")
    for pattern in args.out:
        if not re.search(pattern, run.stdout):
            fail(f"standard output does not match {pattern}")
    for pattern in args.err_not:
        if re.search(pattern, run.stderr):
            fail(f"standard error matches what it must not: {pattern}")
    if args.pictures:
        taken = sorted(glob.glob(os.path.join(args.pictures[0], "*.png")))
        if len(taken) < int(args.pictures[1]):
            fail(f"{len(taken)} pictures in {args.pictures[0]}, expected at least {args.pictures[1]}")
        print(f"pictures: {len(taken)}")


if __name__ == "__main__":
    main()
