#!/usr/bin/env python3
"""One level at each graphics quality, side by side in one picture, to check by eye that the low
level still looks like the game.

    bench/quality_shots.py [--build build] [--scene beach-level] [--out /tmp/quality.png]

Each shot is the same frame of a fresh seeded run played by the demo player (fixed frame time); the picture is the
three frames left to right: low, medium, high.
"""

import argparse
import os
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_png(path):
    """RGBA or RGB, 8 bits, not interlaced: what the game's screenshots are."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA only"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(
            v for k, v in enumerate(line) if k % 4 != 3))
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                     0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--scene", default="beach-level")
    ap.add_argument("--out", default="/tmp/quality.png")
    a = ap.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    shots = []
    with tempfile.TemporaryDirectory() as tmp:
        for q in ("low", "medium", "high"):
            shot = os.path.join(tmp, q + ".png")
            subprocess.run([os.path.join(a.build, "game"), "--scene", a.scene, "--frames", "400", "--autoplay", "--seed", "7",
                            "--fixed-dt", "0.0166667", "--quality", q, "--size", "640x360",
                            "--data-dir", os.path.join(tmp, q), "--screenshot", shot],
                           env=env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            shots.append(read_png(shot))
    height = shots[0][1]
    rows = [b"".join(s[2][y] for s in shots) for y in range(height)]
    write_png(a.out, sum(s[0] for s in shots), height, rows)
    print(a.out)


if __name__ == "__main__":
    main()
