"""Shared drawing pieces for the logo and tutorial pictures.

Plain SVG built from strings: the hero (a round-headed runner in a few poses),
coins, hearts, a pointing hand, arrow keycaps, sparkles. Every function
returns SVG markup; coordinates are in the caller's user units. Nothing here is
random, so the generators write the same bytes on every run.
"""

import math

FONT = "DejaVu Sans"

INK = "#1d2540"          # outlines and dark details
SKIN = "#f2c48d"
SKIN_DARK = "#d9a46a"
HAIR = "#4a2c1a"
SHIRT = "#ff6b35"
SHIRT_DARK = "#d9531f"
SHORTS = "#2b4c9b"
SHORTS_DARK = "#1f3874"
SHOE = "#e63946"
SOLE = "#ffffff"
COIN = "#ffd23f"
COIN_DARK = "#e8a317"
HEART = "#ef2d56"
HEART_DARK = "#b81d3f"
GOOD = "#2dc653"


def fmt(v):
    """Short, stable number text."""
    if isinstance(v, int):
        return str(v)
    text = "%.2f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def pts(points):
    return " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points)


def svg_document(width, height, body, defs=""):
    head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (width, height, width, height))
    if defs:
        head += "<defs>\n" + defs + "</defs>\n"
    return head + body + "</svg>\n"


def line(p, q, color, width):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n'
            % (fmt(p[0]), fmt(p[1]), fmt(q[0]), fmt(q[1]), color, fmt(width)))


def polyline(points, color, width, extra=""):
    return ('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"%s/>\n' % (pts(points), color, fmt(width), extra))


def circle(c, r, fill, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>\n' % (fmt(c[0]), fmt(c[1]), fmt(r), fill, extra)


def ellipse(c, rx, ry, fill, extra=""):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s/>\n'
            % (fmt(c[0]), fmt(c[1]), fmt(rx), fmt(ry), fill, extra))


def group(body, transform=None, extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s%s>\n%s</g>\n" % (t, extra, body)


# --------------------------------------------------------------------------
# The hero. A pose gives the joints in a frame with the hip at (0, 0), y down,
# facing right, for a figure about 100 units from sole to crown.

POSES = {
    "run": {
        "neck": (6, -40), "head": (10, -60),
        "knee_f": (20, 14), "foot_f": (18, 40), "knee_b": (-10, 22), "foot_b": (-32, 30),
        "elbow_f": (-8, -22), "hand_f": (-20, -30), "elbow_b": (20, -26), "hand_b": (28, -40),
    },
    "jump": {
        "neck": (4, -40), "head": (8, -60),
        "knee_f": (22, -4), "foot_f": (16, 20), "knee_b": (8, 14), "foot_b": (-12, 26),
        "elbow_f": (20, -52), "hand_f": (30, -66), "elbow_b": (-10, -52), "hand_b": (-16, -68),
    },
    "slide": {
        "neck": (-30, -24), "head": (-44, -38),
        "knee_f": (24, 2), "foot_f": (50, 6), "knee_b": (16, 10), "foot_b": (4, 22),
        "elbow_f": (-8, -26), "hand_f": (8, -34), "elbow_b": (-36, -6), "hand_b": (-44, 10),
    },
    "cheer": {
        "neck": (0, -40), "head": (0, -60),
        "knee_f": (10, 20), "foot_f": (12, 42), "knee_b": (-10, 20), "foot_b": (-12, 42),
        "elbow_f": (18, -52), "hand_f": (22, -70), "elbow_b": (-18, -52), "hand_b": (-22, -70),
    },
    "dizzy": {
        "neck": (-6, -38), "head": (-10, -58),
        "knee_f": (22, 4), "foot_f": (38, 22), "knee_b": (14, 14), "foot_b": (30, 30),
        "elbow_f": (12, -20), "hand_f": (24, -8), "elbow_b": (-26, -20), "hand_b": (-32, -2),
    },
    "read": {
        "neck": (2, -40), "head": (4, -60),
        "knee_f": (8, 20), "foot_f": (10, 42), "knee_b": (-8, 20), "foot_b": (-10, 42),
        "elbow_f": (16, -20), "hand_f": (28, -30), "elbow_b": (10, -18), "hand_b": (24, -28),
    },
}

HEAD_R = 17
LIMB_W = 10
TORSO_W = 22


def _leg(hip, knee, foot, color, shoe):
    out = polyline([hip, knee, foot], color, LIMB_W + 1)
    # A shoe: a short rounded block pointing forward from the foot.
    out += line((foot[0] - 2, foot[1] + 3), (foot[0] + 9, foot[1] + 3), shoe, 9)
    out += line((foot[0] - 2, foot[1] + 6), (foot[0] + 9, foot[1] + 6), SOLE, 3)
    return out


def _arm(shoulder, elbow, hand, sleeve, skin):
    mid = ((shoulder[0] + elbow[0]) / 2.0, (shoulder[1] + elbow[1]) / 2.0)
    out = polyline([shoulder, elbow, hand], skin, LIMB_W - 1)
    out += line(shoulder, mid, sleeve, LIMB_W + 2)
    out += circle(hand, 5.5, skin)
    return out


def hero(x, y, scale=1.0, pose="run", flip=False, rotate=0.0, opacity=None, eyes="open"):
    """The hero with its hip at (x, y)."""
    p = POSES[pose]
    hip = (0, 0)
    neck = p["neck"]
    shoulder = (hip[0] + (neck[0] - hip[0]) * 0.85, hip[1] + (neck[1] - hip[1]) * 0.85)
    head = p["head"]

    body = ""
    # Far side first, in darker shades.
    body += _leg(hip, p["knee_b"], p["foot_b"], SHORTS_DARK, SHOE)
    body += _arm(shoulder, p["elbow_b"], p["hand_b"], SHIRT_DARK, SKIN_DARK)
    # Torso and shorts.
    body += line(hip, neck, SHIRT, TORSO_W)
    body += circle(hip, TORSO_W / 2.0 + 1, SHORTS)
    # Near side.
    body += _leg(hip, p["knee_f"], p["foot_f"], SHORTS, SHOE)
    # Head: face, hair cap, eye, cheek, smile.
    body += line(neck, head, SKIN, 9)
    body += circle(head, HEAD_R, SKIN)
    hx, hy = head
    r = HEAD_R
    body += ('<path d="M %s %s A %s %s 0 0 1 %s %s Q %s %s %s %s Z" fill="%s"/>\n'
             % (fmt(hx - r), fmt(hy), fmt(r), fmt(r), fmt(hx + r), fmt(hy - 1),
                fmt(hx + 2), fmt(hy - 9), fmt(hx - r), fmt(hy), HAIR))
    if eyes == "dizzy":
        ex, ey = hx + 7, hy + 2
        body += line((ex - 3, ey - 3), (ex + 3, ey + 3), INK, 2.2)
        body += line((ex - 3, ey + 3), (ex + 3, ey - 3), INK, 2.2)
        body += circle((hx + 9, hy + 10), 2.6, INK)
    else:
        body += circle((hx + 8, hy + 1), 2.6, INK)
        body += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="2.2" '
                 'stroke-linecap="round"/>\n'
                 % (fmt(hx + 4), fmt(hy + 8), fmt(hx + 9), fmt(hy + 12), fmt(hx + 14), fmt(hy + 7), INK))
    body += circle((hx + 2, hy + 7), 3, "#f59e8b", ' opacity="0.7"')
    body += _arm(shoulder, p["elbow_f"], p["hand_f"], SHIRT, SKIN)

    parts = ["translate(%s %s)" % (fmt(x), fmt(y))]
    if rotate:
        parts.append("rotate(%s)" % fmt(rotate))
    parts.append("scale(%s %s)" % (fmt(-scale if flip else scale), fmt(scale)))
    extra = ' opacity="%s"' % fmt(opacity) if opacity is not None else ""
    return group(body, " ".join(parts), extra)


def hero_back(x, y, scale=1.0, stride=1, opacity=None):
    """The hero seen from behind, running into the picture; hip at (x, y).

    stride 1 lifts the right foot, -1 the left one.
    """
    k = 1 if stride >= 0 else -1
    body = ""
    # Legs: the planted one straight down, the other lifted behind.
    plant = (-9 * k, 0)
    lift = (9 * k, 0)
    body += polyline([plant, (-10 * k, 22), (-10 * k, 42)], SHORTS, LIMB_W + 2)
    body += ellipse((-10 * k, 46), 8, 5, SHOE)
    body += polyline([lift, (11 * k, 20), (13 * k, 30)], SHORTS_DARK, LIMB_W + 2)
    body += ellipse((13 * k, 33), 8, 6, SOLE)
    body += ellipse((13 * k, 30), 8, 5, SHOE)
    # Arms swing opposite to the legs.
    body += polyline([(-12, -34), (-20 * k, -20), (-18 * k, -6)], SKIN, LIMB_W - 1)
    body += circle((-18 * k, -6), 5.5, SKIN)
    body += polyline([(12, -34), (20 * k, -30), (24 * k, -44)], SKIN, LIMB_W - 1)
    body += circle((24 * k, -44), 5.5, SKIN)
    body += line((-12, -34), (-15, -27), SHIRT_DARK, LIMB_W + 2)
    body += line((12, -34), (15, -28), SHIRT_DARK, LIMB_W + 2)
    # Torso, shorts, head with the back of the hair.
    body += line((0, 0), (0, -38), SHIRT, TORSO_W + 4)
    body += '<rect x="-13" y="-6" width="26" height="14" rx="7" fill="%s"/>\n' % SHORTS
    body += line((0, -40), (0, -50), SKIN, 9)
    body += circle((0, -60), HEAD_R, SKIN)
    body += circle((-HEAD_R + 1, -59), 4, SKIN)
    body += circle((HEAD_R - 1, -59), 4, SKIN)
    body += ('<path d="M %s -60 A %s %s 0 0 1 %s -60 Q %s -47 0 -48 Q %s -47 %s -60 Z" fill="%s"/>\n'
             % (fmt(-HEAD_R), fmt(HEAD_R), fmt(HEAD_R), fmt(HEAD_R), fmt(HEAD_R - 2), fmt(-HEAD_R + 2),
                fmt(-HEAD_R), HAIR))
    transform = "translate(%s %s) scale(%s)" % (fmt(x), fmt(y), fmt(scale))
    extra = ' opacity="%s"' % fmt(opacity) if opacity is not None else ""
    return group(body, transform, extra)


# --------------------------------------------------------------------------
# Small props.

def coin(c, r, tilt=1.0):
    """A gold coin; tilt < 1 squeezes it sideways as if turning."""
    cx, cy = c
    rx = r * tilt
    out = ellipse((cx + r * 0.08, cy + r * 0.1), rx, r, COIN_DARK)
    out += ellipse((cx, cy), rx, r, COIN)
    out += ellipse((cx, cy), rx * 0.72, r * 0.72, "none",
                   ' stroke="%s" stroke-width="%s"' % (COIN_DARK, fmt(max(1.5, r * 0.1))))
    # A small star stamped in the middle.
    out += star((cx, cy), r * 0.38 * tilt + r * 0.0, r * 0.16, COIN_DARK, points=5, squeeze=tilt)
    out += ellipse((cx - rx * 0.35, cy - r * 0.4), rx * 0.16, r * 0.22, "#fff6c7", ' opacity="0.9"')
    return out


def star(c, outer, inner, fill, points=5, squeeze=1.0, rotate=-90.0, extra=""):
    cx, cy = c
    vertices = []
    for i in range(points * 2):
        a = math.radians(rotate + i * 180.0 / points)
        rad = outer if i % 2 == 0 else inner
        vertices.append((cx + math.cos(a) * rad * squeeze, cy + math.sin(a) * rad))
    return '<polygon points="%s" fill="%s"%s/>\n' % (pts(vertices), fill, extra)


def sparkle(c, size, fill="#ffffff", extra=""):
    """A four-pointed twinkle."""
    cx, cy = c
    s = size
    k = size * 0.22
    d = ("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z"
         % (fmt(cx), fmt(cy - s),
            fmt(cx + k), fmt(cy - k), fmt(cx + s), fmt(cy),
            fmt(cx + k), fmt(cy + k), fmt(cx), fmt(cy + s),
            fmt(cx - k), fmt(cy + k), fmt(cx - s), fmt(cy),
            fmt(cx - k), fmt(cy - k), fmt(cx), fmt(cy - s)))
    return '<path d="%s" fill="%s"%s/>\n' % (d, fill, extra)


def heart(c, size, full=True):
    """A heart about 2*size wide, centred on c."""
    cx, cy = c
    s = size
    d = ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z"
         % (fmt(cx), fmt(cy + s * 0.95),
            fmt(cx - s * 1.45), fmt(cy + s * 0.05), fmt(cx - s * 1.0), fmt(cy - s * 1.25),
            fmt(cx), fmt(cy - s * 0.45),
            fmt(cx + s * 1.0), fmt(cy - s * 1.25), fmt(cx + s * 1.45), fmt(cy + s * 0.05),
            fmt(cx), fmt(cy + s * 0.95)))
    if full:
        out = '<path d="%s" fill="%s" transform="translate(%s %s)"/>\n' % (d, HEART_DARK, fmt(s * 0.08), fmt(s * 0.1))
        out += '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>\n' % (
            d, HEART, INK, fmt(s * 0.12))
        out += ellipse((cx - s * 0.55, cy - s * 0.45), s * 0.2, s * 0.13, "#ffffff",
                       ' opacity="0.75" transform="rotate(-35 %s %s)"' % (fmt(cx - s * 0.55), fmt(cy - s * 0.45)))
    else:
        out = '<path d="%s" fill="#ffffff" fill-opacity="0.55" stroke="%s" stroke-width="%s" ' \
              'stroke-linejoin="round" stroke-dasharray="%s %s"/>\n' % (
                  d, INK, fmt(s * 0.12), fmt(s * 0.3), fmt(s * 0.2))
    return out


def arrow(p, q, color, width, head=None, extra=""):
    """A straight arrow from p to q with a filled head at q."""
    head = head or width * 2.4
    ang = math.atan2(q[1] - p[1], q[0] - p[0])
    base = (q[0] - math.cos(ang) * head, q[1] - math.sin(ang) * head)
    left = (base[0] + math.cos(ang + math.pi / 2) * head * 0.8, base[1] + math.sin(ang + math.pi / 2) * head * 0.8)
    right = (base[0] + math.cos(ang - math.pi / 2) * head * 0.8, base[1] + math.sin(ang - math.pi / 2) * head * 0.8)
    out = line(p, base, color, width)
    out += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"%s/>\n' % (
        pts([q, left, right]), color, color, fmt(width * 0.5), extra)
    return out


def curved_arrow(p, ctrl, q, color, width, head=None, dash=None):
    """A quadratic curve from p to q through the control point, head at q."""
    head = head or width * 2.4
    ang = math.atan2(q[1] - ctrl[1], q[0] - ctrl[0])
    base = (q[0] - math.cos(ang) * head, q[1] - math.sin(ang) * head)
    left = (base[0] + math.cos(ang + math.pi / 2) * head * 0.8, base[1] + math.sin(ang + math.pi / 2) * head * 0.8)
    right = (base[0] + math.cos(ang - math.pi / 2) * head * 0.8, base[1] + math.sin(ang - math.pi / 2) * head * 0.8)
    dash_attr = ' stroke-dasharray="%s"' % dash if dash else ""
    out = ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>\n'
           % (fmt(p[0]), fmt(p[1]), fmt(ctrl[0]), fmt(ctrl[1]), fmt(base[0]), fmt(base[1]), color, fmt(width),
              dash_attr))
    out += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>\n' % (
        pts([q, left, right]), color, color, fmt(width * 0.5))
    return out


def hand(x, y, scale=1.0, rotate=0.0):
    """A pointing hand, index finger up, fingertip at (x, y)."""
    w = 4.5
    body = ""
    # Palm with the three folded fingers and the thumb, then the index finger.
    body += ('<rect x="-26" y="44" width="62" height="62" rx="22" fill="#ffffff" stroke="%s" stroke-width="%s"/>\n'
             % (INK, fmt(w)))
    for i, fx in enumerate((2, 16, 30)):
        body += ('<rect x="%s" y="%s" width="16" height="30" rx="8" fill="#ffffff" stroke="%s" stroke-width="%s"/>\n'
                 % (fmt(fx - 4), fmt(40 + i * 2), INK, fmt(w)))
    body += ('<rect x="-40" y="58" width="36" height="17" rx="8.5" fill="#ffffff" stroke="%s" stroke-width="%s" '
             'transform="rotate(-35 -22 66)"/>\n' % (INK, fmt(w)))
    body += ('<rect x="-11" y="0" width="22" height="74" rx="11" fill="#ffffff" stroke="%s" stroke-width="%s"/>\n'
             % (INK, fmt(w)))
    body += ('<path d="M -6 9 Q 0 4 6 9" fill="none" stroke="#c9d2e3" stroke-width="3" stroke-linecap="round"/>\n')
    # A cuff to show the wrist.
    body += ('<rect x="-24" y="100" width="58" height="20" rx="6" fill="#8ecae6" stroke="%s" stroke-width="%s"/>\n'
             % (INK, fmt(w)))
    transform = "translate(%s %s) rotate(%s) scale(%s)" % (fmt(x), fmt(y), fmt(rotate), fmt(scale))
    return group(body, transform)


def touch_ripple(c, r):
    """Rings where the fingertip touches the glass."""
    out = circle(c, r, "none", ' stroke="#ffffff" stroke-width="4" opacity="0.9"')
    out += circle(c, r * 0.55, "#ffffff", ' opacity="0.6"')
    return out


def keycap(c, size, direction=None, lit=False):
    """A keyboard key with an arrow; direction is 'up', 'down', 'left', 'right'."""
    cx, cy = c
    s = size
    face = "#ffd23f" if lit else "#f4f6fb"
    side = "#e09a12" if lit else "#aab3c5"
    out = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="3.5"/>\n'
           % (fmt(cx - s / 2), fmt(cy - s / 2 + s * 0.1), fmt(s), fmt(s), fmt(s * 0.2), side, INK))
    out += ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="3.5"/>\n'
            % (fmt(cx - s / 2), fmt(cy - s / 2), fmt(s), fmt(s * 0.9), fmt(s * 0.2), face, INK))
    if direction:
        a = {"up": -90, "down": 90, "left": 180, "right": 0}[direction]
        r = s * 0.24
        tri = []
        for k in (0, 120, 240):
            ang = math.radians(a + k)
            tri.append((cx + math.cos(ang) * r, cy - s * 0.05 + math.sin(ang) * r))
        out += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (
            pts(tri), INK, INK)
    return out


def arrow_keys(c, size, lit=()):
    """The four arrow keys in their usual inverted-T block, centred on c."""
    cx, cy = c
    gap = size * 0.14
    step = size + gap
    out = keycap((cx, cy - step / 2), size, "up", "up" in lit)
    out += keycap((cx - step, cy + step / 2), size, "left", "left" in lit)
    out += keycap((cx, cy + step / 2), size, "down", "down" in lit)
    out += keycap((cx + step, cy + step / 2), size, "right", "right" in lit)
    return out
