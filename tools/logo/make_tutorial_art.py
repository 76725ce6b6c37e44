#!/usr/bin/env python3
"""Writes the tutorial pictures content/Images/tutorial/*.svg.

Six wordless pictures, 800 x 500, one per tutorial page, in page order:

    lanes      swipe left/right or arrow keys: the hero changes lane
    jump       swipe up or the up key: the hero jumps over a block
    slide      swipe down or the down key: the hero slides under a bar
               (the round inset: down in the air drops fast)
    coins      the hero runs along a line of coins
    hearts     three hearts; a crash costs one
    challenge  crash -> lesson (book, light bulb) -> question -> running again

Usage: python3 tools/logo/make_tutorial_art.py [--out DIR]
The output is the same on every run.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artkit import (COIN, GOOD, INK, arrow, arrow_keys, circle, coin, curved_arrow, ellipse,  # noqa: E402
                    fmt, group, hand, heart, hero, hero_back, line, polyline, pts, sparkle, star,
                    svg_document, touch_ripple)

W, H = 800, 500

SKY_TOP = "#8fd3ff"
SKY_BOTTOM = "#e4f6ff"
GRASS = "#7bc950"
GRASS_DARK = "#5aa83a"
TRACK = "#8a7fa8"
TRACK_EDGE = "#6c6290"
BLOCK = "#4f9dde"
BLOCK_DARK = "#2f78b8"
PANEL = "#ffffff"


def defs():
    return ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>\n'
            '<clipPath id="frame"><rect width="%d" height="%d" rx="28"/></clipPath>\n'
            % (SKY_TOP, SKY_BOTTOM, W, H))


def page(body, sun=True):
    """Sky, sun and clouds, the picture's body, and a rounded frame."""
    back = '<rect width="%d" height="%d" fill="url(#sky)"/>\n' % (W, H)
    if sun:
        back += circle((70, 70), 38, "#ffe66d") + circle((70, 70), 50, "#ffe66d", ' opacity="0.3"')
    for cx, cy, s in ((250, 70, 1.0), (470, 50, 0.8)):
        back += cloud(cx, cy, s)
    inner = group(back + body, extra=' clip-path="url(#frame)"')
    frame = '<rect x="2" y="2" width="%d" height="%d" rx="27" fill="none" stroke="%s" stroke-width="4"/>\n' % (
        W - 4, H - 4, INK)
    return svg_document(W, H, inner + frame, defs())


def cloud(cx, cy, s):
    out = ""
    for dx, dy, r in ((-34, 6, 20), (-10, -6, 28), (20, 0, 24), (42, 8, 16)):
        out += circle((cx + dx * s, cy + dy * s), r * s, "#ffffff", ' opacity="0.95"')
    out += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff"/>\n' % (
        fmt(cx - 48 * s), fmt(cy + 2 * s), fmt(96 * s), fmt(22 * s), fmt(11 * s))
    return out


def hills(y):
    return ('<path d="M 0 %s Q 120 %s 240 %s T 480 %s T 800 %s L 800 500 L 0 500 Z" fill="#a6dd7a"/>\n'
            % (fmt(y), fmt(y - 50), fmt(y), fmt(y - 10), fmt(y - 30)))


def gesture_panel(direction, keys):
    """Right-hand card: a finger swiping and the matching arrow keys."""
    x0, y0, w, h = 560, 24, 216, 452
    out = ('<rect x="%d" y="%d" width="%d" height="%d" rx="24" fill="%s" fill-opacity="0.9" stroke="%s" '
           'stroke-width="4"/>\n' % (x0, y0, w, h, PANEL, INK))
    cx = x0 + w / 2.0
    tip = (cx, 150)
    swipe = "#ff6b35"
    if direction == "sideways":
        out += ('<rect x="%s" y="%s" width="170" height="34" rx="17" fill="%s" opacity="0.18"/>\n'
                % (fmt(cx - 85), fmt(tip[1] - 17), swipe))
        out += arrow((cx - 18, tip[1] - 2), (cx - 86, tip[1] - 2), swipe, 9)
        out += arrow((cx + 18, tip[1] - 2), (cx + 86, tip[1] - 2), swipe, 9)
        tip = (cx, tip[1] + 6)
    elif direction == "up":
        out += ('<rect x="%s" y="%s" width="34" height="130" rx="17" fill="%s" opacity="0.18"/>\n'
                % (fmt(cx - 17), fmt(58), swipe))
        out += arrow((cx, 170), (cx, 58), swipe, 9)
        tip = (cx, 182)
    elif direction == "down":
        # The hand would hide an arrow below the fingertip: the arrow runs beside it.
        tip = (cx - 26, 116)
        out += ('<rect x="%s" y="%s" width="34" height="100" rx="17" fill="%s" opacity="0.18"/>\n'
                % (fmt(tip[0] - 17), fmt(tip[1] - 84), swipe))
        out += arrow((cx + 62, 64), (cx + 62, 250), swipe, 9)
    out += touch_ripple(tip, 20)
    out += hand(tip[0] + 6, tip[1], 0.9, 8)
    # A thin divider, then the keys.
    out += line((x0 + 30, 322), (x0 + w - 30, 322), "#c9d2e3", 3)
    out += arrow_keys((cx, 400), 52, lit=keys)
    return out


# ---------------------------------------------------------------- perspective

HORIZON = 200.0
TOP_L, TOP_R = 230.0, 320.0      # track edges at the horizon
BOT_L, BOT_R = -10.0, 560.0      # track edges at the bottom of the picture


def track_x(u, t):
    """x of the point u (0 left edge .. 1 right edge) at depth t (0 far .. 1 near)."""
    left = TOP_L + (BOT_L - TOP_L) * t
    right = TOP_R + (BOT_R - TOP_R) * t
    return left + (right - left) * u


def track_y(t):
    return HORIZON + (H - HORIZON) * t


def lane_centre(lane, t):
    return track_x((lane + 0.5) / 3.0, t)


def perspective_track():
    out = '<rect x="0" y="%s" width="%d" height="%s" fill="%s"/>\n' % (fmt(HORIZON), W, fmt(H - HORIZON), GRASS)
    out += '<polygon points="%s" fill="%s"/>\n' % (pts([
        (TOP_L - 8, HORIZON), (TOP_R + 8, HORIZON), (BOT_R + 40, H), (BOT_L - 40, H)]), TRACK_EDGE)
    out += '<polygon points="%s" fill="%s"/>\n' % (pts([
        (TOP_L, HORIZON), (TOP_R, HORIZON), (BOT_R, H), (BOT_L, H)]), TRACK)
    # Dashed lane lines, the dashes growing towards the viewer.
    for u in (1 / 3.0, 2 / 3.0):
        t = 0.02
        while t < 1.0:
            t2 = min(1.0, t + 0.05 + t * 0.12)
            quad = [(track_x(u, t) - 1 - 4 * t, track_y(t)), (track_x(u, t) + 1 + 4 * t, track_y(t)),
                    (track_x(u, t2) + 1 + 4 * t2, track_y(t2)), (track_x(u, t2) - 1 - 4 * t2, track_y(t2))]
            out += '<polygon points="%s" fill="#ffffff" opacity="0.85"/>\n' % pts(quad)
            t = t2 + 0.04 + t * 0.1
    return out


def lanes():
    body = hills(HORIZON + 6) + perspective_track()
    t = 0.74
    y = track_y(t) - 56
    scale = 1.25
    body += ellipse((lane_centre(1, 0.93), track_y(0.93) - 8), 42, 10, INK, ' opacity="0.25"')
    body += hero_back(lane_centre(0, t) + 10, y, scale, stride=-1, opacity=0.35)
    body += hero_back(lane_centre(2, t) - 10, y, scale, stride=-1, opacity=0.35)
    body += hero_back(lane_centre(1, t), y, scale, stride=1)
    ay = y - 112
    body += curved_arrow((lane_centre(1, t) - 34, ay), (lane_centre(0.5, t), ay - 60),
                         (lane_centre(0, t) + 22, ay + 8), "#ff6b35", 9)
    body += curved_arrow((lane_centre(1, t) + 34, ay), (lane_centre(1.5, t), ay - 60),
                         (lane_centre(2, t) - 22, ay + 8), "#ff6b35", 9)
    body += gesture_panel("sideways", ("left", "right"))
    return page(body)


def coins():
    body = hills(HORIZON + 6) + perspective_track()
    # A line of coins down the middle lane, smaller with distance.
    for t in (0.06, 0.12, 0.19, 0.27, 0.36):
        r = 6 + 40 * t
        body += coin((lane_centre(1, t), track_y(t) - r * 1.6), r, 0.6 + t)
    for t in (0.2, 0.32, 0.47):
        r = 6 + 40 * t
        body += coin((lane_centre(2, t) + 4, track_y(t) - r * 1.6), r, 0.6 + t * 0.6)
    # The hero reaches the nearest coin of its lane: it twinkles.
    t = 0.86
    hx, hy = lane_centre(1, t), track_y(t) - 56
    body += ellipse((hx, hy + 62), 40, 10, INK, ' opacity="0.25"')
    body += hero_back(hx, hy, 1.3, stride=1)
    cx, cy = lane_centre(1, 0.36), track_y(0.36) - 20 * 1.6
    for dx, dy, s in ((-44, -14, 14), (40, -30, 11), (46, 16, 9), (-38, 22, 8), (0, -44, 10)):
        body += sparkle((cx + dx, cy + dy), s, "#fff3a3")
    # The coin tally badge, top right.
    bx, by = 690, 92
    body += ('<rect x="%d" y="%d" width="170" height="92" rx="46" fill="%s" fill-opacity="0.9" stroke="%s" '
             'stroke-width="4"/>\n' % (bx - 85, by - 46, PANEL, INK))
    body += coin((bx - 34, by), 30)
    body += line((bx + 18, by), (bx + 54, by), GOOD, 12) + line((bx + 36, by - 18), (bx + 36, by + 18), GOOD, 12)
    return page(body)


# ---------------------------------------------------------------- side views

GROUND = 392


def side_ground():
    out = hills(GROUND - 40)
    out += '<rect x="0" y="%d" width="%d" height="%d" fill="%s"/>\n' % (GROUND, W, H - GROUND, GRASS_DARK)
    out += '<rect x="0" y="%d" width="%d" height="36" fill="%s"/>\n' % (GROUND, W, TRACK)
    out += '<rect x="0" y="%d" width="%d" height="6" fill="%s"/>\n' % (GROUND, W, TRACK_EDGE)
    for x in range(20, 560, 70):
        out += '<rect x="%d" y="%d" width="34" height="6" rx="3" fill="#ffffff" opacity="0.7"/>\n' % (x, GROUND + 16)
    return out


def block(x, w, h):
    """An obstacle block standing on the ground, left edge x."""
    y = GROUND - h
    out = '<rect x="%s" y="%s" width="%s" height="%s" rx="8" fill="%s" stroke="%s" stroke-width="4"/>\n' % (
        fmt(x), fmt(y), fmt(w), fmt(h), BLOCK, INK)
    out += '<rect x="%s" y="%s" width="%s" height="%s" rx="6" fill="%s"/>\n' % (
        fmt(x + 4), fmt(y + h * 0.62), fmt(w - 8), fmt(h * 0.34), BLOCK_DARK)
    out += line((x + 12, y + 12), (x + w * 0.45, y + 12), "#ffffff", 5)
    return out


def speed_lines(x, y, n=3, length=46, gap=16, color="#ffffff"):
    out = ""
    for i in range(n):
        out += line((x - length - i * 10, y + i * gap), (x - i * 10, y + i * gap), color, 6)
    return out


def jump():
    body = side_ground()
    body += block(250, 90, 62)
    # The path of the jump, then the hero at its top.
    body += ('<path d="M 90 %d Q 295 60 500 %d" fill="none" stroke="#ffffff" stroke-width="6" '
             'stroke-linecap="round" stroke-dasharray="4 16"/>\n' % (GROUND - 8, GROUND - 8))
    body += ellipse((295, GROUND + 3), 34, 7, INK, ' opacity="0.25"')
    body += hero(90, GROUND - 44, 1.0, "run", opacity=0.3)
    body += hero(296, 196, 1.45, "jump")
    body += speed_lines(228, 170)
    body += gesture_panel("up", ("up",))
    return page(body)


def slide():
    body = side_ground()
    # A bar on two posts to slide under.
    bar_y = 248
    for px in (214, 366):
        body += '<rect x="%d" y="%d" width="16" height="%d" rx="4" fill="#d9dde8" stroke="%s" stroke-width="4"/>\n' % (
            px, bar_y, GROUND - bar_y, INK)
    body += ('<clipPath id="bar"><rect x="200" y="%d" width="196" height="40" rx="10"/></clipPath>\n' % bar_y)
    stripes = '<rect x="200" y="%d" width="196" height="40" fill="#ffd23f"/>\n' % bar_y
    for i in range(-2, 12):
        x = 200 + i * 30
        stripes += '<polygon points="%s" fill="%s"/>\n' % (pts([(x, bar_y + 40), (x + 15, bar_y + 40),
                                                               (x + 35, bar_y), (x + 20, bar_y)]), INK)
    body += group(stripes, extra=' clip-path="url(#bar)"')
    body += '<rect x="200" y="%d" width="196" height="40" rx="10" fill="none" stroke="%s" stroke-width="4"/>\n' % (
        bar_y, INK)
    # The hero slides under, kicking up dust.
    body += hero(300, GROUND - 22, 1.35, "slide")
    for dx, r in ((-78, 16), (-104, 12), (-126, 8)):
        body += circle((300 + dx, GROUND - 10), r, "#ffffff", ' opacity="0.8"')
    body += speed_lines(150, 300)
    # Inset: down in the air brings the hero down fast.
    ix, iy, ir = 110, 112, 78
    body += circle((ix, iy), ir, PANEL, ' fill-opacity="0.92" stroke="%s" stroke-width="4"' % INK)
    inset = line((ix - 56, iy + 52), (ix + 56, iy + 52), TRACK, 8)
    inset += hero(ix - 12, iy - 10, 0.62, "jump")
    inset += arrow((ix + 34, iy - 40), (ix + 34, iy + 30), "#ff6b35", 8)
    inset += line((ix - 36, iy - 58), (ix - 36, iy - 38), "#8fb8de", 4) + line((ix - 16, iy - 64), (ix - 16, iy - 44),
                                                                             "#8fb8de", 4)
    body += inset
    body += gesture_panel("down", ("down",))
    return page(body, sun=False)


def crash_burst(c, r):
    return (star(c, r, r * 0.5, "#ffd23f", points=8, extra=' stroke="%s" stroke-width="4" stroke-linejoin="round"' % INK)
            + star(c, r * 0.45, r * 0.22, "#ffffff", points=8))


def hearts():
    body = side_ground()
    # Three big hearts across the sky.
    for i, x in enumerate((270, 400, 530)):
        body += heart((x, 118), 46)
    # Below: running with three, a crash, then two left.
    body += hero(150, GROUND - 44, 1.05, "run")
    for i, x in enumerate((118, 150, 182)):
        body += heart((x, 236), 13)
    body += arrow((236, 320), (316, 320), INK, 8)
    body += block(528, 70, 80)
    body += crash_burst((520, 300), 34)
    body += hero(468, GROUND - 42, 1.05, "dizzy", eyes="dizzy")
    for i, x in enumerate((410, 442, 474)):
        body += heart((x, 236), 13, full=i < 2)
    for dx in (-24, 0, 24):
        body += star((452 + dx, 268), 8, 3.5, "#ffd23f")
    return page(body)


def card(x, y, w, h):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="20" fill="%s" fill-opacity="0.95" stroke="%s" '
            'stroke-width="4"/>\n' % (fmt(x), fmt(y), fmt(w), fmt(h), PANEL, INK))


def book(cx, cy, s=1.0):
    out = ""
    out += '<path d="M %s %s L %s %s L %s %s L %s %s Z" fill="#3a86ff" stroke="%s" stroke-width="4" ' \
           'stroke-linejoin="round"/>\n' % (fmt(cx - 70 * s), fmt(cy - 36 * s), fmt(cx + 70 * s), fmt(cy - 36 * s),
                                             fmt(cx + 74 * s), fmt(cy + 44 * s), fmt(cx - 74 * s), fmt(cy + 44 * s), INK)
    for side in (-1, 1):
        out += ('<path d="M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" fill="#fffdf5" stroke="%s" '
                'stroke-width="4" stroke-linejoin="round"/>\n'
                % (fmt(cx), fmt(cy - 30 * s), fmt(cx + side * 34 * s), fmt(cy - 46 * s), fmt(cx + side * 64 * s),
                   fmt(cy - 34 * s), fmt(cx + side * 64 * s), fmt(cy + 34 * s), fmt(cx + side * 34 * s),
                   fmt(cy + 22 * s), fmt(cx), fmt(cy + 36 * s), INK))
        for k in range(4):
            yy = cy - 22 * s + k * 13 * s
            x1 = cx + side * 12 * s
            x2 = cx + side * (52 - (8 if k == 3 else 0)) * s
            out += line((x1, yy + abs(x1 - cx) * -0.08), (x2, yy - 2 * s), "#b8c2d6", 4 * s)
    return out


def bulb(cx, cy, s=1.0):
    out = ""
    for k in range(8):
        if k == 2:
            continue
        a = math.radians(-90 + (k - 3) * 30)
        p = (cx + math.cos(a) * 44 * s, cy + math.sin(a) * 44 * s)
        q = (cx + math.cos(a) * 60 * s, cy + math.sin(a) * 60 * s)
        out += line(p, q, "#ffb703", 6 * s)
    out += circle((cx, cy), 32 * s, "#ffe66d", ' stroke="%s" stroke-width="4"' % INK)
    out += ('<path d="M %s %s Q %s %s %s %s Q %s %s %s %s" fill="none" stroke="#f4a261" stroke-width="4" '
            'stroke-linecap="round"/>\n' % (fmt(cx - 10 * s), fmt(cy + 16 * s), fmt(cx - 10 * s), fmt(cy - 4 * s),
                                            fmt(cx), fmt(cy), fmt(cx + 10 * s), fmt(cy - 4 * s),
                                            fmt(cx + 10 * s), fmt(cy + 16 * s)))
    out += ellipse((cx - 12 * s, cy - 12 * s), 7 * s, 10 * s, "#ffffff", ' opacity="0.8"')
    out += ('<rect x="%s" y="%s" width="%s" height="%s" rx="5" fill="#adb5bd" stroke="%s" stroke-width="4"/>\n'
            % (fmt(cx - 17 * s), fmt(cy + 28 * s), fmt(34 * s), fmt(26 * s), INK))
    out += line((cx - 12 * s, cy + 38 * s), (cx + 12 * s, cy + 38 * s), INK, 3)
    out += line((cx - 12 * s, cy + 46 * s), (cx + 12 * s, cy + 46 * s), INK, 3)
    return out


def question_mark(cx, cy, s, color):
    d = ("M %s %s Q %s %s %s %s Q %s %s %s %s L %s %s"
         % (fmt(cx - 14 * s), fmt(cy - 14 * s), fmt(cx - 12 * s), fmt(cy - 32 * s), fmt(cx + 2 * s), fmt(cy - 32 * s),
            fmt(cx + 18 * s), fmt(cy - 30 * s), fmt(cx + 14 * s), fmt(cy - 12 * s),
            fmt(cx), fmt(cy + 2 * s)))
    out = ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>\n'
           % (d, color, fmt(9 * s)))
    out += line((cx, cy + 4 * s), (cx, cy + 8 * s), color, 9 * s)
    out += circle((cx, cy + 22 * s), 5.5 * s, color)
    return out


def tick(cx, cy, s, color="#ffffff"):
    return polyline([(cx - 10 * s, cy), (cx - 3 * s, cy + 8 * s), (cx + 12 * s, cy - 9 * s)], color, 6 * s)


def challenge():
    body = side_ground()
    y0, h, w = 96, 262, 158
    xs = (22, 222, 422, 620)
    for x in xs:
        body += card(x, y0, w, h)
    # Gaps carry the arrows.
    for x in xs[:-1]:
        body += arrow((x + w + 8, y0 + h / 2), (x + w + 36, y0 + h / 2), INK, 7, head=16)
    # 1: the crash.
    cx = xs[0] + w / 2
    body += '<rect x="%s" y="%s" width="40" height="76" rx="7" fill="%s" stroke="%s" stroke-width="4"/>\n' % (
        fmt(cx + 26), fmt(y0 + 160), BLOCK, INK)
    body += crash_burst((cx + 26, y0 + 150), 24)
    body += hero(cx - 8, y0 + 196, 1.0, "dizzy", eyes="dizzy")
    for dx in (-22, 0, 22):
        body += star((cx - 18 + dx, y0 + 120), 8, 3.5, "#ffd23f")
    # 2: the lesson.
    cx = xs[1] + w / 2
    body += bulb(cx, y0 + 80, 0.9)
    body += book(cx, y0 + 196, 0.95)
    # 3: the question, one answer ticked.
    cx = xs[2] + w / 2
    body += circle((cx, y0 + 62), 36, "#8338ec", ' stroke="%s" stroke-width="4"' % INK)
    body += question_mark(cx, y0 + 62, 1.0, "#ffffff")
    for k, good in enumerate((False, True, False)):
        yy = y0 + 128 + k * 40
        fill = GOOD if good else "#e9ecef"
        body += ('<rect x="%s" y="%s" width="%s" height="30" rx="15" fill="%s" stroke="%s" stroke-width="4"/>\n'
                 % (fmt(cx - 60), fmt(yy), fmt(120), fill, INK))
        if good:
            body += tick(cx, yy + 15, 1.0)
        else:
            body += line((cx - 36, yy + 15), (cx + 30, yy + 15), "#b8c2d6", 6)
    # 4: back in the run.
    cx = xs[3] + w / 2
    body += hero(cx + 4, y0 + 178, 1.15, "run")
    body += speed_lines(cx - 40, y0 + 140, color="#b8c2d6")
    for dx, dy, s in ((-46, -100, 14), (44, -120, 11), (52, -40, 9)):
        body += sparkle((cx + dx, y0 + 178 + dy), s, COIN)
    body += heart((cx + 44, y0 + 44), 16)
    return page(body)


PICTURES = (
    ("lanes", lanes),
    ("jump", jump),
    ("slide", slide),
    ("coins", coins),
    ("hearts", hearts),
    ("challenge", challenge),
)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "Images", "tutorial"))
    parser = argparse.ArgumentParser(description="Writes the tutorial pictures.")
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for name, draw in PICTURES:
        path = os.path.join(args.out, name + ".svg")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(draw())
        print("wrote", path)


if __name__ == "__main__":
    main(sys.argv[1:])
