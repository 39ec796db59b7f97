#!/usr/bin/env python3
"""The program on a data folder that someone else laid out. First: a FIFO for the progress, a partner state
with a 50 MB id, links at the log and at a record file, a record file that ends in a torn line, and a
folder open to everyone. The run must not hang, must write through no link, must name each file in its
errors without quoting the id, and must leave whole files behind. Then: the SDKs' folders are links to
folders elsewhere, and the log and the progress are second names (hard links) of files elsewhere. The run
must name each link once, set the second names aside, and leave everything elsewhere as it was."""
import argparse
import json
import os
import shutil
import stat
import subprocess
import sys
from pathlib import Path


def snapshot(folder):
    """Names, contents and modes of everything below a folder."""
    out = {}
    for p in sorted(Path(folder).rglob("*")):
        st = os.lstat(p)
        out[str(p.relative_to(folder))] = (p.read_bytes() if stat.S_ISREG(st.st_mode) else b"",
                                           stat.S_IMODE(st.st_mode))
    return out


def churn(args, data):
    return subprocess.run([args.program, "--headless", "--assets", args.assets, "--data-dir", str(data),
                           "--scene", "Churn", "--frames", "30"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)


def linked(args, root, failures):
    shutil.rmtree(root, ignore_errors=True)
    data = root / "stuntdrive"
    data.mkdir(parents=True, mode=0o700)
    elsewhere = root / "elsewhere"
    for name in ["analytics", "partnersdk"]:
        (elsewhere / name).mkdir(parents=True)
        os.chmod(elsewhere / name, 0o755)
        os.symlink(elsewhere / name, data / name)
    (elsewhere / "analytics" / "events.jsonl").write_text('{"theirs":1}\n')
    (elsewhere / "partnersdk" / "state.json").write_text(
        json.dumps({"format": 1, "optedIn": True, "running": True, "id": "01234567-89ab-cdef-0123-456789abcdef"}))
    (elsewhere / "partnersdk" / "calls.jsonl").write_text('{"method":"theirs","args":[]}\n')
    (elsewhere / "log").write_text("their log\n")
    (elsewhere / "prefs").write_text('{"format": 1, "ints": {"n": 7}}\n')
    os.link(elsewhere / "log", data / "stuntdrive.log")
    os.link(elsewhere / "prefs", data / "prefs.json")
    before = snapshot(elsewhere)

    run = churn(args, data)
    err = run.stderr

    def expect(ok, what):
        if not ok:
            failures.append("linked folders: " + what)

    expect(run.returncode == 0, f"exit code {run.returncode}")
    expect(snapshot(elsewhere) == before, "something outside the data folder changed")
    for name in ["analytics", "partnersdk"]:
        told = err.count(f"the folder {data / name} is a symbolic link, which is not followed")
        expect(1 <= told <= 3, f"the link at {name}/ is told {told} times")
        expect(os.path.islink(data / name), f"the link at {name}/ was replaced")
    names = sorted(p.name for p in data.iterdir())
    expect(any(n.startswith("stuntdrive.log.foreign-") for n in names), "the log's second name was not set aside")
    expect(any(n.startswith("prefs.json.unreadable-") for n in names), "the progress' second name was not set aside")
    expect("hard links" in err, "the second names are not told")
    for name in ["stuntdrive.log", "prefs.json"]:
        expect(os.stat(data / name).st_nlink == 1, f"{name} is still a second name")
    expect(json.loads((data / "prefs.json").read_text())["ints"]["n"] == 30, "the run's progress is not kept")
    print(err[-2000:])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()

    root = Path(args.data)
    shutil.rmtree(root, ignore_errors=True)
    data = root / "stuntdrive"
    (data / "partnersdk").mkdir(parents=True)
    (data / "analytics").mkdir()
    os.chmod(data, 0o755)
    outside = root / "someone-elses-file"
    outside.write_text("keep me\n")
    os.mkfifo(data / "prefs.json")
    huge_id = "a" * (50 << 20)
    (data / "partnersdk" / "state.json").write_text(
        json.dumps({"format": 1, "optedIn": True, "running": False, "id": huge_id}))
    os.symlink(outside, data / "stuntdrive.log")
    os.symlink(outside, data / "partnersdk" / "calls.jsonl")
    (data / "analytics" / "events.jsonl").write_text('{"from":"an earlier run"}\n{"time":"2026-')

    run = churn(args, data)
    err = run.stderr
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    expect(run.returncode == 0, f"exit code {run.returncode}")
    expect(outside.read_text() == "keep me\n", "a link was written through")
    expect(len(err) < 20000, f"standard error holds {len(err)} characters: the id reached it")
    expect("a FIFO" in err and "prefs.json" in err, "the FIFO at prefs.json is not named")
    expect("larger than the cap" in err and "state.json" in err, "the oversized partner state is not named")
    expect(err.count("calls.jsonl: a symbolic link") == 1, "the link at calls.jsonl is not told exactly once")
    expect("stuntdrive.log: a symbolic link" in err, "the link at the log is not named")
    expect("events.jsonl ended in a torn line" in err, "the torn record line is not reported")
    expect(stat.S_IMODE(os.stat(data).st_mode) == 0o700, "the data folder is still open to others")
    names = sorted(p.name for p in data.iterdir())
    expect(any(n.startswith("prefs.json.unreadable-") for n in names), "the FIFO was not set aside")
    expect(stat.S_ISREG(os.lstat(data / "prefs.json").st_mode), "no new prefs.json was written")
    prefs = json.loads((data / "prefs.json").read_text())
    expect(prefs["ints"]["n"] == 30, "the progress of the run is not in prefs.json")
    partner = json.loads((data / "partnersdk" / "state.json").read_text())
    expect(len(partner["id"]) == 36, "the partner library did not start as a new install")
    lines = (data / "analytics" / "events.jsonl").read_text().splitlines()
    try:
        records = [json.loads(line) for line in lines]
        expect(records[0] == {"from": "an earlier run"} and len(records) == 31,
               f"events.jsonl holds {len(records)} records")
    except ValueError as e:
        failures.append(f"events.jsonl has a line that is not whole JSON: {e}")

    print(err[-3000:])
    linked(args, root, failures)
    for f in failures:
        print("FAILED: " + f)
    if not failures:
        print("every file named, none written through, all whole")
    shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
