#!/usr/bin/env python3
"""Writes the four level files, content/levels/<scene>.json, from the designs in this folder.

    python3 tools/levels/make_levels.py            write the files
    python3 tools/levels/make_levels.py --check    exit 1 if a written file differs (stale)
    python3 tools/levels/make_levels.py --fixtures write the broken level files of the tests

The output is deterministic: the same designs always give the same bytes. The files are then
checked by the check_levels tool (what the generator relies on, and that the track can be run).
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import arctic  # noqa: E402
import beach  # noqa: E402
import city  # noqa: E402
import home  # noqa: E402
import fixtures  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "levels")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "levels")


def dumps(value, indent=0, width=110):
    """JSON with small objects and lists on one line, so a part reads as one line."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), dumps(v, indent + 1, width)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 1, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def levels():
    return [arctic.level(), beach.level(), city.level(), home.level()]


def write(path, data, check, stale):
    text = data if isinstance(data, str) else dumps(data) + "\n"
    if check:
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(path)
        except OSError:
            stale.append(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true", help="report files that differ from the designs")
    ap.add_argument("--fixtures", action="store_true", help="also write the test fixtures")
    args = ap.parse_args()
    stale = []
    for data in levels():
        write(os.path.join(OUT, data["scene"] + ".json"), data, args.check, stale)
    if args.fixtures or args.check:
        for name, data in fixtures.fixtures().items():
            write(os.path.join(FIXTURES, name + ".json"), data, args.check, stale)
    if stale:
        for path in stale:
            print("stale: %s (run tools/levels/make_levels.py --fixtures)" % os.path.relpath(path, ROOT))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
