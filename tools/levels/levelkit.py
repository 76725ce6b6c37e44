"""Building blocks for the level files: parts, props, pieces, segments and their JSON form.

World axes: x right, y up, z forward. Lanes sit at x = -2.5, 0, 2.5; a lane height unit is 1.5.
A piece is built around its placeholder: x = 0 is the lane centre (between two lanes for a wide
block), y = 0 the ground it stands on, z = 0 the placeholder. See content/levels/FORMAT.md.
"""

import json
import math
import random

LANE = 2.5
UNIT = 1.5
LANES_X = (-2.5, 0.0, 2.5)
KINDS = ["ramp", "longblock", "jump", "slide", "shortblock", "tallblock", "wideblock", "charger", "coin"]


def r3(v):
    return [round(float(c), 3) for c in v]


def part(shape, pos, size, color, role="none", rot=None, top=None, seg=None, smooth=False, shade=True,
         note=None):
    p = {"shape": shape, "pos": r3(pos), "size": r3(size), "color": color}
    if rot and any(abs(a) > 1e-6 for a in rot):
        p["rot"] = r3(rot)
    if top:
        p["top"] = top
    if role != "none":
        p["role"] = role
    if seg:
        p["segments"] = seg
    if smooth:
        p["smooth"] = True
    if not shade:
        p["shade"] = False
    if note:
        p["note"] = note
    return p


def box(pos, size, color, **kw):
    return part("box", pos, size, color, **kw)


def cyl(pos, size, color, **kw):
    return part("cylinder", pos, size, color, **kw)


def cone(pos, size, color, **kw):
    return part("cone", pos, size, color, **kw)


def sphere(pos, size, color, **kw):
    return part("sphere", pos, size, color, **kw)


def capsule(pos, size, color, **kw):
    return part("capsule", pos, size, color, **kw)


def wedge(pos, size, color, **kw):
    return part("wedge", pos, size, color, **kw)


def ob(p):
    """The same part as an obstacle collider."""
    q = dict(p)
    q["role"] = "obstacle"
    return q


def solid(p):
    q = dict(p)
    q["role"] = "solid"
    return q


def moved(parts, d):
    """Parts shifted by d (for assembling props from smaller ones)."""
    out = []
    for p in parts:
        q = dict(p)
        q["pos"] = r3([p["pos"][0] + d[0], p["pos"][1] + d[1], p["pos"][2] + d[2]])
        out.append(q)
    return out


def use(prop, pos, rot=None, scale=1.0, mover=None):
    u = {"prop": prop, "pos": r3(pos)}
    if rot and any(abs(a) > 1e-6 for a in rot):
        u["rot"] = r3(rot)
    if scale != 1.0:
        u["scale"] = round(scale, 3)
    if mover:
        u["mover"] = mover
    return u


# ---- coins ----------------------------------------------------------------------------------

def coin_group(points, max_coin=None, chance=0.75, force=False, pattern=None):
    g = {"points": [r3(p) for p in points], "chanceToSpawn": chance}
    g["maxCoin"] = max_coin if max_coin is not None else (len(points) if force else len(points) + 1)
    if force:
        g["forceSpawnAll"] = True
    if pattern:
        g["pattern"] = pattern
    return g


def coin_line(count=6, step=2.0, y=1.0):
    return [(0.0, y, i * step) for i in range(count)]


def coin_slalom(count=7, step=1.8, y=1.0, swing=0.55):
    return [((swing if i % 2 else -swing), y, i * step) for i in range(count)]


def coin_hop(count=7, step=1.6, low=0.9, high=2.1):
    # Two humps: a pattern that asks for a jump, over nothing.
    pts = []
    for i in range(count):
        t = i / (count - 1)
        pts.append((0.0, low + (high - low) * math.sin(math.pi * t), i * step))
    return pts


def coin_arc(span=8.0, count=7, low=0.9, high=2.0):
    """Coins over a jump obstacle at z = 0, from -span/2 to +span/2."""
    pts = []
    for i in range(count):
        z = -span / 2 + span * i / (count - 1)
        u = z / (span / 2)
        pts.append((0.0, low + (high - low) * (1 - u * u), z))
    return pts


# ---- pieces ----------------------------------------------------------------------------------

def piece(kind, name, parts=None, props=None, coins=None, charger=None, note=None):
    p = {"name": name, "type": kind, "visualIndex": None, "parts": parts or []}
    if props:
        p["props"] = props
    if coins:
        p["coins"] = coins
    if charger:
        p["charger"] = charger
    if note:
        p["note"] = note
    return p


def number_pieces(pieces):
    for kind, lst in pieces.items():
        for i, p in enumerate(lst):
            assert p["type"] == kind, (kind, p["name"])
            p["visualIndex"] = i
    return pieces


def charger(body, collider_size, running="Charge", trigger_z=-26.0, reset_z=22.0):
    sx, sy, sz = collider_size
    return {
        "runningAnimation": running,
        "pos": [0, 0, 0],
        "body": body,
        "collider": {"centre": r3([0, sy / 2, 0]), "size": r3(collider_size)},
        "trigger": {"centre": [0, 2.5, trigger_z], "size": [13, 6, 2]},
        "reset": {"centre": [0, 2.5, reset_z], "size": [13, 6, 2]},
    }


def ramp_piece(name, length, width, color, top, rail=None, deco=None, coins=True):
    """A ramp: one solid wedge rising toward +z, its high end at the placeholder."""
    parts = [solid(wedge((0, UNIT / 2, -length / 2), (width, UNIT, length), color, top=top))]
    if rail:
        for side in (-1, 1):
            parts.append(box((side * (width / 2 + 0.06), UNIT / 2 + 0.05, -length / 2),
                             (0.12, 0.1, length), rail, rot=(-math.degrees(math.atan2(UNIT, length)), 0, 0)))
    if deco:
        parts += deco
    c = None
    if coins:
        pts = []
        n = 4
        for i in range(n):
            z = -length + (i + 0.5) * length / n
            y = UNIT * (z + length) / length + 1.0
            pts.append((0.0, y, z))
        pts.append((0.0, UNIT + 1.0, 1.5))
        c = coin_group(pts, chance=0.6, force=True, pattern="up the ramp")
    return piece("ramp", name, parts, coins=c)


# ---- segments --------------------------------------------------------------------------------

def flat(length, h=0):
    return [{"from": 0, "to": length, "height": h}]


def spans(*pieces):
    """spans((0, 20, 0), (20, 50, 1, 'ramp')) -> a lane's ground."""
    out = []
    for p in pieces:
        s = {"from": p[0], "to": p[1], "height": p[2]}
        if len(p) > 3 and p[3] == "ramp":
            s["ramp"] = True
        out.append(s)
    return out


def segment(name, length, lanes, placeholders, parts=None, props=None, note=None):
    begin = [l[0]["height"] for l in lanes]
    end = [l[-1]["height"] for l in lanes]
    s = {"name": name, "length": length, "begin": begin, "end": end}
    if any(len(l) > 1 for l in lanes) or begin != end:
        s["lanes"] = lanes
    elif begin != [0, 0, 0]:
        s["lanes"] = lanes
    s["placeholders"] = [{"type": t, "lane": l, "z": z} for (t, l, z) in placeholders]
    if parts:
        s["parts"] = parts
    if props:
        s["props"] = props
    if note:
        s["note"] = note
    return s


def ground_at(lanes, lane, z):
    h = lanes[lane][0]["height"]
    for s in lanes[lane]:
        if z >= s["from"] - 1e-6:
            h = s["height"]
    return h * UNIT


# ---- scatter ---------------------------------------------------------------------------------

class Scatter:
    """A fixed-seed generator so every run of the tool writes the same files."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def range(self, lo, hi):
        return lo + (hi - lo) * self.r.random()

    def pick(self, seq):
        return seq[self.r.randrange(len(seq))]

    def chance(self, p):
        return self.r.random() < p


def write_level(path, data):
    text = json.dumps(data, indent=1, separators=(",", ": "))
    # One part per line keeps the files readable and the diffs small.
    return text + "\n"


def coin_pieces():
    """The coin groups every level lays in a free lane: a line, a zigzag within the lane, a hop."""
    return [
        piece("coin", "line", coins=coin_group(coin_line(6), pattern="line")),
        piece("coin", "slalom", coins=coin_group(coin_slalom(7), chance=0.7, pattern="zigzag within the lane")),
        piece("coin", "hop", coins=coin_group(coin_hop(7), chance=0.6, force=True, pattern="hop")),
    ]
