#!/usr/bin/env python3
"""Writes the desktop icon from the logo's planet: packaging/icons/.

The icon is the logo's ringed planet with the hero running over it, without the title, on a
square canvas:

    packaging/icons/scalable/<ID>.svg
    packaging/icons/<N>x<N>/<ID>.png      for the usual sizes (rendered with rsvg-convert)

Usage: python3 tools/logo/make_icons.py [--out DIR] [--svg-only]
The SVG is the same on every run; the PNGs are rendered from it.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artkit import svg_document  # noqa: E402
import make_logos  # noqa: E402

APP_ID = "org.planetrunner.PlanetRunner"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
# The part of the logo the planet, its ring and the hero fill.
VIEW_X, VIEW_Y, VIEW_SIZE = 16, 14, 362


def icon():
    body = "<title>Planet Runner</title>\n" + make_logos.planet()
    document = svg_document(VIEW_SIZE, VIEW_SIZE, body, make_logos.defs(""))
    # The logo's own coordinates, cropped to the planet.
    return document.replace('viewBox="0 0 %d %d"' % (VIEW_SIZE, VIEW_SIZE),
                            'viewBox="%d %d %d %d"' % (VIEW_X, VIEW_Y, VIEW_SIZE, VIEW_SIZE), 1)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "packaging", "icons"))
    parser = argparse.ArgumentParser(description="Writes the desktop icon.")
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    parser.add_argument("--svg-only", action="store_true", help="write the SVG, render no PNG")
    args = parser.parse_args(argv)
    scalable = os.path.join(args.out, "scalable")
    os.makedirs(scalable, exist_ok=True)
    svg = os.path.join(scalable, APP_ID + ".svg")
    with open(svg, "w", encoding="utf-8", newline="\n") as f:
        f.write(icon())
    print("wrote", svg)
    if args.svg_only:
        return
    for size in SIZES:
        folder = os.path.join(args.out, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        png = os.path.join(folder, APP_ID + ".png")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, svg], check=True)
        print("wrote", png)


if __name__ == "__main__":
    main(sys.argv[1:])
