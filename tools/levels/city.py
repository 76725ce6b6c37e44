"""Level 3, the city: an asphalt road with lane markings between pavements and buildings of
varied heights and colours; traffic cones, barriers, buses and cars on the road, and a runaway
car."""

from levelkit import (ground_at, Scatter, box, charger, coin_arc, coin_group, coin_pieces, cone, cyl, number_pieces,
                      ob, piece, ramp_piece, sphere, use, wedge)
from layouts import layouts, transitions

PALETTE = {
    "asphalt": "#4b5059", "asphaltLight": "#565c66", "asphaltDark": "#3b3f47", "marking": "#f4f4ee",
    "yellowLine": "#ffd23f", "pavement": "#c9ccd2", "kerb": "#9aa0a8", "concrete": "#bcc1c8",
    "concreteDark": "#8e949c", "orange": "#ff7b25", "red": "#e63946", "white": "#ffffff",
    "black": "#1d1f24", "busYellow": "#ffc300", "busRed": "#d62828", "blue": "#1982c4",
    "green": "#8ac926", "teal": "#2ec4b6", "purple": "#8e6cda", "pink": "#ff70a6", "glass": "#9ad1f5",
    "glassDark": "#4f7ea8", "trunk": "#7a5230", "tree": "#52b35a", "treeDark": "#3a8f44",
    "hazard": "#ff4d2e", "b1": "#f28f3b", "b2": "#4ea8de", "b3": "#90be6d", "b4": "#f9c74f",
    "b5": "#e76f51", "b6": "#b388eb", "b7": "#577590", "b8": "#f4a7b9", "roof": "#6c757d",
    "grey": "#6b7079", "dumpster": "#2a9d8f",
}

BUILDING_COLOURS = ["b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"]


def building(width, depth, height, colour, facing, rnd):
    """A block of flats facing the road (`facing` +1: its front toward +x)."""
    parts = [box((0, height / 2, 0), (width, height, depth), colour, top="roof")]
    floors = max(1, int((height - 1.5) / 2.4))
    cols = max(1, int(depth / 2.6))
    fx = facing * (width / 2 + 0.02)
    for f in range(floors):
        y = 2.2 + f * 2.4
        for c in range(cols):
            z = -depth / 2 + (c + 0.5) * depth / cols
            lit = rnd.chance(0.25)
            parts.append(box((fx, y, z), (0.04, 1.3, 1.2), "b4" if lit else "glass"))
    parts.append(box((fx, 0.9, 0), (0.05, 1.8, 1.4), "glassDark"))
    parts.append(box((0, height + 0.3, 0), (width * 0.3, 0.6, depth * 0.3), "concreteDark"))
    return parts


def props(rnd):
    p = {}
    p["tree"] = {"parts": [
        cyl((0, 1.0, 0), (0.3, 2.0, 0.3), "trunk", seg=6),
        sphere((0, 2.6, 0), (2.0, 1.8, 2.0), "tree", seg=7),
        sphere((0.4, 3.2, 0.3), (1.2, 1.1, 1.2), "treeDark", seg=6),
    ]}
    p["streetlight"] = {"parts": [
        cyl((0, 2.5, 0), (0.16, 5.0, 0.16), "grey", seg=5),
        box((-0.7, 5.0, 0), (1.5, 0.12, 0.2), "grey"),
        box((-1.3, 4.88, 0), (0.5, 0.15, 0.35), "b4"),
    ]}
    p["bench"] = {"parts": [
        box((0, 0.45, 0), (0.6, 0.1, 1.8), "trunk"),
        box((0.25, 0.8, 0), (0.1, 0.5, 1.8), "trunk"),
        box((0, 0.22, -0.8), (0.5, 0.45, 0.1), "black"),
        box((0, 0.22, 0.8), (0.5, 0.45, 0.1), "black"),
    ]}
    p["traffic_light"] = {"parts": [
        cyl((0, 2.0, 0), (0.14, 4.0, 0.14), "black", seg=5),
        box((0, 4.3, 0), (0.4, 1.1, 0.35), "black"),
        sphere((-0.2, 4.65, 0), (0.18, 0.18, 0.18), "red", seg=5),
        sphere((-0.2, 4.3, 0), (0.18, 0.18, 0.18), "busYellow", seg=5),
        sphere((-0.2, 3.95, 0), (0.18, 0.18, 0.18), "green", seg=5),
    ]}
    p["hydrant"] = {"parts": [cyl((0, 0.4, 0), (0.35, 0.8, 0.35), "red", seg=6),
                              sphere((0, 0.85, 0), (0.35, 0.3, 0.35), "red", seg=6)]}
    p["bus_stop"] = {"parts": [
        box((0.9, 1.2, 0), (0.08, 2.4, 3.0), "glass"),
        box((0.4, 2.45, 0), (1.3, 0.1, 3.2), "b7"),
        box((0.5, 0.45, 0), (0.5, 0.1, 2.4), "trunk"),
        box((0.9, 1.8, 1.7), (0.1, 0.8, 0.6), "busYellow"),
    ]}
    for i in range(6):
        w = rnd.range(7, 10)
        d = rnd.range(8, 12)
        h = rnd.pick([8, 11, 14, 18, 22])
        p["flats_l%d" % i] = {"parts": building(w, d, h, BUILDING_COLOURS[i % 8], +1, rnd)}
        p["flats_r%d" % i] = {"parts": building(w, d, h, BUILDING_COLOURS[(i + 3) % 8], -1, rnd)}
    p["rooftop_sign"] = {"parts": [
        box((0, 0, 0), (3.2, 1.0, 0.2), "pink"),
        box((0, 0, -0.11), (2.6, 0.5, 0.02), "white"),
        box((0, 0, 0.11), (2.6, 0.5, 0.02), "busYellow"),
    ]}
    p["sign_pole"] = {"parts": [cyl((0, 1.2, 0), (0.12, 2.4, 0.12), "grey", seg=5)]}
    p["fan"] = {"parts": [
        box((0, 0, 0), (0.5, 3.0, 0.1), "white"),
        box((0, 0, 0), (3.0, 0.5, 0.1), "white"),
        cyl((0, 0, 0), (0.6, 0.3, 0.6), "red", rot=(90, 0, 0), seg=6),
    ]}
    p["fan_tower"] = {"parts": [box((0, 3, 0), (0.6, 6, 0.6), "concreteDark")]}
    p["balloon"] = {"parts": [
        sphere((0, 2.2, 0), (2.6, 3.0, 2.6), "red", seg=10),
        box((0, 2.2, 0), (2.64, 0.5, 2.64), "white"),
        cone((0, 0.6, 0), (0.8, 0.6, 0.8), "red", rot=(180, 0, 0), seg=6),
        box((0, 0.0, 0), (0.7, 0.5, 0.7), "trunk"),
    ]}
    p["cloud"] = {"parts": [sphere((0, 0, 0), (6, 2.4, 3.5), "white", seg=7),
                            sphere((2.2, 0.6, 0.5), (4, 2.6, 3), "white", seg=7)]}
    return p


def car_parts(colour, length=3.6, height=1.5, roof=None):
    roof = roof or colour
    return [
        box((0, 0.65, 0), (1.9, 0.8, length), colour),
        box((0, 1.3, 0.2), (1.7, 0.6, length * 0.55), roof),
        box((0, 1.3, 0.2), (1.72, 0.45, length * 0.5), "glass"),
        cyl((0.9, 0.35, -length * 0.3), (0.7, 0.3, 0.7), "black", rot=(0, 0, 90), seg=8),
        cyl((-0.9, 0.35, -length * 0.3), (0.7, 0.3, 0.7), "black", rot=(0, 0, 90), seg=8),
        cyl((0.9, 0.35, length * 0.3), (0.7, 0.3, 0.7), "black", rot=(0, 0, 90), seg=8),
        cyl((-0.9, 0.35, length * 0.3), (0.7, 0.3, 0.7), "black", rot=(0, 0, 90), seg=8),
        box((0.6, 0.75, -length / 2 - 0.01), (0.35, 0.2, 0.04), "busYellow"),
        box((-0.6, 0.75, -length / 2 - 0.01), (0.35, 0.2, 0.04), "busYellow"),
        box((0, 0.45, -length / 2 - 0.02), (1.6, 0.15, 0.05), "black"),
    ]


def pieces():
    ps = {k: [] for k in ["ramp", "longblock", "jump", "slide", "shortblock", "tallblock",
                          "wideblock", "charger", "coin"]}
    ps["ramp"].append(ramp_piece("loading_ramp", 5.0, 2.3, "concreteDark", "busYellow", rail="black"))
    ps["ramp"].append(ramp_piece("skate_ramp", 6.0, 2.3, "blue", "concrete", rail="white"))

    arc = coin_group(coin_arc(), chance=0.8, force=True, pattern="arc over the obstacle")
    ps["jump"].append(piece("jump", "traffic_cones", [
        ob(cone((-0.7, 0.33, 0), (0.55, 0.66, 0.55), "orange", seg=7)),
        ob(cone((0.0, 0.33, 0), (0.55, 0.66, 0.55), "orange", seg=7)),
        ob(cone((0.7, 0.33, 0), (0.55, 0.66, 0.55), "orange", seg=7)),
        box((-0.7, 0.35, 0), (0.42, 0.1, 0.42), "white"),
        box((0.0, 0.35, 0), (0.42, 0.1, 0.42), "white"),
        box((0.7, 0.35, 0), (0.42, 0.1, 0.42), "white"),
        box((-0.7, 0.03, 0), (0.62, 0.06, 0.62), "black"),
        box((0.0, 0.03, 0), (0.62, 0.06, 0.62), "black"),
        box((0.7, 0.03, 0), (0.62, 0.06, 0.62), "black"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "low_barrier", [
        ob(box((0, 0.45, 0), (2.2, 0.3, 0.2), "red")),
        ob(box((-0.95, 0.3, 0), (0.15, 0.6, 0.6), "white")),
        ob(box((0.95, 0.3, 0), (0.15, 0.6, 0.6), "white")),
        box((-0.5, 0.45, -0.11), (0.35, 0.3, 0.02), "white"),
        box((0.2, 0.45, -0.11), (0.35, 0.3, 0.02), "white"),
    ], coins=arc))
    ps["jump"].append(piece("jump", "planter", [
        ob(box((0, 0.25, 0), (2.1, 0.5, 1.0), "concrete")),
        ob(sphere((-0.5, 0.55, 0), (0.8, 0.3, 0.7), "tree", seg=6)),
        ob(sphere((0.5, 0.55, 0), (0.8, 0.3, 0.7), "treeDark", seg=6)),
        sphere((0, 0.6, -0.2), (0.2, 0.2, 0.2), "pink", seg=4),
    ], coins=arc))

    low = coin_group([(0, 0.45, z) for z in (-2.0, -0.7, 0.7, 2.0)], chance=0.7, force=True,
                     pattern="under the bar")
    ps["slide"].append(piece("slide", "height_gantry", [
        ob(box((-1.12, 1.1, 0), (0.2, 2.2, 0.2), "black")),
        ob(box((1.12, 1.1, 0), (0.2, 2.2, 0.2), "black")),
        ob(box((0, 1.65, 0), (2.5, 0.7, 0.3), "busYellow")),
        box((-0.8, 1.65, -0.16), (0.3, 0.7, 0.02), "black"),
        box((0, 1.65, -0.16), (0.3, 0.7, 0.02), "black"),
        box((0.8, 1.65, -0.16), (0.3, 0.7, 0.02), "black"),
    ], coins=low))
    ps["slide"].append(piece("slide", "scaffold_bridge", [
        ob(box((-1.12, 1.3, 0), (0.18, 2.6, 1.2), "grey")),
        ob(box((1.12, 1.3, 0), (0.18, 2.6, 1.2), "grey")),
        ob(box((0, 1.8, 0), (2.5, 0.9, 1.2), "b1", top="concrete")),
        box((0, 1.8, -0.61), (2.2, 0.5, 0.02), "white"),
        box((0, 2.8, -0.5), (2.4, 0.08, 0.08), "grey"),
    ], coins=low))

    ps["shortblock"].append(piece("shortblock", "small_car", [ob(p) if i < 2 else p for i, p in
                                                             enumerate(car_parts("blue", 3.2))]))
    ps["shortblock"].append(piece("shortblock", "dumpster", [
        ob(box((0, 0.75, 0), (2.0, 1.5, 1.6), "dumpster")),
        box((0, 1.55, 0.1), (2.05, 0.12, 1.5), "treeDark", rot=(-8, 0, 0)),
        box((0, 0.9, -0.81), (1.4, 0.35, 0.02), "white"),
    ]))
    ps["shortblock"].append(piece("shortblock", "hot_dog_cart", [
        ob(box((0, 0.8, 0), (1.9, 1.2, 2.0), "red", top="white")),
        ob(box((0, 2.1, 0), (2.1, 0.1, 2.2), "busYellow")),
        box((0.95, 1.6, 0.9), (0.06, 1.2, 0.06), "grey"),
        box((-0.95, 1.6, 0.9), (0.06, 1.2, 0.06), "grey"),
        box((0.95, 1.6, -0.9), (0.06, 1.2, 0.06), "grey"),
        box((-0.95, 1.6, -0.9), (0.06, 1.2, 0.06), "grey"),
        cyl((0.8, 0.25, 0), (0.5, 0.2, 0.5), "black", rot=(0, 0, 90), seg=8),
        cyl((-0.8, 0.25, 0), (0.5, 0.2, 0.5), "black", rot=(0, 0, 90), seg=8),
    ]))

    def bus(colour, stripe):
        return [
            ob(box((0, 1.6, 0), (2.2, 2.8, 8.6), colour, top="white")),
            box((1.11, 2.1, 0.3), (0.02, 0.9, 7.2), "glass"),
            box((-1.11, 2.1, 0.3), (0.02, 0.9, 7.2), "glass"),
            box((0, 2.1, -4.31), (1.9, 1.0, 0.02), "glass"),
            box((0, 1.0, -4.32), (2.0, 0.25, 0.02), stripe),
            box((1.12, 1.1, 0), (0.02, 0.3, 8.6), stripe),
            box((-1.12, 1.1, 0), (0.02, 0.3, 8.6), stripe),
            box((0, 3.1, -4.25), (1.2, 0.3, 0.1), "black"),
            cyl((1.0, 0.4, -2.8), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
            cyl((-1.0, 0.4, -2.8), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
            cyl((1.0, 0.4, 2.8), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
            cyl((-1.0, 0.4, 2.8), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
        ]

    ps["longblock"].append(piece("longblock", "red_bus", bus("busRed", "white")))
    ps["longblock"].append(piece("longblock", "yellow_bus", bus("busYellow", "blue")))
    ps["longblock"].append(piece("longblock", "lorry", [
        ob(box((0, 1.2, -3.2), (2.1, 2.0, 2.2), "teal", top="white")),
        ob(box((0, 1.8, 1.0), (2.2, 3.0, 6.0), "white")),
        box((0, 1.6, -4.31), (1.8, 0.8, 0.02), "glass"),
        box((1.11, 2.0, 1.0), (0.02, 1.2, 5.0), "orange"),
        box((-1.11, 2.0, 1.0), (0.02, 1.2, 5.0), "orange"),
        cyl((1.0, 0.4, -3.2), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
        cyl((-1.0, 0.4, -3.2), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
        cyl((1.0, 0.4, 2.5), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
        cyl((-1.0, 0.4, 2.5), (0.8, 0.3, 0.8), "black", rot=(0, 0, 90), seg=8),
    ]))

    ps["tallblock"].append(piece("tallblock", "phone_box", [
        ob(box((0, 1.5, 0), (1.5, 3.0, 1.5), "busRed")),
        box((0, 1.6, -0.76), (1.1, 1.8, 0.02), "glass"),
        box((0, 2.8, -0.77), (1.2, 0.25, 0.02), "white"),
        box((0, 3.1, 0), (1.6, 0.2, 1.6), "busRed"),
    ]))
    ps["tallblock"].append(piece("tallblock", "container_stack", [
        ob(box((0, 1.3, 0), (2.2, 2.6, 2.4), "blue")),
        ob(box((0, 3.9, 0), (2.2, 2.6, 2.4), "orange")),
        box((0, 1.3, -1.21), (2.0, 2.2, 0.02), "glassDark"),
        box((0, 3.9, -1.21), (2.0, 2.2, 0.02), "red"),
    ]))

    ps["wideblock"].append(piece("wideblock", "roadworks_fence", [
        ob(box((0, 0.8, 0), (4.8, 1.2, 0.2), "white")),
        ob(box((0, 0.1, 0), (4.8, 0.2, 0.6), "black")),
        box((-1.8, 0.8, -0.11), (0.6, 1.2, 0.02), "red"),
        box((-0.6, 0.8, -0.11), (0.6, 1.2, 0.02), "red"),
        box((0.6, 0.8, -0.11), (0.6, 1.2, 0.02), "red"),
        box((1.8, 0.8, -0.11), (0.6, 1.2, 0.02), "red"),
        sphere((-2.2, 1.6, 0), (0.3, 0.3, 0.3), "orange", seg=5),
        sphere((2.2, 1.6, 0), (0.3, 0.3, 0.3), "orange", seg=5),
    ]))
    ps["wideblock"].append(piece("wideblock", "jersey_barriers", [
        ob(box((-1.2, 0.55, 0), (2.3, 1.1, 0.9), "concrete")),
        ob(box((1.2, 0.55, 0), (2.3, 1.1, 0.9), "concrete")),
        ob(box((0, 1.35, 0), (4.8, 0.5, 0.5), "red")),
        box((-1.2, 0.85, -0.46), (2.2, 0.2, 0.02), "hazard"),
        box((1.2, 0.85, -0.46), (2.2, 0.2, 0.02), "hazard"),
    ]))

    ps["charger"].append(piece("charger", "runaway_car", [], charger=charger(
        car_parts("red", 3.6, roof="white") + [box((0, 1.75, 0.2), (0.6, 0.2, 0.4), "busYellow")],
        (1.9, 1.7, 3.6), running="Drive")))
    ps["charger"].append(piece("charger", "taxi", [], charger=charger(
        car_parts("busYellow", 3.8) + [box((0, 1.75, 0.2), (0.8, 0.25, 0.3), "black")],
        (1.9, 1.7, 3.8), running="Drive")))

    ps["coin"] = coin_pieces()
    return number_pieces(ps)


def decorate(seg, rnd):
    """Lane markings: white dashes between the lanes, wherever both lanes are on the road."""
    parts = seg.setdefault("parts", [])
    L = seg["length"]
    lanes = seg.get("lanes")
    ramps = [(p["lane"], p["z"]) for p in seg["placeholders"] if p["type"] == "ramp"]

    def level_ground(lane, z):
        if lanes and ground_at(lanes, lane, z) != 0:
            return False
        for (rl, rz) in ramps:
            if rl == lane and rz - 6.5 < z < rz + 0.5:
                return False
        return True

    z = 1.0
    while z + 2.0 <= L:
        for left, x in ((0, -1.25), (1, 1.25)):
            if level_ground(left, z) and level_ground(left + 1, z) and \
                    level_ground(left, z + 2) and level_ground(left + 1, z + 2):
                parts.append(box((x, 0.01, z + 1.0), (0.14, 0.02, 2.0), "marking", shade=False))
        z += 4.0
    if not parts:
        del seg["parts"]
    return seg


def tiles(rnd):
    out = []
    L = 30.0
    for t in range(6):
        parts = [
            # Kerbs, pavements and the road beyond the lanes.
            box((-4.0, 0.1, L / 2), (0.5, 0.2, L), "kerb", top="kerb", shade=False),
            box((4.0, 0.1, L / 2), (0.5, 0.2, L), "kerb", top="kerb", shade=False),
            box((-7.0, 0.05, L / 2), (5.5, 0.3, L), "kerb", top="pavement", shade=False),
            box((7.0, 0.05, L / 2), (5.5, 0.3, L), "kerb", top="pavement", shade=False),
            box((0, -0.3, L / 2), (160, 0.3, L), "asphaltDark", top="concreteDark", shade=False),
            box((-3.6, 0.01, L / 2), (0.12, 0.02, L), "yellowLine", shade=False),
            box((3.6, 0.01, L / 2), (0.12, 0.02, L), "yellowLine", shade=False),
        ]
        for k in range(3):
            parts.append(box((-7.0, 0.21, k * 10 + 0.05), (5.5, 0.02, 0.08), "concreteDark", shade=False))
            parts.append(box((7.0, 0.21, k * 10 + 0.05), (5.5, 0.02, 0.08), "concreteDark", shade=False))
        uses = []
        for side in (-1, 1):
            s = "l" if side < 0 else "r"
            z = 0.0
            k = 0
            while z < L - 4:
                name = "flats_%s%d" % (s, (t * 2 + k) % 6)
                uses.append(use(name, (side * 14.5, 0.2, z + 5.5)))
                z += 11.0
                k += 1
            uses.append(use("tree", (side * 5.6, 0.2, 6 + rnd.range(-1, 1))))
            uses.append(use("tree", (side * 5.6, 0.2, 21 + rnd.range(-1, 1))))
            uses.append(use("streetlight", (side * 4.6, 0.2, 14), rot=(0, 0 if side > 0 else 180, 0)))
            if rnd.chance(0.6):
                uses.append(use("bench", (side * 8.6, 0.2, rnd.range(2, 12)), rot=(0, 0 if side > 0 else 180, 0)))
            if rnd.chance(0.5):
                uses.append(use("hydrant", (side * 4.7, 0.2, rnd.range(2, 28))))
        if t % 3 == 0:
            uses.append(use("bus_stop", (-8.0, 0.2, 26), rot=(0, 180, 0)))
            uses.append(use("traffic_light", (4.8, 0.2, 2)))
        if t == 1:
            uses.append(use("sign_pole", (-13.5, 22.2, 10)))
            uses.append(use("rooftop_sign", (-13.5, 25.4, 10), mover={"type": "SpinY"}))
        if t == 4:
            uses.append(use("fan_tower", (-12, 11.2, 18)))
            uses.append(use("fan", (-12, 17.2, 17.6), mover={"type": "RotateScript", "degreepersec": 90}))
        # A balloon drifts to and fro above the right pavement.
        if t in (2, 5):
            uses.append(use("balloon", (13.8, 12, 15), mover={"type": "WaveMovement", "timeOffset": round(t * 0.5, 2)}))
        uses.append(use("cloud", (rnd.range(-60, 60), rnd.range(35, 45), rnd.range(0, L)), scale=rnd.range(1, 2)))
        out.append({"name": "street_%d" % t, "length": L, "parts": parts, "props": uses})
    return out


def level():
    rnd = Scatter(303)
    return {
        "scene": "city-level",
        "palette": PALETTE,
        "lighting": {
            "sunDirection": [0.5, -0.7, 0.5], "sunColor": "#ffe9cc", "sunIntensity": 0.9,
            "ambientSky": "#b4c8e6", "ambientGround": "#8a8079", "ambientIntensity": 0.62,
            "shadeStrength": 0.55, "fogColor": "#e9dccf", "fogStart": 40, "fogEnd": 140,
            "skyTop": "#4f8fd9", "skyHorizon": "#f1ddc7", "skyBottom": "#d9ccbe", "sunGlow": 0.45,
        },
        "ground": {"lane": ["asphalt", "asphaltLight", "asphalt"], "side": "asphaltDark",
                   "raisedTop": "concrete", "raisedSide": "concreteDark", "wall": "hazard", "depth": 1.0,
                   "inset": 0.0},
        "props": props(rnd),
        "pieces": pieces(),
        "segments": [decorate(s, rnd) for s in layouts()],
        "transitions": [decorate(s, rnd) for s in transitions()],
        "scenery": {"tiles": tiles(rnd)},
    }
