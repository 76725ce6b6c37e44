"""Level 1, the arctic: ice floes over dark blue water, snow banks, icebergs, igloos, arctic foxes,
gulls, a polar bear and seals; ice blocks and a walrus on the track. Only animals of the far north:
penguins live in the southern hemisphere and have no place here."""

import math

from levelkit import (ground_at, Scatter, box, capsule, charger, coin_arc, coin_group, coin_pieces, cone, cyl,
                      number_pieces, ob, piece, ramp_piece, sphere, use)
from layouts import layouts, transitions

PALETTE = {
    "snow": "#f7fbff", "ice": "#c6ebf9", "iceLight": "#dcf3fc", "iceDark": "#6fc0e6", "iceDeep": "#2f86c2",
    "floeSide": "#93cfe9", "water": "#1d5e9e", "waterLight": "#2c6db0", "rock": "#56606e",
    "wood": "#9a6233", "woodDark": "#5e3b1c", "red": "#e63946", "orange": "#ff8a3d",
    "yellow": "#ffd166", "black": "#22262e", "white": "#ffffff", "beak": "#ffb703",
    "walrus": "#a66f4f", "walrusDark": "#7a4e35", "tusk": "#fff6df", "seal": "#7f8c9d",
    "sealDark": "#5d6878", "hazard": "#ff5a36", "green": "#3fae6a", "purple": "#7b5cd6",
    "mountain": "#c9d9ea", "mountainDark": "#9fb6cf",
}


def props():
    p = {}
    # An arctic fox in its white winter coat, sitting up, facing -z.
    p["arctic_fox"] = {"parts": [
        capsule((0, 0.32, 0.05), (0.42, 0.75, 0.42), "white", rot=(80, 0, 0), seg=8),
        sphere((0, 0.62, -0.3), (0.36, 0.32, 0.34), "white", seg=8),
        cone((0, 0.58, -0.52), (0.14, 0.2, 0.14), "snow", rot=(-90, 0, 0), seg=5),
        sphere((0, 0.58, -0.62), (0.06, 0.06, 0.06), "black", seg=4),
        cone((0.12, 0.86, -0.28), (0.1, 0.18, 0.08), "white", seg=4),
        cone((-0.12, 0.86, -0.28), (0.1, 0.18, 0.08), "white", seg=4),
        sphere((0.09, 0.68, -0.45), (0.05, 0.05, 0.05), "black", seg=4),
        sphere((-0.09, 0.68, -0.45), (0.05, 0.05, 0.05), "black", seg=4),
        capsule((0.18, 0.18, 0.42), (0.22, 0.55, 0.22), "snow", rot=(70, 30, 0), seg=6),
        box((0.1, 0.08, -0.12), (0.08, 0.16, 0.08), "white"),
        box((-0.1, 0.08, -0.12), (0.08, 0.16, 0.08), "white"),
    ]}
    # A gull standing on the ice: white body, grey back and wings, yellow beak and legs.
    p["gull"] = {"parts": [
        capsule((0, 0.38, 0), (0.3, 0.62, 0.3), "white", rot=(80, 0, 0), seg=8),
        sphere((0, 0.58, -0.24), (0.22, 0.2, 0.22), "white", seg=8),
        cone((0, 0.56, -0.4), (0.06, 0.16, 0.06), "yellow", rot=(-90, 0, 0), seg=4),
        sphere((0.07, 0.62, -0.32), (0.04, 0.04, 0.04), "black", seg=4),
        sphere((-0.07, 0.62, -0.32), (0.04, 0.04, 0.04), "black", seg=4),
        box((0.15, 0.44, 0.05), (0.06, 0.14, 0.5), "seal", rot=(-10, 0, 0)),
        box((-0.15, 0.44, 0.05), (0.06, 0.14, 0.5), "seal", rot=(-10, 0, 0)),
        box((0, 0.4, 0.36), (0.18, 0.05, 0.2), "black"),
        cyl((0.06, 0.1, 0), (0.03, 0.2, 0.03), "yellow", seg=4),
        cyl((-0.06, 0.1, 0), (0.03, 0.2, 0.03), "yellow", seg=4),
    ]}
    # A polar bear walking along the shore, facing -z.
    p["polar_bear"] = {"parts": [
        capsule((0, 0.85, 0.1), (1.0, 1.9, 0.95), "snow", rot=(90, 0, 0), seg=8),
        sphere((0, 1.05, -0.95), (0.58, 0.52, 0.62), "snow", seg=8),
        sphere((0, 0.95, -1.28), (0.26, 0.2, 0.22), "white", seg=6),
        sphere((0, 1.0, -1.4), (0.1, 0.08, 0.08), "black", seg=4),
        sphere((0.18, 1.2, -1.12), (0.06, 0.06, 0.06), "black", seg=4),
        sphere((-0.18, 1.2, -1.12), (0.06, 0.06, 0.06), "black", seg=4),
        sphere((0.22, 1.38, -0.85), (0.16, 0.14, 0.1), "snow", seg=5),
        sphere((-0.22, 1.38, -0.85), (0.16, 0.14, 0.1), "snow", seg=5),
        box((0.3, 0.3, -0.55), (0.3, 0.6, 0.34), "snow"),
        box((-0.3, 0.3, -0.55), (0.3, 0.6, 0.34), "snow"),
        box((0.3, 0.3, 0.7), (0.3, 0.6, 0.34), "snow"),
        box((-0.3, 0.3, 0.7), (0.3, 0.6, 0.34), "snow"),
    ]}
    p["seal"] = {"parts": [
        capsule((0, 0.25, 0), (0.7, 1.8, 0.7), "seal", rot=(90, 0, 0), seg=8),
        sphere((0, 0.62, -0.75), (0.55, 0.5, 0.55), "seal", seg=8),
        sphere((0, 0.55, -1.02), (0.22, 0.16, 0.14), "sealDark", seg=6),
        sphere((0.14, 0.74, -0.98), (0.08, 0.08, 0.08), "black", seg=4),
        sphere((-0.14, 0.74, -0.98), (0.08, 0.08, 0.08), "black", seg=4),
        box((0, 0.12, 0.95), (0.8, 0.08, 0.3), "sealDark"),
    ]}
    p["igloo"] = {"parts": [
        sphere((0, 0, 0), (3.2, 3.0, 3.2), "snow", seg=10),
        box((0, 0.55, -1.5), (1.1, 1.1, 1.0), "snow"),
        box((0, 0.45, -2.02), (0.7, 0.9, 0.06), "iceDeep"),
        box((0, 1.25, 0), (3.25, 0.05, 3.25), "ice", shade=False),
    ]}
    p["iceberg"] = {"parts": [
        cone((0, 2.5, 0), (6, 7, 5), "snow", seg=5),
        cone((1.6, 1.6, 1), (4, 4.5, 3.6), "ice", seg=5),
        box((0, -0.2, 0), (7, 0.6, 6), "iceDark"),
    ]}
    p["floe"] = {"parts": [box((0, -0.25, 0), (4, 0.4, 3), "floeSide", top="snow")]}
    p["snowbank"] = {"parts": [
        sphere((0, 0, 0), (4, 1.8, 2.5), "snow", seg=8),
        sphere((1.4, 0, 0.6), (2.6, 1.3, 2), "white", seg=8),
    ]}
    p["mountain"] = {"parts": [
        cone((0, 14, 0), (40, 28, 34), "mountainDark", seg=6),
        cone((0, 22, 0), (19, 12.5, 16), "snow", seg=6),
    ]}
    p["station"] = {"parts": [
        box((0, 1.3, 0), (5, 2.6, 3.5), "red", top="snow"),
        box((0, 0.9, -1.76), (1.2, 1.8, 0.05), "woodDark"),
        box((1.6, 1.5, -1.76), (1, 0.7, 0.05), "yellow"),
        box((-1.6, 1.5, -1.76), (1, 0.7, 0.05), "yellow"),
        cyl((1.8, 3.4, 0.8), (0.12, 1.6, 0.12), "rock", seg=5),
    ]}
    p["turbine_mast"] = {"parts": [
        cyl((0, 4, 0), (0.35, 8, 0.35), "white", seg=6),
        box((0, 8.1, 0.1), (0.6, 0.6, 1.2), "white"),
    ]}
    p["turbine_blades"] = {"parts": [
        box((0, 1.7, 0), (0.35, 3.4, 0.08), "white"),
        box((1.47, -0.85, 0), (0.35, 3.4, 0.08), "white", rot=(0, 0, 120)),
        box((-1.47, -0.85, 0), (0.35, 3.4, 0.08), "white", rot=(0, 0, -120)),
        sphere((0, 0, 0), (0.5, 0.5, 0.5), "red", seg=6),
    ]}
    p["dish"] = {"parts": [
        cyl((0, 0.3, 0), (0.15, 0.6, 0.15), "rock", seg=5),
        cone((0, 0.9, 0), (1.4, 0.5, 1.4), "white", rot=(-60, 0, 0), seg=8),
    ]}
    p["flag"] = {"parts": [
        cyl((0, 1.2, 0), (0.08, 2.4, 0.08), "rock", seg=5),
        box((0.4, 2.1, 0), (0.8, 0.5, 0.04), "red"),
    ]}
    return p


def pieces():
    ps = {k: [] for k in ["ramp", "longblock", "jump", "slide", "shortblock", "tallblock",
                          "wideblock", "charger", "coin"]}
    # Ramps: packed snow and clear ice, each climbing one height unit.
    ps["ramp"].append(ramp_piece("ice_ramp", 5.0, 2.3, "iceDark", "ice", rail="iceDeep"))
    ps["ramp"].append(ramp_piece("snow_ramp", 6.0, 2.3, "iceDeep", "snow", rail="orange"))

    arc = coin_group(coin_arc(), chance=0.8, force=True, pattern="arc over the obstacle")
    # Jump over: a low ridge of ice, a pair of fish crates, a red sled.
    ps["jump"].append(piece("jump", "ice_ridge", [
        ob(box((0, 0.3, 0), (2.2, 0.6, 1.0), "iceDeep", top="ice")),
        box((0, 0.62, 0), (1.6, 0.04, 0.6), "snow"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "fish_crates", [
        ob(box((-0.42, 0.31, 0), (1.16, 0.62, 1.0), "wood", top="yellow")),
        ob(box((0.5, 0.29, 0.05), (1.0, 0.58, 1.0), "wood", top="orange")),
        box((-0.52, 0.31, -0.51), (1.02, 0.1, 0.04), "woodDark"),
        box((0.52, 0.31, -0.46), (1.02, 0.1, 0.04), "woodDark"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "red_sled", [
        ob(box((0, 0.42, 0), (1.8, 0.3, 1.2), "red")),
        box((0.7, 0.12, 0), (0.1, 0.24, 1.2), "rock"),
        box((-0.7, 0.12, 0), (0.1, 0.24, 1.2), "rock"),
        box((0, 0.62, -0.45), (1.8, 0.16, 0.2), "yellow"),
    ], coins=arc))

    low = coin_group([(0, 0.45, z) for z in (-2.0, -0.7, 0.7, 2.0)], chance=0.7, force=True,
                     pattern="under the bar")
    # Slide under: an ice arch, a line of flags.
    ps["slide"].append(piece("slide", "ice_arch", [
        ob(box((-1.1, 0.85, 0), (0.3, 1.7, 0.7), "ice")),
        ob(box((1.1, 0.85, 0), (0.3, 1.7, 0.7), "ice")),
        ob(box((0, 1.65, 0), (2.5, 0.7, 0.7), "iceDeep", top="snow")),
        cone((-0.5, 1.2, -0.2), (0.16, 0.2, 0.16), "ice", rot=(180, 0, 0), seg=5),
        cone((0.4, 1.2, 0.2), (0.16, 0.2, 0.16), "ice", rot=(180, 0, 0), seg=5),
    ], coins=low))
    ps["slide"].append(piece("slide", "flag_line", [
        ob(cyl((-1.12, 1.05, 0), (0.16, 2.1, 0.16), "rock", seg=6)),
        ob(cyl((1.12, 1.05, 0), (0.16, 2.1, 0.16), "rock", seg=6)),
        ob(box((0, 1.65, 0), (2.3, 0.7, 0.12), "red")),
        box((0, 1.65, -0.07), (2.3, 0.2, 0.02), "white"),
        cone((-0.6, 1.2, 0), (0.4, 0.3, 0.08), "yellow", rot=(180, 0, 0), seg=3),
        cone((0.0, 1.2, 0), (0.4, 0.3, 0.08), "green", rot=(180, 0, 0), seg=3),
        cone((0.6, 1.2, 0), (0.4, 0.3, 0.08), "purple", rot=(180, 0, 0), seg=3),
    ], coins=low))

    # Short blocks: a block of ice, a snowman, stacked supply crates.
    ps["shortblock"].append(piece("shortblock", "ice_cube", [
        ob(box((0, 0.95, 0), (2.0, 1.9, 2.0), "iceDeep", top="snow")),
        box((0.5, 0.9, -1.01), (0.6, 0.05, 0.02), "ice"),
        box((-0.3, 1.3, -1.01), (0.04, 0.6, 0.02), "ice"),
    ]))
    ps["shortblock"].append(piece("shortblock", "snowman", [
        ob(sphere((0, 0.66, 0), (1.5, 1.3, 1.5), "snow", seg=10)),
        ob(sphere((0, 1.55, 0), (1.05, 1.0, 1.05), "snow", seg=10)),
        ob(sphere((0, 2.3, 0), (0.75, 0.72, 0.75), "snow", seg=10)),
        cone((0, 2.3, -0.5), (0.16, 0.45, 0.16), "orange", rot=(-90, 0, 0), seg=5),
        cyl((0, 2.75, 0), (0.8, 0.08, 0.8), "black", seg=8),
        cyl((0, 2.95, 0), (0.5, 0.4, 0.5), "black", seg=8),
        box((0, 1.95, 0), (1.0, 0.18, 1.0), "red"),
        sphere((0.15, 2.42, -0.33), (0.09, 0.09, 0.09), "black", seg=4),
        sphere((-0.15, 2.42, -0.33), (0.09, 0.09, 0.09), "black", seg=4),
    ]))
    ps["shortblock"].append(piece("shortblock", "supply_crates", [
        ob(box((0, 0.6, 0), (2.1, 1.2, 1.8), "wood", top="yellow")),
        ob(box((0.15, 1.65, 0), (1.4, 0.9, 1.3), "red", top="orange")),
        box((0, 0.6, -0.91), (2.12, 0.12, 0.04), "woodDark"),
    ]))

    # Long blocks: a wall of ice, a cargo sled.
    ps["longblock"].append(piece("longblock", "ice_wall", [
        ob(box((0, 1.1, 0), (2.2, 2.2, 8.0), "iceDeep", top="snow")),
        box((0, 1.2, -4.01), (1.8, 0.08, 0.04), "ice"),
        box((0, 0.6, -4.01), (1.8, 0.08, 0.04), "ice"),
        cone((0.6, 2.5, 2.0), (0.8, 0.6, 0.8), "snow", seg=5),
        cone((-0.5, 2.4, -1.5), (0.7, 0.5, 0.7), "snow", seg=5),
    ]))
    ps["longblock"].append(piece("longblock", "cargo_sled", [
        ob(box((0, 0.55, 0), (2.2, 0.8, 8.6), "red")),
        ob(box((0, 1.45, -2.2), (1.9, 1.0, 2.8), "wood", top="yellow")),
        ob(box((0, 1.5, 1.6), (1.9, 1.1, 3.8), "iceDeep", top="snow")),
        box((0.8, 0.1, 0), (0.14, 0.2, 8.6), "rock"),
        box((-0.8, 0.1, 0), (0.14, 0.2, 8.6), "rock"),
        box((0, 0.75, -4.31), (2.0, 0.3, 0.04), "yellow"),
    ]))

    # Tall blocks: an ice spire, a snow tower with a flag.
    ps["tallblock"].append(piece("tallblock", "ice_spire", [
        ob(cyl((0, 1.75, 0), (2.2, 3.5, 2.2), "iceDeep", seg=6)),
        ob(cone((0, 4.2, 0), (2.2, 1.4, 2.2), "ice", seg=6)),
        box((0, 3.5, 0), (2.25, 0.15, 2.25), "snow"),
    ]))
    ps["tallblock"].append(piece("tallblock", "snow_tower", [
        ob(box((0, 1.6, 0), (2.0, 3.2, 2.0), "snow", top="white")),
        ob(box((0, 3.6, 0), (1.4, 0.8, 1.4), "iceDark", top="snow")),
        cyl((0, 4.6, 0), (0.08, 1.2, 0.08), "rock", seg=4),
        box((0.3, 5.0, 0), (0.6, 0.35, 0.04), "red"),
        box((0, 1.6, -1.01), (2.02, 0.25, 0.04), "hazard"),
    ]))

    # Wide blocks across two lanes: a snow drift, a shelf of ice.
    ps["wideblock"].append(piece("wideblock", "snowdrift", [
        ob(box((0, 0.9, 0), (4.8, 1.8, 2.0), "floeSide", top="snow")),
        sphere((-1.2, 1.8, 0), (2.2, 0.8, 1.8), "snow", seg=8),
        sphere((1.3, 1.75, 0.2), (1.8, 0.7, 1.6), "white", seg=8),
    ]))
    ps["wideblock"].append(piece("wideblock", "ice_shelf", [
        ob(box((0, 1.05, 0), (4.7, 2.1, 1.8), "iceDeep", top="snow")),
        box((0, 1.4, -0.91), (4.2, 0.12, 0.04), "iceDark"),
        cone((-1.5, 0.2, -0.95), (0.3, 0.4, 0.3), "ice", seg=4),
        cone((1.2, 0.2, -0.95), (0.3, 0.4, 0.3), "ice", seg=4),
    ]))

    # The charger: a walrus that charges at the hero.
    def walrus(scale, colour, dark, hat):
        s = scale
        body = [
            capsule((0, 0.8 * s, 0.2 * s), (1.6 * s, 2.6 * s, 1.5 * s), colour, rot=(90, 0, 0), seg=10),
            sphere((0, 1.1 * s, -1.0 * s), (1.2 * s, 1.0 * s, 1.0 * s), colour, seg=10),
            sphere((0.28 * s, 0.95 * s, -1.42 * s), (0.45 * s, 0.35 * s, 0.3 * s), dark, seg=6),
            sphere((-0.28 * s, 0.95 * s, -1.42 * s), (0.45 * s, 0.35 * s, 0.3 * s), dark, seg=6),
            cone((0.22 * s, 0.5 * s, -1.5 * s), (0.16 * s, 0.6 * s, 0.16 * s), "tusk", rot=(180, 0, 0), seg=5),
            cone((-0.22 * s, 0.5 * s, -1.5 * s), (0.16 * s, 0.6 * s, 0.16 * s), "tusk", rot=(180, 0, 0), seg=5),
            sphere((0.25 * s, 1.42 * s, -1.38 * s), (0.14 * s, 0.14 * s, 0.1 * s), "black", seg=4),
            sphere((-0.25 * s, 1.42 * s, -1.38 * s), (0.14 * s, 0.14 * s, 0.1 * s), "black", seg=4),
            box((0.85 * s, 0.2 * s, -0.5 * s), (0.7 * s, 0.12 * s, 0.5 * s), dark, rot=(0, 30, 0)),
            box((-0.85 * s, 0.2 * s, -0.5 * s), (0.7 * s, 0.12 * s, 0.5 * s), dark, rot=(0, -30, 0)),
            box((0, 0.15 * s, 1.45 * s), (1.2 * s, 0.12 * s, 0.5 * s), dark),
        ]
        if hat:
            body += [cone((0, 1.78 * s, -1.0 * s), (0.7 * s, 0.6 * s, 0.7 * s), "red", seg=8),
                     sphere((0, 2.1 * s, -1.0 * s), (0.22 * s, 0.22 * s, 0.22 * s), "white", seg=6)]
        return body

    ps["charger"].append(piece("charger", "walrus", [], charger=charger(
        walrus(1.0, "walrus", "walrusDark", False), (1.8, 1.7, 2.6), running="Charge")))
    ps["charger"].append(piece("charger", "walrus_with_hat", [], charger=charger(
        walrus(1.05, "walrusDark", "woodDark", True), (1.9, 1.8, 2.7), running="Charge")))

    ps["coin"] = coin_pieces()
    return number_pieces(ps)


def decorate(seg, rnd):
    """Cracks and snow patches on the floes."""
    parts = seg.setdefault("parts", [])
    L = seg["length"]
    lanes = seg.get("lanes")
    for i in range(int(L / 9)):
        lane = rnd.r.randrange(3)
        z = rnd.range(2, L - 2)
        h = ground_at(lanes, lane, z) if lanes else 0.0
        x = (lane - 1) * 2.5 + rnd.range(-0.7, 0.7)
        if rnd.chance(0.5):
            parts.append(box((x, h + 0.01, z), (rnd.range(0.6, 1.4), 0.02, 0.06), "iceDeep",
                             rot=(0, rnd.range(-40, 40), 0), shade=False))
        else:
            parts.append(box((x, h + 0.01, z), (rnd.range(0.5, 1.0), 0.03, rnd.range(0.5, 1.2)), "white",
                             rot=(0, rnd.range(0, 90), 0), shade=False))
    if not parts:
        del seg["parts"]
    return seg


def tiles(rnd):
    out = []
    L = 30.0
    for t in range(6):
        parts = [
            # Open water on both sides of the floes, and under them.
            box((0, -0.6, L / 2), (140, 0.3, L), "water", shade=False),
        ]
        uses = []
        # Floes and snow banks close by, icebergs further out, mountains far off.
        for side in (-1, 1):
            z = 2.0
            while z < L - 2:
                x = side * rnd.range(6.5, 11)
                if not (side > 0 and 11.5 < abs(x) < 16):
                    uses.append(use("floe", (x, 0, z), rot=(0, rnd.range(-20, 20), 0), scale=rnd.range(0.8, 1.3)))
                z += rnd.range(6, 10)
            uses.append(use("iceberg", (side * rnd.range(22, 34), 0, rnd.range(4, L - 4)),
                            rot=(0, rnd.range(0, 90), 0), scale=rnd.range(0.8, 1.5)))
            if t % 2 == 0:
                uses.append(use("mountain", (side * rnd.range(70, 90), -2, rnd.range(0, L)),
                                rot=(0, rnd.range(0, 60), 0), scale=rnd.range(0.8, 1.2)))
        uses.append(use("snowbank", (-5.6, -0.2, rnd.range(3, L - 3)), scale=rnd.range(0.7, 1.0)))
        # The left shore: igloos, arctic foxes and gulls, a research station, a polar bear.
        if t in (0, 3):
            uses.append(use("igloo", (-12, 0, 12), rot=(0, 30, 0)))
            for i in range(4):
                uses.append(use("arctic_fox" if i % 2 == 0 else "gull",
                                (-8.5 + rnd.range(-1, 1), 0, 6 + i * 1.3), rot=(0, rnd.range(-60, 60), 0)))
            uses.append(use("gull", (-7.2, 0, 19), rot=(0, 0, 0),
                            mover={"type": "SpinY"}))
        if t == 1:
            uses.append(use("station", (-14, 0, 15), rot=(0, 20, 0)))
            uses.append(use("dish", (-12.3, 2.6, 14.2), mover={"type": "SpinY"}))
            uses.append(use("turbine_mast", (-20, 0, 20)))
            uses.append(use("turbine_blades", (-20, 8.1, 19.35), mover={"type": "RotateScript", "degreepersec": 60}))
            uses.append(use("flag", (-8, 0, 4)))
        if t == 4:
            uses.append(use("turbine_mast", (-18, 0, 8)))
            uses.append(use("turbine_blades", (-18, 8.1, 7.35), mover={"type": "RotateScript", "degreepersec": -45}))
            uses.append(use("polar_bear", (-9.5, 0, 20 + rnd.range(-1, 1)), rot=(0, 180, 0)))
            uses.append(use("arctic_fox", (-8, 0, 16 + rnd.range(-1, 1)), rot=(0, 160, 0)))
        # Seals swim beside the track on the right.
        uses.append(use("seal", (13.5, -0.35, rnd.range(6, L - 6)),
                        mover={"type": "WaveMovement", "timeOffset": round(t * 0.7, 2)}))
        if t % 2 == 1:
            uses.append(use("floe", (8, 0, 20), scale=1.2))
            uses.append(use("gull", (8, 0, 20)))
            uses.append(use("seal", (9, 0.05, 11), rot=(0, 70, 0)))
        out.append({"name": "ice_shore_%d" % t, "length": L, "parts": parts, "props": uses})
    return out


def level():
    rnd = Scatter(101)
    return {
        "scene": "arctic-level",
        "palette": PALETTE,
        "lighting": {
            "sunDirection": [0.35, -0.75, 0.55], "sunColor": "#fffaf0", "sunIntensity": 0.9,
            "ambientSky": "#bfdcf5", "ambientGround": "#7d9bb8", "ambientIntensity": 0.62,
            "shadeStrength": 0.45, "fogColor": "#d8ecfb", "fogStart": 35, "fogEnd": 125,
            "skyTop": "#4d9de8", "skyHorizon": "#d8ecfb", "skyBottom": "#c4def2", "sunGlow": 0.4,
        },
        "ground": {"lane": ["ice", "iceLight", "ice"], "side": "floeSide", "raisedTop": "white",
                   "raisedSide": "iceDeep", "wall": "hazard", "depth": 1.0, "inset": 0.08,
                   "joint": 7.5, "gap": 0.3},
        "props": props(),
        "pieces": pieces(),
        "segments": [decorate(s, rnd) for s in layouts()],
        "transitions": [decorate(s, rnd) for s in transitions()],
        "scenery": {"tiles": tiles(rnd)},
    }
