"""Level 3 slides: clean air in town.

Traffic exhaust and what it puts in the air, walking, cycling, buses, trains and shared
cars, parks and trees, and recycling cans, glass and paper. Streets are built from the
motifs below (buildings, cars, people, trees). Captions: tools/localisation/slide_captions.py.
"""

import math

from slidekit import (arrow, at, circle, each, ellipse, grid, group, line, path, per_cent, polygon,
                      rect, steps)

BACKGROUND = ("#d3e5ee", "#f4f0e8")

WINDOW = "#f3e7c9"       # a lit window
TROUSERS = "#3d4a5c"
SHOE = "#33302c"
EYE = "#2b2220"


def wind(color):
    return [
        path("M 0 0 C 30 -24 60 -24 90 0 C 110 16 130 14 150 0", "none", stroke=color, width=9,
             cap="round", join="round", stroke_opacity=0.9),
        path("M 30 26 C 55 8 80 8 105 26", "none", stroke=color, width=7.2, cap="round",
             join="round", stroke_opacity=0.9),
    ]


def smoke_puff():
    return [
        circle(0, 0, 20, "#8a8f96"),
        circle(22, -6, 16, "#8a8f96"),
        circle(14, 14, 15, "#8a8f96"),
        circle(-16, 10, 13, "#8a8f96"),
    ]


def car(body, driver=None):
    """A small car facing right, wheels on y 0; `driver` is the skin of a head in the
    back window."""
    head = [circle(92, -56, 8, driver), rect(85, -49, 14, 4, driver)] if driver else []
    return [
        path("M 28 -44 L 48 -74 L 104 -74 L 126 -44 Z", body),
        rect(0, -48, 152, 36, body, rx=14),
        polygon("40,-46 54,-68 74,-68 74,-46", "#cfe6f2"),
        polygon("80,-46 80,-68 100,-68 117,-46", "#cfe6f2"),
        *head,
        rect(146, -40, 7, 8, "#f6d46b", rx=2),
        rect(-1, -40, 6, 8, "#e0695a", rx=2),
        circle(36, -12, 15, "#2f343a"),
        circle(36, -12, 6, "#b8c1ca"),
        circle(116, -12, 15, "#2f343a"),
        circle(116, -12, 6, "#b8c1ca"),
        rect(-10, -22, 12, 6, "#555c63", rx=2),
    ]


# A bus of `length` units with `windows` passengers looking out, standing on its wheels at y 0.
BUS_SKINS = ("#f1c7a0", "#d9a57a", "#a8714a", "#7c4f32")
BUS_SHIRTS = ("#e08a3c", "#4a90c8", "#c8473a", "#8e6bb8")


def bus(length, windows):
    shapes = [rect(0, -124, length, 104, "#4f9a57", rx=18), rect(0, -52, length, 10, "#f2c14e")]
    for i in range(windows):
        x = 16 + 46 * i
        shapes += [
            rect(x, -108, 38, 40, "#cfe6f2", rx=6),
            circle(x + 19, -86, 9, BUS_SKINS[i % 4]),
            rect(x + 9, -76, 20, 8, BUS_SHIRTS[i % 4], rx=4),
        ]
    shapes += [rect(length - 34, -108, 24, 80, "#cfe6f2", rx=5),
               rect(length - 6, -60, 6, 12, "#f6d46b", rx=2)]
    for x in (64, length - 70):
        shapes += [circle(x, -20, 18, "#2f343a"), circle(x, -20, 7, "#b8c1ca")]
    return shapes


def person_icon(x, y, color):
    """A head at (x, y) over rounded shoulders."""
    return [circle(x, y, 8, color), rect(x - 10, y + 10, 20, 17, color, rx=8)]


def building(x, y, w, h, color, rows):
    """A block of flats with its top left at (x, y): `rows` floors of lit windows, one to
    three windows a floor as the block is wide."""
    cols = 1 if w <= 80 else 2 if w <= 120 else 3
    return [rect(x, y, w, h, color)] + [
        rect(round(x + w / (4 * cols) + w / cols * col, 1), y + 20 + 48 * row,
             round(w / (2 * cols), 1), 28, WINDOW, rx=3)
        for row in range(rows) for col in range(cols)]


def no2_molecule():
    return [
        line(0, 0, -30, 20, "#5c6670", 8),
        line(0, 0, 30, 20, "#5c6670", 8),
        circle(-30, 20, 19, "#d9533f"),
        circle(30, 20, 19, "#d9533f"),
        circle(0, 0, 22, "#3f72b5"),
        circle(-6, -7, 6, "#ffffff", opacity=0.5),
        circle(-34, 13, 5, "#ffffff", opacity=0.5),
        circle(26, 13, 5, "#ffffff", opacity=0.5),
    ]


def cloud():
    return [
        circle(-40, 8, 26, "#ffffff"),
        circle(-10, -10, 34, "#ffffff"),
        circle(28, 0, 28, "#ffffff"),
        circle(52, 12, 18, "#ffffff"),
        rect(-62, 8, 128, 30, "#ffffff", rx=15),
    ]


def tree():
    return [
        rect(-9, -70, 18, 70, "#7a5232", rx=4),
        circle(-30, -86, 32, "#357a44"),
        circle(30, -90, 34, "#357a44"),
        circle(0, -118, 44, "#4f9a57"),
        circle(-22, -96, 30, "#4f9a57"),
        circle(24, -100, 30, "#4f9a57"),
        circle(-10, -128, 18, "#7dba6e"),
    ]


def cyclist(shirt, skin):
    return [
        circle(-40, -26, 24, "none", stroke="#2f343a", width=7),
        circle(40, -26, 24, "none", stroke="#2f343a", width=7),
        circle(-40, -26, 4, "#888"),
        circle(40, -26, 4, "#888"),
        path("M -40 -26 L -8 -26 L 18 -62 L -20 -62 Z", "none", stroke="#357a44", width=6,
             cap="round", join="round"),
        path("M -8 -26 L -24 -70", "none", stroke="#357a44", width=6, cap="round", join="round"),
        path("M 40 -26 L 20 -76 L 12 -78", "none", stroke="#357a44", width=6, cap="round",
             join="round"),
        rect(-34, -76, 22, 7, "#2f343a", rx=3),
        path("M -22 -76 L -2 -50 L -6 -28", "none", stroke="#3d4a5c", width=12, cap="round",
             join="round"),
        path("M -22 -78 L -2 -120", "none", stroke=shirt, width=26, cap="round", join="round"),
        path("M -4 -112 L 16 -80", "none", stroke=shirt, width=9, cap="round", join="round"),
        circle(17, -78, 6, skin),
        circle(8, -136, 15, skin),
        path("M -8 -138 C -8 -160 26 -160 24 -136 Z", "#f2c14e"),
        circle(14, -137, 2, "#2b2220"),
    ]


# A person's arms in each pose, one (shoulder x, hand end x, y, hand centre x, y) a side.
ARMS = {
    "stand": ((-14, -21, -54, -22, -51), (14, 21, -54, 22, -51)),
    "wave": ((-13, -22, -54, -23, -51), (13, 30, -110, 32, -114)),
    "walk": ((-13, -26, -58, -27, -55), (13, 25, -60, 26, -57)),
}


def person(shirt, skin, hair, pose="stand"):
    """A person facing the viewer, feet on y 0, about 130 tall; pose "stand", "wave" (the
    right arm up) or "walk" (legs apart)."""
    round_pen = dict(cap="round", join="round")
    if pose == "walk":
        legs = [path("M -4 -46 L -16 -2", "none", stroke=TROUSERS, width=12, **round_pen),
                path("M 4 -46 L 17 -2", "none", stroke=TROUSERS, width=12, **round_pen),
                ellipse(-18, -2, 9, 5, SHOE), ellipse(20, -2, 9, 5, SHOE)]
    else:
        legs = [rect(-13, -48, 11, 46, TROUSERS, rx=5), rect(2, -48, 11, 46, TROUSERS, rx=5),
                ellipse(-9, -2, 9, 5, SHOE), ellipse(9, -2, 9, 5, SHOE)]
    arms = []
    for shoulder, end_x, end_y, hand_x, hand_y in ARMS[pose]:
        arms += [path("M %d -84 L %d %d" % (shoulder, end_x, end_y), "none", stroke=shirt,
                      width=10, **round_pen),
                 circle(hand_x, hand_y, 6, skin)]
    return legs + [rect(-17, -94, 34, 54, shirt, rx=14)] + arms + [
        rect(-5, -100, 10, 10, skin, rx=3),
        circle(0, -112, 16, skin),
        path("M -16 -112 C -17 -132 17 -132 16 -112 C 10 -121 -8 -123 -16 -112 Z", hair),
        circle(6, -113, 2, EYE),
    ]


def can(band):
    return [
        rect(-26, -92, 52, 92, "#c3cbd3", rx=8),
        ellipse(0, -92, 26, 7, "#dde3e8"),
        rect(-26, -70, 52, 40, band),
        path("M -16 -84 L -16 -12", "none", stroke="#ffffff", width=5, cap="round",
             join="round", stroke_opacity=0.6),
        ellipse(4, -92, 6, 2.5, "#8d98a3"),
    ]


def small_glass_bottle(glass):
    return [
        group(glass_bottle(glass, "#f3e7c9"), transform="scale(0.3)"),
    ]


def glass_bottle(glass, label):
    return [
        path("M -10 -130 L 10 -130 L 10 -96 C 10 -86 24 -80 24 -62 L 24 -6 C 24 -2 20 0 16 0 L "
             "-16 0 C -20 0 -24 -2 -24 -6 L -24 -62 C -24 -80 -10 -86 -10 -96 Z", glass),
        rect(-12, -138, 24, 10, glass, rx=3),
        rect(-24, -52, 48, 28, label, rx=2),
        path("M -15 -74 L -15 -60", "none", stroke="#ffffff", width=5, cap="round",
             join="round", stroke_opacity=0.5),
    ]


def jar(glass, filling, lid):
    return [
        rect(-30, -80, 60, 80, glass, rx=12),
        rect(-26, -52, 52, 48, filling, rx=8),
        rect(-32, -94, 64, 16, lid, rx=5),
        path("M -18 -66 L -18 -20", "none", stroke="#ffffff", width=5, cap="round",
             join="round", stroke_opacity=0.6),
    ]


def paper_sheet():
    return [
        rect(-28, -36, 56, 72, "#ffffff", rx=4),
        *each(steps(-24, 14, 3), lambda y: [rect(-18, y, 36, 6, "#9aa5b1", rx=3)]),
        rect(-18, 18, 24, 6, "#9aa5b1", rx=3),
    ]


def plastic_bottle():
    return [
        rect(-8, -124, 16, 10, "#3a78b8", rx=2),
        path("M -7 -114 L 7 -114 L 9 -104 C 20 -96 20 -86 20 -74 L 20 -6 C 20 -2 16 0 12 0 L "
             "-12 0 C -16 0 -20 -2 -20 -6 L -20 -74 C -20 -86 -20 -96 -9 -104 Z", "#9ed0e6",
             fill_opacity=0.9),
        rect(-20, -60, 40, 20, "#ffffff", opacity=0.7),
    ]


def wheelie_bin(body, lid):
    return [
        polygon("-62,-170 62,-170 52,-10 -52,-10", body),
        rect(-70, -184, 140, 20, lid, rx=8),
        rect(-20, -192, 40, 10, lid, rx=4),
        circle(-40, -8, 12, "#2f343a"),
        circle(40, -8, 12, "#2f343a"),
    ]


def clean_air_guidelines():
    return [
        *building(0, 270, 110, 170, "#d9b3a4", rows=2),
        *building(116, 180, 90, 260, "#c3cad1", rows=4),
        *building(212, 230, 130, 210, "#e2c2b3", rows=3),
        *building(348, 270, 80, 170, "#cfd5db", rows=2),
        *building(434, 180, 120, 260, "#d9b3a4", rows=4),
        *building(560, 230, 100, 210, "#c3cad1", rows=3),
        *building(666, 270, 140, 170, "#e2c2b3", rows=2),
        *building(812, 180, 95, 260, "#cfd5db", rows=4),
        *building(913, 230, 115, 210, "#d9b3a4", rows=3),
        at(60, 120, wind("#ffffff"), scale=1.1),
        at(720, 90, wind("#ffffff"), scale=1.1),
        at(110, 260, wind("#eaf5fb"), scale=0.8),
        at(760, 240, wind("#eaf5fb"), scale=0.8),
        path("M 480 36 L 626 86 C 626 220 570 318 480 370 C 390 318 334 220 334 86 Z",
             "#ffffff", stroke="#4f9a57", width=16, join="round"),
        path("M 470 148 C 436 138 404 172 398 218 C 392 266 410 296 440 292 C 462 289 470 268 "
             "470 246 Z", "#e9898b"),
        path("M 490 148 C 524 138 556 172 562 218 C 568 266 550 296 520 292 C 498 289 490 268 "
             "490 246 Z", "#e9898b"),
        path("M 480 96 L 480 160 M 480 160 C 478 172 472 178 464 184 M 480 160 C 482 172 488 "
             "178 496 184", "none", stroke="#c9676b", width=11, cap="round", join="round"),
        path("M 420 200 C 430 210 440 214 452 214 M 540 200 C 530 210 520 214 508 214", "none",
             stroke="#d2777a", width=6, cap="round", join="round"),
        path("M 480 318 C 446 296 440 266 460 262 C 470 260 478 268 480 276 C 482 268 490 260 "
             "500 262 C 520 266 514 296 480 318 Z", "#d9463b", stroke="#ffffff", width=5),
    ]


def air_99_percent(lang=None):
    return [
        rect(36, 20, 478, 404, "#c2b49c", rx=28, opacity=0.45),
        # A hundred people: 99 grey, the last one green in a white ring.
        *each(grid(75, 41, 44, 38, 10, 99), lambda x, y: person_icon(x, y, "#85888d")),
        circle(471, 392, 24, "#ffffff", stroke="#4f9a57", width=4),
        *person_icon(471, 383, "#4f9a57"),
        at(560.8, 140, per_cent(lang, [
            path("M 12 96 C 42 104 58 74 57 36 C 56 8 44 0 31 0 C 15 0 5 12 5 30 C 5 48 16 58 "
                 "31 58 C 46 58 57 47 57 34", "none", stroke="#8f3d2b", width=15, cap="round",
                 join="round", transform="translate(0 0)"),
            path("M 12 96 C 42 104 58 74 57 36 C 56 8 44 0 31 0 C 15 0 5 12 5 30 C 5 48 16 58 "
                 "31 58 C 46 58 57 47 57 34", "none", stroke="#8f3d2b", width=15, cap="round",
                 join="round", transform="translate(76 0)"),
            path("M 16 6 C 2 6 2 36 16 36 C 30 36 30 6 16 6 Z M 56 64 C 42 64 42 94 56 94 C 70 "
                 "94 70 64 56 64 Z M 62 2 L 10 98", "none", stroke="#8f3d2b", width=15,
                 cap="round", join="round", transform="translate(152 0)"),
        ]), scale=1.6),
    ]


def traffic_exhaust():
    return [
        *building(0, 122, 130, 210, "#d27a5f", rows=3),
        *building(136, 162, 80, 170, "#b8c1ca", rows=2),
        *building(222, 72, 120, 260, "#8f3d2b", rows=4),
        *building(348, 122, 100, 210, "#9aa3ad", rows=3),
        *building(454, 162, 140, 170, "#b5533c", rows=2),
        *building(600, 72, 95, 260, "#7d8893", rows=4),
        *building(701, 122, 115, 210, "#d27a5f", rows=3),
        *building(822, 162, 110, 170, "#b8c1ca", rows=2),
        *building(938, 72, 90, 260, "#8f3d2b", rows=4),
        rect(0, 332, 960, 18, "#cdc5b6"),
        rect(0, 350, 960, 90, "#5b636c"),
        *each(steps(20, 110, 9), lambda x: [rect(x, 391, 60, 8, "#eef0f2", rx=3)]),
        at(60, 370, smoke_puff(), scale=1.2, opacity=0.75),
        at(20, 340, smoke_puff(), scale=1.5, opacity=0.55),
        at(80, 432, car("#c8473a"), scale=1.1),
        at(352, 372, smoke_puff(), scale=1.1, opacity=0.75),
        at(318, 340, smoke_puff(), scale=1.4, opacity=0.55),
        at(370, 432, [
            rect(0, -116, 170, 92, "#ece6da", rx=6),
            rect(176, -86, 62, 62, "#4a90c8", rx=10),
            rect(196, -78, 36, 26, "#cfe6f2", rx=4),
            rect(168, -34, 72, 14, "#555c63", rx=4),
            rect(232, -46, 8, 10, "#f6d46b", rx=2),
            *each((38, 128, 208), lambda x: [
                circle(x, -16, 16, "#2f343a"),
                circle(x, -16, 6, "#b8c1ca"),
            ]),
            rect(-10, -24, 12, 6, "#555c63", rx=2),
        ]),
        at(682, 370, smoke_puff(), scale=1.1, opacity=0.75),
        at(650, 340, smoke_puff(), scale=1.4, opacity=0.55),
        at(700, 432, car("#4f9a57"), scale=1.1),
    ]


def no2_particles():
    return [
        rect(0, 360, 960, 80, "#5b636c"),
        rect(0, 342, 960, 18, "#cdc5b6"),
        at(230, 422, car("#c8473a"), scale=(-1.3, 1.3)),
        at(262, 388, smoke_puff(), opacity=0.75),
        at(296, 360, smoke_puff(), scale=1.3, opacity=0.6),
        polygon("300,350 470,100 470,330", "#ffffff", opacity=0.35),
        circle(610, 210, 178, "#5b636c"),
        circle(610, 210, 160, "#f8f5ef"),
        path("M 738 336 L 840 430", "none", stroke="#6b4a32", width=34, cap="round",
             join="round"),
        at(545, 130, no2_molecule(), rotate=12),
        at(680, 175, no2_molecule(), rotate=-28),
        at(560, 285, no2_molecule(), rotate=40, scale=0.9),
        *each((
            (620, 90, 7), (700, 100, 5), (520, 200, 6), (610, 230, 9), (660, 270, 6),
            (720, 240, 5), (480, 250, 5), (640, 330, 7), (700, 310, 5), (590, 160, 5),
            (750, 170, 6), (500, 160, 4), (660, 120, 4), (540, 330, 5), (610, 300, 4),
        ), lambda x, y, r: [circle(x, y, r, "#45484e")]),
        path("M 500 110 C 520 80 560 60 600 58", "none", stroke="#ffffff", width=10,
             cap="round", stroke_opacity=0.8),
    ]


def walk_cycle_school():
    return [
        line(162, 80, 176, 80, "#f6c945", 6.4),
        line(152.1, 110.6, 163.4, 118.8, "#f6c945", 6.4),
        line(126.1, 129.5, 130.4, 142.8, "#f6c945", 6.4),
        line(93.9, 129.5, 89.6, 142.8, "#f6c945", 6.4),
        line(67.9, 110.6, 56.6, 118.8, "#f6c945", 6.4),
        line(58, 80, 44, 80, "#f6c945", 6.4),
        line(67.9, 49.4, 56.6, 41.2, "#f6c945", 6.4),
        line(93.9, 30.5, 89.6, 17.2, "#f6c945", 6.4),
        line(126.1, 30.5, 130.4, 17.2, "#f6c945", 6.4),
        line(152.1, 49.4, 163.4, 41.2, "#f6c945", 6.4),
        circle(110, 80, 40, "#f6c945"),
        at(360, 90, cloud(), scale=0.8),
        at(640, 60, cloud(), scale=0.6),
        rect(0, 320, 960, 120, "#a6cf8c"),
        rect(0, 372, 960, 42, "#e4d9c3"),
        rect(0, 372, 960, 5, "#cfc1a5"),
        rect(630, 130, 290, 220, "#b5533c"),
        polygon("616,130 775,58 934,130", "#8f3d2b"),
        circle(775, 102, 20, "#f8f5ef"),
        path("M 775 90 L 775 102 L 785 106", "none", stroke="#4d5661", width=4, cap="round",
             join="round"),
        rect(750, 270, 50, 80, "#6b4a32", rx=4),
        circle(790, 310, 3, "#f2c14e"),
        *each((
            (654, 160), (654, 230), (718, 160), (782, 160), (846, 160), (846, 230),
        ), lambda x, y: [
            rect(x, y, 44, 42, "#f3e7c9", rx=3),
        ]),
        at(70, 340, tree(), scale=1.1),
        at(540, 340, tree(), scale=0.9),
        at(250, 410, [
            path("M -4 -46 L -16 -2", "none", stroke="#3d4a5c", width=12, cap="round",
                 join="round"),
            path("M 4 -46 L 17 -2", "none", stroke="#3d4a5c", width=12, cap="round",
                 join="round"),
            ellipse(-18, -2, 9, 5, "#33302c"),
            ellipse(20, -2, 9, 5, "#33302c"),
            rect(-27, -90, 16, 36, "#4a90c8", rx=6),
            rect(-17, -94, 34, 54, "#e08a3c", rx=14),
            path("M -13 -84 L -26 -58", "none", stroke="#e08a3c", width=10, cap="round",
                 join="round"),
            circle(-27, -55, 6, "#d9a57a"),
            path("M 13 -84 L 25 -60", "none", stroke="#e08a3c", width=10, cap="round",
                 join="round"),
            circle(26, -57, 6, "#d9a57a"),
            rect(-5, -100, 10, 10, "#d9a57a", rx=3),
            circle(0, -112, 16, "#d9a57a"),
            path("M -16 -112 C -17 -132 17 -132 16 -112 C 10 -121 -8 -123 -16 -112 Z",
                 "#2b2220"),
            circle(6, -113, 2, "#2b2220"),
        ], scale=1.1),
        at(420, 412, cyclist("#8e6bb8", "#f1c7a0")),
    ]


def bus_many_cars():
    return [
        rect(0, 178, 960, 30, "#c4cbd2"),
        rect(0, 398, 960, 42, "#c4cbd2"),
        at(290, 192, [
            *bus(382, 7),
        ], scale=1.1),
        rect(450, 224, 60, 14, "#4d5661", rx=7),
        rect(450, 250, 60, 14, "#4d5661", rx=7),
        at(6, 420, car("#c8473a", "#f1c7a0"), scale=0.5),
        at(93, 420, car("#4a90c8", "#d9a57a"), scale=0.5),
        at(180, 420, car("#f2c14e", "#a8714a"), scale=0.5),
        at(267, 420, car("#8e6bb8", "#7c4f32"), scale=0.5),
        at(354, 420, car("#e08a3c", "#f1c7a0"), scale=0.5),
        at(441, 420, car("#7d8893", "#d9a57a"), scale=0.5),
        at(528, 420, car("#357a44", "#a8714a"), scale=0.5),
        at(615, 420, car("#d27a5f", "#7c4f32"), scale=0.5),
        at(702, 420, car("#4a90c8", "#f1c7a0"), scale=0.5),
        at(789, 420, car("#c8473a", "#d9a57a"), scale=0.5),
        at(876, 420, car("#f2c14e", "#a8714a"), scale=0.5),
    ]


def trains_trams():
    return [
        rect(0, 0, 960, 440, "#d3e5ee", opacity=0),
        rect(0, 170, 960, 22, "#8f3d2b"),
        rect(-20, 192, 34, 100, "#b5533c"),
        path("M 14 192 L 130 192 L 130 230 C 110 200 34 200 14 230 Z", "#b5533c"),
        rect(130, 192, 34, 100, "#b5533c"),
        path("M 164 192 L 280 192 L 280 230 C 260 200 184 200 164 230 Z", "#b5533c"),
        rect(280, 192, 34, 100, "#b5533c"),
        path("M 314 192 L 430 192 L 430 230 C 410 200 334 200 314 230 Z", "#b5533c"),
        rect(430, 192, 34, 100, "#b5533c"),
        path("M 464 192 L 580 192 L 580 230 C 560 200 484 200 464 230 Z", "#b5533c"),
        rect(580, 192, 34, 100, "#b5533c"),
        path("M 614 192 L 730 192 L 730 230 C 710 200 634 200 614 230 Z", "#b5533c"),
        rect(730, 192, 34, 100, "#b5533c"),
        path("M 764 192 L 880 192 L 880 230 C 860 200 784 200 764 230 Z", "#b5533c"),
        rect(880, 192, 34, 100, "#b5533c"),
        path("M 914 192 L 1030 192 L 1030 230 C 1010 200 934 200 914 230 Z", "#b5533c"),
        at(210, 170, [
            *each((30, 250, 500), lambda x: [rect(x, -12, 60, 12, "#4d5661", rx=4)]),
            rect(0, -76, 600, 66, "#e8ecef", rx=22),
            rect(0, -42, 600, 10, "#c8473a"),
            rect(26, -64, 36, 22, "#cfe6f2", rx=5),
            circle(44, -54, 6, "#f1c7a0"),
            rect(78, -64, 36, 22, "#cfe6f2", rx=5),
            circle(96, -54, 6, "#d9a57a"),
            rect(130, -64, 36, 22, "#cfe6f2", rx=5),
            circle(148, -54, 6, "#a8714a"),
            rect(182, -64, 36, 22, "#cfe6f2", rx=5),
            circle(200, -54, 6, "#7c4f32"),
            rect(234, -64, 36, 22, "#cfe6f2", rx=5),
            circle(252, -54, 6, "#f1c7a0"),
            rect(286, -64, 36, 22, "#cfe6f2", rx=5),
            circle(304, -54, 6, "#d9a57a"),
            rect(338, -64, 36, 22, "#cfe6f2", rx=5),
            circle(356, -54, 6, "#a8714a"),
            rect(390, -64, 36, 22, "#cfe6f2", rx=5),
            circle(408, -54, 6, "#7c4f32"),
            rect(442, -64, 36, 22, "#cfe6f2", rx=5),
            circle(460, -54, 6, "#f1c7a0"),
            rect(494, -64, 36, 22, "#cfe6f2", rx=5),
            circle(512, -54, 6, "#d9a57a"),
            rect(546, -64, 36, 22, "#cfe6f2", rx=5),
            circle(564, -54, 6, "#a8714a"),
        ]),
        rect(0, 292, 960, 148, "#9aa3ad"),
        rect(0, 300, 960, 12, "#cdc5b6"),
        rect(0, 404, 960, 6, "#6c747d"),
        rect(0, 424, 960, 6, "#6c747d"),
        at(70, 330, tree(), scale=0.9),
        at(890, 330, tree(), scale=0.9),
        at(250, 420, [
            line(140, -150, 200, -176, "#4d5661", 5),
            line(200, -176, 250, -150, "#4d5661", 5),
            rect(20, -150, 400, 132, "#f2c14e", rx=26),
            rect(20, -56, 400, 12, "#4f9a57"),
            rect(20, -150, 400, 20, "#4f9a57", rx=12),
            rect(44, -118, 46, 48, "#cfe6f2", rx=6),
            circle(67, -92, 9, "#d9a57a"),
            rect(57, -82, 20, 10, "#4a90c8", rx=4),
            rect(104, -118, 46, 48, "#cfe6f2", rx=6),
            circle(127, -92, 9, "#a8714a"),
            rect(117, -82, 20, 10, "#c8473a", rx=4),
            rect(164, -118, 46, 48, "#cfe6f2", rx=6),
            circle(187, -92, 9, "#7c4f32"),
            rect(177, -82, 20, 10, "#8e6bb8", rx=4),
            rect(224, -118, 46, 48, "#cfe6f2", rx=6),
            circle(247, -92, 9, "#f1c7a0"),
            rect(237, -82, 20, 10, "#e08a3c", rx=4),
            rect(284, -118, 46, 48, "#cfe6f2", rx=6),
            circle(307, -92, 9, "#d9a57a"),
            rect(297, -82, 20, 10, "#4a90c8", rx=4),
            rect(344, -118, 46, 48, "#cfe6f2", rx=6),
            circle(367, -92, 9, "#a8714a"),
            rect(357, -82, 20, 10, "#c8473a", rx=4),
            circle(90, -14, 14, "#2f343a"),
            circle(350, -14, 14, "#2f343a"),
        ]),
        line(0, 245, 960, 245, "#4d5661", 3),
    ]


def car_sharing():
    return [
        rect(0, 330, 960, 110, "#c4cbd2"),
        rect(300, 340, 360, 80, "#aeb6be", rx=6),
        path("M 300 340 L 300 420 M 660 340 L 660 420", "none", stroke="#ffffff", width=6,
             cap="round", join="round"),
        at(330, 410, car("#4f9a57"), scale=2),
        circle(480, 120, 84, "#ffffff"),
        path("M 490.5 77.9 A 43.4 43.4 0 0 1 523.2 124.5", "none", stroke="#357a44", width=14,
             cap="butt", join="round"),
        polygon("521.1,144 542.7,126.6 503.7,122.5", "#357a44"),
        path("M 511.2 150.1 A 43.4 43.4 0 0 1 454.5 155.1", "none", stroke="#357a44", width=14,
             cap="butt", join="round"),
        polygon("438.6,143.6 443,171 466,139.3", "#357a44"),
        path("M 438.3 132 A 43.4 43.4 0 0 1 462.3 80.4", "none", stroke="#357a44", width=14,
             cap="butt", join="round"),
        polygon("480.3,72.4 454.4,62.4 470.3,98.3", "#357a44"),
        at(110, 400, person("#e08a3c", "#f1c7a0", "#4a3323"), scale=1.2),
        at(210, 400, person("#4a90c8", "#a8714a", "#2b2220", "wave"), scale=1.2),
        at(760, 400, person("#8e6bb8", "#d9a57a", "#d6a64b", "wave"), scale=(-1.2, 1.2)),
        at(860, 400, person("#c8473a", "#7c4f32", "#2b2220"), scale=(-1.2, 1.2)),
        path("M 230 250 C 280 170 340 130 390 122", "none", stroke="#357a44", width=6,
             cap="round", join="round", dash="4 16"),
        path("M 730 250 C 680 170 620 130 570 122", "none", stroke="#357a44", width=6,
             cap="round", join="round", dash="4 16"),
    ]


def fewer_parked_cars():
    return [
        rect(0, 0, 470, 440, "#cfd3d7", opacity=0.55),
        *building(10, 40, 140, 210, "#7d8893", rows=3),
        *building(160, 70, 140, 180, "#d27a5f", rows=3),
        *building(310, 30, 150, 220, "#b8c1ca", rows=3),
        rect(0, 250, 470, 190, "#9aa3ad"),
        rect(0, 250, 470, 14, "#cdc5b6"),
        at(-30, 330, car("#7d8893"), scale=0.6),
        at(66, 330, car("#c8473a"), scale=0.6),
        at(162, 330, car("#4a90c8"), scale=0.6),
        at(258, 330, car("#8e6bb8"), scale=0.6),
        at(354, 330, car("#e08a3c"), scale=0.6),
        at(-6, 405, car("#8e6bb8"), scale=0.6),
        at(90, 405, car("#e08a3c"), scale=0.6),
        at(186, 405, car("#9aa3ad"), scale=0.6),
        at(282, 405, car("#f2c14e"), scale=0.6),
        at(378, 405, car("#357a44"), scale=0.6),
        rect(0, 338, 470, 6, "#eef0f2", opacity=0.6),
        rect(490, 0, 470, 440, "#e4f1dc", opacity=0.5),
        *building(500, 50, 140, 200, "#b5533c", rows=3),
        *building(650, 80, 140, 170, "#b8c1ca", rows=2),
        *building(800, 40, 160, 210, "#d27a5f", rows=3),
        rect(490, 250, 470, 190, "#a6cf8c"),
        rect(490, 250, 470, 14, "#cdc5b6"),
        rect(490, 372, 470, 40, "#5f9b6a"),
        rect(490, 388, 470, 5, "#ffffff", opacity=0.7),
        at(560, 350, tree(), scale=0.8),
        at(900, 350, tree(), scale=0.8),
        at(760, 352, car("#4a90c8"), scale=0.6),
        at(640, 402, cyclist("#e08a3c", "#d9a57a"), scale=0.6),
        at(710, 350, person("#c8473a", "#f1c7a0", "#8a5a2b", "wave"), scale=0.7),
        circle(748, 302, 12, "#f2c14e", stroke="#ffffff", width=3),
        at(820, 350, person("#8e6bb8", "#a8714a", "#2b2220"), scale=(-0.7, 0.7)),
        rect(474, 0, 12, 440, "#ffffff"),
        circle(480, 120, 46, "#ffffff"),
        *arrow(452, 120, 510.9, 120, "#357a44", 12),
    ]


def aluminium_can_loop():
    return [
        rect(0, 300, 960, 140, "#e3ddd2"),
        at(120, 290, [
            rect(-26, -92, 52, 92, "#c3cbd3", rx=8),
            ellipse(0, -92, 26, 7, "#dde3e8"),
            rect(-26, -70, 52, 40, "#4f9a57"),
            path("M -16 -84 L -16 -12", "none", stroke="#ffffff", width=5, cap="round",
                 join="round", stroke_opacity=0.6),
            ellipse(4, -92, 6, 2.5, "#8d98a3"),
            path("M 26 -50 L 12 -44 L 26 -36 Z", "#9aa5b1"),
        ], scale=1.5),
        at(480, 290, [
            rect(-90, -130, 180, 130, "#b5533c", rx=10),
            rect(-86, -126, 40, 28, "#b5533c", rx=4),
            rect(-42, -126, 40, 28, "#d27a5f", rx=4),
            rect(2, -126, 40, 28, "#b5533c", rx=4),
            rect(46, -126, 40, 28, "#d27a5f", rx=4),
            rect(-66, -94, 40, 28, "#d27a5f", rx=4),
            rect(-22, -94, 40, 28, "#b5533c", rx=4),
            rect(22, -94, 40, 28, "#d27a5f", rx=4),
            rect(66, -94, 40, 28, "#b5533c", rx=4),
            rect(-86, -62, 40, 28, "#b5533c", rx=4),
            rect(-42, -62, 40, 28, "#d27a5f", rx=4),
            rect(2, -62, 40, 28, "#b5533c", rx=4),
            rect(46, -62, 40, 28, "#d27a5f", rx=4),
            rect(-66, -30, 40, 28, "#d27a5f", rx=4),
            rect(-22, -30, 40, 28, "#b5533c", rx=4),
            rect(22, -30, 40, 28, "#d27a5f", rx=4),
            rect(66, -30, 40, 28, "#b5533c", rx=4),
            rect(-90, -130, 180, 130, "none", rx=10, stroke="#8f3d2b", width=6),
            path("M -60 -130 C -60 -150 60 -150 60 -130 Z", "#f28c28"),
            path("M -40 -140 C -46 -170 -20 -176 -18 -196 C 0 -176 8 -164 0 -142 Z", "#f6b042"),
            path("M 10 -142 C 4 -168 30 -176 28 -200 C 48 -178 52 -160 40 -140 Z", "#f28c28"),
            ellipse(0, -134, 56, 10, "#ffd36b"),
        ], scale=0.9),
        at(840, 290, can("#4a90c8"), scale=1.5),
        at(300, 290, [
            polygon("-62,-170 62,-170 52,-10 -52,-10", "#f2c14e"),
            rect(-70, -184, 140, 20, "#f2c14e", rx=8),
            rect(-20, -192, 40, 10, "#f2c14e", rx=4),
            circle(-40, -8, 12, "#2f343a"),
            circle(40, -8, 12, "#2f343a"),
            at(0, -92, [
                at(0, 36, can("#4f9a57"), scale=0.6),
            ]),
        ], scale=0.6),
        *arrow(178, 200, 254.9, 200, "#8f3d2b", 12),
        *arrow(358, 200, 404.9, 200, "#8f3d2b", 12),
        *arrow(570, 200, 778.9, 200, "#8f3d2b", 12),
        path("M 780 92 L 788 76 L 796 92 L 812 100 L 796 108 L 788 124 L 780 108 L 764 100 Z",
             "#ffffff"),
        path("M 892 140 L 897 130 L 902 140 L 912 145 L 902 150 L 897 160 L 892 150 L 882 145 Z",
             "#ffffff"),
        path("M 840 320 C 840 420 120 420 120 330", "none", stroke="#357a44", width=12,
             cap="round", join="round"),
        polygon("120,309.1 138.7,351.2 101.3,351.2", "#357a44", stroke="#357a44", width=4.8,
                join="round"),
    ]


def can_energy_95(lang=None):
    return [
        rect(120, 380, 720, 8, "#4d5661", rx=4),
        rect(200, 78, 160, 302, "#b5533c", rx=12),
        polygon("249.2,96 231.5,125.1 243,125.1 237.8,148 256.5,117.8 245,117.8 251.3,96",
                "#f2c14e"),
        polygon("321.2,148 303.5,177.1 315,177.1 309.8,200 328.5,169.8 317,169.8 323.3,148",
                "#f2c14e"),
        polygon("249.2,200 231.5,229.1 243,229.1 237.8,252 256.5,221.8 245,221.8 251.3,200",
                "#f2c14e"),
        polygon("321.2,252 303.5,281.1 315,281.1 309.8,304 328.5,273.8 317,273.8 323.3,252",
                "#f2c14e"),
        polygon("249.2,304 231.5,333.1 243,333.1 237.8,356 256.5,325.8 245,325.8 251.3,304",
                "#f2c14e"),
        rect(600, 365, 160, 15, "#4f9a57", rx=4),
        polygon("684,320 670.4,342.4 679.2,342.4 675.2,360 689.6,336.8 680.8,336.8 685.6,320",
                "#f2c14e"),
        at(280, 440, [
            polygon("-60,0 -48,-40 -14,-58 30,-50 58,-22 62,0", "#a0522d"),
            polygon("-30,-30 -10,-44 10,-30", "#c27a52"),
            polygon("20,-24 40,-36 48,-16", "#7c3f22"),
        ]),
        at(680, 440, can("#4f9a57"), scale=0.6),
        at(537, 150, per_cent(lang, [
            path("M 6 52 L 42 52", "none", stroke="#357a44", width=15, cap="round",
                 join="round", transform="translate(0 0)"),
            path("M 12 96 C 42 104 58 74 57 36 C 56 8 44 0 31 0 C 15 0 5 12 5 30 C 5 48 16 58 "
                 "31 58 C 46 58 57 47 57 34", "none", stroke="#357a44", width=15, cap="round",
                 join="round", transform="translate(62 0)"),
            path("M 55 0 L 12 0 L 6 45 C 26 34 58 40 57 68 C 56 102 14 106 3 86", "none",
                 stroke="#357a44", width=15, cap="round", join="round",
                 transform="translate(138 0)"),
            path("M 16 6 C 2 6 2 36 16 36 C 30 36 30 6 16 6 Z M 56 64 C 42 64 42 94 56 94 C 70 "
                 "94 70 64 56 64 Z M 62 2 L 10 98", "none", stroke="#357a44", width=15,
                 cap="round", join="round", transform="translate(214 0)"),
        ], lead=1)),
        *arrow(680, 270, 680, 327.1, "#357a44", 10),
    ]


def glass_bin():
    return [
        *building(0, 70, 120, 260, "#d9b3a4", rows=4),
        *building(126, 120, 100, 210, "#c3cad1", rows=3),
        *building(232, 160, 140, 170, "#e2c2b3", rows=2),
        *building(378, 70, 95, 260, "#cfd5db", rows=4),
        *building(479, 120, 115, 210, "#d9b3a4", rows=3),
        *building(600, 160, 110, 170, "#c3cad1", rows=2),
        *building(716, 70, 90, 260, "#e2c2b3", rows=4),
        *building(812, 120, 130, 210, "#cfd5db", rows=3),
        *building(948, 160, 80, 170, "#d9b3a4", rows=2),
        rect(0, 330, 960, 110, "#cdc5b6"),
        rect(0, 330, 960, 6, "#b9b0a0"),
        at(480, 420, [
            path("M -120 0 L -120 -150 C -120 -200 120 -200 120 -150 L 120 0 Z", "#4f9a57"),
            rect(-120, -20, 240, 20, "#357a44"),
            circle(-50, -130, 24, "#2f343a"),
            circle(50, -130, 24, "#2f343a"),
            rect(-70, -90, 140, 46, "#ffffff", rx=8, opacity=0.9),
            at(-30, -48, small_glass_bottle("#357a44")),
            at(0, -48, small_glass_bottle("#8a5a2b")),
            at(32, -50, [
                group(jar("#cfe6f2", "#e0695a", "#7d8893"), transform="scale(0.3)"),
            ]),
        ], scale=1.3),
        at(230, 250, [
            group(glass_bottle("#357a44", "#f3e7c9"), transform="scale(0.8)"),
        ], rotate=-35),
        at(760, 230, [
            group(glass_bottle("#8a5a2b", "#f3e7c9"), transform="scale(0.7)"),
        ], rotate=35),
        at(160, 380, [
            group(jar("#e1f1f5", "#e0695a", "#b5533c"), transform="scale(0.8)"),
        ]),
        path("M 260 180 C 300 120 360 110 400 150", "none", stroke="#ffffff", width=6,
             cap="round", join="round", dash="2 16"),
        path("M 730 170 C 680 110 620 110 580 150", "none", stroke="#ffffff", width=6,
             cap="round", join="round", dash="2 16"),
    ]


def glass_again_again():
    return [
        circle(480, 220, 160, "none", stroke="#8cc47e", width=26),
        path("M 617.6 138.3 L 618.6 140", "none", stroke="#357a44", width=4, cap="round",
             join="round"),
        polygon("624.5,150.3 583.9,120.8 619.2,100.4", "#357a44", stroke="#357a44", width=1.6,
                join="round"),
        path("M 482 380 L 480 380", "none", stroke="#357a44", width=4, cap="round",
             join="round"),
        polygon("468.1,380 514,359.6 514,400.4", "#357a44", stroke="#357a44", width=1.6,
                join="round"),
        path("M 340.4 141.7 L 341.4 140", "none", stroke="#357a44", width=4, cap="round",
             join="round"),
        polygon("347.4,129.7 342.1,179.6 306.8,159.2", "#357a44", stroke="#357a44", width=1.6,
                join="round"),
        circle(480, 60, 72, "#ffffff", stroke="#357a44", width=6),
        at(480, 118, glass_bottle("#3f8a4a", "#f3e7c9"), scale=0.8),
        circle(618.6, 300, 72, "#ffffff", stroke="#357a44", width=6),
        ellipse(618.6, 322, 50, 24, "#b5533c"),
        ellipse(618.6, 312, 42, 14, "#ffb347"),
        path("M 604.6 308 C 594.6 276 618.6 270 616.6 246 C 642.6 270 640.6 290 632.6 308 Z",
             "#f28c28"),
        ellipse(618.6, 312, 26, 7, "#ffe08a"),
        circle(341.4, 300, 72, "#ffffff", stroke="#357a44", width=6),
        at(321.4, 356, glass_bottle("#3f8a4a", "#f3e7c9"), scale=0.6),
        at(367.4, 350, jar("#e1f1f5", "#e0695a", "#b5533c"), scale=0.6),
        path("M 480 220 C 502 186 542 186 542 220 C 542 254 502 254 480 220 C 458 186 418 186 "
             "418 220 C 418 254 458 254 480 220 Z", "none", stroke="#357a44", width=14,
             cap="round", join="round"),
    ]


def tree_shade_cool():
    return [
        rect(0, 0, 470, 440, "#cfe6f2", opacity=0.5),
        rect(490, 0, 470, 440, "#fbe3c4", opacity=0.7),
        line(882, 70, 896, 70, "#f6b73c", 6.4),
        line(875, 96, 887.2, 103, "#f6b73c", 6.4),
        line(856, 115, 863, 127.2, "#f6b73c", 6.4),
        line(830, 122, 830, 136, "#f6b73c", 6.4),
        line(804, 115, 797, 127.2, "#f6b73c", 6.4),
        line(785, 96, 772.8, 103, "#f6b73c", 6.4),
        line(778, 70, 764, 70, "#f6b73c", 6.4),
        line(785, 44, 772.8, 37, "#f6b73c", 6.4),
        line(804, 25, 797, 12.8, "#f6b73c", 6.4),
        line(830, 18, 830, 4, "#f6b73c", 6.4),
        line(856, 25, 863, 12.8, "#f6b73c", 6.4),
        line(875, 44, 887.2, 37, "#f6b73c", 6.4),
        circle(830, 70, 40, "#f6b73c"),
        rect(0, 330, 960, 110, "#cdc5b6"),
        rect(0, 380, 960, 60, "#5b636c"),
        ellipse(130, 360, 120, 18, "#8f8a80", opacity=0.5),
        ellipse(350, 360, 120, 18, "#8f8a80", opacity=0.5),
        at(130, 356, tree(), scale=1.5),
        at(350, 356, tree(), scale=1.4),
        at(240, 366, person("#4a90c8", "#d9a57a", "#2b2220"), scale=0.9),
        rect(414, 100, 32, 150, "#ffffff", rx=16, stroke="#4d5661", width=5),
        circle(430, 258, 26, "#3f8ad0", stroke="#4d5661", width=5),
        rect(423, 210, 14, 50, "#3f8ad0", rx=7),
        circle(430, 258, 20, "#3f8ad0"),
        path("M 560 370 C 546 352.5 546 352.5 560 335 C 574 317.5 574 317.5 560 300", "none",
             stroke="#f0a35e", width=7, cap="round", join="round"),
        path("M 640 374 C 626 354 626 354 640 334 C 654 314 654 314 640 294", "none",
             stroke="#f0a35e", width=7, cap="round", join="round"),
        path("M 720 370 C 706 352.5 706 352.5 720 335 C 734 317.5 734 317.5 720 300", "none",
             stroke="#f0a35e", width=7, cap="round", join="round"),
        path("M 800 374 C 786 354 786 354 800 334 C 814 314 814 314 800 294", "none",
             stroke="#f0a35e", width=7, cap="round", join="round"),
        at(880, 366, person("#c8473a", "#f1c7a0", "#8a5a2b"), scale=(-0.9, 0.9)),
        rect(514, 100, 32, 150, "#ffffff", rx=16, stroke="#4d5661", width=5),
        circle(530, 258, 26, "#d9463b", stroke="#4d5661", width=5),
        rect(523, 120, 14, 140, "#d9463b", rx=7),
        circle(530, 258, 20, "#d9463b"),
        rect(474, 0, 12, 440, "#ffffff"),
    ]


def park_clean_air():
    return [
        *building(0, -10, 90, 260, "#c3cad1", rows=4),
        *building(96, 40, 130, 210, "#e2c2b3", rows=3),
        *building(232, 80, 80, 170, "#cfd5db", rows=2),
        *building(318, -10, 120, 260, "#d9b3a4", rows=4),
        *building(444, 40, 100, 210, "#c3cad1", rows=3),
        *building(550, 80, 140, 170, "#e2c2b3", rows=2),
        *building(696, -10, 95, 260, "#cfd5db", rows=4),
        *building(797, 40, 115, 210, "#d9b3a4", rows=3),
        *building(918, 80, 110, 170, "#c3cad1", rows=2),
        rect(0, 240, 960, 200, "#a6cf8c"),
        path("M 0 440 C 200 360 380 330 480 330 C 600 330 760 360 960 440 Z", "#e4d9c3"),
        ellipse(760, 300, 120, 28, "#7fbbe0"),
        ellipse(740, 294, 60, 8, "#ffffff", opacity=0.5),
        at(90, 330, tree(), scale=1.3),
        at(260, 300, tree()),
        at(560, 290, tree(), scale=0.9),
        at(900, 320, tree(), scale=1.3),
        at(420, 280, tree(), scale=0.8),
        rect(600, 360, 90, 10, "#8a5a2b", rx=3),
        rect(606, 370, 8, 26, "#6b4a32"),
        rect(676, 370, 8, 26, "#6b4a32"),
        rect(600, 340, 90, 8, "#8a5a2b", rx=3),
        at(420, 420, person("#e08a3c", "#a8714a", "#2b2220", "walk"), scale=0.9),
        at(500, 426, person("#4a90c8", "#f1c7a0", "#d6a64b", "walk"), scale=0.8),
        at(40, 90, wind("#ffffff"), scale=0.9),
        at(300, 60, wind("#ffffff")),
        at(620, 80, wind("#ffffff"), scale=0.9),
        at(800, 150, wind("#ffffff"), scale=0.8),
    ]


def sorting_bins():
    return [
        rect(0, 360, 960, 80, "#cdc5b6"),
        at(200, 420, [
            polygon("-62,-170 62,-170 52,-10 -52,-10", "#4a90c8"),
            rect(-70, -184, 140, 20, "#3a78b8", rx=8),
            rect(-20, -192, 40, 10, "#3a78b8", rx=4),
            circle(-40, -8, 12, "#2f343a"),
            circle(40, -8, 12, "#2f343a"),
            at(0, -92, paper_sheet()),
        ], scale=1.1),
        at(480, 420, [
            polygon("-62,-170 62,-170 52,-10 -52,-10", "#4f9a57"),
            rect(-70, -184, 140, 20, "#357a44", rx=8),
            rect(-20, -192, 40, 10, "#357a44", rx=4),
            circle(-40, -8, 12, "#2f343a"),
            circle(40, -8, 12, "#2f343a"),
            at(0, -92, [
                at(0, 46, glass_bottle("#ffffff", "#4f9a57"), scale=0.6),
            ]),
        ], scale=1.1),
        at(760, 420, [
            polygon("-62,-170 62,-170 52,-10 -52,-10", "#f2c14e"),
            rect(-70, -184, 140, 20, "#d9a532", rx=8),
            rect(-20, -192, 40, 10, "#d9a532", rx=4),
            circle(-40, -8, 12, "#2f343a"),
            circle(40, -8, 12, "#2f343a"),
            at(0, -92, [
                at(-18, 40, can("#4a90c8"), scale=0.6),
                at(22, 40, plastic_bottle(), scale=0.6),
            ]),
        ], scale=1.1),
        at(200, 70, paper_sheet(), rotate=-12, scale=0.9),
        at(480, 110, [
            group(glass_bottle("#357a44", "#f3e7c9"), transform="scale(0.6)"),
        ], rotate=20),
        at(740, 110, [
            group(can("#b5533c"), transform="scale(0.6)"),
        ], rotate=-18),
        at(800, 100, [
            group(plastic_bottle(), transform="scale(0.6)"),
        ], rotate=14),
        *arrow(200, 130, 200, 181.3, "#4d5661", 8),
        *arrow(480, 130, 480, 181.3, "#4d5661", 8),
        *arrow(770, 130, 770, 181.3, "#4d5661", 8),
    ]


def recycle_new_things():
    return [
        rect(0, 360, 960, 80, "#e3ddd2"),
        at(80, 380, wheelie_bin("#4a90c8", "#3a78b8"), scale=0.5),
        at(160, 380, wheelie_bin("#4f9a57", "#357a44"), scale=0.5),
        at(240, 380, wheelie_bin("#f2c14e", "#d9a532"), scale=0.5),
        *arrow(300, 300, 368.9, 300, "#8f3d2b", 12),
        at(480, 380, [
            rect(-120, -170, 240, 170, "#b5533c", rx=6),
            polygon("-120,-170 -80,-210 -40,-170", "#8f3d2b"),
            polygon("-40,-170 0,-210 40,-170", "#8f3d2b"),
            polygon("40,-170 80,-210 120,-170", "#8f3d2b"),
            rect(-24, -70, 48, 70, "#4d5661", rx=4),
            rect(-96, -140, 48, 36, "#f3e7c9", rx=4),
            rect(48, -140, 48, 36, "#f3e7c9", rx=4),
        ]),
        circle(480, 120, 56, "#ffffff"),
        path("M 488.2 87 A 34 34 0 0 1 513.8 123.6", "none", stroke="#357a44", width=11,
             cap="butt", join="round"),
        polygon("512.2,138.9 529.1,125.2 498.5,121.9", "#357a44"),
        path("M 504.5 143.6 A 34 34 0 0 1 460 147.5", "none", stroke="#357a44", width=11,
             cap="butt", join="round"),
        polygon("447.6,138.5 451,160 469.1,135", "#357a44"),
        path("M 447.3 129.4 A 34 34 0 0 1 466.2 88.9", "none", stroke="#357a44", width=11,
             cap="butt", join="round"),
        polygon("480.2,82.7 459.9,74.9 472.4,103", "#357a44"),
        *arrow(610, 300, 678.9, 300, "#8f3d2b", 12),
        at(730, 300, [
            rect(-40, -54, 80, 108, "#4a90c8", rx=6),
            rect(-40, -54, 14, 108, "#3a78b8", rx=4),
            rect(-16, -36, 44, 10, "#ffffff", rx=3),
            rect(-16, -20, 44, 4, "#ffffff", rx=2, opacity=0.7),
        ], scale=0.9),
        at(810, 350, jar("#dff0e4", "#f2c14e", "#357a44"), scale=0.8),
        at(880, 350, can("#c8473a"), scale=0.8),
        path("M 870 200 L 876 188 L 882 200 L 894 206 L 882 212 L 876 224 L 870 212 L 858 206 Z",
             "#f2c14e"),
        path("M 760 200 L 764 192 L 768 200 L 776 204 L 768 208 L 764 216 L 760 208 L 752 204 Z",
             "#f2c14e"),
    ]


def engine_off():
    return [
        rect(0, 360, 960, 80, "#5b636c"),
        rect(0, 342, 960, 18, "#cdc5b6"),
        rect(474, 0, 12, 440, "#ffffff"),
        at(150, 420, car("#7d8893", "#f1c7a0"), scale=1.5),
        at(120, 390, smoke_puff(), opacity=0.75),
        at(80, 350, smoke_puff(), scale=1.4, opacity=0.6),
        at(40, 300, smoke_puff(), scale=1.6, opacity=0.45),
        at(640, 420, car("#7d8893", "#f1c7a0"), scale=1.5),
        circle(300, 120, 50, "#c8473a"),
        path("M 281.0 101.0 L 319.0 139.0 M 319.0 101.0 L 281.0 139.0", "none",
             stroke="#ffffff", width=11, cap="round", join="round"),
        circle(780, 120, 50, "#3f9a4a"),
        path("M 757.5 121.0 L 775.0 139.0 L 805.0 102.5", "none", stroke="#ffffff", width=11,
             cap="round", join="round"),
    ]


# Motifs of the later slides: the body, the weather, the home and the waste they need.
SKY = "#cfe6f2"
ROAD = "#5b636c"
KERB = "#cdc5b6"
GRASS = "#a6cf8c"
SUN = "#f6c945"
PARTICLE = "#45484e"


def sun(r=40):
    rays = [line(round((r + 12) * math.cos(a), 1), round((r + 12) * math.sin(a), 1),
                 round((r + 26) * math.cos(a), 1), round((r + 26) * math.sin(a), 1), SUN, 6.4)
            for a in (i * math.pi / 5 for i in range(10))]
    return rays + [circle(0, 0, r, SUN)]


def street(y=350):
    """A pavement and a road from y down to the bottom of the picture."""
    return [rect(0, y, 960, 18, KERB), rect(0, y + 18, 960, 440 - y - 18, ROAD),
            *each(steps(20, 110, 9), lambda x: [rect(x, y + 52, 60, 8, "#eef0f2", rx=3)])]


def lungs(color="#e9898b"):
    return [
        path("M -10 -60 C -46 -70 -86 -20 -92 40 C -98 96 -78 120 -44 116 C -18 112 -10 90 -10 "
             "60 Z", color),
        path("M 10 -60 C 46 -70 86 -20 92 40 C 98 96 78 120 44 116 C 18 112 10 90 10 60 Z", color),
        path("M 0 -110 L 0 -40 M 0 -40 C -4 -24 -16 -14 -30 -6 M 0 -40 C 4 -24 16 -14 30 -6",
             "none", stroke="#c9676b", width=12, cap="round", join="round"),
    ]


def heart(color="#d9463b"):
    return [path("M 0 60 C -70 10 -80 -40 -44 -60 C -20 -72 -4 -56 0 -40 C 4 -56 20 -72 44 -60 "
                 "C 80 -40 70 10 0 60 Z", color)]


def specks(points, r=5, color=PARTICLE):
    return each(points, lambda x, y: [circle(x, y, r, color)])


def scatter(x0, y0, w, h, count, seed):
    """count points spread over a box, the same every run."""
    out, v = [], seed
    for _ in range(count):
        v = (v * 1103515245 + 12345) % 2147483648
        x = x0 + (v % 1000) * w // 1000
        v = (v * 1103515245 + 12345) % 2147483648
        y = y0 + (v % 1000) * h // 1000
        out.append((x, y))
    return out


def house(x, y, w, h, wall, roof):
    """A house with its bottom left at (x, y)."""
    return [rect(x, y - h, w, h, wall), polygon([(x - 14, y - h), (x + w / 2, y - h - w * 0.45),
                                                 (x + w + 14, y - h)], roof),
            rect(x + w * 0.4, y - 60, w * 0.2, 60, "#6b4a32", rx=3),
            rect(x + w * 0.12, y - h + 24, w * 0.2, 34, WINDOW, rx=3),
            rect(x + w * 0.68, y - h + 24, w * 0.2, 34, WINDOW, rx=3)]


def thermometer(level, color):
    """A thermometer standing on y 0, filled `level` (0..1) with `color`."""
    top = -200 + round(170 * (1 - level))
    return [rect(-16, -210, 32, 190, "#ffffff", rx=16, stroke="#4d5661", width=5),
            rect(-7, top, 14, -top - 20, color, rx=7),
            circle(0, -16, 26, color, stroke="#4d5661", width=5), circle(0, -16, 20, color)]


def heat_waves(x, y, color="#f0a35e", count=3, gap=40):
    return each(steps(x, gap, count), lambda cx: [path(
        "M %d %d C %d %d %d %d %d %d C %d %d %d %d %d %d" % (
            cx, y, cx - 14, y - 18, cx - 14, y - 18, cx, y - 35, cx + 14, y - 52, cx + 14, y - 52,
            cx, y - 70), "none", stroke=color, width=7, cap="round", join="round")])


def raindrops(x0, y0, w, h, count, seed):
    return each(scatter(x0, y0, w, h, count, seed), lambda x, y: [
        path("M %d %d l -6 18" % (x, y), "none", stroke="#4a90c8", width=5, cap="round")])


def sound_waves(x, y, count=3, color="#8e6bb8"):
    return [path("M %d %d A %d %d 0 0 1 %d %d" % (x + 20 * i, y - 20 - 18 * i, 30 + 18 * i,
                                                  30 + 18 * i, x + 20 * i, y + 20 + 18 * i),
                 "none", stroke=color, width=7, cap="round") for i in range(count)]


def bed(sleeper_skin="#f1c7a0"):
    return [rect(-160, -40, 320, 50, "#8a5a2b", rx=8), rect(-170, -110, 24, 130, "#6b4a32", rx=6),
            rect(-150, -70, 300, 34, "#ffffff", rx=12), rect(-120, -80, 70, 30, "#f3e7c9", rx=12),
            circle(-90, -88, 22, sleeper_skin), rect(-60, -82, 200, 40, "#4a90c8", rx=16)]


def speed_sign(number_paths):
    return [circle(0, 0, 70, "#ffffff", stroke="#c8473a", width=16), *number_paths]


THIRTY = [path("M -40 -24 C -34 -42 -4 -42 -6 -20 C -8 -6 -20 -2 -26 -2 C -8 -2 -2 8 -4 22 "
               "C -8 44 -36 42 -42 28", "none", stroke="#2f343a", width=10, cap="round",
               join="round"),
          ellipse(22, 0, 18, 34, "none", stroke="#2f343a", width=10)]


def bar(x, value, color, base=380, scale=3):
    return [rect(x, base - value * scale, 90, value * scale, color, rx=6)]


def plane():
    return [ellipse(0, 0, 70, 14, "#dde3e8"), polygon("-10,-4 20,-4 -20,-46 -34,-46", "#b8c1ca"),
            polygon("-10,4 20,4 -20,46 -34,46", "#b8c1ca"), polygon("-58,-4 -70,-30 -56,-30 -44,-4",
                                                                    "#b8c1ca")]


def ship():
    return [polygon("-90,0 90,0 70,36 -70,36", "#8f3d2b"), rect(-50, -40, 80, 40, "#ece6da"),
            rect(10, -70, 22, 30, "#c8473a")]


def train():
    return [rect(0, -80, 200, 70, "#c8473a", rx=16), rect(16, -66, 40, 26, "#cfe6f2", rx=4),
            rect(70, -66, 40, 26, "#cfe6f2", rx=4), rect(124, -66, 40, 26, "#cfe6f2", rx=4),
            circle(40, -8, 12, "#2f343a"), circle(160, -8, 12, "#2f343a")]


def bubble(x, y, r):
    return [circle(x, y, r, "#dff0e4", stroke="#8cc47e", width=4, opacity=0.9)]


def apple_core():
    return [path("M -14 -30 C -4 -20 -4 20 -14 30 L 14 30 C 4 20 4 -20 14 -30 Z", "#f3e7c9"),
            path("M -16 -30 C -20 -40 20 -40 16 -30 Z", "#c8473a"),
            path("M -16 30 C -20 40 20 40 16 30 Z", "#c8473a"),
            path("M 0 -38 L 4 -50", "none", stroke="#6b4a32", width=4, cap="round")]


def banana_peel():
    return [path("M 0 0 C -30 -10 -40 -40 -30 -60 C -16 -40 -6 -20 0 0 Z", "#f2c14e"),
            path("M 0 0 C 30 -10 40 -40 30 -60 C 16 -40 6 -20 0 0 Z", "#e8b73e"),
            rect(-6, -4, 12, 14, "#8a5a2b", rx=3)]


def bag(color="#3d4a5c"):
    return [path("M -40 0 C -50 -40 -40 -70 -14 -76 L -20 -92 L 20 -92 L 14 -76 C 40 -70 50 -40 "
                 "40 0 Z", color), rect(-40, -6, 80, 10, color, rx=5)]


def horse():
    return [ellipse(0, -110, 110, 50, "#8a5a2b"),
            path("M 90 -130 L 140 -220 L 178 -206 L 130 -120 Z", "#8a5a2b"),
            ellipse(166, -210, 34, 20, "#8a5a2b"),
            path("M 130 -226 L 120 -250 L 142 -232 Z", "#6b4a32"),
            path("M 96 -150 C 110 -190 124 -210 140 -224", "none", stroke="#4a3222", width=14,
                 cap="round"),
            path("M -106 -130 C -140 -120 -150 -80 -140 -50", "none", stroke="#4a3222", width=14,
                 cap="round"),
            *each((-80, -40, 50, 86), lambda x: [rect(x, -80, 18, 80, "#7a4e27", rx=6)]),
            circle(170, -214, 3, "#2b2220")]


def phone(screen="#4a90c8"):
    return [rect(-50, -95, 100, 190, "#2f343a", rx=16), rect(-42, -80, 84, 150, screen, rx=6),
            circle(0, 82, 6, "#7d8893")]


def chimney_house(x, y, smoke):
    shapes = house(x, y, 150, 110, "#e2c2b3", "#8f3d2b")
    shapes.insert(1, rect(x + 100, y - 200, 26, 60, "#8f3d2b"))
    if smoke:
        shapes += [at(x + 113, y - 220, smoke_puff(), opacity=0.75),
                   at(x + 140, y - 270, smoke_puff(), scale=1.4, opacity=0.55),
                   at(x + 180, y - 330, smoke_puff(), scale=1.8, opacity=0.4)]
    return shapes


def heat_pump_box():
    return [rect(-70, -90, 140, 90, "#f4f4f0", rx=8, stroke="#b8c1ca", width=4),
            circle(-18, -45, 32, "#dde3e8", stroke="#b8c1ca", width=4),
            path("M -18 -75 L -18 -15 M -48 -45 L 12 -45", "none", stroke="#9aa3ad", width=5,
                 cap="round"),
            rect(28, -70, 30, 8, "#9aa3ad", rx=3), rect(28, -54, 30, 8, "#9aa3ad", rx=3)]


def stopwatch(seconds):
    """A stopwatch whose hand has gone round `seconds` of its 60."""
    a = math.radians(seconds * 6 - 90)
    return [rect(-12, -94, 24, 20, "#4d5661", rx=4), circle(0, 0, 80, "#ffffff", stroke="#4d5661",
                                                                width=10),
            path("M 0 0 L 0 -66 A 66 66 0 0 1 %s %s Z" % (round(66 * math.cos(a), 1),
                                                          round(66 * math.sin(a), 1)),
                 "#f6c945", opacity=0.7),
            line(0, 0, round(60 * math.cos(a), 1), round(60 * math.sin(a), 1), "#c8473a", 8),
            circle(0, 0, 8, "#4d5661")]


def short_trips_5km():
    return [
        rect(0, 0, 960, 440, "#e4efe0"),
        *[rect(x, 0, 14, 440, "#ffffff") for x in (160, 380, 600, 820)],
        *[rect(0, y, 960, 14, "#ffffff") for y in (90, 230, 370)],
        *each(((60, 30), (250, 150), (470, 20), (700, 150), (880, 290), (250, 290), (470, 290),
               (60, 160)), lambda x, y: [rect(x, y, 70, 50, "#d9b3a4", rx=4)]),
        circle(480, 220, 190, "#4f9a57", fill_opacity=0.12, stroke="#4f9a57", width=8,
               dash="20 14"),
        at(480, 226, [rect(-30, -60, 60, 60, "#b5533c"), polygon("-40,-60 0,-92 40,-60",
                                                                 "#8f3d2b")]),
        *arrow(480, 220, 652, 138, "#357a44", 9),
        at(690, 110, cyclist("#e08a3c", "#a8714a"), scale=0.6),
        at(300, 400, car("#c8473a"), scale=0.7),
    ]


def idling_ten_seconds():
    return [
        *street(330),
        at(120, 430, car("#7d8893", "#f1c7a0"), scale=1.4),
        at(100, 400, smoke_puff(), opacity=0.75),
        at(60, 360, smoke_puff(), scale=1.4, opacity=0.55),
        at(680, 170, stopwatch(10), scale=1.3),
        *arrow(480, 170, 560, 170, "#4d5661", 10),
        at(420, 170, [circle(0, 0, 46, "#3f9a4a"), path("M -20 0 L -6 16 L 22 -16", "none",
                                                        stroke="#ffffff", width=10, cap="round",
                                                        join="round")]),
    ]


def air_into_lungs():
    return [
        at(480, 230, lungs(), scale=1.5),
        *each(((120, 120), (200, 200), (110, 300), (840, 110), (780, 220), (860, 320)),
              lambda x, y: [at(x, y, wind("#ffffff"), scale=0.6)]),
        *specks(scatter(300, 60, 360, 340, 26, 7), r=4),
        *arrow(480, 10, 480, 60, "#4d5661", 8),
    ]


def particles_reach_heart():
    return [
        at(220, 230, lungs(), scale=1.1),
        path("M 330 230 C 420 160 520 300 610 230", "none", stroke="#c8473a", width=26,
             cap="round"),
        *specks(((370, 206), (430, 216), (490, 250), (550, 244)), r=6),
        at(720, 230, heart(), scale=1.7),
        path("M 720 330 C 760 380 840 380 900 330", "none", stroke="#c8473a", width=16,
             cap="round"),
    ]


def pm_size_hair():
    return [
        circle(210, 220, 160, "#e9d9b8", stroke="#c9b48a", width=6),
        path("M 520 40 C 560 160 540 300 600 420", "none", stroke="#6b4a32", width=70,
             cap="round"),
        circle(760, 220, 12, PARTICLE),
        circle(820, 220, 6, PARTICLE),
        circle(860, 220, 3, PARTICLE),
        *arrow(700, 120, 756, 200, "#4d5661", 6),
    ]


def pm_too_small():
    return [
        *building(0, 150, 120, 290, "#c3cad1", rows=5),
        *building(130, 220, 140, 220, "#d9b3a4", rows=4),
        *building(690, 180, 130, 260, "#cfd5db", rows=4),
        *building(830, 120, 130, 320, "#e2c2b3", rows=6),
        rect(0, 0, 960, 440, "#9aa3ad", opacity=0.35),
        *specks(scatter(0, 0, 960, 440, 90, 11), r=3, color="#6d727a"),
        at(480, 230, [circle(0, 0, 110, "#ffffff", stroke="#4d5661", width=14),
                      line(78, 78, 150, 150, "#4d5661", 22),
                      *specks(((-40, -30), (20, -50), (30, 30), (-30, 40), (50, -10)), r=10)]),
    ]


def child_height_exhaust():
    return [
        *street(360),
        at(330, 440, car("#4a90c8"), scale=(-1.6, 1.6)),
        at(386, 400, smoke_puff(), opacity=0.75),
        at(420, 372, smoke_puff(), scale=1.2, opacity=0.6),
        at(560, 362, person("#e08a3c", "#d9a57a", "#2b2220"), scale=1.9),
        at(470, 362, person("#c8473a", "#f1c7a0", "#8a5a2b", "wave"), scale=1.0),
        line(440, 252, 900, 252, "#ffffff", 4, dash="12 10"),
    ]


def child_breathes_faster():
    return [
        at(280, 400, person("#4a90c8", "#a8714a", "#2b2220"), scale=2.6),
        at(640, 400, person("#c8473a", "#f1c7a0", "#d6a64b"), scale=1.6),
        *each(((330, 92), (360, 70)), lambda x, y: [at(x, y, wind("#ffffff"), scale=0.4)]),
        *each(((670, 180), (700, 160), (730, 140), (700, 200)),
              lambda x, y: [at(x, y, wind("#ffffff"), scale=0.4)]),
        at(820, 120, lungs(), scale=0.5),
    ]


def ozone_forms_sun():
    return [
        at(820, 90, sun(50)),
        *street(350),
        at(120, 430, car("#c8473a"), scale=1.2),
        at(90, 394, smoke_puff(), opacity=0.75),
        at(200, 300, smoke_puff(), scale=1.5, opacity=0.6),
        *arrow(330, 280, 440, 220, "#4d5661", 8),
        at(540, 200, [line(0, 0, -44, 26, "#5c6670", 8), line(0, 0, 44, 26, "#5c6670", 8),
                      circle(0, 0, 26, "#3f72b5"), circle(-44, 26, 24, "#3f72b5"),
                      circle(44, 26, 24, "#3f72b5")], scale=1.3),
        *[line(760, 150, 640, 200, SUN, 6, dash="10 12"), line(790, 170, 700, 250, SUN, 6,
                                                               dash="10 12")],
    ]


def ozone_high_and_low():
    return [
        rect(0, 0, 960, 130, "#9cc6e8"),
        rect(0, 60, 960, 30, "#7fb0dc"),
        at(120, 50, sun(30)),
        *[line(120 + 60 * i, 100, 150 + 60 * i, 60, "#f6c945", 5) for i in range(3)],
        path("M 360 40 L 420 76", "none", stroke="#f6c945", width=5, cap="round"),
        at(700, 74, [circle(0, 0, 14, "#3f72b5"), circle(-22, 12, 12, "#3f72b5"),
                     circle(22, 12, 12, "#3f72b5")]),
        *building(0, 300, 140, 140, "#c3cad1", rows=2),
        *building(800, 280, 160, 160, "#d9b3a4", rows=3),
        rect(0, 400, 960, 40, KERB),
        at(480, 396, person("#4f9a57", "#d9a57a", "#2b2220"), scale=1.3),
        at(560, 250, [circle(0, 0, 14, "#3f72b5"), circle(-22, 12, 12, "#3f72b5"),
                      circle(22, 12, 12, "#3f72b5")]),
        at(400, 260, [circle(0, 0, 14, "#3f72b5"), circle(-22, 12, 12, "#3f72b5"),
                      circle(22, 12, 12, "#3f72b5")]),
        circle(480, 200, 30, "none", stroke="#c8473a", width=6),
    ]


def busy_and_quiet_street():
    return [
        rect(0, 0, 470, 440, "#d8d4cc"),
        rect(490, 0, 470, 440, "#e4efe0"),
        rect(0, 250, 470, 190, ROAD),
        at(40, 420, car("#c8473a"), scale=0.8),
        at(250, 420, car("#4f9a57"), scale=0.8),
        at(120, 340, car("#f2c14e"), scale=0.7),
        *[at(x, y, smoke_puff(), opacity=0.6) for x, y in ((40, 390), (250, 390), (120, 310),
                                                            (200, 230), (60, 200))],
        at(380, 250, person("#4a90c8", "#d9a57a", "#2b2220", "walk"), scale=0.9),
        rect(490, 300, 470, 140, "#e4d9c3"),
        at(600, 300, tree(), scale=1.1),
        at(880, 300, tree(), scale=1.2),
        at(740, 400, person("#e08a3c", "#a8714a", "#2b2220", "walk"), scale=0.9),
        at(640, 90, wind("#ffffff"), scale=0.8),
        rect(474, 0, 12, 440, "#ffffff"),
    ]


def no2_falls_away():
    return [
        rect(0, 300, 170, 140, ROAD),
        at(30, 420, car("#7d8893"), scale=(0.7, 0.7)),
        *[circle(190 + 80 * i, 250, 34 - 4 * i, "#6d727a", opacity=round(0.9 - 0.11 * i, 2))
          for i in range(8)],
        *arrow(200, 340, 860, 340, "#4d5661", 10),
        at(900, 300, tree(), scale=0.9),
        at(800, 420, person("#4f9a57", "#f1c7a0", "#8a5a2b", "walk"), scale=0.7),
    ]


def city_warmer_than_country():
    return [
        rect(0, 0, 470, 440, "#fbe3c4", opacity=0.8),
        rect(490, 0, 470, 440, "#dcefe0"),
        *building(20, 160, 110, 280, "#c3cad1", rows=5),
        *building(140, 220, 130, 220, "#d9b3a4", rows=4),
        *building(280, 120, 100, 320, "#cfd5db", rows=6),
        at(430, 420, thermometer(0.8, "#d9463b")),
        rect(490, 330, 470, 110, GRASS),
        at(600, 330, tree(), scale=1.0),
        *house(700, 330, 130, 90, "#f3e7c9", "#b5533c"),
        at(910, 420, thermometer(0.5, "#3f8ad0")),
        at(700, 80, [circle(0, 0, 40, "#f3e7c9"), circle(18, -10, 34, "#fbe6c2")]),
        rect(474, 0, 12, 440, "#ffffff"),
    ]


def asphalt_keeps_heat():
    return [
        rect(0, 0, 960, 440, "#2f3a57"),
        circle(820, 80, 40, "#f3e7c9"),
        *[circle(x, y, 3, "#ffffff") for x, y in ((120, 60), (300, 40), (520, 90), (660, 30),
                                                 (420, 140))],
        *building(40, 160, 140, 220, "#7d6a66", rows=4),
        *building(700, 190, 160, 190, "#6d6766", rows=3),
        rect(0, 380, 960, 60, ROAD),
        *heat_waves(300, 370, count=6, gap=60),
        *heat_waves(90, 150, color="#f0a35e", count=2, gap=50),
        *heat_waves(760, 180, color="#f0a35e", count=2, gap=50),
    ]


def green_roof_cool():
    return [
        at(140, 80, sun(36)),
        rect(280, 180, 400, 260, "#e2c2b3"),
        rect(260, 150, 440, 34, "#7a5232", rx=6),
        rect(260, 130, 440, 30, "#4f9a57", rx=14),
        *each(steps(290, 46, 9), lambda x: [circle(x, 128, 18, "#7dba6e"),
                                            circle(x + 20, 122, 14, "#357a44")]),
        *each(grid(320, 220, 110, 90, 4, 8), lambda x, y: [rect(x, y, 60, 50, WINDOW, rx=4)]),
        at(820, 420, thermometer(0.35, "#3f8ad0")),
        *[line(180 + 20 * i, 130, 250 + 20 * i, 120, SUN, 5, dash="8 10") for i in range(3)],
    ]


def green_roof_rain():
    return [
        at(300, 70, cloud(), scale=1.8),
        at(640, 60, cloud(), scale=1.5),
        *raindrops(160, 120, 640, 80, 26, 5),
        rect(280, 250, 400, 190, "#e2c2b3"),
        rect(260, 220, 440, 40, "#7a5232", rx=6),
        rect(260, 200, 440, 30, "#4f9a57", rx=14),
        *each(steps(290, 46, 9), lambda x: [circle(x, 198, 18, "#7dba6e")]),
        *each(steps(300, 70, 6), lambda x: [path("M %d 224 q 10 14 0 26" % x, "none",
                                                  stroke="#4a90c8", width=5, cap="round")]),
        rect(700, 230, 18, 200, "#9aa3ad"),
        *[path("M 709 %d l 0 8" % y, "none", stroke="#4a90c8", width=5, cap="round")
          for y in (400, 420)],
    ]


def park_near_home():
    return [
        rect(0, 0, 960, 440, "#e4efe0"),
        *house(60, 380, 160, 120, "#e2c2b3", "#b5533c"),
        path("M 230 360 C 380 330 520 400 640 340", "none", stroke="#e4d9c3", width=30,
             cap="round"),
        *each(steps(250, 60, 7), lambda x: [circle(x, 352 - (x - 250) // 12, 5, "#b9b0a0")]),
        ellipse(790, 300, 170, 110, GRASS),
        at(740, 300, tree(), scale=1.0),
        at(850, 320, tree(), scale=0.8),
        at(410, 340, person("#e08a3c", "#a8714a", "#2b2220", "walk"), scale=0.8),
        at(480, 150, [circle(0, 0, 50, "#ffffff", stroke="#4d5661", width=8),
                      path("M 0 0 L 0 -34 M 0 0 L 24 10", "none", stroke="#4d5661", width=7,
                           cap="round")]),
    ]


def park_good_for_health():
    return [
        rect(0, 260, 960, 180, GRASS),
        at(120, 270, tree(), scale=1.2),
        at(860, 270, tree(), scale=1.3),
        at(320, 420, person("#4a90c8", "#d9a57a", "#2b2220", "walk"), scale=1.0),
        at(420, 420, person("#c8473a", "#f1c7a0", "#8a5a2b", "wave"), scale=0.8),
        circle(540, 330, 24, "#f2c14e", stroke="#ffffff", width=4),
        at(680, 420, cyclist("#8e6bb8", "#7c4f32"), scale=0.8),
        at(200, 100, wind("#ffffff"), scale=0.8),
        at(600, 80, sun(30)),
    ]


def rain_soaks_into_meadow():
    return [
        at(480, 60, cloud(), scale=2.2),
        *raindrops(200, 110, 560, 120, 30, 3),
        rect(0, 260, 960, 50, GRASS),
        rect(0, 310, 960, 130, "#8a6a4a"),
        *each(scatter(60, 320, 840, 110, 40, 9), lambda x, y: [
            path("M %d %d l 0 14" % (x, y), "none", stroke="#4a90c8", width=5, cap="round")]),
        *each(steps(40, 70, 14), lambda x: [path("M %d 262 l -6 -22 M %d 262 l 6 -24" % (x, x),
                                                 "none", stroke="#4f9a57", width=5,
                                                 cap="round")]),
    ]


def rain_runs_off_concrete():
    return [
        at(480, 60, cloud(), scale=2.2),
        *raindrops(200, 110, 560, 120, 30, 3),
        rect(0, 260, 960, 180, "#9aa3ad"),
        rect(0, 260, 960, 10, "#b8c1ca"),
        path("M 0 300 C 200 280 400 320 600 300 C 760 284 860 300 960 290 L 960 330 L 0 330 Z",
             "#4a90c8", opacity=0.7),
        *arrow(300, 310, 620, 310, "#ffffff", 8),
        rect(720, 330, 120, 30, "#4d5661", rx=4),
        *[rect(730 + 20 * i, 334, 10, 22, "#2f343a") for i in range(5)],
        *each(((760, 320), (800, 318)), lambda x, y: [circle(x, y, 10, "#4a90c8")]),
    ]


def noise_from_traffic():
    return [
        *building(0, 60, 150, 250, "#d9b3a4", rows=4),
        *building(810, 80, 150, 230, "#c3cad1", rows=4),
        *street(310),
        at(180, 420, car("#c8473a"), scale=1.2),
        at(520, 420, bus(300, 5), scale=0.8),
        *sound_waves(380, 300),
        *sound_waves(780, 300, color="#c8473a"),
        *sound_waves(100, 200, count=2),
    ]


def noise_one_in_five():
    return [
        *each(steps(120, 180, 5), lambda x: [at(x, 380, person("#85888d", "#d9a57a", "#2b2220"),
                                                 scale=1.8)]),
        circle(840, 230, 130, "#8e6bb8", opacity=0.18),
        at(840, 380, person("#8e6bb8", "#f1c7a0", "#8a5a2b"), scale=1.8),
        *sound_waves(900, 100, count=3),
    ]


def night_noise_sleep():
    return [
        rect(0, 0, 960, 440, "#2f3a57"),
        rect(80, 60, 260, 200, "#4a5a80", stroke="#e2c2b3", width=12),
        line(210, 60, 210, 260, "#e2c2b3", 10),
        circle(150, 120, 26, "#f3e7c9"),
        at(140, 250, car("#c8473a"), scale=0.5),
        *sound_waves(340, 160, count=3, color="#f2c14e"),
        at(640, 380, bed()),
        *[path("M %d %d l 20 0 l -20 22 l 20 0" % (x, y), "none", stroke="#cfe6f2", width=5,
               cap="round", join="round") for x, y in ((560, 220), (600, 180))],
    ]


def quieter_streets():
    return [
        rect(0, 300, 960, 140, ROAD),
        rect(0, 282, 960, 18, KERB),
        rect(0, 160, 960, 122, "#b8c1ca"),
        *[rect(20 + 120 * i, 150, 100, 136, "#cfd5db", stroke="#9aa3ad", width=4)
          for i in range(8)],
        at(200, 420, car("#4f9a57"), scale=1.1),
        at(600, 210, speed_sign(THIRTY), scale=0.8),
        *building(0, -10, 200, 150, "#d9b3a4", rows=2),
        *building(760, -10, 200, 150, "#e2c2b3", rows=2),
        at(440, 80, tree(), scale=0.6),
    ]


def speed_30_school():
    return [
        *street(340),
        rect(560, 120, 300, 220, "#b5533c"),
        polygon("540,120 710,50 880,120", "#8f3d2b"),
        *each(steps(590, 90, 3), lambda x: [rect(x, 160, 60, 50, WINDOW, rx=4)]),
        rect(680, 250, 60, 90, "#6b4a32", rx=4),
        rect(300, 150, 14, 190, "#9aa3ad"),
        at(307, 140, speed_sign(THIRTY), scale=1.0),
        at(480, 400, person("#e08a3c", "#d9a57a", "#2b2220", "walk"), scale=0.8),
        at(60, 430, car("#4a90c8"), scale=0.9),
    ]


def stopping_distance():
    return [
        rect(0, 0, 960, 440, "#d8d4cc"),
        rect(0, 100, 960, 120, ROAD), rect(0, 280, 960, 120, ROAD),
        at(40, 200, car("#4f9a57"), scale=0.8),
        rect(170, 130, 200, 14, "#3f9a4a", rx=7),
        at(40, 380, car("#c8473a"), scale=0.8),
        rect(170, 310, 520, 14, "#c8473a", rx=7),
        at(440, 200, speed_sign(THIRTY), scale=0.5),
        rect(780, 100, 20, 300, "#ffffff"),
        *[rect(780, y, 20, 20, "#2f343a") for y in (100, 140, 180, 220, 260, 300, 340, 380)],
    ]


def transport_co2_bars():
    return [
        rect(80, 400, 800, 8, "#4d5661"),
        *each(((120, 100, "#c8473a"), (330, 20, "#4a90c8"), (540, 18, "#3f72b5"),
               (750, 2, "#4f9a57")), lambda x, v, c: bar(x, v, c, base=400, scale=2.6)),
        at(123, 132, car("#c8473a"), scale=0.55),
        at(375, 300, plane(), scale=0.5),
        at(585, 320, ship(), scale=0.45),
        at(745, 380, train(), scale=0.5),
    ]


def road_vehicles_co2():
    return [
        rect(0, 150, 430, 10, "#7d8893"),
        *[rect(20 + 40 * i, 156, 10, 16, "#8a5a2b") for i in range(11)],
        at(60, 152, train(), scale=0.8),
        rect(500, 140, 460, 80, "#7fbbe0"),
        at(720, 180, ship(), scale=0.7),
        at(660, 60, plane(), scale=0.6),
        *street(280),
        at(40, 420, car("#c8473a"), scale=0.9),
        at(230, 420, bus(280, 5), scale=0.7),
        at(470, 420, [rect(0, -116, 170, 92, "#ece6da", rx=6), rect(176, -86, 62, 62, "#4a90c8",
                                                                    rx=10),
                      circle(38, -16, 16, "#2f343a"), circle(208, -16, 16, "#2f343a")], scale=0.8),
        at(700, 420, car("#4f9a57"), scale=0.9),
    ]


def landfill_buried():
    return [
        rect(0, 100, 960, 340, "#8a6a4a"),
        *[rect(0, y, 960, 16, "#6b4a32", opacity=0.6) for y in (180, 280, 380)],
        *each(scatter(40, 200, 880, 60, 12, 13), lambda x, y: [at(x, y, bag("#3d4a5c"),
                                                                     scale=0.5)]),
        *each(scatter(40, 300, 880, 60, 12, 17), lambda x, y: [at(x, y, bag("#4d5661"),
                                                                     scale=0.5)]),
        rect(0, 80, 960, 24, GRASS),
        at(800, 80, [rect(0, -40, 120, 30, "#f2c14e", rx=6), circle(20, -6, 10, "#2f343a"),
                     circle(100, -6, 10, "#2f343a")]),
    ]


def methane_from_scraps():
    return [
        rect(0, 260, 960, 180, "#8a6a4a"),
        rect(0, 250, 960, 16, "#6b4a32"),
        at(300, 360, apple_core(), scale=1.5),
        at(480, 390, banana_peel(), scale=1.4),
        at(650, 360, [ellipse(0, 0, 50, 24, "#e8c070"), ellipse(0, -4, 40, 14, "#f3d79a")]),
        *bubble(320, 200, 22), *bubble(420, 140, 30), *bubble(520, 80, 36), *bubble(620, 170, 24),
        *bubble(700, 100, 18),
    ]


def paper_to_pulp():
    return [
        at(180, 200, paper_sheet(), rotate=-10, scale=2.2),
        *arrow(300, 220, 420, 220, "#4d5661", 10),
        path("M 460 160 L 860 160 L 820 400 L 500 400 Z", "#9aa3ad"),
        ellipse(660, 190, 190, 26, "#bfd9e6"),
        *each(scatter(500, 200, 320, 170, 40, 21), lambda x, y: [
            path("M %d %d q 10 -8 20 0" % (x, y), "none", stroke="#f3e7c9", width=5,
                 cap="round")]),
        path("M 660 40 L 660 200", "none", stroke="#7a5232", width=14, cap="round"),
    ]


def fibres_get_shorter():
    return [
        *[path("M %d %d C %d %d %d %d %d %d" % (80, 90 + 20 * i, 240, 60 + 20 * i, 320,
                                              130 + 20 * i, 420, 90 + 20 * i), "none",
               stroke="#c9a97a", width=8, cap="round") for i in range(3)],
        *[path("M %d %d C %d %d %d %d %d %d" % (80 + 170 * j, 240 + 20 * i, 120 + 170 * j,
                                              220 + 20 * i, 160 + 170 * j, 260 + 20 * i,
                                              200 + 170 * j, 240 + 20 * i), "none",
               stroke="#c9a97a", width=8, cap="round") for i in range(3) for j in range(2)],
        *[path("M %d %d l 40 6" % (80 + 70 * j, 360 + 20 * i), "none", stroke="#c9a97a", width=8,
               cap="round") for i in range(3) for j in range(5)],
        *arrow(600, 110, 600, 240, "#4d5661", 8),
        *arrow(600, 270, 600, 370, "#4d5661", 8),
        at(800, 240, paper_sheet(), scale=1.6),
        at(800, 240, [line(-50, -60, 50, 60, "#c8473a", 12), line(50, -60, -50, 60, "#c8473a",
                                                                   12)]),
    ]


def plastic_sorting_plant():
    return [
        rect(60, 260, 840, 40, "#4d5661", rx=20),
        *[circle(90 + 90 * i, 280, 14, "#9aa3ad") for i in range(10)],
        *each(steps(120, 130, 6), lambda x: [at(x, 256, plastic_bottle(), scale=0.6,
                                                  rotate=80)]),
        at(860, 420, wheelie_bin("#f2c14e", "#d9a532"), scale=0.7),
        at(160, 420, wheelie_bin("#9aa3ad", "#7d8893"), scale=0.7),
        at(500, 140, [rect(-90, -60, 180, 100, "#7d8893", rx=10), circle(0, -10, 30, "#cfe6f2")]),
    ]


def plastic_four_in_ten():
    return [
        *each(steps(90, 86, 10), lambda x: [at(x, 300, plastic_bottle(),
                                                 opacity=1 if x < 400 else 0.35, scale=1.4)]),
        rect(60, 320, 330, 14, "#3f9a4a", rx=7),
        rect(400, 320, 500, 14, "#9aa3ad", rx=7),
    ]


def waste_pyramid():
    bands = [("#3f9a4a", 300), ("#8cc47e", 250), ("#f2c14e", 200), ("#e08a3c", 150),
             ("#c8473a", 100)]
    shapes = []
    for i, (color, half) in enumerate(bands):
        y = 40 + 76 * i
        shapes.append(polygon([(480 - half, y), (480 + half, y), (480 + half - 50, y + 70),
                               (480 - half + 50, y + 70)], color))
    return shapes + [at(140, 90, [path("M -20 0 L -6 16 L 22 -16", "none", stroke="#3f9a4a",
                                       width=12, cap="round", join="round")]),
                     at(140, 390, [line(-18, -18, 18, 18, "#c8473a", 12),
                                   line(18, -18, -18, 18, "#c8473a", 12)])]


def reuse_and_repair():
    return [
        at(260, 330, jar("#e1f1f5", "#f2c14e", "#357a44"), scale=2.0),
        path("M 200 200 C 230 130 300 130 320 190", "none", stroke="#357a44", width=8,
             cap="round"),
        polygon("326,206 336,176 306,186", "#357a44"),
        at(660, 330, [rect(-60, -60, 120, 90, "#e08a3c", rx=14), circle(-36, 36, 20, "#2f343a"),
                      circle(36, 36, 20, "#2f343a"), rect(-30, -100, 60, 44, "#4a90c8", rx=8)],
           scale=1.6),
        at(820, 160, [rect(-8, -60, 16, 90, "#7d8893", rx=4), circle(0, -60, 22, "none",
                                                                     stroke="#7d8893",
                                                                     width=12)], rotate=35),
    ]


def waste_bags_year():
    return [
        rect(0, 380, 960, 60, KERB),
        *each(grid(90, 380, 110, -80, 8, 20), lambda x, y: [at(x, y, bag(
            "#3d4a5c" if (x // 110) % 2 else "#4d5661"))]),
        at(880, 120, sun(30)),
    ]


def waste_as_heavy_as_horse():
    return [
        rect(0, 380, 960, 60, GRASS),
        rect(460, 250, 40, 10, "#4d5661"),
        polygon("480,240 470,380 490,380", "#4d5661"),
        line(200, 250, 760, 250, "#4d5661", 10),
        *each(grid(100, 240, 60, -60, 4, 10), lambda x, y: [at(x, y, bag("#3d4a5c"), scale=0.7)]),
        at(620, 240, horse(), scale=0.8),
    ]


def phone_holds_metals():
    return [
        at(300, 220, phone(), scale=1.8),
        *arrow(420, 220, 520, 220, "#4d5661", 10),
        at(600, 140, [polygon("-50,20 50,20 30,-20 -30,-20", "#e6b84a"),
                      polygon("-30,-20 30,-20 20,-40 -20,-40", "#f2d07a")], scale=1.3),
        at(780, 140, [rect(-30, -30, 60, 60, "#c87a4a", rx=6)], rotate=20),
        at(690, 320, [circle(0, 0, 36, "#dde3e8", stroke="#9aa3ad", width=6),
                      circle(0, 0, 12, "#9aa3ad")]),
    ]


def ewaste_collection_point():
    return [
        rect(0, 380, 960, 60, KERB),
        at(480, 380, [rect(-150, -260, 300, 260, "#4a90c8", rx=12), rect(-90, -220, 180, 24,
                                                                         "#2f343a", rx=12),
                      at(0, -110, phone("#cfe6f2"), scale=0.6)]),
        at(260, 380, person("#e08a3c", "#d9a57a", "#2b2220", "wave"), scale=1.2),
        at(760, 300, [rect(-60, -40, 120, 80, "#2f343a", rx=8), rect(-50, -30, 100, 60, "#7d8893",
                                                                     rx=4)]),
        at(760, 370, [rect(-50, -20, 100, 30, "#9aa3ad", rx=6)]),
    ]


def chimneys_smoke():
    return [
        rect(0, 380, 960, 60, "#e4d9c3"),
        *chimney_house(60, 380, True),
        *chimney_house(380, 380, True),
        *chimney_house(700, 380, True),
        *specks(scatter(100, 20, 800, 180, 40, 19), r=3, color="#6d727a"),
    ]


def heating_without_smoke():
    return [
        rect(0, 380, 960, 60, "#e4d9c3"),
        *house(300, 380, 300, 200, "#f3e7c9", "#4f9a57"),
        at(760, 380, heat_pump_box(), scale=1.2),
        *heat_waves(200, 300, color="#e0713f", count=2, gap=40),
        at(200, 80, sun(34)),
        at(600, 80, cloud(), scale=0.8),
    ]


SLIDES = [
    clean_air_guidelines,
    air_99_percent,
    traffic_exhaust,
    no2_particles,
    walk_cycle_school,
    bus_many_cars,
    trains_trams,
    car_sharing,
    fewer_parked_cars,
    aluminium_can_loop,
    can_energy_95,
    glass_bin,
    glass_again_again,
    tree_shade_cool,
    park_clean_air,
    sorting_bins,
    recycle_new_things,
    engine_off,
    short_trips_5km,
    idling_ten_seconds,
    air_into_lungs,
    particles_reach_heart,
    pm_size_hair,
    pm_too_small,
    child_height_exhaust,
    child_breathes_faster,
    ozone_forms_sun,
    ozone_high_and_low,
    busy_and_quiet_street,
    no2_falls_away,
    city_warmer_than_country,
    asphalt_keeps_heat,
    green_roof_cool,
    green_roof_rain,
    park_near_home,
    park_good_for_health,
    rain_soaks_into_meadow,
    rain_runs_off_concrete,
    noise_from_traffic,
    noise_one_in_five,
    night_noise_sleep,
    quieter_streets,
    speed_30_school,
    stopping_distance,
    transport_co2_bars,
    road_vehicles_co2,
    landfill_buried,
    methane_from_scraps,
    paper_to_pulp,
    fibres_get_shorter,
    plastic_sorting_plant,
    plastic_four_in_ten,
    waste_pyramid,
    reuse_and_repair,
    waste_bags_year,
    waste_as_heavy_as_horse,
    phone_holds_metals,
    ewaste_collection_point,
    chimneys_smoke,
    heating_without_smoke,
]
