#!/usr/bin/env python3
"""Seeded whole runs: each level played by the demo player, pinned to the figures it gives.

The game is deterministic under --seed and --fixed-dt, so a headless run of a level with the demo
player (--autoplay) always ends on the same score, coins, segments placed and crashes. The expected
figures live in tests/fixtures/seeded_runs.json together with the seed, the frame time and the
number of frames; a change to the generator, the motor, the physics, the coins, the score or the
challenge shows up as a different row.

Usage (from anywhere; paths are taken relative to the repository):
    python3 tools/seeded_runs.py --game build/game --check              # every level; exit 1 on a
                                                                        # figure that differs
    python3 tools/seeded_runs.py --game build/game --check --level beach-level
    python3 tools/seeded_runs.py --game build/game --print              # the figures the game
                                                                        # gives now, as the table
    python3 tools/seeded_runs.py --game build/game --write              # rewrite the table

When a change is meant to alter how a run goes, run --print, look at what moved and why, then
--write and commit the table with the change.

Only the Python 3 standard library is used.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(SCRIPT_DIR)
TABLE = os.path.join(REPO_ROOT, "tests", "fixtures", "seeded_runs.json")

# Table column -> figure in the --report file.
FIGURES = {"score": "score", "coins": "coins", "segments": "segmentsPlaced", "crashes": "crashes"}


def run_level(game, level, table):
    """Plays `level` headless from a fresh data folder; returns its row of figures."""
    with tempfile.TemporaryDirectory(prefix="seeded-run-") as tmp:
        report = os.path.join(tmp, "report.json")
        command = [game, "--headless", "--autoplay", "--scene", level,
                   "--seed", str(table["seed"]), "--fixed-dt", str(table["fixedDt"]),
                   "--frames", str(table["frames"]), "--data-dir", os.path.join(tmp, "data"),
                   "--report", report]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, cwd=tmp, timeout=120)
        if done.returncode != 0:
            raise RuntimeError("%s exited with %d:\n%s" % (" ".join(command), done.returncode,
                                                           done.stdout[-2000:]))
        with open(report, encoding="utf-8") as f:
            figures = json.load(f)
    # The score is compared as the whole number the final-death menu shows.
    return {column: int(round(figures.get(name, 0.0))) for column, name in FIGURES.items()}


def format_table(table):
    """The table as JSON with one line per level, so that a change shows as one changed line."""
    head = {key: value for key, value in table.items() if key != "runs"}
    lines = json.dumps(head, indent=4)[:-2] + ',\n    "runs": {\n'
    rows = ['        %s: %s' % (json.dumps(level), json.dumps(row)) for level, row in table["runs"].items()]
    return lines + ",\n".join(rows) + "\n    }\n}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the game executable")
    parser.add_argument("--level", action="append", help="only this level (repeatable)")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true", help="compare with the table")
    mode.add_argument("--print", action="store_true", help="print the figures as the table")
    mode.add_argument("--write", action="store_true", help="rewrite the table")
    args = parser.parse_args()

    game = os.path.abspath(args.game)
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    levels = args.level or list(table["runs"])
    unknown = [level for level in levels if level not in table["runs"]]
    if unknown and args.check:
        print("no row for %s in %s" % (", ".join(unknown), TABLE))
        return 1

    got = {level: run_level(game, level, table) for level in levels}

    if args.check:
        failed = False
        for level in levels:
            expected = table["runs"][level]
            for column in FIGURES:
                if got[level][column] != expected[column]:
                    failed = True
                    print("%s: %s is %d, the table says %d" % (level, column, got[level][column],
                                                               expected[column]))
        if failed:
            print("If the run is meant to change, see tools/seeded_runs.py --print / --write.")
            return 1
        for level in levels:
            print("%s: %s" % (level, json.dumps(got[level])))
        return 0

    new_table = dict(table)
    new_table["runs"] = dict(table["runs"])
    new_table["runs"].update(got)
    text = format_table(new_table)
    if args.print:
        sys.stdout.write(text)
    else:
        with open(TABLE, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote %s" % os.path.relpath(TABLE, REPO_ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
