#!/usr/bin/env python3
"""Makes the pictures the README and the AppStream metainfo show: docs/screenshots/*.png.

Each picture is a frame of the game itself, rendered with SDL's offscreen video driver (Mesa's
software renderer, no display needed) under a fixed seed and frame time:

    menu.png                       the level menu
    arctic.png beach.png city.png home.png
                                   each world's level a few seconds into a demo-player run
    challenge.png                  a slide of the challenge that opens after the first crash

The challenge picture is taken shortly after the demo player's first crash on the arctic level;
the frame of that crash is found first with quick headless runs, so the picture stays right when
the track or the demo player change.

Usage (from anywhere; paths are taken relative to the repository):
    python3 tools/make_screenshots.py --game build/game [--out DIR] [--only NAME ...]

Rendering is slow in software (a few frames a second): the whole set takes a few minutes.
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
DEFAULT_OUT = os.path.join(REPO_ROOT, "docs", "screenshots")

SIZE = "960x540"
SEED = 7
FIXED_DT = 0.02
# Frames of running before a world's picture, and of challenge after the crash.
RUNNING_FRAMES = 450
AFTER_CRASH_FRAMES = 120
LEVELS = ("arctic", "beach", "city", "home")


def run_game(game, args, screenshot=None, report=None):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory(prefix="screenshots-") as tmp:
        command = [game, "--data-dir", os.path.join(tmp, "data"), "--seed", str(SEED),
                   "--fixed-dt", str(FIXED_DT)] + args
        if screenshot:
            command += ["--size", SIZE, "--screenshot", screenshot]
        else:
            command += ["--headless"]
        report_file = os.path.join(tmp, "report.json")
        if report:
            command += ["--report", report_file]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              env=env, cwd=tmp)
        if done.returncode != 0:
            raise RuntimeError("%s failed:\n%s" % (" ".join(command), done.stdout[-2000:]))
        if report:
            with open(report_file, encoding="utf-8") as f:
                return json.load(f)
    return None


def first_crash_frame(game, scene, limit=6000):
    """The first frame after which the demo player's run on `scene` has crashed once."""
    def crashed(frames):
        figures = run_game(game, ["--scene", scene, "--autoplay", "--frames", str(frames)],
                           report=True)
        return figures.get("crashes", 0) >= 1

    if not crashed(limit):
        raise RuntimeError("the demo player never crashes on %s within %d frames" % (scene, limit))
    low, high = 1, limit  # not crashed after `low` frames, crashed after `high`
    while high - low > 1:
        mid = (low + high) // 2
        if crashed(mid):
            high = mid
        else:
            low = mid
    return high


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the game executable")
    parser.add_argument("--out", default=DEFAULT_OUT, help="output folder (default: %(default)s)")
    parser.add_argument("--only", nargs="*", help="only these pictures (menu, arctic, ..., challenge)")
    parser.add_argument("--after-crash", type=int, default=AFTER_CRASH_FRAMES,
                        help="frames from the crash to the challenge picture (default: %(default)s)")
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    os.makedirs(args.out, exist_ok=True)
    wanted = set(args.only or ("menu",) + LEVELS + ("challenge",))

    def picture(name):
        return os.path.join(args.out, name + ".png")

    if "menu" in wanted:
        run_game(game, ["--scene", "menu", "--frames", "120"], screenshot=picture("menu"))
        print("wrote", picture("menu"))
    for level in LEVELS:
        if level in wanted:
            run_game(game, ["--scene", level + "-level", "--autoplay", "--frames", str(RUNNING_FRAMES)],
                     screenshot=picture(level))
            print("wrote", picture(level))
    if "challenge" in wanted:
        crash = first_crash_frame(game, "arctic-level")
        run_game(game, ["--scene", "arctic-level", "--autoplay", "--frames",
                        str(crash + args.after_crash)], screenshot=picture("challenge"))
        print("wrote", picture("challenge"), "(crash after frame %d)" % crash)
    return 0


if __name__ == "__main__":
    sys.exit(main())
