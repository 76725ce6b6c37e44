#!/usr/bin/env python3
"""Makes the folder the portal serves under /play from the browser build's output.

Every file but the page (index.html), the service worker (sw.js) and the manifest is named by the
first 12 hex digits of its SHA-256, so that it can be kept for a year; the page names them. Each
file gets a gzip (.gz) and, where Debian's brotli is installed, a brotli (.br) form beside it, so
the server sends them as they are. Files of an earlier build are removed.
"""

import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

FIXED = ("index.html", "sw.js", "manifest.webmanifest")


def hashed_name(path: Path) -> str:
    digest = hashlib.sha256(path.read_bytes()).hexdigest()[:12]
    return f"{path.stem}.{digest}{path.suffix}"


def compress(path: Path) -> None:
    data = path.read_bytes()
    path.with_name(path.name + ".gz").write_bytes(gzip.compress(data, 9, mtime=0))
    if shutil.which("brotli"):
        subprocess.run(["brotli", "-f", "-q", "11", "-o", str(path) + ".br", str(path)], check=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--built", required=True, type=Path, help="the build folder (game.js...)")
    parser.add_argument("--page", required=True, type=Path, help="the page's sources")
    parser.add_argument("--out", required=True, type=Path, help="the folder to make")
    args = parser.parse_args()

    out: Path = args.out
    staging = out.with_name(out.name + ".new")
    shutil.rmtree(staging, ignore_errors=True)
    staging.mkdir(parents=True)

    names = {}
    sources = [args.built / "game.js", args.built / "game.wasm", args.built / "game.data",
               args.page / "game-page.js", args.page / "game-page.css"]
    icons = {}
    for size in (192, 512):
        icon = staging / f"icon-{size}.png"
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(icon),
                        str(args.page.parent.parent.parent / "packaging" / "icons" / "scalable" /
                            "org.planetrunner.PlanetRunner.svg")], check=True)
        sources.append(icon)
        icons[size] = icon
    for source in sources:
        name = hashed_name(source)
        shutil.copyfile(source, staging / name)
        names[source.name] = name
    for icon in icons.values():
        icon.unlink()

    page = (args.page / "index.html").read_text()
    for key, source in (("@PAGE@", "game-page.js"), ("@STYLE@", "game-page.css"),
                        ("@GAME@", "game.js"), ("@WASM@", "game.wasm"), ("@DATA@", "game.data"),
                        ("@ICON@", "icon-192.png")):
        page = page.replace(key, names[source])
    (staging / "index.html").write_text(page)

    manifest = (args.page / "manifest.webmanifest").read_text()
    manifest = manifest.replace("@ICON192@", names["icon-192.png"])
    manifest = manifest.replace("@ICON512@", names["icon-512.png"])
    (staging / "manifest.webmanifest").write_text(manifest)

    kept = sorted(names.values()) + ["manifest.webmanifest"]
    version = hashlib.sha256("".join(kept).encode()).hexdigest()[:12]
    worker = (args.page / "sw.js").read_text()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(kept))
    (staging / "sw.js").write_text(worker)

    for path in sorted(staging.iterdir()):
        compress(path)
    (staging / "files.json").write_text(json.dumps(
        {"version": version, "files": names}, indent=1, sort_keys=True) + "\n")

    shutil.rmtree(out, ignore_errors=True)
    staging.rename(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
