#!/usr/bin/env python3
"""Packs an assets folder into one zip archive, the way a package holds the game's assets.

    tools/pack_assets.py build/ci/assets build/ci/game.zip
    tools/pack_assets.py --inside assets FOLDER OUT.zip    # the files under assets/, as in an Android package

Links are followed (the build's assets folder is made of links to the committed folders), entries are
stored in a fixed order with a fixed date, so the same files make the same archive, and the archive
replaces the old one only once it is complete.
"""
import argparse
import os
import sys
import zipfile

# Files the program reads as they are, and squeezes no further.
STORED = (".png", ".zip")


def files_of(root):
    """Every regular file under root, links followed, as (path inside, path on disk), sorted."""
    found = []
    for folder, dirs, files in os.walk(root, followlinks=True):
        dirs.sort()
        for name in files:
            disk = os.path.join(folder, name)
            if not os.path.isfile(disk):
                sys.exit(f"pack_assets: {disk} is not a regular file")
            found.append((os.path.relpath(disk, root).replace(os.sep, "/"), disk))
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("archive")
    parser.add_argument("--inside", default="", help="a folder inside the archive that holds the files")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit(f"pack_assets: no assets folder at {args.folder}")
    prefix = args.inside.strip("/") + "/" if args.inside.strip("/") else ""
    partial = args.archive + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for inside, disk in files_of(args.folder):
            info = zipfile.ZipInfo(prefix + inside, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_STORED if inside.endswith(STORED) else zipfile.ZIP_DEFLATED
            with open(disk, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, args.archive)


if __name__ == "__main__":
    main()
