"""Level 4, at home: a wooden floor with rugs between walls with windows, sofas, tables, chairs,
bookshelves, toys and lamps; a robot vacuum cleaner charges down the hall."""

from levelkit import (Scatter, box, capsule, charger, coin_arc, coin_group, coin_pieces, cone, cyl,
                      number_pieces, ob, piece, ramp_piece, sphere, use, wedge)
from layouts import layouts, transitions

PALETTE = {
    "floor": "#d4a373", "floorLight": "#deb286", "floorDark": "#8f5a2e", "floorSide": "#a97447", "hall": "#a56b3a", "wall": "#f3e6d3",
    "wallLow": "#d9b99b", "trim": "#ffffff", "window": "#bde0fe", "sky": "#8ecae6",
    "sofa": "#457b9d", "sofaDark": "#2f5d7c", "cushion": "#f4a261", "wood": "#8d5a3b",
    "woodLight": "#b67b4f", "woodDark": "#5e3b24", "rug1": "#e76f51", "rug2": "#2a9d8f",
    "rug3": "#e9c46a", "rug4": "#6d597a", "lamp": "#ffd6a5", "brass": "#d4a373", "plant": "#52b35a",
    "plantDark": "#3a8f44", "pot": "#c46b3c", "red": "#ef476f", "yellow": "#ffd166", "green": "#06d6a0",
    "blue": "#118ab2", "purple": "#9b5de5", "white": "#ffffff", "black": "#22223b", "grey": "#8d99ae",
    "robot": "#e9ecef", "robotDark": "#495057", "hazard": "#ff5a36", "cat": "#f4a259", "catDark": "#bc6c25",
    "book1": "#d62828", "book2": "#003049", "book3": "#f77f00", "book4": "#2a9d8f", "book5": "#fcbf49",
    "cabinet": "#f1e3c8", "tv": "#2b2d42",
}


def books(x0, y, z, width, rnd, height=0.7, along_z=False):
    """A row of books from x0 (or from z0 = x0 along z), standing on y."""
    out = []
    x = x0
    colours = ["book1", "book2", "book3", "book4", "book5", "purple"]
    while x < x0 + width - 0.15:
        w = rnd.range(0.12, 0.22)
        h = height * rnd.range(0.75, 1.0)
        if along_z:
            out.append(box((z, y + h / 2, x + w / 2), (0.5, h, w), rnd.pick(colours)))
        else:
            out.append(box((x + w / 2, y + h / 2, z), (w, h, 0.5), rnd.pick(colours)))
        x += w + 0.01
    return out


def props(rnd):
    p = {}
    p["sofa"] = {"parts": [
        box((0, 0.45, 0), (2.2, 0.9, 5.0), "sofa"),
        box((-0.85, 1.1, 0), (0.5, 1.1, 5.0), "sofaDark"),
        box((0, 0.75, -2.35), (2.2, 0.9, 0.4), "sofaDark"),
        box((0, 0.75, 2.35), (2.2, 0.9, 0.4), "sofaDark"),
        box((0.15, 0.95, -1.1), (1.3, 0.2, 2.1), "sofa"),
        box((0.15, 0.95, 1.1), (1.3, 0.2, 2.1), "sofa"),
        box((-0.4, 1.25, 0.6), (0.25, 0.6, 0.7), "cushion", rot=(0, 0, 15)),
    ]}
    p["armchair"] = {"parts": [
        box((0, 0.45, 0), (1.8, 0.9, 1.8), "rug4"),
        box((-0.7, 1.1, 0), (0.4, 1.2, 1.8), "rug4"),
        box((0, 0.75, -0.8), (1.8, 0.6, 0.3), "rug4"),
        box((0, 0.75, 0.8), (1.8, 0.6, 0.3), "rug4"),
    ]}
    p["bookshelf"] = {"parts": [box((0, 2.0, 0), (0.6, 4.0, 3.0), "wood")] +
                      [box((0.31, 0.35 + k * 0.95, 0), (0.02, 0.06, 2.8), "woodDark") for k in range(4)]}
    for k in range(4):
        p["bookshelf"]["parts"] += books(-1.3, 0.42 + k * 0.95, 0.1, 2.6, rnd, along_z=True)
    p["lamp"] = {"parts": [
        cyl((0, 0.05, 0), (0.6, 0.1, 0.6), "brass", seg=8),
        cyl((0, 1.2, 0), (0.08, 2.3, 0.08), "brass", seg=5),
        cone((0, 2.5, 0), (0.9, 0.7, 0.9), "lamp", seg=8),
    ]}
    p["plant"] = {"parts": [
        cyl((0, 0.35, 0), (0.6, 0.7, 0.6), "pot", seg=7),
        sphere((0, 1.1, 0), (1.0, 1.0, 1.0), "plant", seg=7),
        sphere((0.25, 1.5, 0.1), (0.6, 0.6, 0.6), "plantDark", seg=6),
    ]}
    p["dining_table"] = {"parts": [
        box((0, 1.5, 0), (2.4, 0.12, 3.4), "woodLight"),
        box((0.95, 0.72, 1.45), (0.15, 1.45, 0.15), "wood"),
        box((-0.95, 0.72, 1.45), (0.15, 1.45, 0.15), "wood"),
        box((0.95, 0.72, -1.45), (0.15, 1.45, 0.15), "wood"),
        box((-0.95, 0.72, -1.45), (0.15, 1.45, 0.15), "wood"),
        cyl((0, 1.75, 0), (0.4, 0.4, 0.4), "white", seg=6),
        sphere((0, 2.05, 0), (0.4, 0.3, 0.4), "red", seg=6),
    ]}
    p["chair"] = {"parts": [
        box((0, 0.9, 0), (1.0, 0.1, 1.0), "wood"),
        box((0.4, 1.5, 0), (0.1, 1.2, 1.0), "wood"),
        box((0.4, 0.45, 0.4), (0.1, 0.9, 0.1), "woodDark"),
        box((-0.4, 0.45, 0.4), (0.1, 0.9, 0.1), "woodDark"),
        box((0.4, 0.45, -0.4), (0.1, 0.9, 0.1), "woodDark"),
        box((-0.4, 0.45, -0.4), (0.1, 0.9, 0.1), "woodDark"),
    ]}
    p["tv_stand"] = {"parts": [
        box((0, 0.5, 0), (1.0, 1.0, 3.6), "cabinet"),
        box((0, 1.9, 0), (0.2, 1.8, 3.2), "tv"),
        box((-0.11, 1.9, 0), (0.02, 1.6, 3.0), "blue"),
    ]}
    p["window"] = {"parts": [
        box((0, 0, 0), (0.1, 3.2, 3.6), "trim"),
        box((-0.02, 0, 0), (0.1, 2.9, 3.3), "window"),
        box((-0.08, 0, 0), (0.05, 2.9, 0.12), "trim"),
        box((-0.08, 0, 0), (0.05, 0.12, 3.3), "trim"),
        box((-0.1, -1.65, 0), (0.4, 0.12, 3.8), "trim"),
    ]}
    p["picture"] = {"parts": [
        box((0, 0, 0), (0.08, 1.4, 1.8), "woodDark"),
        box((-0.02, 0, 0), (0.08, 1.2, 1.6), "sky"),
        cone((-0.05, -0.2, 0.3), (0.05, 0.8, 1.2), "plant", rot=(0, 0, 90), seg=3),
        sphere((-0.05, 0.3, -0.4), (0.05, 0.3, 0.3), "yellow", seg=5),
    ]}
    p["cat"] = {"parts": [
        capsule((0, 0.45, 0), (0.55, 1.1, 0.5), "cat", rot=(90, 0, 0), seg=8),
        sphere((0, 0.75, -0.6), (0.5, 0.45, 0.45), "cat", seg=8),
        cone((0.14, 1.02, -0.62), (0.16, 0.22, 0.1), "catDark", seg=3),
        cone((-0.14, 1.02, -0.62), (0.16, 0.22, 0.1), "catDark", seg=3),
        sphere((0.1, 0.8, -0.82), (0.08, 0.08, 0.05), "black", seg=4),
        sphere((-0.1, 0.8, -0.82), (0.08, 0.08, 0.05), "black", seg=4),
        cyl((0, 0.8, 0.75), (0.1, 0.8, 0.1), "catDark", rot=(-40, 0, 0), seg=5),
        box((0.15, 0.12, -0.3), (0.12, 0.24, 0.12), "catDark"),
        box((-0.15, 0.12, -0.3), (0.12, 0.24, 0.12), "catDark"),
        box((0.15, 0.12, 0.3), (0.12, 0.24, 0.12), "catDark"),
        box((-0.15, 0.12, 0.3), (0.12, 0.24, 0.12), "catDark"),
    ]}
    p["desk_fan_base"] = {"parts": [
        box((0, 0.5, 0), (1.2, 1.0, 1.2), "cabinet"),
        cyl((0, 1.4, 0), (0.12, 0.8, 0.12), "grey", seg=5),
    ]}
    p["fan_blades"] = {"parts": [
        box((0, 0.35, 0), (0.22, 0.7, 0.04), "blue"),
        box((0.3, -0.18, 0), (0.22, 0.7, 0.04), "blue", rot=(0, 0, 120)),
        box((-0.3, -0.18, 0), (0.22, 0.7, 0.04), "blue", rot=(0, 0, -120)),
        cyl((0, 0, 0), (0.25, 0.15, 0.25), "white", rot=(90, 0, 0), seg=6),
    ]}
    p["globe"] = {"parts": [
        sphere((0, 0, 0), (0.8, 0.8, 0.8), "blue", seg=8),
        box((0, 0.1, 0), (0.82, 0.3, 0.5), "plant"),
        box((0.2, -0.2, 0.1), (0.5, 0.2, 0.82), "plant"),
    ]}
    p["globe_stand"] = {"parts": [
        cyl((0, 0.05, 0), (0.5, 0.1, 0.5), "brass", seg=6),
        cyl((0, 0.5, 0), (0.06, 0.9, 0.06), "brass", seg=4),
        box((0, 0.5, 0), (1.3, 1.0, 1.3), "cabinet"),
    ]}
    p["toy_pile"] = {"parts": [
        box((0, 0.25, 0), (0.5, 0.5, 0.5), "red"),
        box((0.55, 0.25, 0.2), (0.5, 0.5, 0.5), "yellow"),
        box((0.25, 0.75, 0.1), (0.5, 0.5, 0.5), "blue", rot=(0, 20, 0)),
        sphere((-0.6, 0.3, -0.4), (0.6, 0.6, 0.6), "green", seg=6),
    ]}
    p["teddy"] = {"parts": [
        sphere((0, 0.45, 0), (0.8, 0.9, 0.7), "catDark", seg=7),
        sphere((0, 1.1, 0), (0.6, 0.55, 0.55), "catDark", seg=7),
        sphere((0.22, 1.38, 0), (0.22, 0.22, 0.15), "catDark", seg=5),
        sphere((-0.22, 1.38, 0), (0.22, 0.22, 0.15), "catDark", seg=5),
        sphere((0, 1.02, -0.26), (0.22, 0.18, 0.12), "cabinet", seg=5),
    ]}
    return p


def pieces(rnd):
    ps = {k: [] for k in ["ramp", "longblock", "jump", "slide", "shortblock", "tallblock",
                          "wideblock", "charger", "coin"]}
    ps["ramp"].append(ramp_piece("plank_ramp", 5.0, 2.3, "woodDark", "woodLight",
                                 deco=[box((0.6, 0.35, -4.3), (0.5, 0.7, 0.9), "book1"),
                                       box((-0.6, 0.35, -4.3), (0.5, 0.7, 0.9), "book4")]))
    ps["ramp"].append(ramp_piece("toy_track_ramp", 6.0, 2.3, "red", "yellow", rail="blue"))

    arc = coin_group(coin_arc(), chance=0.8, force=True, pattern="arc over the obstacle")
    ps["jump"].append(piece("jump", "toy_train", [
        ob(box((-0.38, 0.35, 0), (1.0, 0.5, 1.0), "red")),
        ob(box((0.45, 0.3, 0), (0.9, 0.4, 1.0), "blue")),
        cyl((-0.55, 0.65, 0), (0.25, 0.1, 0.25), "black", seg=6),
        cyl((-0.8, 0.1, 0.35), (0.2, 0.2, 0.2), "black", rot=(0, 0, 90), seg=6),
        cyl((0.4, 0.1, 0.35), (0.2, 0.2, 0.2), "black", rot=(0, 0, 90), seg=6),
        box((0.4, 0.52, 0), (0.7, 0.06, 0.8), "yellow"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "book_pile", [
        ob(box((0, 0.12, 0), (2.0, 0.24, 0.8), "book1")),
        ob(box((0.1, 0.34, 0.02), (1.8, 0.2, 0.75), "book4")),
        ob(box((-0.05, 0.53, -0.02), (1.6, 0.18, 0.7), "book5")),
        box((0, 0.12, -0.41), (1.9, 0.04, 0.02), "white"),
        box((0.1, 0.34, -0.36), (1.7, 0.04, 0.02), "white"),
        box((0.3, 0.66, 0), (0.5, 0.06, 0.4), "book2"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "toy_blocks", [
        ob(box((-0.6, 0.28, 0), (0.55, 0.55, 0.55), "yellow")),
        ob(box((0.05, 0.28, 0.1), (0.55, 0.55, 0.55), "green")),
        ob(box((0.7, 0.28, -0.05), (0.55, 0.55, 0.55), "purple", rot=(0, 15, 0))),
        box((-0.6, 0.28, -0.28), (0.3, 0.3, 0.02), "white"),
        box((0.05, 0.28, -0.18), (0.3, 0.3, 0.02), "white"),
    ], coins=arc))

    low = coin_group([(0, 0.45, z) for z in (-2.0, -0.7, 0.7, 2.0)], chance=0.7, force=True,
                     pattern="under the bar")
    ps["slide"].append(piece("slide", "small_table", [
        ob(box((-1.08, 0.7, -0.5), (0.14, 1.4, 0.14), "woodDark")),
        ob(box((1.08, 0.7, -0.5), (0.14, 1.4, 0.14), "woodDark")),
        ob(box((-1.08, 0.7, 0.5), (0.14, 1.4, 0.14), "woodDark")),
        ob(box((1.08, 0.7, 0.5), (0.14, 1.4, 0.14), "woodDark")),
        ob(box((0, 1.45, 0), (2.4, 0.2, 1.3), "woodLight")),
        ob(box((0, 1.75, -0.1), (1.2, 0.4, 0.5), "book3")),
        ob(cyl((0.75, 1.8, 0.2), (0.35, 0.5, 0.35), "white", seg=6)),
        sphere((0.75, 2.15, 0.2), (0.5, 0.4, 0.5), "red", seg=6),
        box((-1.2, 1.25, 0), (0.02, 0.3, 1.3), "rug1"),
        box((1.2, 1.25, 0), (0.02, 0.3, 1.3), "rug1"),
    ], coins=low))
    ps["slide"].append(piece("slide", "broom_between_chairs", [
        ob(box((-1.05, 0.85, 0), (0.3, 1.7, 0.7), "wood")),
        ob(box((1.05, 0.85, 0), (0.3, 1.7, 0.7), "wood")),
        ob(cyl((0, 1.85, 0), (0.14, 2.4, 0.14), "yellow", rot=(0, 0, 90), seg=6)),
        ob(box((0, 1.58, 0.05), (1.6, 0.56, 0.06), "rug2")),
        box((0, 1.42, 0.02), (1.6, 0.1, 0.08), "rug3"),
        box((0.9, 1.85, 0), (0.5, 0.3, 0.25), "red"),
    ], coins=low))

    ps["shortblock"].append(piece("shortblock", "toy_box", [
        ob(box((0, 0.7, 0), (2.0, 1.4, 1.6), "red", top="yellow")),
        box((0, 0.7, -0.81), (1.2, 0.5, 0.02), "yellow"),
        sphere((0.5, 1.5, 0.2), (0.5, 0.5, 0.5), "blue", seg=6),
    ], props=[use("teddy", (-0.4, 1.4, 0), scale=0.6)]))
    ps["shortblock"].append(piece("shortblock", "laundry_basket", [
        ob(cyl((0, 0.6, 0), (1.8, 1.2, 1.6), "white", seg=10)),
        sphere((0, 1.2, 0), (1.6, 0.5, 1.4), "rug2", seg=8),
        box((0, 0.6, -0.8), (1.2, 0.1, 0.04), "grey"),
    ]))
    ps["shortblock"].append(piece("shortblock", "armchair", [ob(p) if i == 0 else p for i, p in enumerate([
        box((0, 0.55, 0), (2.0, 1.1, 1.9), "rug4"),
        box((0, 1.3, 0.75), (2.0, 1.0, 0.4), "rug4"),
        box((0.9, 1.1, 0), (0.3, 0.5, 1.9), "rug4"),
        box((-0.9, 1.1, 0), (0.3, 0.5, 1.9), "rug4"),
        box((0, 1.15, -0.1), (1.4, 0.15, 1.4), "cushion"),
    ])]))

    ps["longblock"].append(piece("longblock", "sofa", [
        ob(box((0, 0.5, 0), (2.2, 1.0, 7.6), "sofa")),
        ob(box((0.75, 1.35, 0), (0.6, 0.9, 7.6), "sofaDark")),
        box((-0.15, 1.1, -2.5), (1.5, 0.2, 2.4), "sofa"),
        box((-0.15, 1.1, 0), (1.5, 0.2, 2.4), "sofa"),
        box((-0.15, 1.1, 2.5), (1.5, 0.2, 2.4), "sofa"),
        box((0.4, 1.5, -2.0), (0.3, 0.7, 0.8), "cushion", rot=(0, 0, -15)),
        box((0, 0.5, -3.81), (2.0, 0.6, 0.02), "sofaDark"),
    ]))
    ps["longblock"].append(piece("longblock", "bed", [
        ob(box((0, 0.45, 0), (2.2, 0.9, 8.0), "wood")),
        ob(box((0, 1.05, 0.4), (2.1, 0.4, 7.0), "white")),
        ob(box((0, 1.3, 3.7), (2.2, 1.6, 0.3), "woodDark")),
        box((0, 1.3, -0.6), (2.15, 0.12, 4.6), "rug2"),
        box((0, 1.35, 3.0), (1.6, 0.3, 0.9), "white"),
        box((0, 0.45, -4.01), (2.0, 0.5, 0.02), "woodDark"),
    ]))

    ps["tallblock"].append(piece("tallblock", "bookshelf", [
        ob(box((0, 1.9, 0), (2.1, 3.8, 1.0), "wood")),
        box((0, 0.4, -0.51), (2.0, 0.06, 0.02), "woodDark"),
        box((0, 1.35, -0.51), (2.0, 0.06, 0.02), "woodDark"),
        box((0, 2.3, -0.51), (2.0, 0.06, 0.02), "woodDark"),
        box((0, 3.25, -0.51), (2.0, 0.06, 0.02), "woodDark"),
    ] + [dict(b, pos=[b["pos"][0], b["pos"][1], -0.3]) for k in range(4)
         for b in books(-0.95, 0.45 + k * 0.95, 0, 1.9, rnd, 0.8)]))
    ps["tallblock"].append(piece("tallblock", "fridge", [
        ob(box((0, 1.7, 0), (1.8, 3.4, 1.6), "white")),
        box((0, 2.5, -0.81), (1.7, 0.04, 0.02), "grey"),
        box((0.7, 1.6, -0.82), (0.08, 0.8, 0.06), "grey"),
        box((0.7, 2.9, -0.82), (0.08, 0.5, 0.06), "grey"),
        box((-0.3, 2.8, -0.82), (0.3, 0.3, 0.02), "red"),
        box((0.1, 1.2, -0.82), (0.4, 0.3, 0.02), "yellow"),
    ]))

    ps["wideblock"].append(piece("wideblock", "cardboard_fort", [
        ob(box((-1.2, 0.8, 0), (2.3, 1.6, 1.8), "woodLight", top="cabinet")),
        ob(box((1.2, 0.75, 0), (2.3, 1.5, 1.8), "floorLight", top="cabinet")),
        ob(box((0, 1.9, 0), (1.8, 0.6, 1.4), "woodLight")),
        box((-1.2, 0.9, -0.91), (0.8, 0.8, 0.02), "black"),
        cyl((0.1, 2.8, 0), (0.04, 1.2, 0.04), "woodDark", seg=4),
        box((0.35, 3.2, 0), (0.5, 0.3, 0.02), "red"),
    ]))
    ps["wideblock"].append(piece("wideblock", "cushion_pile", [
        ob(box((0, 0.5, 0), (4.8, 1.0, 1.8), "rug1")),
        ob(box((-1.0, 1.3, 0), (2.2, 0.6, 1.6), "rug3")),
        ob(box((1.1, 1.25, 0.1), (2.0, 0.5, 1.5), "rug2")),
        box((0.2, 1.8, 0), (1.4, 0.4, 1.2), "rug4", rot=(0, 20, 0)),
    ]))

    def vacuum(colour, rider):
        body = [
            cyl((0, 0.3, 0), (1.7, 0.6, 1.7), colour, seg=12),
            cyl((0, 0.62, 0), (1.2, 0.08, 1.2), "robotDark", seg=12),
            cyl((0, 0.75, 0.2), (0.5, 0.2, 0.5), "robotDark", seg=8),
            box((0, 0.35, -0.85), (1.0, 0.25, 0.1), "hazard"),
            sphere((0.3, 0.5, -0.78), (0.16, 0.16, 0.1), "green", seg=4),
            sphere((-0.3, 0.5, -0.78), (0.16, 0.16, 0.1), "green", seg=4),
            cyl((0, 1.2, 0.3), (0.05, 0.8, 0.05), "robotDark", seg=4),
            sphere((0, 1.62, 0.3), (0.2, 0.2, 0.2), "red", seg=5),
        ]
        if rider:
            body += [dict(q, pos=[q["pos"][0], q["pos"][1] + 0.7, q["pos"][2]]) for q in rider]
        return body

    cat = props(Scatter(1))["cat"]["parts"]
    ps["charger"].append(piece("charger", "robot_vacuum", [], charger=charger(
        vacuum("robot", None), (1.7, 1.0, 1.7), running="Zoom")))
    ps["charger"].append(piece("charger", "robot_vacuum_with_cat", [], charger=charger(
        vacuum("blue", cat), (1.7, 1.9, 1.9), running="Zoom")))

    ps["coin"] = coin_pieces()
    return number_pieces(ps)


def decorate(seg, rnd):
    """Rugs on the floor and the lines between the boards."""
    parts = seg.setdefault("parts", [])
    L = seg["length"]
    lanes = seg.get("lanes")
    flat_all = lanes is None
    for x in (-2.5, -1.25, 0.0, 1.25, 2.5):
        if not flat_all:
            continue
        for k in range(int(L / 6)):
            parts.append(box((x + 0.62, 0.005, k * 6 + 3), (0.03, 0.01, 5.9), "floorDark", shade=False))
    if flat_all and rnd.chance(0.8):
        z0 = rnd.range(4, L - 16)
        parts.append(box((0, 0.015, z0 + 6), (rnd.pick([5.4, 7.0]), 0.03, 10), rnd.pick(["rug1", "rug2", "rug3", "rug4"]),
                         shade=False))
        parts.append(box((0, 0.02, z0 + 6), (3.2, 0.03, 8), "cabinet", shade=False))
    if not parts:
        del seg["parts"]
    return seg


def tiles(rnd):
    out = []
    L = 30.0
    for t in range(6):
        parts = [
            box((0, -0.25, L / 2), (36, 0.5, L), "floorDark", top="hall", shade=False),
            # The walls of the hall, with a skirting board.
            box((-16, 4.5, L / 2), (0.6, 9, L), "wall", shade=False),
            box((16, 4.5, L / 2), (0.6, 9, L), "wall", shade=False),
            box((-15.65, 0.3, L / 2), (0.1, 0.6, L), "trim", shade=False),
            box((15.65, 0.3, L / 2), (0.1, 0.6, L), "trim", shade=False),
            box((-15.65, 1.4, L / 2), (0.1, 2.2, L), "wallLow", shade=False),
            box((15.65, 1.4, L / 2), (0.1, 2.2, L), "wallLow", shade=False),
            box((0, 9.2, L / 2), (32.6, 0.4, L), "wall", shade=False),
        ]
        # The hall's boards run along it, as the track's do.
        for k in range(9):
            for side in (-1, 1):
                parts.append(box((side * (4.4 + k * 1.25), 0.005, L / 2), (0.04, 0.01, L), "floorDark", shade=False))
        uses = [
            use("window", (15.6, 4.5, 8), rot=(0, 0, 0)),
            use("window", (15.6, 4.5, 23), rot=(0, 0, 0)),
            use("window", (-15.6, 4.5, 15), rot=(0, 180, 0)),
            use("picture", (-15.6, 4.2, 4), rot=(0, 180, 0)),
        ]
        kind = t % 3
        if kind == 0:
            uses += [use("sofa", (-12.5, 0, 15)), use("lamp", (-13.5, 0, 10)), use("plant", (-13.5, 0, 24)),
                     use("tv_stand", (14.5, 0, 15), rot=(0, 180, 0)), use("toy_pile", (8, 0, 6))]
        elif kind == 1:
            uses += [use("dining_table", (10, 0, 15)), use("chair", (8.3, 0, 13.5), rot=(0, 180, 0)),
                     use("chair", (8.3, 0, 16.5), rot=(0, 180, 0)), use("chair", (11.7, 0, 15)),
                     use("bookshelf", (-15.2, 0, 22)), use("armchair", (-11, 0, 8), rot=(0, 20, 0)),
                     use("plant", (14.5, 0, 3))]
        else:
            uses += [use("bookshelf", (-15.2, 0, 8)), use("bookshelf", (-15.2, 0, 11.2)),
                     use("desk_fan_base", (-9, 0, 20)),
                     use("fan_blades", (-9, 1.9, 19.7), mover={"type": "RotateScript", "degreepersec": 240}),
                     use("globe_stand", (8, 0, 22)),
                     use("globe", (8, 1.85, 22), mover={"type": "SpinY"}),
                     use("lamp", (14.5, 0, 12)), use("teddy", (6, 0, 9), rot=(0, -150, 0))]
        # The cat walks to and fro under the windows.
        if t in (1, 4):
            uses.append(use("cat", (13.7, 0, 18), rot=(0, 90, 0),
                            mover={"type": "WaveMovement", "timeOffset": round(t * 0.6, 2)}))
        out.append({"name": "hall_%d" % t, "length": L, "parts": parts, "props": uses})
    return out


def level():
    rnd = Scatter(404)
    return {
        "scene": "home-level",
        "palette": PALETTE,
        "lighting": {
            "sunDirection": [0.45, -0.8, 0.35], "sunColor": "#fff1dc", "sunIntensity": 0.8,
            "ambientSky": "#e9e4dc", "ambientGround": "#8c7a6a", "ambientIntensity": 0.66,
            "shadeStrength": 0.45, "fogColor": "#f1e2cc", "fogStart": 35, "fogEnd": 120,
            "skyTop": "#f7efe2", "skyHorizon": "#f1e2cc", "skyBottom": "#e5d2b8", "sunGlow": 0.0,
        },
        "ground": {"lane": ["floor", "floorLight", "floor"], "side": "floorSide", "raisedTop": "cabinet",
                   "raisedSide": "wood", "wall": "hazard", "depth": 1.0, "inset": 0.03,
                   "joint": 3.0, "gap": 0.05},
        "props": props(rnd),
        "pieces": pieces(rnd),
        "segments": [decorate(s, rnd) for s in layouts()],
        "transitions": [decorate(s, rnd) for s in transitions(home=True)],
        "scenery": {"tiles": tiles(rnd)},
    }
