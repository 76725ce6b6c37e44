"""Level 2, the beach: a sand track with a turquoise sea on the right, parasols, palm trees and
beach huts; sandcastles, deck chairs and a crab on the track."""

import math

from levelkit import (ground_at, Scatter, box, capsule, charger, coin_arc, coin_group, coin_pieces, cone, cyl,
                      number_pieces, ob, piece, ramp_piece, sphere, use, wedge)
from layouts import layouts, transitions

PALETTE = {
    "sand": "#eed09a", "sandLight": "#f3dcae", "sandDark": "#d6b277", "track": "#edbf7a", "trackLight": "#f2cb8c", "trackSide": "#c9955a", "sea": "#22b8cf",
    "seaDeep": "#138aa8", "foam": "#f4fdff", "wood": "#b9824c", "woodDark": "#7a5230",
    "plank": "#d9a566", "red": "#ef476f", "yellow": "#ffd166", "teal": "#06d6a0", "blue": "#118ab2",
    "orange": "#f78c40", "white": "#ffffff", "trunk": "#a8743f", "leaf": "#43b649",
    "leafDark": "#2d8a3a", "coconut": "#6b4423", "crab": "#ff5a36", "crabDark": "#c23a1e",
    "hazard": "#ff3b30", "rock": "#8a8f99", "pink": "#ff8fab", "purple": "#9b5de5", "navy": "#073b4c",
    "black": "#1d1f24", "shell": "#ffe3d3",
}


def palm(height=5.0, lean=8.0):
    parts = []
    n = 5
    for i in range(n):
        y = height * (i + 0.5) / n
        x = (lean / 90.0) * y * 0.5
        parts.append(cyl((x, y, 0), (0.45 - i * 0.04, height / n + 0.05, 0.45 - i * 0.04), "trunk", seg=6,
                         rot=(0, 0, -lean)))
    top = ((lean / 90.0) * height * 0.5, height, 0)
    for k, (rx, ry) in enumerate([(0, 0), (0, 72), (0, 144), (0, 216), (0, 288)]):
        parts.append(box((top[0], top[1] + 0.1, top[2]), (0.9, 0.08, 3.2), "leaf" if k % 2 else "leafDark",
                         rot=(20, ry, 0)))
    parts.append(sphere((top[0], top[1] - 0.15, 0.2), (0.35, 0.35, 0.35), "coconut", seg=5))
    parts.append(sphere((top[0] + 0.25, top[1] - 0.2, -0.1), (0.35, 0.35, 0.35), "coconut", seg=5))
    return parts


def props():
    p = {}
    p["palm"] = {"parts": palm()}
    p["palm_tall"] = {"parts": palm(6.5, -10.0)}
    p["parasol_red"] = {"parts": [
        cyl((0, 1.2, 0), (0.08, 2.4, 0.08), "white", seg=5),
        cone((0, 2.45, 0), (2.6, 0.7, 2.6), "red", seg=8),
        cone((0, 2.5, 0), (1.3, 0.62, 1.3), "white", seg=8),
    ]}
    p["parasol_teal"] = {"parts": [
        cyl((0, 1.2, 0), (0.08, 2.4, 0.08), "white", seg=5),
        cone((0, 2.45, 0), (2.6, 0.7, 2.6), "teal", seg=8),
        cone((0, 2.5, 0), (1.3, 0.62, 1.3), "yellow", seg=8),
    ]}
    p["towel"] = {"parts": [box((0, 0.02, 0), (1.0, 0.03, 2.0), "blue", top="blue", shade=False),
                            box((0, 0.03, 0.5), (1.0, 0.03, 0.3), "white", shade=False)]}
    for name, c1, c2 in [("hut_red", "red", "white"), ("hut_blue", "blue", "yellow"), ("hut_teal", "teal", "pink")]:
        p[name] = {"parts": [
            box((0, 1.3, 0), (3.0, 2.6, 3.0), c2),
            box((0, 1.3, 0), (3.02, 0.5, 3.02), c1),
            wedge((0, 3.0, 0.0), (3.4, 0.9, 3.4), c1, rot=(0, 90, 0)),
            wedge((0, 3.0, 0.0), (3.4, 0.9, 3.4), c1, rot=(0, -90, 0)),
            box((1.51, 1.0, 0), (0.04, 1.9, 0.9), "woodDark"),
            box((0, 0.1, 0), (3.6, 0.2, 3.6), "wood"),
        ]}
    p["boat"] = {"parts": [
        box((0, 0.35, 0), (1.2, 0.7, 3.2), "white", top="wood"),
        wedge((0, 0.35, -1.9), (1.2, 0.7, 0.6), "white", rot=(0, 180, 0)),
        cyl((0, 2.2, 0), (0.1, 3.4, 0.1), "woodDark", seg=4),
        wedge((0.05, 2.3, 0.3), (0.06, 2.6, 1.6), "red", rot=(0, 0, 0)),
        box((0, 0.72, 0.5), (1.0, 0.06, 1.0), "blue"),
    ]}
    p["buoy"] = {"parts": [sphere((0, 0.2, 0), (0.7, 0.7, 0.7), "red", seg=6),
                           box((0, 0.2, 0), (0.72, 0.15, 0.72), "white")]}
    p["wave"] = {"parts": [box((0, -0.1, 0), (0.5, 0.04, 5.0), "foam", shade=False)]}
    p["island"] = {"parts": [sphere((0, -1, 0), (18, 5, 12), "sand", seg=8)] + [dict(q) for q in palm(6, 6)]}
    p["beach_ball"] = {"parts": [sphere((0, 0, 0), (0.8, 0.8, 0.8), "red", seg=8),
                                 box((0, 0, 0), (0.82, 0.82, 0.2), "white"),
                                 box((0, 0, 0), (0.2, 0.82, 0.82), "yellow")]}
    p["ball_stand"] = {"parts": [cyl((0, 0.7, 0), (0.1, 1.4, 0.1), "white", seg=5),
                                 cyl((0, 0.05, 0), (0.7, 0.1, 0.7), "white", seg=8)]}
    p["wheel"] = {"parts": [
        cyl((0, 0, 0), (0.9, 0.6, 0.9), "red", rot=(90, 0, 0), seg=8),
    ] + [box((3.6 * math.cos(math.radians(a)), 3.6 * math.sin(math.radians(a)), 0), (1.0, 0.18, 0.18), "white",
             rot=(0, 0, a + 90)) for a in range(0, 360, 30)] + [box((0, 0, 0), (7.6, 0.2, 0.2), c, rot=(0, 0, a)) for a, c in
         [(0, "red"), (45, "yellow"), (90, "teal"), (135, "blue")]] + [
        box((3.7 * x, 3.7 * y, 0), (0.7, 0.7, 0.7), c) for (x, y, c) in
        [(1, 0, "red"), (-1, 0, "yellow"), (0, 1, "teal"), (0, -1, "blue"),
         (0.707, 0.707, "pink"), (-0.707, 0.707, "purple"), (0.707, -0.707, "orange"), (-0.707, -0.707, "red")]]}
    p["wheel_stand"] = {"parts": [
        box((1.6, 3.5, 0), (0.3, 7.4, 0.3), "white", rot=(0, 0, 12)),
        box((-1.6, 3.5, 0), (0.3, 7.4, 0.3), "white", rot=(0, 0, -12)),
        box((0, 0.2, 0), (5, 0.4, 2), "wood"),
    ]}
    p["pier"] = {"parts": [box((0, 0.4, 0), (6, 0.2, 30), "plank", top="plank")] +
                 [cyl((sx * 2.8, -0.3, z), (0.3, 1.6, 0.3), "woodDark", seg=5) for sx in (-1, 1) for z in (-12, -4, 4, 12)]}
    p["sign_icecream"] = {"parts": [
        cone((0, 0.5, 0), (0.9, 1.2, 0.9), "orange", rot=(180, 0, 0), seg=8),
        sphere((0, 1.2, 0), (1.0, 0.9, 1.0), "pink", seg=8),
        sphere((0, 1.65, 0), (0.3, 0.3, 0.3), "red", seg=6),
    ]}
    p["shell"] = {"parts": [sphere((0, 0.05, 0), (0.35, 0.14, 0.3), "shell", seg=6)]}
    p["post"] = {"parts": [cyl((0, 0.4, 0), (0.16, 0.8, 0.16), "woodDark", seg=5),
                           sphere((0, 0.82, 0), (0.2, 0.12, 0.2), "wood", seg=5)]}
    p["rock"] = {"parts": [sphere((0, 0.2, 0), (1.4, 1.0, 1.2), "rock", seg=6)]}
    return p


def pieces():
    ps = {k: [] for k in ["ramp", "longblock", "jump", "slide", "shortblock", "tallblock",
                          "wideblock", "charger", "coin"]}
    ps["ramp"].append(ramp_piece("boardwalk_ramp", 5.0, 2.3, "woodDark", "plank", rail="white"))
    ps["ramp"].append(ramp_piece("dune_ramp", 6.0, 2.3, "sandDark", "sandLight",
                                 deco=[sphere((0.7, 0.2, -4.5), (0.35, 0.12, 0.3), "shell", seg=5)]))

    arc = coin_group(coin_arc(), chance=0.8, force=True, pattern="arc over the obstacle")
    ps["jump"].append(piece("jump", "sandcastle", [
        ob(box((0, 0.2, 0), (1.9, 0.4, 1.0), "sandDark", top="sand")),
        ob(cyl((-0.6, 0.45, 0), (0.4, 0.5, 0.4), "sandDark", seg=6)),
        ob(cyl((0.6, 0.45, 0), (0.4, 0.5, 0.4), "sandDark", seg=6)),
        ob(cyl((0, 0.5, 0), (0.5, 0.4, 0.5), "sand", seg=6)),
        cone((-0.6, 0.78, 0), (0.45, 0.16, 0.45), "red", seg=6),
        cone((0.6, 0.78, 0), (0.45, 0.16, 0.45), "red", seg=6),
        box((0, 0.95, 0), (0.02, 0.3, 0.02), "woodDark"),
        box((0.12, 1.05, 0), (0.22, 0.12, 0.02), "yellow"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "cool_box", [
        ob(box((0, 0.3, 0), (1.6, 0.6, 0.9), "blue", top="white")),
        box((0, 0.62, 0), (1.0, 0.06, 0.12), "white"),
        box((0, 0.3, -0.46), (1.3, 0.08, 0.02), "white"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "driftwood", [
        ob(cyl((0, 0.3, 0), (0.6, 2.2, 0.6), "wood", rot=(0, 0, 90), seg=7)),
        cyl((0.6, 0.55, 0.1), (0.1, 0.5, 0.1), "woodDark", rot=(0, 0, -30), seg=4),
        sphere((-0.7, 0.05, 0.4), (0.35, 0.14, 0.3), "shell", seg=5),
    ], coins=arc))

    low = coin_group([(0, 0.45, z) for z in (-2.0, -0.7, 0.7, 2.0)], chance=0.7, force=True,
                     pattern="under the bar")
    ps["slide"].append(piece("slide", "volleyball_net", [
        ob(cyl((-1.12, 1.1, 0), (0.16, 2.2, 0.16), "white", seg=6)),
        ob(cyl((1.12, 1.1, 0), (0.16, 2.2, 0.16), "white", seg=6)),
        ob(box((0, 1.7, 0), (2.3, 0.8, 0.08), "navy")),
        box((0, 2.1, 0), (2.3, 0.1, 0.1), "white"),
        box((0, 1.32, 0), (2.3, 0.06, 0.1), "white"),
        sphere((0.8, 2.5, -0.5), (0.45, 0.45, 0.45), "yellow", seg=6),
    ], coins=low))
    ps["slide"].append(piece("slide", "towel_line", [
        ob(cyl((-1.12, 1.0, 0), (0.14, 2.0, 0.14), "woodDark", seg=5)),
        ob(cyl((1.12, 1.0, 0), (0.14, 2.0, 0.14), "woodDark", seg=5)),
        ob(box((-0.35, 1.65, 0), (1.1, 0.6, 0.06), "red")),
        ob(box((0.45, 1.63, 0.02), (0.9, 0.64, 0.06), "teal")),
        box((0, 1.95, 0), (2.3, 0.04, 0.04), "white"),
        box((-0.55, 1.55, -0.04), (0.8, 0.1, 0.02), "white"),
    ], coins=low))

    ps["shortblock"].append(piece("shortblock", "deck_chairs", [
        ob(box((-0.45, 0.45, 0), (1.1, 0.9, 1.8), "white")),
        ob(box((0.5, 0.45, 0), (0.96, 0.9, 1.8), "white")),
        ob(box((-0.5, 1.15, 0.6), (0.9, 1.0, 0.25), "red", rot=(-20, 0, 0))),
        ob(box((0.5, 1.15, 0.6), (0.9, 1.0, 0.25), "teal", rot=(-20, 0, 0))),
        box((-0.5, 0.92, -0.1), (0.85, 0.06, 1.4), "red"),
        box((0.5, 0.92, -0.1), (0.85, 0.06, 1.4), "teal"),
    ]))
    ps["shortblock"].append(piece("shortblock", "big_sandcastle", [
        ob(box((0, 0.6, 0), (2.0, 1.2, 1.8), "sandDark", top="sand")),
        ob(cyl((-0.65, 1.5, 0), (0.6, 0.8, 0.6), "sandDark", seg=6)),
        ob(cyl((0.65, 1.5, 0), (0.6, 0.8, 0.6), "sandDark", seg=6)),
        ob(cyl((0, 1.7, 0), (0.8, 1.0, 0.8), "sand", seg=6)),
        cone((-0.65, 2.05, 0), (0.7, 0.3, 0.7), "red", seg=6),
        cone((0.65, 2.05, 0), (0.7, 0.3, 0.7), "red", seg=6),
        cone((0, 2.4, 0), (0.9, 0.4, 0.9), "blue", seg=6),
        box((0, 0.5, -0.91), (0.5, 0.7, 0.04), "woodDark"),
    ]))
    ps["shortblock"].append(piece("shortblock", "beach_bin", [
        ob(cyl((0, 0.75, 0), (1.3, 1.5, 1.3), "yellow", seg=8)),
        cyl((0, 1.55, 0), (1.4, 0.12, 1.4), "teal", seg=8),
        box((0, 0.9, -0.66), (0.6, 0.3, 0.02), "white"),
    ]))

    ps["longblock"].append(piece("longblock", "beach_train", [
        ob(box((0, 1.1, -3.2), (2.1, 2.0, 2.4), "red", top="white")),
        ob(box((0, 0.8, 0.0), (2.1, 1.4, 3.2), "yellow")),
        ob(box((0, 0.8, 3.1), (2.1, 1.4, 2.4), "teal")),
        box((0, 2.35, 0.0), (2.2, 0.1, 3.3), "white"),
        box((0, 2.35, 3.1), (2.2, 0.1, 2.5), "white"),
        cyl((0, 2.6, -3.6), (0.4, 1.0, 0.4), "black", seg=6),
        box((0, 1.3, -4.41), (1.4, 0.6, 0.02), "blue"),
        cyl((0.9, 0.3, -3.2), (0.6, 0.25, 0.6), "black", rot=(0, 0, 90), seg=8),
        cyl((-0.9, 0.3, -3.2), (0.6, 0.25, 0.6), "black", rot=(0, 0, 90), seg=8),
    ]))
    ps["longblock"].append(piece("longblock", "boat_trailer", [
        ob(box((0, 0.5, 0), (2.0, 0.6, 8.0), "rock")),
        ob(box((0, 1.4, 0), (2.1, 1.2, 7.2), "white", top="wood")),
        ob(wedge((0, 1.4, -4.1), (2.1, 1.2, 1.0), "white", rot=(0, 180, 0))),
        box((0, 1.4, 0), (2.12, 0.25, 7.2), "blue"),
        cyl((0, 3.4, 0.5), (0.14, 3.0, 0.14), "woodDark", seg=4),
        cyl((0.85, 0.3, 1.5), (0.6, 0.25, 0.6), "black", rot=(0, 0, 90), seg=8),
        cyl((-0.85, 0.3, 1.5), (0.6, 0.25, 0.6), "black", rot=(0, 0, 90), seg=8),
    ]))

    ps["tallblock"].append(piece("tallblock", "lifeguard_tower", [
        ob(box((0, 1.3, 0), (1.9, 2.6, 1.9), "white")),
        ob(box((0, 3.3, 0), (2.2, 1.4, 2.2), "red", top="white")),
        wedge((0, 4.3, 0), (2.4, 0.6, 2.4), "yellow", rot=(0, 90, 0)),
        box((0, 3.3, -1.11), (1.4, 0.5, 0.04), "sea"),
        box((0, 1.3, -0.96), (0.15, 2.6, 0.04), "red"),
        cyl((0.7, 5.0, 0), (0.05, 1.0, 0.05), "woodDark", seg=4),
        box((0.95, 5.3, 0), (0.5, 0.3, 0.02), "red"),
    ]))
    ps["tallblock"].append(piece("tallblock", "ice_cream_kiosk", [
        ob(box((0, 1.5, 0), (2.0, 3.0, 2.0), "pink", top="white")),
        ob(cone((0, 3.6, 0), (2.2, 1.2, 2.2), "teal", seg=8)),
        box((0, 1.8, -1.01), (1.4, 0.8, 0.04), "white"),
        box((0, 1.35, -1.05), (1.7, 0.12, 0.1), "yellow"),
    ], props=[use("sign_icecream", (0, 4.1, 0))]))

    ps["wideblock"].append(piece("wideblock", "windbreak", [
        ob(box((0, 0.85, 0), (4.8, 1.7, 0.3), "white")),
        box((-1.6, 0.85, -0.16), (0.8, 1.7, 0.02), "red"),
        box((0, 0.85, -0.16), (0.8, 1.7, 0.02), "blue"),
        box((1.6, 0.85, -0.16), (0.8, 1.7, 0.02), "yellow"),
        cyl((-2.35, 0.95, 0), (0.1, 1.9, 0.1), "woodDark", seg=4),
        cyl((2.35, 0.95, 0), (0.1, 1.9, 0.1), "woodDark", seg=4),
    ]))
    ps["wideblock"].append(piece("wideblock", "dune", [
        ob(box((0, 0.8, 0), (4.7, 1.6, 2.0), "sandDark", top="sandLight")),
        sphere((0, 1.55, 0), (4.4, 0.7, 1.8), "sandLight", seg=8),
        cone((-1.5, 1.9, 0.3), (0.3, 0.9, 0.3), "leaf", seg=4),
        cone((1.2, 1.9, -0.2), (0.3, 0.8, 0.3), "leafDark", seg=4),
    ]))

    def crab(colour, dark, shell):
        body = [
            sphere((0, 0.6, 0), (1.6, 0.9, 1.3), colour, seg=10),
            sphere((0.85, 0.95, -0.75), (0.6, 0.5, 0.45), colour, seg=6),
            sphere((-0.85, 0.95, -0.75), (0.6, 0.5, 0.45), colour, seg=6),
            box((0.85, 1.15, -1.0), (0.16, 0.4, 0.3), dark, rot=(0, 0, 20)),
            box((-0.85, 1.15, -1.0), (0.16, 0.4, 0.3), dark, rot=(0, 0, -20)),
            cyl((0.25, 1.2, -0.45), (0.08, 0.5, 0.08), dark, seg=4),
            cyl((-0.25, 1.2, -0.45), (0.08, 0.5, 0.08), dark, seg=4),
            sphere((0.25, 1.5, -0.45), (0.2, 0.2, 0.2), "white", seg=5),
            sphere((-0.25, 1.5, -0.45), (0.2, 0.2, 0.2), "white", seg=5),
            sphere((0.25, 1.52, -0.53), (0.09, 0.09, 0.09), "black", seg=4),
            sphere((-0.25, 1.52, -0.53), (0.09, 0.09, 0.09), "black", seg=4),
        ]
        for sx in (-1, 1):
            for dz in (-0.3, 0.1, 0.5):
                body.append(box((sx * 0.9, 0.25, dz), (0.7, 0.1, 0.12), dark, rot=(0, 0, sx * -35)))
        if shell:
            body += [cone((0, 1.35, 0.2), (1.3, 1.1, 1.2), "shell", seg=7),
                     cone((0, 1.75, 0.2), (0.6, 0.6, 0.6), "pink", seg=7)]
        return body

    ps["charger"].append(piece("charger", "crab", [], charger=charger(
        crab("crab", "crabDark", False), (1.9, 1.3, 1.7), running="Scuttle")))
    ps["charger"].append(piece("charger", "hermit_crab", [], charger=charger(
        crab("orange", "crabDark", True), (1.9, 1.8, 1.7), running="Scuttle")))

    ps["coin"] = coin_pieces()
    return number_pieces(ps)


def decorate(seg, rnd):
    """Ripples and shells in the sand."""
    parts = seg.setdefault("parts", [])
    L = seg["length"]
    lanes = seg.get("lanes")
    for i in range(int(L / 7)):
        lane = rnd.r.randrange(3)
        z = rnd.range(2, L - 2)
        h = ground_at(lanes, lane, z) if lanes else 0.0
        x = (lane - 1) * 2.5 + rnd.range(-0.8, 0.8)
        if h > 0:
            continue
        if rnd.chance(0.6):
            parts.append(box((x, 0.01, z), (rnd.range(0.8, 1.6), 0.02, 0.12), "sandDark",
                             rot=(0, rnd.range(-10, 10), 0), shade=False))
        else:
            parts.append(sphere((x, 0.03, z), (0.3, 0.1, 0.26), "shell", seg=5, shade=False))
    if not parts:
        del seg["parts"]
    return seg


def tiles(rnd):
    out = []
    L = 30.0
    huts = ["hut_red", "hut_blue", "hut_teal"]
    for t in range(6):
        parts = [
            # Sand on the left, the shore, and the sea on the right.
            box((-30, -0.45, L / 2), (52.5, 0.6, L), "sandDark", top="sand", shade=False),
            box((5.2, -0.45, L / 2), (2.9, 0.6, L), "sandDark", top="sandLight", shade=False),
            box((-4.15, 0.55, L / 2), (0.05, 0.05, L), "white"),
            box((4.15, 0.55, L / 2), (0.05, 0.05, L), "white"),
            box((6.9, -0.55, L / 2), (0.6, 0.3, L), "foam", shade=False),
            box((42, -0.75, L / 2), (70, 0.3, L), "sea", shade=False),
            box((0, -1.2, L / 2), (8, 0.3, L), "sandDark", shade=False),
        ]
        uses = [use("post", (side * 4.15, -0.15, k * 5.0 + 2.5)) for side in (-1, 1) for k in range(6)]
        z = rnd.range(1, 5)
        while z < L - 2:
            uses.append(use("wave", (rnd.range(9, 30), -0.5, z), rot=(0, rnd.range(-10, 10), 0)))
            z += rnd.range(4, 8)
        # The beach: palms, parasols with towels, huts further back.
        for k in range(2):
            zz = 4 + k * 14 + rnd.range(-2, 2)
            uses.append(use(rnd.pick(["palm", "palm_tall"]), (-rnd.range(8, 12), -0.15, zz),
                            rot=(0, rnd.range(0, 360), 0)))
            pz = zz + 6
            uses.append(use(rnd.pick(["parasol_red", "parasol_teal"]), (-rnd.range(10, 13), 0, pz)))
            uses.append(use("towel", (-rnd.range(10, 13), 0, pz + 1.5), rot=(0, rnd.range(-20, 20), 0)))
        uses.append(use(huts[t % 3], (-19, 0, 8), rot=(0, -90, 0)))
        uses.append(use(huts[(t + 1) % 3], (-19, 0, 22), rot=(0, -90, 0)))
        uses.append(use("palm_tall", (-26, 0, rnd.range(5, 25))))
        uses.append(use("rock", (-5.5, -0.1, rnd.range(3, L - 3)), scale=rnd.range(0.5, 0.8)))
        # The sea: boats rocking beside the track, buoys, islands far off.
        uses.append(use("boat", (13.75, -0.7, rnd.range(8, 22)),
                        mover={"type": "WaveMovement", "timeOffset": round(t * 0.9, 2)}))
        uses.append(use("buoy", (rnd.range(9, 11), -0.7, rnd.range(3, L - 3))))
        if t % 2 == 0:
            uses.append(use("island", (rnd.range(55, 75), -0.8, rnd.range(5, 25)), scale=rnd.range(0.8, 1.2)))
        if t == 2:
            uses.append(use("pier", (-34, -0.3, 15), rot=(0, 90, 0)))
            uses.append(use("wheel_stand", (-40, 0, 15), rot=(0, 0, 0)))
            uses.append(use("wheel", (-40, 7.2, 14.2), mover={"type": "RotateScript", "degreepersec": 12}))
        if t in (1, 4):
            uses.append(use("ball_stand", (-8, 0, 12)))
            uses.append(use("beach_ball", (-8, 1.85, 12), mover={"type": "SpinY"}))
        out.append({"name": "shore_%d" % t, "length": L, "parts": parts, "props": uses})
    return out


def level():
    rnd = Scatter(202)
    return {
        "scene": "beach-level",
        "palette": PALETTE,
        "lighting": {
            "sunDirection": [-0.4, -0.8, 0.45], "sunColor": "#fff2d0", "sunIntensity": 0.95,
            "ambientSky": "#a9dcf5", "ambientGround": "#c9a878", "ambientIntensity": 0.6,
            "shadeStrength": 0.5, "fogColor": "#cdefff", "fogStart": 40, "fogEnd": 130,
            "skyTop": "#2f8fe8", "skyHorizon": "#cdefff", "skyBottom": "#bfe6f3", "sunGlow": 0.5,
        },
        "ground": {"lane": ["track", "trackLight", "track"], "side": "trackSide", "raisedTop": "plank",
                   "raisedSide": "woodDark", "wall": "hazard", "depth": 1.0, "inset": 0.04,
                   "joint": 2.5, "gap": 0.06},
        "props": props(),
        "pieces": pieces(),
        "segments": [decorate(s, rnd) for s in layouts()],
        "transitions": [decorate(s, rnd) for s in transitions()],
        "scenery": {"tiles": tiles(rnd)},
    }
