#!/usr/bin/env python3
"""Checks the folders of src/ against the layering the README's architecture section draws.

    python3 tools/layers/check_layers.py [--src DIR]

Every `#include "folder/..."` between two folders of src/ must be an arrow of ALLOWED below, and
no library header of the engine layer's (SDL, GL, EGL, Bullet, libcurl, SQLite, libsecret, librsvg,
GLib, cairo, fontconfig, FreeType, HarfBuzz, Vorbis) may be included outside src/platform/.
Prints one line per fault, naming the file and the line; exit 1 if there is any.

Python 3 standard library only.
"""

import argparse
import os
import re
import sys

# folder -> the folders it may include. A folder always includes itself; "platform" is the engine
# layer and includes no game folder at all. Keep this table and the README's together.
ALLOWED = {
    "platform": set(),
    "shared": {"platform"},
    "audio": {"platform", "shared"},
    "localisation": {"platform", "shared"},
    "world": {"platform", "shared"},
    "world/level": {"platform", "shared", "world"},
    "run": {"platform", "shared", "audio", "world", "challenge", "frontend", "portal"},
    "challenge": {"platform", "shared", "frontend"},
    "frontend": {"platform", "shared", "localisation", "audio"},
    "portal": {"platform", "shared", "frontend"},
    "scenes": {"platform", "shared", "audio", "localisation", "world", "world/level", "run",
               "challenge", "frontend", "portal"},
    "app": {"platform", "shared", "audio", "localisation", "world", "world/level", "run",
            "challenge", "frontend", "portal", "scenes"},
}

# Library headers only the engine layer may see.
ENGINE_LIBRARIES = re.compile(
    r'#\s*include\s*[<"]('
    r'SDL2?/|SDL[_.]|GLES\d?/|EGL/|GL/|KHR/|btBullet|Bullet|BulletCollision/|LinearMath/|'
    r'curl/|sqlite3\.h|libsecret/|librsvg/|glib|gio/|cairo|fontconfig/|ft2build|freetype|'
    r'hb\.h|harfbuzz/|vorbis/|emscripten)')

INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')


def folder_of(path, src):
    rel = os.path.relpath(os.path.dirname(path), src).replace(os.sep, "/")
    return rel


def included_folder(target):
    """The src/ folder an include names ("world/level/x.h" -> "world/level"), or None."""
    parts = target.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "world" and len(parts) > 2 and parts[1] == "level":
        return "world/level"
    return parts[0]


def check(src):
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            folder = folder_of(path, src)
            allowed = ALLOWED.get(folder)
            rel = os.path.relpath(path, os.path.dirname(src))
            if allowed is None:
                faults.append("%s: the folder %s is in no row of the layering" % (rel, folder))
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if folder != "platform" and ENGINE_LIBRARIES.search(line):
                        faults.append("%s:%d: %s: only src/platform/ sees the engine's libraries"
                                      % (rel, number, line.strip()))
                    m = INCLUDE.search(line)
                    if not m:
                        continue
                    target = included_folder(m.group(1))
                    if target is None or target == folder or target not in ALLOWED:
                        continue
                    if target not in allowed:
                        faults.append("%s:%d: %s may not include %s (%s)"
                                      % (rel, number, folder, target, m.group(1)))
    return faults


# The reference portal is a program of its own: of the game it sees the list of levels alone.
PORTAL_MAY_INCLUDE = {"shared/levels.h"}


def check_portal(portal_src, game_folders):
    faults = []
    for root, _, files in os.walk(portal_src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, os.path.dirname(os.path.dirname(portal_src)))
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.search(line)
                    if not m or m.group(1) in PORTAL_MAY_INCLUDE:
                        continue
                    if included_folder(m.group(1)) in game_folders:
                        faults.append("%s:%d: the portal sees no game code but the list of "
                                      "levels (%s)" % (rel, number, m.group(1)))
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", default=os.path.join(os.path.dirname(os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))), "src"))
    ap.add_argument("--portal-src", default=None)
    a = ap.parse_args()
    faults = check(a.src)
    portal_src = a.portal_src or os.path.join(os.path.dirname(a.src), "portal", "src")
    if os.path.isdir(portal_src):
        faults += check_portal(portal_src, set(ALLOWED))
    for f in faults:
        print(f)
    if faults:
        return 1
    print("layers: every include follows the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
