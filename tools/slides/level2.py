"""Level 2 slides: plastic on its way to the sea and what it does there.

Litter carried by rivers, plastic that breaks up into microplastics, a turtle mistaking a
bag for a jellyfish, plankton and the ocean's oxygen, and reusing, recycling and cleaning
up. Captions: tools/localisation/slide_captions.py.
"""

import math

from slidekit import (arrow, at, blob, circle, each, ellipse, figure, group, line, path,
                      polygon, rect, steps)

BACKGROUND = ("#aee6f5", "#f0fbff")

OCEAN_TEAL = "#159a9c"


def bottle(water, cap):
    return [
        path("M -14 -70 L 14 -70 L 14 -58 C 14 -46 30 -40 30 -20 L 30 62 Q 30 74 18 74 L -18 74 "
             "Q -30 74 -30 62 L -30 -20 C -30 -40 -14 -46 -14 -58 Z", water, stroke="#5fa9cf",
             width=4, opacity=0.9),
        rect(-16, -84, 32, 16, cap, rx=4),
        rect(-30, 4, 60, 26, "#ffffff", opacity=0.8),
        path("M -18 -24 L -18 56", "none", stroke="#ffffff", width=6, cap="round", opacity=0.6),
    ]


def plastic_bag(color):
    return [
        path("M -40 -30 C -44 -70 -16 -72 -16 -40 M 16 -40 C 16 -72 44 -70 40 -30", "none",
             stroke="#b9c8d3", width=8, cap="round"),
        path("M -52 -36 L 52 -36 C 56 0 58 30 44 58 C 30 70 20 58 8 68 C -4 76 -16 60 -28 68 C "
             "-40 74 -56 60 -52 30 Z", color, stroke="#b9c8d3", width=4, opacity=0.9),
        path("M -30 -20 C -34 10 -32 30 -26 50 M 4 -20 C 0 10 2 34 6 56", "none",
             stroke="#b9c8d3", width=3, opacity=0.8),
    ]


def cup_with_straw():
    return [
        path("M 10 -110 L 30 -160 L 52 -160", "none", stroke="#ff7f6e", width=10, cap="round",
             join="round"),
        path("M -44 -90 L 44 -90 L 34 40 L -34 40 Z", "#ffffff", stroke="#b9c8d3", width=4),
        rect(-52, -104, 104, 18, "#e8eef2", rx=8, stroke="#b9c8d3", width=3),
        rect(-38, -40, 76, 30, "#9fd8f0", opacity=0.8),
    ]


def fish():
    return [
        path("M -40 0 L -60 -18 L -60 18 Z", "#ffb84d"),
        ellipse(0, 0, 44, 24, "#ffb84d"),
        circle(24, -6, 5, "#23303d"),
    ]


def sun():
    return [
        path("M 131.5 70 L 150.2 70 M 125.9 90.7 L 142.1 100.1 M 110.7 105.9 L 120.1 122.1 M 90 "
             "111.5 L 90 130.2 M 69.3 105.9 L 59.9 122.1 M 54.1 90.7 L 37.9 100.1 M 48.5 70 L "
             "29.8 70 M 54.1 49.3 L 37.9 39.9 M 69.3 34.1 L 59.9 17.9 M 90 28.5 L 90 9.8 M "
             "110.7 34.1 L 120.1 17.9 M 125.9 49.3 L 142.1 39.9", "none", stroke="#ffb300",
             width=5.4, cap="round"),
        circle(90, 70, 34, "#ffd23f"),
        circle(81.5, 61.5, 15.3, "#ffe680", opacity=0.7),
    ]


def jellyfish(color):
    return [
        path("M -34 8 q 10 20 0 40 q -10 20 0 40 M -16 8 q 10 20 0 40 q -10 20 0 52 M 2 8 q 10 "
             "20 0 40 q -10 20 0 40 M 20 8 q 10 20 0 40 q -10 20 0 52 M 36 8 q 10 20 0 40 q -10 "
             "20 0 40", "none", stroke="#e27aa8", width=5, cap="round"),
        path("M -56 10 C -56 -50 56 -50 56 10 C 40 18 30 4 18 14 C 6 22 -6 6 -18 14 C -30 22 "
             "-42 4 -56 10 Z", color, stroke="#e27aa8", width=4, opacity=0.9),
        path("M -30 -18 C -20 -34 10 -36 22 -24", "none", stroke="#ffffff", width=6,
             cap="round", opacity=0.6),
    ]


def turtle():
    return [
        ellipse(-40, -58, 46, 16, "#8cc97a", transform="rotate(-35 -40 -58)"),
        ellipse(-40, 58, 46, 16, "#8cc97a", transform="rotate(35 -40 58)"),
        ellipse(60, -62, 58, 18, "#8cc97a", transform="rotate(-40 60 -62)"),
        ellipse(60, 62, 58, 18, "#8cc97a", transform="rotate(40 60 62)"),
        path("M -100 0 L -80 -10 L -80 10 Z", "#8cc97a"),
        ellipse(118, 0, 34, 26, "#8cc97a"),
        circle(130, -10, 5, "#23303d"),
        ellipse(0, 0, 100, 68, "#3f8f55", stroke="#2f7444", width=5),
        path("M -30 -20 L 0 -36 L 30 -20 L 30 16 L 0 32 L -30 16 Z", "#6bb36b"),
        path("M -30 -20 L -62 -30 M 30 -20 L 62 -30 M -30 16 L -62 26 M 30 16 L 62 26 M 0 -36 L "
             "0 -64 M 0 32 L 0 64", "none", stroke="#6bb36b", width=6, cap="round"),
    ]


def stick_person():
    return [
        circle(0, -150, 18, "#2c4a66"),
        path("M 0 -128 L 0 -68 M 0 -68 L -16 -4 M 0 -68 L 16 -4 M 0 -118 L -30 -92 M 0 -118 L "
             "30 -92", "none", stroke="#2c4a66", width=16, cap="round", join="round"),
    ]


def oxygen_bubble(cx, cy, r):
    """A bubble of radius r with "O2" drawn inside."""
    k = r / 30.0
    two = [(5.7, 4.7), (5.7, 0.7), (12.2, 0.7), (12.2, 4.9), (12.2, 8.1), (5.8, 10.3),
           (5.6, 14.1), (12.4, 14.1)]
    x = ["%s %s" % (round(cx + dx * k, 1), round(cy + dy * k, 1)) for dx, dy in two]
    return [
        circle(cx, cy, r, "#ffffff", opacity=0.8, stroke="#9ee3ef", width=3),
        ellipse(round(cx - 5.4 * k, 1), cy, round(10.2 * k, 1), round(12.6 * k, 1), "none",
                stroke=OCEAN_TEAL, width=round(max(3, 0.1 * r), 1)),
        path("M %s C %s %s %s C %s %s %s L %s" % tuple(x), "none", stroke=OCEAN_TEAL,
             width=round(max(2.5, 0.08 * r), 1), cap="round", join="round"),
    ]


def plastic_reaches_sea():
    return [
        path("M 0 210 q 25 -8 50 0 q 25 8 50 0 q 25 -8 50 0 q 25 8 50 0 q 25 -8 50 0 q 25 8 50 "
             "0 q 25 -8 50 0 q 25 8 50 0 q 25 -8 50 0 q 25 8 50 0 q 25 -8 50 0 q 25 8 50 0 q 25 "
             "-8 50 0 q 25 8 50 0 q 25 -8 50 0 q 25 8 50 0 q 25 -8 50 0 q 25 8 50 0 q 25 -8 50 "
             "0 q 25 8 50 0 L 1060 440 L 0 440 Z", "#2ec4b6"),
        rect(0, 300, 960, 140, "#159a9c", opacity=0.6),
        group([
            at(200, 330, bottle("#8fd3e8", "#3f86c6"), rotate=30, scale=0.5),
            at(430, 350, plastic_bag("#e8f6fb"), rotate=40, scale=0.5),
            at(700, 360, bottle("#8fd3e8", "#ff7f6e"), rotate=-120, scale=0.4),
            polygon("567.9,322.9 559.6,330.2 548.5,323.3 554.8,312.3 566.8,311.3", "#ffd54f"),
            polygon("334.5,400.4 325.5,402.2 320.3,392.6 329.5,387.3 338.6,391.5", "#ff7f6e"),
            polygon("847,330 842.6,338.1 831.9,335.9 833.7,325.4 842.9,321.2", "#ffffff"),
        ]),
        group([
            at(120, 215, bottle("#a9dcf2", "#3f86c6"), rotate=80, scale=0.5),
            at(250, 230, plastic_bag("#ffffff"), rotate=-10, scale=0.6),
            at(380, 205, bottle("#a9dcf2", "#ff7f6e"), rotate=-70, scale=0.5),
            at(520, 232, cup_with_straw(), rotate=60, scale=0.4),
            at(650, 218, bottle("#a9dcf2", "#3fa66a"), rotate=95, scale=0.5),
            at(790, 226, plastic_bag("#ffffff"), rotate=15, scale=0.5),
            at(900, 210, bottle("#a9dcf2", "#3f86c6"), rotate=-85, scale=0.4),
            polygon("198.4,250 193.2,259.7 180.3,257.1 182.5,244.5 193.4,239.4", "#ff7f6e"),
            polygon("466.1,249.5 458.2,254.3 450.1,247 456.8,238.9 466.9,239.8", "#ffd54f"),
            polygon("723.9,256.7 713.7,256.9 710,245.5 720.9,241.5 730,247.9", "#3f86c6"),
            polygon("591.2,263.1 586.1,269.6 576.9,265.9 580.2,257 588.9,254.6", "#3fa66a"),
        ]),
        at(870, 400, fish(), scale=(-0.7, 0.7)),
        group(sun()),
    ]


def litter_travels():
    return [
        path("M 0 170 Q 160 110 330 160 Q 500 210 640 190 L 700 440 L 0 440 Z", "#8fcf8a"),
        path("M 0 250 Q 200 200 420 260 Q 560 300 700 280 L 720 440 L 0 440 Z", "#78bf76"),
        path("M 640 300 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 "
             "30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 L 1020 440 L "
             "640 440 Z", "#2ec4b6"),
        path("M 640 440 L 640 300 L 700 300 L 720 440 Z", "#78bf76"),
        path("M 120 230 C 200 260 160 300 260 320 C 380 344 420 300 520 340 C 600 372 640 330 "
             "720 330", "none", stroke="#4fb3d9", width=34, cap="round"),
        path("M 120 230 C 200 260 160 300 260 320 C 380 344 420 300 520 340 C 600 372 640 330 "
             "720 330", "none", stroke="#7fd0ee", width=12, cap="round", dash="30 40"),
        at(90, 185, [
            rect(-9, -70, 18, 72, "#8d6e4f"),
            circle(0, -100, 46, "#4fae6a"),
            circle(-30, -74, 30, "#3f9c5b"),
            circle(32, -78, 32, "#5cbf77"),
        ], scale=0.8),
        group([
            rect(150, 170, 70, 8, "#8d6e4f"),
            rect(155, 178, 6, 18, "#8d6e4f"),
            rect(208, 178, 6, 18, "#8d6e4f"),
        ]),
        at(300, 80, [
            group([
                rect(-22, -12, 44, 24, "#ff7f6e", rx=6),
                path("M -22 -12 L -38 -20 L -38 20 L -22 12 Z", "#ffd54f"),
                path("M 22 -12 L 38 -20 L 38 20 L 22 12 Z", "#ffd54f"),
            ]),
        ], rotate=-20),
        path("M 190 60 q 40 -20 80 0 M 200 100 q 40 -16 70 0 M 340 120 q 40 20 80 10", "none",
             stroke="#ffffff", width=7, cap="round", opacity=0.9),
        group([
            line(360, 110, 426.2, 184.5, "#ffffff", 8),
            polygon("440,200 416.5,193 435.8,175.9", "#ffffff", stroke="#ffffff", width=2.8,
                    join="round"),
        ]),
        at(380, 318, bottle("#a9dcf2", "#3f86c6"), rotate=75, scale=0.3),
        at(560, 352, bottle("#a9dcf2", "#ff7f6e"), rotate=-80, scale=0.3),
        polygon("475.6,330 472.1,336.5 463.5,334.7 465,326.4 472.3,323", "#ffd54f"),
        at(800, 330, bottle("#a9dcf2", "#3f86c6"), rotate=85, scale=0.3),
        at(880, 350, plastic_bag("#ffffff"), rotate=10, scale=0.3),
        path("M 730 120 q 30 -14 60 0 q 30 14 60 0", "none", stroke="#ffffff", width=7,
             cap="round", opacity=0.9),
        group([
            path("M 896.6 60 L 913.1 60 M 889.6 81.5 L 903 91.2 M 871.3 94.8 L 876.4 110.5 M "
                 "848.7 94.8 L 843.6 110.5 M 830.4 81.5 L 817 91.2 M 823.4 60 L 806.9 60 M "
                 "830.4 38.5 L 817 28.8 M 848.7 25.2 L 843.6 9.5 M 871.3 25.2 L 876.4 9.5 M "
                 "889.6 38.5 L 903 28.8", "none", stroke="#ffb300", width=4.8, cap="round"),
            circle(860, 60, 30, "#ffd23f"),
            circle(852.5, 52.5, 13.5, "#ffe680", opacity=0.7),
        ]),
    ]


def bin_and_recycle():
    return [
        path("M 0 200 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 "
             "0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 "
             "-6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 "
             "0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 L 1040 440 L 0 "
             "440 Z", "#2ec4b6"),
        path("M 0 260 Q 480 220 960 260 L 960 440 L 0 440 Z", "#f4d9a0"),
        path("M 0 330 Q 480 300 960 340 L 960 440 L 0 440 Z", "#e6c27f", opacity=0.6),
        at(330, 400, [
            path("M -60 -150 L 60 -150 L 48 0 L -48 0 Z", "#7d8a97"),
            rect(-70, -172, 140, 26, "#66727e", rx=10),
            rect(-20, -186, 40, 16, "#66727e", rx=6),
            path("M -28 -120 L -24 -26 M 0 -120 L 0 -26 M 28 -120 L 24 -26", "none",
                 stroke="#ffffff", width=5, cap="round", opacity=0.2),
        ], scale=1.1),
        at(620, 400, [
            path("M -60 -150 L 60 -150 L 48 0 L -48 0 Z", "#f2b705"),
            rect(-70, -172, 140, 26, "#d89e00", rx=10),
            rect(-20, -186, 40, 16, "#d89e00", rx=6),
            path("M -28 -120 L -24 -26 M 0 -120 L 0 -26 M 28 -120 L 24 -26", "none",
                 stroke="#ffffff", width=5, cap="round", opacity=0.2),
            group([
                group([
                    path("M 5.9 -113.5 A 34 34 0 0 1 33.2 -87.3", "none", stroke="#ffffff",
                         width=8, cap="round"),
                    polygon("31.9,-68.4 20.8,-88.1 45.7,-86.4", "#ffffff", stroke="#ffffff",
                            width=2.8, join="round"),
                ]),
                group([
                    path("M 26 -58.1 A 34 34 0 0 1 -10.3 -47.6", "none", stroke="#ffffff",
                         width=8, cap="round"),
                    polygon("-26,-58.1 -3.4,-58 -17.3,-37.2", "#ffffff", stroke="#ffffff",
                            width=2.8, join="round"),
                ]),
                group([
                    path("M -31.9 -68.4 A 34 34 0 0 1 -22.9 -105.1", "none", stroke="#ffffff",
                         width=8, cap="round"),
                    polygon("-5.9,-113.5 -17.4,-93.9 -28.4,-116.3", "#ffffff", stroke="#ffffff",
                            width=2.8, join="round"),
                ]),
            ]),
        ], scale=1.1),
        at(620, 120, bottle("#a9dcf2", "#3f86c6"), rotate=20, scale=0.6),
        path("M 560 40 q -20 30 0 60 M 690 40 q 20 30 0 60", "none", stroke="#ffffff", width=6,
             cap="round", opacity=0.9),
        at(820, 380, cup_with_straw(), scale=0),
        group(sun()),
    ]


def plastic_does_not_rot():
    return [
        group([
            rect(60, 30, 400, 380, "#ffffff", rx=28, stroke="#b8e2ea", width=5),
            path("M 70 250 Q 260 230 450 250 L 450 382 Q 450 400 432 400 L 88 400 Q 70 400 70 "
                 "382 Z", "#a27b5c"),
            path("M 100 320 h 40 M 210 350 h 50 M 340 310 h 40", "none", stroke="#8a6549",
                 width=6, cap="round"),
            at(110, 220, [
                path("M 0 0 C 20 -40 70 -40 90 -10 C 60 10 20 14 0 0 Z", "#d98c3a"),
            ], rotate=10),
            at(240, 215, [
                group([
                    path("M -16 -40 C -30 -20 -30 20 -16 40 L 16 40 C 30 20 30 -20 16 -40 Z",
                         "#f3e3b3"),
                    path("M -16 -40 C -4 -30 4 -30 16 -40", "none", stroke="#d0443a", width=8),
                    path("M -16 40 C -4 30 4 30 16 40", "none", stroke="#d0443a", width=8),
                    path("M 0 -40 L 4 -58", "none", stroke="#8d6e4f", width=5, cap="round"),
                ]),
            ], rotate=80),
            path("M 200 330 C 190 300 230 290 240 300", "#6a4a34", opacity=0.5),
            group([
                path("M 170 250 C 170 200 170 180 168 150", "none", stroke="#3f9c5b", width=8,
                     cap="round"),
                path("M 168 170 C 140 150 130 130 140 120 C 160 126 170 146 168 170 Z",
                     "#4fae6a"),
                path("M 169 160 C 190 134 210 130 214 140 C 204 158 186 164 169 160 Z",
                     "#5cbf77"),
            ]),
            circle(130, 300, 10, "#6a4a34", opacity=0.6),
            circle(300, 290, 8, "#6a4a34", opacity=0.6),
        ]),
        group([
            rect(500, 30, 400, 380, "#ffffff", rx=28, stroke="#b8e2ea", width=5),
            path("M 510 250 Q 700 230 890 250 L 890 382 Q 890 400 872 400 L 528 400 Q 510 400 "
                 "510 382 Z", "#a27b5c"),
            path("M 540 320 h 40 M 650 350 h 50 M 780 310 h 40", "none", stroke="#8a6549",
                 width=6, cap="round"),
            at(700, 218, bottle("#a9dcf2", "#ff7f6e"), rotate=90, scale=0.8),
            group([
                path("M 820 60 L 880 60 L 856 100 L 880 140 L 820 140 L 844 100 Z", "#fff4d6",
                     stroke="#8d6e4f", width=6, join="round"),
                path("M 832 130 L 868 130 L 850 112 Z", "#e6c27f"),
                line(812, 60, 888, 60, "#8d6e4f", 8),
                line(812, 140, 888, 140, "#8d6e4f", 8),
            ]),
        ]),
    ]


def plastic_breaks_up():
    return [
        path("M 0 230 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 "
             "q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 "
             "45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q "
             "22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 "
             "45 0 L 1050 440 L 0 440 Z", "#2ec4b6"),
        rect(0, 330, 960, 110, "#f4d9a0"),
        path("M 0 330 Q 120 316 240 330 T 480 330 T 720 330 T 960 330", "none",
             stroke="#ffffff", width=6, opacity=0.7),
        at(110, 240, bottle("#a9dcf2", "#3f86c6"), rotate=80, scale=0.8),
        group([
            path("M 250 220 L 300 210 L 296 246 L 262 250 Z", "#a9dcf2", stroke="#5fa9cf",
                 width=3),
            path("M 306 240 L 350 226 L 360 260 L 318 266 Z", "#a9dcf2", stroke="#5fa9cf",
                 width=3),
            path("M 268 262 L 300 258 L 296 286 L 272 282 Z", "#a9dcf2", stroke="#5fa9cf",
                 width=3),
            rect(330, 200, 22, 14, "#3f86c6", rx=3),
        ]),
        group([
            polygon("513.5,276.5 503,267.5 504.4,254.5 516.9,255.7 523,266", "#a9dcf2"),
            polygon("529.3,278.4 520.6,281.4 517.6,273 522.4,266 531.9,269.1", "#a9dcf2"),
            polygon("553.6,260 545.9,269.7 532.2,264.2 537.1,250.8 550.2,247.3", "#a9dcf2"),
            polygon("502.5,242.9 490.9,244.8 489,233.6 496.5,225.9 507.9,231.7", "#a9dcf2"),
            polygon("452.5,242.9 441.9,238.6 445.8,228.3 455.9,225.7 458.5,235.5", "#a9dcf2"),
            polygon("537.3,233.3 527.8,243.9 517.3,235 518.6,221.9 531.2,223.1", "#a9dcf2"),
            polygon("513.4,237.3 506.3,232.2 506.1,223.9 515.5,220.9 518.7,229.9", "#a9dcf2"),
            circle(754, 237, 3, "#ff7f6e"),
            circle(766, 292, 5, "#ff7f6e"),
            circle(749, 293, 3, "#ffffff"),
            circle(768, 248, 3, "#ff7f6e"),
            circle(762, 246, 5, "#a9dcf2"),
            circle(815, 273, 3, "#ffd54f"),
            circle(777, 244, 5, "#ffd54f"),
            circle(750, 256, 3, "#a9dcf2"),
            circle(761, 290, 5, "#ffd54f"),
            circle(855, 222, 4, "#ffd54f"),
            circle(780, 283, 4, "#a9dcf2"),
            circle(833, 267, 3, "#a9dcf2"),
            circle(841, 290, 4, "#ffd54f"),
            circle(802, 287, 4, "#ffffff"),
            circle(737, 276, 4, "#ffd54f"),
            circle(726, 291, 3, "#ff7f6e"),
            circle(775, 266, 3, "#ffd54f"),
            circle(764, 273, 3, "#ffd54f"),
            circle(830, 244, 3, "#ff7f6e"),
            circle(835, 244, 4, "#ff7f6e"),
            circle(835, 227, 5, "#ffffff"),
            circle(725, 276, 4, "#ffd54f"),
        ]),
        group([
            line(185, 240, 211.2, 240, "#ffffff", 8),
            polygon("232,240 211.2,252.9 211.2,227.1", "#ffffff", stroke="#ffffff", width=2.8,
                    join="round"),
        ]),
        group([
            line(385, 240, 411.2, 240, "#ffffff", 8),
            polygon("432,240 411.2,252.9 411.2,227.1", "#ffffff", stroke="#ffffff", width=2.8,
                    join="round"),
        ]),
        group([
            line(590, 240, 639.2, 240, "#ffffff", 8),
            polygon("660,240 639.2,252.9 639.2,227.1", "#ffffff", stroke="#ffffff", width=2.8,
                    join="round"),
        ]),
        group([
            path("M 528.8 70 L 550.8 70 M 522.3 94.4 L 541.3 105.4 M 504.4 112.3 L 515.4 131.3 "
                 "M 480 118.8 L 480 140.8 M 455.6 112.3 L 444.6 131.3 M 437.7 94.4 L 418.7 "
                 "105.4 M 431.2 70 L 409.2 70 M 437.7 45.6 L 418.7 34.6 M 455.6 27.7 L 444.6 "
                 "8.7 M 480 21.2 L 480 -0.8 M 504.4 27.7 L 515.4 8.7 M 522.3 45.6 L 541.3 34.6",
                 "none", stroke="#ffb300", width=6.4, cap="round"),
            circle(480, 70, 40, "#ffd23f"),
            circle(470, 60, 18, "#ffe680", opacity=0.7),
        ]),
        path("M 40 300 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 "
             "0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 "
             "-5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 "
             "0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 "
             "5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0", "none",
             stroke="#ffffff", width=4, cap="round", opacity=0.4),
    ]


def microplastics_5mm():
    return [
        rect(0, 0, 960, 440, "#f4d9a0"),
        path("M 0 360 Q 240 340 480 360 T 960 360 L 960 440 L 0 440 Z", "#e6c27f", opacity=0.5),
        rect(70, 90, 500, 90, "#fff8e6", rx=10, stroke="#c9a46a", width=4),
        path("M 100 120 v 34 M 130 120 v 20 M 160 120 v 20 M 190 120 v 20 M 220 120 v 20 M 250 "
             "120 v 34 M 280 120 v 20 M 310 120 v 20 M 340 120 v 20 M 370 120 v 20 M 400 120 v "
             "34 M 430 120 v 20 M 460 120 v 20 M 490 120 v 20 M 520 120 v 20 M 550 120 v 34",
             "none", stroke="#6d5434", width=4, cap="round"),
        path("M 100 200 v 14 H 250 v -14", "none", stroke="#f0604f", width=6, join="round",
             cap="round"),
        group([
            path("M 323 227 L 298 243 L 323 259 M 362 212 L 340.5 212 L 338 234.5 C 349.5 229.5 "
                 "364.5 233 363.5 247 C 362.5 264 344.5 264 336 257 M 399 262 L 399 233 M 399 "
                 "240 C 401.5 229 416.5 229 416.5 240 L 416.5 262 M 416.5 240 C 419 229 434 229 "
                 "434 240 L 434 262 M 447 262 L 447 233 M 447 240 C 449.5 229 464.5 229 464.5 "
                 "240 L 464.5 262 M 464.5 240 C 467 229 482 229 482 240 L 482 262", "none",
                 stroke="#f0604f", width=8, cap="round", join="round"),
        ]),
        group([
            polygon("141.8,259.9 123,267.3 108.1,248.5 125.9,233.5 147.3,239.2", "#ff7f6e"),
            polygon("215.2,266.7 203.3,275.5 189.3,265.1 199,251.2 215.1,251.2", "#3f86c6"),
            polygon("162.6,307.2 152.6,305.8 150.9,293.8 162.3,291.8 170.2,299.6", "#ffd54f"),
            polygon("121.6,308.7 115,313.3 110.5,307 112.8,300 121.6,300.2", "#3fa66a"),
            polygon("239,304.5 232,305.1 231.4,298.3 236.2,294.1 242.7,298.1", "#ffffff"),
            polygon("303.6,332.1 298.9,335 294,330.6 298.1,325.8 304.1,326.3", "#ff7f6e"),
            polygon("383.3,301.2 379.9,304.2 375.2,301.4 377.8,296.8 382.8,296.4", "#3f86c6"),
            polygon("440.6,343.4 436.2,342 436.4,336.5 441.7,336.5 444.6,340.6", "#ffd54f"),
            polygon("350.5,372.8 347,371.6 347.1,367.2 351.4,367.2 353.7,370.5", "#3fa66a"),
        ]),
        group([
            circle(735, 255, 150, "#fff3d6"),
            group([
                circle(753, 376, 10, "#e6c27f"),
                circle(725, 220, 10, "#d9b36e"),
                circle(760, 352, 12, "#efd39a"),
                circle(651, 281, 10, "#efd39a"),
                circle(786, 287, 10, "#d9b36e"),
                circle(727, 334, 12, "#d9b36e"),
                circle(783, 297, 10, "#efd39a"),
                circle(679, 202, 14, "#e6c27f"),
                circle(680, 343, 12, "#d9b36e"),
                circle(678, 249, 10, "#d9b36e"),
                circle(847, 303, 12, "#d9b36e"),
                circle(777, 369, 14, "#efd39a"),
                circle(720, 139, 12, "#d9b36e"),
                circle(662, 347, 10, "#e6c27f"),
                circle(739, 216, 14, "#efd39a"),
                circle(699, 139, 12, "#d9b36e"),
                circle(686, 206, 12, "#d9b36e"),
                circle(713, 354, 14, "#d9b36e"),
                circle(665, 235, 10, "#efd39a"),
                circle(699, 309, 12, "#efd39a"),
                circle(653, 335, 12, "#e6c27f"),
                circle(712, 219, 14, "#e6c27f"),
                circle(768, 359, 12, "#e6c27f"),
                circle(844, 264, 12, "#e6c27f"),
                circle(627, 205, 10, "#efd39a"),
                circle(662, 224, 10, "#d9b36e"),
                circle(831, 300, 10, "#e6c27f"),
                circle(678, 162, 14, "#efd39a"),
                circle(804, 354, 12, "#d9b36e"),
                circle(793, 333, 10, "#e6c27f"),
                circle(797, 217, 14, "#d9b36e"),
                circle(785, 302, 12, "#efd39a"),
                circle(849, 257, 10, "#e6c27f"),
                circle(751, 239, 14, "#e6c27f"),
                circle(789, 366, 12, "#e6c27f"),
                circle(819, 304, 12, "#efd39a"),
                circle(754, 180, 10, "#d9b36e"),
                circle(717, 156, 14, "#efd39a"),
                circle(698, 252, 12, "#d9b36e"),
                circle(676, 301, 10, "#e6c27f"),
            ]),
        ]),
        group([
            polygon("713.4,224.1 694,248.6 659.4,234.9 671.7,201 704.8,192.2", "#ff7f6e"),
            polygon("803.9,311.7 781.7,320.5 764.1,298.2 785.1,280.4 810.4,287.3", "#3f86c6"),
            polygon("693.9,321.2 683.8,336.6 662.9,330.3 668.3,309.8 687.2,303", "#ffd54f"),
            polygon("805.3,214.5 785.3,211.5 781.8,187.7 804.7,183.6 820.3,199.3", "#3fa66a"),
            polygon("750.5,273.8 739.5,283.6 724.6,274.4 733.1,259.7 749.1,258.3", "#ffffff"),
        ]),
        circle(735, 255, 150, "none", stroke="#5d6b78", width=18),
        path("M 840 365 L 930 440", "none", stroke="#5d6b78", width=34, cap="round"),
    ]


def turtle_eats_jellyfish():
    return [
        rect(0, 0, 960, 440, "#48cae4"),
        rect(0, 150, 960, 290, "#159a9c", opacity=0.5),
        rect(0, 290, 960, 150, "#0f7285", opacity=0.3),
        path("M 120 0 L 220 0 L 120 300 L 60 300 Z M 420 0 L 500 0 L 440 260 L 380 260 Z M 720 "
             "0 L 800 0 L 760 280 L 700 280 Z", "#ffffff", opacity=0.1),
        path("M 0 400 Q 200 380 400 404 T 960 396 L 960 440 L 0 440 Z", "#f4d9a0"),
        path("M 60 410 C 50 370 70 350 80 330 M 80 372 C 96 360 100 344 110 340 M 62 380 C 44 "
             "370 40 356 30 350", "none", stroke="#ff7f6e", width=12, cap="round"),
        path("M 880 410 C 890 370 870 350 880 320 M 882 366 C 900 356 906 340 912 334", "none",
             stroke="#ffb84d", width=12, cap="round"),
        at(690, 140, jellyfish("#f6a6c9"), scale=1),
        at(840, 230, jellyfish("#f9c6dc"), scale=0.7),
        at(360, 250, turtle(), rotate=-12, scale=1.1),
        at(150, 110, fish(), scale=(0.6, 0.6)),
        at(220, 140, fish(), scale=(0.5, 0.5)),
        circle(500, 170, 8, "#ffffff", opacity=0.6),
        circle(516, 146, 6, "#ffffff", opacity=0.6),
    ]


def bag_looks_like_jellyfish():
    return [
        rect(0, 0, 960, 440, "#48cae4"),
        rect(0, 150, 960, 290, "#159a9c", opacity=0.5),
        rect(0, 290, 960, 150, "#0f7285", opacity=0.3),
        path("M 120 0 L 220 0 L 120 300 L 60 300 Z M 420 0 L 500 0 L 440 260 L 380 260 Z M 720 "
             "0 L 800 0 L 760 280 L 700 280 Z", "#ffffff", opacity=0.1),
        path("M 0 400 Q 200 380 400 404 T 960 396 L 960 440 L 0 440 Z", "#f4d9a0"),
        path("M 60 410 C 50 370 70 350 80 330 M 80 372 C 96 360 100 344 110 340 M 62 380 C 44 "
             "370 40 356 30 350", "none", stroke="#ff7f6e", width=12, cap="round"),
        path("M 880 410 C 890 370 870 350 880 320 M 882 366 C 900 356 906 340 912 334", "none",
             stroke="#ffb84d", width=12, cap="round"),
        at(260, 150, jellyfish("#f6a6c9"), scale=1.2),
        at(680, 150, plastic_bag("#f4f8fb"), rotate=180, scale=1.2),
        path("M 440 130 q 20 -16 40 0 t 40 0 M 440 162 q 20 -16 40 0 t 40 0", "none",
             stroke="#ffffff", width=9, cap="round"),
        at(480, 330, turtle(), rotate=-20, scale=0.8),
    ]


def phytoplankton_drifts():
    return [
        path("M 0 90 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 "
             "q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 "
             "-6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 "
             "0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 L 1040 440 L 0 "
             "440 Z", "#2ec4b6"),
        rect(0, 250, 960, 190, "#159a9c", opacity=0.5),
        group([
            *each((
                (70, 140), (165, 193), (260, 246), (355, 299), (450, 352), (545, 155), (640, 208),
                (735, 261), (830, 314), (925, 367),
            ), lambda x, y: [
                circle(x, y, 4, "#ddffd0", opacity=0.8),
            ]),
        ]),
        circle(490, 250, 170, "#d9f6f2"),
        group([
            group([
                circle(380, 220, 30, "#9bd67a", stroke="#2f7d4f", width=3),
                circle(380, 220, 16.5, "none", stroke="#ffffff", width=3, opacity=0.7),
                path("M 350 220 H 410 M 380 190 V 250", "none", stroke="#2f7d4f", width=2,
                     opacity=0.6),
            ]),
            group([
                circle(470, 300, 24, "#9bd67a", stroke="#2f7d4f", width=3),
                circle(470, 300, 13.2, "none", stroke="#ffffff", width=3, opacity=0.7),
                path("M 446 300 H 494 M 470 276 V 324", "none", stroke="#2f7d4f", width=2,
                     opacity=0.6),
            ]),
            group([
                circle(560, 200, 28, "#9bd67a", stroke="#2f7d4f", width=3),
                circle(560, 200, 15.4, "none", stroke="#ffffff", width=3, opacity=0.7),
                path("M 532 200 H 588 M 560 172 V 228", "none", stroke="#2f7d4f", width=2,
                     opacity=0.6),
            ]),
            group([
                circle(600, 300, 20, "#9bd67a", stroke="#2f7d4f", width=3),
                circle(600, 300, 11, "none", stroke="#ffffff", width=3, opacity=0.7),
                path("M 580 300 H 620 M 600 280 V 320", "none", stroke="#2f7d4f", width=2,
                     opacity=0.6),
            ]),
            group([
                circle(420, 330, 18, "#9bd67a", stroke="#2f7d4f", width=3),
                circle(420, 330, 9.9, "none", stroke="#ffffff", width=3, opacity=0.7),
                path("M 402 330 H 438 M 420 312 V 348", "none", stroke="#2f7d4f", width=2,
                     opacity=0.6),
            ]),
            *each(zip(steps(500, 24, 5), steps(250, -6, 5)), lambda x, y: [
                circle(x, y, 11, "#5cbf77", stroke="#2f7d4f", width=2),
            ]),
            path("M 360 280 q 20 -30 40 0 q 20 30 40 0", "none", stroke="#c9a227", width=9,
                 cap="round"),
            ellipse(640, 240, 28, 10, "#e3c25a", transform="rotate(30 640 240)"),
            ellipse(330, 170, 22, 8, "#e3c25a", transform="rotate(-20 330 170)"),
        ]),
        group([
            circle(520, 150, 7, "#ffffff", opacity=0.8),
            circle(540, 124, 5, "#ffffff", opacity=0.8),
            circle(420, 150, 6, "#ffffff", opacity=0.8),
            circle(610, 160, 6, "#ffffff", opacity=0.8),
            circle(360, 130, 4, "#ffffff", opacity=0.8),
        ]),
        circle(490, 250, 170, "none", stroke="#5d6b78", width=16),
        path("M 610 370 L 700 440", "none", stroke="#5d6b78", width=30, cap="round"),
        group([
            path("M 139 50 L 156.6 50 M 131.6 72.9 L 145.8 83.3 M 112.1 87.1 L 117.5 103.9 M "
                 "87.9 87.1 L 82.5 103.9 M 68.4 72.9 L 54.2 83.3 M 61 50 L 43.4 50 M 68.4 27.1 "
                 "L 54.2 16.7 M 87.9 12.9 L 82.5 -3.9 M 112.1 12.9 L 117.5 -3.9 M 131.6 27.1 L "
                 "145.8 16.7", "none", stroke="#ffb300", width=5.1, cap="round"),
            circle(100, 50, 32, "#ffd23f"),
            circle(92, 42, 14.4, "#ffe680", opacity=0.7),
        ]),
    ]


def ocean_gives_oxygen():
    return [
        path("M 0 250 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 "
             "q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 "
             "45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q "
             "22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 "
             "45 0 L 1050 440 L 0 440 Z", "#2ec4b6"),
        rect(0, 330, 960, 110, "#159a9c", opacity=0.5),
        path("M 600 440 L 640 300 Q 760 250 960 262 L 960 440 Z", "#f4d9a0"),
        group([
            *each((
                (60, 300), (117, 337), (174, 374), (231, 301), (288, 338), (345, 375), (402, 302),
                (459, 339), (516, 376), (573, 303),
            ), lambda x, y: [
                circle(x, y, 6, "#9bd67a"),
            ]),
        ]),
        *oxygen_bubble(120, 200, 30),
        *oxygen_bubble(250, 140, 38),
        *oxygen_bubble(390, 90, 30),
        *oxygen_bubble(520, 150, 42),
        *oxygen_bubble(470, 60, 24),
        path("M 560 110 q 60 -30 130 10", "none", stroke="#ffffff", width=6, dash="4 14",
             cap="round"),
        at(800, 300, stick_person(), scale=0.9),
        path("M 760 150 q -20 -10 -40 0 M 760 165 q -24 0 -44 14", "none", stroke="#ffffff",
             width=6, cap="round"),
        group([
            path("M 926.6 60 L 943.1 60 M 919.6 81.5 L 933 91.2 M 901.3 94.8 L 906.4 110.5 M "
                 "878.7 94.8 L 873.6 110.5 M 860.4 81.5 L 847 91.2 M 853.4 60 L 836.9 60 M "
                 "860.4 38.5 L 847 28.8 M 878.7 25.2 L 873.6 9.5 M 901.3 25.2 L 906.4 9.5 M "
                 "919.6 38.5 L 933 28.8", "none", stroke="#ffb300", width=4.8, cap="round"),
            circle(890, 60, 30, "#ffd23f"),
            circle(882.5, 52.5, 13.5, "#ffe680", opacity=0.7),
        ]),
    ]


def single_use_plastic():
    return [
        rect(0, 340, 960, 100, "#f4d9a0"),
        path("M 0 300 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 "
             "0 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 q 20 "
             "-5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 "
             "0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 q 20 -5 40 0 q 20 5 40 0 L 1040 345 L 0 "
             "345 Z", "#2ec4b6"),
        rect(0, 340, 960, 100, "#f4d9a0"),
        at(170, 320, cup_with_straw(), scale=1.1),
        group([
            circle(320, 120, 52, "#ffffff", stroke="#5d6b78", width=8),
            path("M 320 120 L 320 77.4 A 42.6 42.6 0 0 1 340.5 82.6 Z", "#ff7f6e", opacity=0.8),
            line(320, 120, 320, 83.6, "#23303d", 6),
            circle(320, 120, 7, "#23303d"),
            rect(308, 48, 24, 16, "#5d6b78", rx=4),
        ]),
        group([
            line(400, 230, 523.6, 230, "#5d6b78", 14),
            polygon("560,230 523.6,252.6 523.6,207.4", "#5d6b78", stroke="#5d6b78", width=4.9,
                    join="round"),
        ]),
        at(800, 190, [
            line(-70, -110, 70, -110, "#8d6e4f", 14),
            line(-70, 110, 70, 110, "#8d6e4f", 14),
            path("M -56 -104 L 56 -104 C 56 -40 10 -20 10 0 C 10 20 56 40 56 104 L -56 104 C "
                 "-56 40 -10 20 -10 0 C -10 -20 -56 -40 -56 -104 Z", "#eafaff",
                 stroke="#8d6e4f", width=6),
            path("M -40 -80 L 40 -80 C 30 -50 8 -30 0 -14 C -8 -30 -30 -50 -40 -80 Z",
                 "#e6c27f"),
            path("M 0 -10 L 0 70", "none", stroke="#e6c27f", width=4),
            path("M -50 100 C -40 70 40 70 50 100 Z", "#e6c27f"),
        ], scale=1.2),
        at(640, 372, cup_with_straw(), rotate=100, scale=0.7),
        path("M 560 392 Q 640 372 720 396", "none", stroke="#e6c27f", width=14, cap="round"),
    ]


def reusable_bottle_bag():
    return [
        rect(0, 350, 960, 90, "#f4d9a0"),
        group([
            path("M 150 60 L 260 60 Q 290 60 290 90 L 290 110 L 262 110 L 262 96 L 150 96 Z",
                 "#9aa7b4"),
            rect(120, 48, 40, 60, "#8794a1", rx=8),
            path("M 268 118 q -8 16 0 22 q 8 -6 0 -22 Z", "#48cae4"),
            line(276, 150, 276, 186, "#48cae4", 10, opacity=0.8),
        ]),
        group([
            rect(236, 200, 80, 28, "#136f63", rx=8),
            path("M 226 236 Q 226 222 244 222 L 308 222 Q 326 222 326 236 L 326 390 Q 326 406 "
                 "310 406 L 242 406 Q 226 406 226 390 Z", "#1fa391"),
            rect(226, 290, 100, 46, "#ffffff", opacity=0.3),
            line(246, 250, 246, 380, "#ffffff", 8, opacity=0.3),
        ]),
        group([
            path("M 165.1 259.6 A 118 118 0 0 1 347.3 206", "none", stroke="#4fae6a", width=11,
                 cap="round"),
            polygon("366.4,224.2 335.5,218.4 359.1,193.6", "#4fae6a", stroke="#4fae6a",
                    width=3.8, join="round"),
        ]),
        group([
            path("M 386.9 340.4 A 118 118 0 0 1 204.7 394", "none", stroke="#4fae6a", width=11,
                 cap="round"),
            polygon("185.6,375.8 216.5,381.6 192.9,406.4", "#4fae6a", stroke="#4fae6a",
                    width=3.8, join="round"),
        ]),
        group([
            path("M 560 170 C 560 90 640 80 650 170 M 690 170 C 690 80 780 90 780 170", "none",
                 stroke="#c9a46a", width=14, cap="round"),
            path("M 530 160 L 810 160 L 790 400 L 550 400 Z", "#f1e2c2", stroke="#c9a46a",
                 width=6, join="round"),
            path("M 670 330 C 630 300 630 250 670 220 C 710 250 710 300 670 330 Z", "#4fae6a"),
            line(670, 236, 670, 330, "#2f7d4f", 5),
        ]),
        group([
            path("M 514.4 171 A 190 190 0 0 1 809 150.5", "none", stroke="#4fae6a", width=11,
                 cap="round"),
            polygon("825.6,171 795.7,161.3 822.4,139.7", "#4fae6a", stroke="#4fae6a", width=3.8,
                    join="round"),
        ]),
    ]


def beach_clean_up():
    return [
        path("M 0 150 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 "
             "q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 "
             "45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q "
             "22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 "
             "45 0 L 1050 440 L 0 440 Z", "#2ec4b6"),
        path("M 0 220 Q 480 190 960 225 L 960 440 L 0 440 Z", "#f4d9a0"),
        path("M 0 222 Q 240 206 480 214 T 960 226", "none", stroke="#ffffff", width=8,
             opacity=0.7),
        at(300, 400, stick_person(), scale=1.1),
        at(356, 296, [
            path("M -40 -10 C -60 40 -50 90 0 96 C 50 90 60 40 40 -10 Z", "#3fa66a"),
        ], scale=0.7),
        at(560, 400, [
            circle(0, -150, 18, "#e07a5f"),
            path("M 0 -128 L 6 -68 M 6 -68 L -22 -4 M 6 -68 L 30 -6 M 2 -118 L -24 -84 M 2 -118 "
                 "L 26 -88", "none", stroke="#e07a5f", width=16, cap="round", join="round"),
        ], scale=1.1),
        line(586, 300, 630, 388, "#5d6b78", 7),
        at(640, 380, bottle("#a9dcf2", "#3f86c6"), rotate=100, scale=0.3),
        at(150, 330, bottle("#a9dcf2", "#ff7f6e"), rotate=70, scale=0.3),
        at(760, 330, plastic_bag("#ffffff"), rotate=20, scale=0.4),
        polygon("868.4,360 863.2,369.7 850.3,367.1 852.5,354.5 863.4,349.4", "#ffd54f"),
        at(450, 390, cup_with_straw(), rotate=-100, scale=0.3),
        group([
            path("M 919 60 L 936.6 60 M 911.6 82.9 L 925.8 93.3 M 892.1 97.1 L 897.5 113.9 M "
                 "867.9 97.1 L 862.5 113.9 M 848.4 82.9 L 834.2 93.3 M 841 60 L 823.4 60 M "
                 "848.4 37.1 L 834.2 26.7 M 867.9 22.9 L 862.5 6.1 M 892.1 22.9 L 897.5 6.1 M "
                 "911.6 37.1 L 925.8 26.7", "none", stroke="#ffb300", width=5.1, cap="round"),
            circle(880, 60, 32, "#ffd23f"),
            circle(872, 52, 14.4, "#ffe680", opacity=0.7),
        ]),
    ]



# Motifs of the later slides.

SEA = "#1f8fb0"
DEEP = "#17708c"
SAND = "#f3dfa8"


def sea(top=120, color=SEA):
    d = "M 0 %d " % top + " ".join("q 20 -7 40 0 q 20 7 40 0" for _ in range(13))
    return path(d + " L 1040 440 L 0 440 Z", color)


def alga(x, y, r=7):
    return [circle(x, y, r, "#6fbf5a", opacity=0.9), circle(x + r * 0.6, y - r * 0.5, r * 0.5,
                                                            "#9be07e", opacity=0.9)]


def krill(x, y, k=1.0, color="#ff8a65"):
    return [at(x, y, [
        path("M -22 0 C -14 -12 14 -12 22 -2 C 14 8 -14 8 -22 0 Z", color),
        path("M -22 0 L -34 -8 L -32 6 Z", color),
        path("M 18 -4 q 14 -14 26 -12 M 18 -2 q 16 -6 28 0", "none", stroke=color, width=2,
             cap="round"),
        path("M -8 6 l -2 8 M 0 6 l -1 8 M 8 5 l 0 8", "none", stroke=color, width=2,
             cap="round"),
        circle(14, -3, 2.5, "#23303d"),
    ], scale=k)]


def whale(k=1.0):
    return [at(0, 0, [
        path("M -220 0 C -180 -60 120 -70 200 -20 C 230 0 220 40 180 50 C 60 70 -120 60 -220 0 "
             "Z", "#4a6fa5"),
        path("M -210 0 L -280 -40 L -262 0 L -280 40 Z", "#3d5d8c"),
        path("M -120 40 C -60 70 40 72 160 50", "none", stroke="#c9d7ea", width=10,
             cap="round"),
        circle(140, -14, 7, "#1d2b3d"),
        path("M 20 30 C 40 70 80 80 90 70 C 70 60 60 50 50 34 Z", "#3d5d8c"),
    ], scale=k)]


def polyp(x, y, k=1.0, color="#ff8fa3"):
    return [at(x, y, [
        rect(-10, -40, 20, 40, color, rx=8),
        *each((-30, -15, 0, 15, 30), lambda a: [
            line(0, -40, round(24 * math.sin(math.radians(a)), 1),
                 round(-40 - 24 * math.cos(math.radians(a)), 1),
                 color, 5)]),
        circle(-3, -20, 3, "#c98a2e"), circle(3, -10, 3, "#c98a2e"),
    ], scale=k)]


def coral_branch(x, y, color, k=1.0):
    return [at(x, y, [path("M 0 0 L 0 -60 M 0 -30 L -26 -60 M 0 -40 L 24 -74 M -26 -60 L -34 "
                           "-84 M 24 -74 L 36 -92", "none", stroke=color, width=14, cap="round",
                           join="round")], scale=k)]


def reef(bleached=False):
    colors = ("#f2f2ee", "#e8e6df", "#ffffff") if bleached else ("#ff8fa3", "#ffb347", "#b388eb")
    return [
        rect(0, 360, 960, 80, SAND),
        *coral_branch(160, 380, colors[0], 1.3), *coral_branch(420, 380, colors[1], 1.0),
        *coral_branch(700, 380, colors[2], 1.4),
        ellipse(290, 370, 70, 40, colors[1]), ellipse(560, 372, 60, 34, colors[0]),
        ellipse(840, 368, 56, 36, colors[1]),
    ]


def net(x, y, w, h, color="#e8eef2"):
    lines = " ".join("M %d %d L %d %d" % (x + i * w // 8, y, x + i * w // 8, y + h)
                     for i in range(9))
    lines += " " + " ".join("M %d %d L %d %d" % (x, y + j * h // 6, x + w, y + j * h // 6)
                            for j in range(7))
    return path(lines, "none", stroke=color, width=3, opacity=0.9)


def dolphin(k=1.0):
    return [at(0, 0, [
        path("M -80 0 C -50 -34 40 -34 76 -6 L 96 -2 L 76 6 C 40 24 -50 24 -80 0 Z", "#8ea9bf"),
        path("M -80 0 L -110 -20 L -100 0 L -110 20 Z", "#7893aa"),
        path("M -10 -26 L 6 -50 L 18 -24 Z", "#7893aa"),
        circle(52, -8, 4, "#23303d"),
    ], scale=k)]


def globe(cx, cy, r):
    return [
        circle(cx, cy, r, "#2f78b7"),
        blob(cx - r * 0.25, cy - r * 0.2, r * 0.34, ((2, 0.2, 61), (3, 0.12, 21)), "#8cc97a"),
        blob(cx + r * 0.38, cy + r * 0.28, r * 0.22, ((2, 0.25, -53), (3, 0.1, 79)), "#8cc97a"),
        blob(cx + r * 0.3, cy - r * 0.48, r * 0.16, ((3, 0.12, 20),), "#8cc97a"),
        circle(cx - r * 0.3, cy - r * 0.3, r * 0.4, "#ffffff", opacity=0.08),
    ]


def pie(cx, cy, r, share, fill, rest="#ffffff"):
    """A round chart with `share` (0..1) of it filled, from twelve o'clock clockwise."""
    a = 2 * math.pi * share
    x, y = cx + r * math.sin(a), cy - r * math.cos(a)
    large = 1 if share > 0.5 else 0
    return [
        circle(cx, cy, r, rest, stroke="#ffffff", width=6),
        path("M %s %s L %s %s A %s %s 0 %d 1 %s %s Z" % (cx, cy, cx, cy - r, r, r, large,
                                                       round(x, 1), round(y, 1)),
             fill, stroke="#ffffff", width=6, join="round"),
    ]


def plankton_drifts():
    return [
        sea(60),
        *[a for x, y in ((120, 140), (260, 200), (420, 120), (600, 180), (800, 130), (880, 260))
          for a in alga(x, y, 9)],
        *krill(330, 300), *krill(700, 320, 1.2),
        at(520, 300, fish(), scale=0.5),
        at(180, 320, jellyfish("#f7c6dc"), scale=0.7),
        *[a for x in (250, 480, 760) for a in arrow(x, 400, x + 90, 400, "#ffffff", 5)],
    ]


def blue_whale_krill():
    return [
        sea(40, DEEP),
        at(440, 220, whale(), scale=1.2),
        *[a for x, y in ((760, 150), (800, 200), (840, 250), (780, 260), (860, 170), (900, 220),
                         (820, 300), (880, 300)) for a in krill(x, y, 0.6)],
    ]


def krill_eat_algae():
    return [
        sea(40),
        *[a for x, y in ((160, 120), (200, 170), (260, 130), (560, 110), (620, 160),
                         (680, 120), (400, 260), (760, 280)) for a in alga(x, y, 10)],
        *krill(300, 200, 2.0), *krill(720, 220, 2.2),
        *arrow(240, 160, 272, 188, "#ffffff", 5), *arrow(650, 150, 690, 190, "#ffffff", 5),
    ]


def microplastics_food_chain():
    bits = ((140, 120, "#e74c3c"), (170, 150, "#3498db"), (120, 170, "#f1c40f"),
            (200, 110, "#9b59b6"), (230, 170, "#2ecc71"))
    return [
        sea(40),
        *each(bits, lambda x, y, c: [rect(x - 5, y - 4, 10, 8, c, rx=2)]),
        *krill(330, 150, 1.6),
        *arrow(240, 150, 290, 150, "#ffffff", 6),
        *arrow(390, 180, 470, 230, "#ffffff", 6),
        at(560, 260, fish(), scale=1.6),
        *arrow(650, 280, 710, 300, "#ffffff", 6),
        at(830, 320, fish(), scale=2.6),
        rect(540, 256, 8, 6, "#e74c3c", rx=2), rect(820, 318, 8, 6, "#3498db", rx=2),
    ]


def coral_polyps():
    return [
        sea(20, "#28a6c4"),
        rect(0, 330, 960, 110, SAND),
        ellipse(480, 340, 380, 60, "#e9e1d0"),
        *[a for x in (200, 280, 360, 440, 520, 600, 680, 760)
          for a in polyp(x, 320, 1.6, "#ff8fa3" if x % 160 else "#ffb347")],
        circle(840, 120, 44, "#ffffff", opacity=0.5, stroke="#ffffff", width=4),
        *polyp(840, 146, 1.3, "#ff8fa3"),
    ]


def coral_reef_life():
    return [
        sea(20, "#28a6c4"),
        *reef(),
        at(300, 180, fish(), scale=1.2), at(560, 130, fish(), scale=0.9),
        at(760, 220, fish(), scale=1.1),
        at(480, 260, turtle(), scale=0.6),
        at(620, 396, [ellipse(0, 0, 26, 16, "#e0604a"), path("M -20 -6 l -14 -16 M 20 -6 l 14 "
                                                             "-16", "none", stroke="#e0604a",
                                                             width=5, cap="round")]),
    ]


def coral_bleaching():
    return [
        sea(20, "#3fb4cf"),
        *reef(bleached=True),
        *[a for x, y in ((200, 200), (420, 170), (720, 190)) for a in alga(x, y, 8)],
        *[a for x, y in ((200, 260), (420, 240), (720, 250)) for a in arrow(x, y, x, y - 44,
                                                                             "#ffffff", 4)],
        *sun(),
    ]


def reef_quarter_of_life(lang):
    return [
        sea(20, "#28a6c4"),
        *pie(250, 220, 140, 0.25, "#ff8fa3"),
        figure(250, 380, 25, lang, "#ffffff", size=48, unit="%"),
        rect(520, 360, 440, 80, SAND),
        *coral_branch(640, 380, "#ff8fa3", 1.4), *coral_branch(780, 380, "#ffb347", 1.1),
        at(700, 150, fish(), scale=1.0), at(840, 220, fish(), scale=0.8),
    ]


def sea_takes_in_co2(lang):
    return [
        sea(220),
        *[a for x, y, r in ((200, 80, 26), (320, 120, 22), (460, 70, 30), (620, 110, 24))
          for a in [circle(x, y, r, "#a9b6c2", opacity=0.9)]],
        *[a for x in (220, 460) for a in arrow(x, 140, x, 250, "#a9b6c2", 9)],
        figure(800, 120, 30, lang, "#17708c", size=60, unit="%"),
        *sun(),
    ]


def shells_find_it_hard():
    return [
        sea(30, DEEP),
        rect(0, 340, 960, 100, SAND),
        at(260, 330, [ellipse(0, 0, 70, 36, "#3b3f6b"), ellipse(0, 0, 60, 28, "#5b5f9b"),
                      path("M -50 -6 q 50 -20 100 0", "none", stroke="#8a8fd0", width=4)]),
        at(520, 320, [path("M -40 20 C -60 -30 20 -60 40 -10 C 50 20 10 30 -40 20 Z",
                           "#e0b070"),
                      path("M -20 10 C -26 -16 10 -28 20 -6", "none", stroke="#b07a3a",
                           width=5)]),
        *coral_branch(760, 350, "#f2f2ee", 1.2),
        *[a for x in (200, 460, 720) for a in [circle(x, 120, 12, "#ffffff", opacity=0.5),
                                                circle(x + 30, 170, 8, "#ffffff", opacity=0.5)]],
    ]


def overfishing_net():
    return [
        sea(60),
        path("M 120 60 L 820 60 L 700 360 L 240 360 Z", "#ffffff", opacity=0.15),
        net(150, 80, 640, 270),
        *[a for x, y in ((260, 140), (360, 200), (460, 150), (560, 220), (660, 160), (320, 280),
                         (520, 300), (620, 290), (420, 250)) for a in [at(x, y, fish(),
                                                                          scale=0.9)]],
        at(880, 380, fish(), scale=0.6),
        rect(380, 0, 200, 40, "#7a5232", rx=8),
        line(480, 40, 480, 62, "#7a5232", 6),
    ]


def fish_need_time():
    return [
        sea(40),
        at(200, 220, fish(), scale=2.2),
        *[a for x, y in ((380, 180), (420, 230), (400, 280), (460, 200), (470, 260))
          for a in [circle(x, y, 10, "#ffe3a3", stroke="#ffb84d", width=3)]],
        *arrow(500, 230, 600, 230, "#ffffff", 8),
        *[a for x, y in ((680, 170), (760, 230), (700, 300), (840, 180), (850, 300))
          for a in [at(x, y, fish(), scale=0.8)]],
    ]


def bycatch_in_net():
    return [
        sea(40),
        net(100, 80, 760, 300),
        at(280, 200, dolphin(), scale=1.1),
        at(620, 180, turtle(), scale=0.6),
        *[a for x, y in ((460, 300), (560, 320), (760, 290)) for a in [at(x, y, fish(),
                                                                           scale=0.8)]],
        at(200, 330, fish(), scale=0.7),
    ]


def ghost_net():
    return [
        sea(30, DEEP),
        rect(0, 380, 960, 60, "#c9b98a"),
        at(480, 220, [net(-300, -120, 600, 240, "#b0bec5")], rotate=-8),
        at(360, 200, turtle(), rotate=-20, scale=0.55),
        at(620, 250, fish(), scale=1.0),
        at(200, 280, fish(), scale=0.8),
        line(180, 80, 240, 400, "#b0bec5", 4), line(780, 90, 740, 390, "#b0bec5", 4),
    ]


def beach_litter_count(lang):
    items = []
    for i in range(5):
        x = 150 + i * 170
        if i < 4:
            items += [at(x, 250, bottle("#dff3fb", ("#e74c3c", "#3498db", "#27ae60",
                                                   "#f39c2b")[i]), scale=0.9)]
        else:
            items += [at(x, 270, [rect(-40, -60, 80, 100, "#c8a97e", rx=6),
                                  line(-40, -30, 40, -30, "#a48a62", 4)])]
    return [
        rect(0, 320, 960, 120, SAND),
        sea(0, "#bfe9f5"),
        rect(0, 320, 960, 120, SAND),
        *items,
        rect(60, 140, 690, 200, "none", stroke="#e74c3c", width=6, rx=20, dash="18 12"),
        figure(405, 50, 80, lang, "#e74c3c", size=56, unit="%"),
    ]


def cigarette_filters():
    return [
        rect(0, 260, 960, 180, SAND),
        sea(0, "#bfe9f5"), rect(0, 260, 960, 180, SAND),
        *[a for x, y, r in ((180, 330, -20), (340, 360, 15), (520, 320, -5), (700, 370, 30),
                            (840, 330, -35)) for a in [at(x, y, [
                                rect(-40, -9, 56, 18, "#ffffff", rx=4),
                                rect(16, -9, 26, 18, "#e2a65c", rx=4)], rotate=r)]],
        *[a for x in (200, 540, 860) for a in [
            path("M %d 390 q 10 20 0 40" % x, "none", stroke="#8a6f2e", width=5, cap="round",
                 opacity=0.6)]],
    ]


def wet_wipe_bin():
    return [
        rect(0, 380, 960, 60, "#d6e4ea"),
        at(280, 330, [
            rect(-70, -90, 140, 140, "#ffffff", rx=20, stroke="#b0bec5", width=5),
            ellipse(0, -90, 90, 30, "#ffffff", stroke="#b0bec5", width=5),
            ellipse(0, -90, 60, 18, "#9fd8f0"),
            line(-110, -160, 110, 40, "#e74c3c", 14), line(110, -160, -110, 40, "#e74c3c", 14),
        ]),
        at(700, 380, [
            path("M -70 -150 L 70 -150 L 56 0 L -56 0 Z", "#4f9a57"),
            rect(-80, -170, 160, 24, "#3d7d45", rx=8),
        ]),
        at(700, 160, [rect(-40, -30, 80, 60, "#f3f6f8", rx=8, stroke="#b0bec5", width=4),
                      path("M -24 -6 q 24 12 48 0", "none", stroke="#b0bec5", width=3)],
           rotate=12),
        *arrow(700, 196, 700, 250, "#4f9a57", 8),
    ]


def washing_sheds_fibres():
    fibres = " ".join("M %d %d q 10 -8 20 0" % (x, y) for x, y in (
        (560, 150), (610, 200), (660, 130), (700, 240), (760, 170), (810, 220), (860, 150),
        (600, 290), (720, 320), (840, 300)))
    return [
        rect(0, 380, 960, 60, "#d6e4ea"),
        rect(140, 110, 280, 280, "#f3f6f8", rx=24, stroke="#b0bec5", width=6),
        circle(280, 260, 100, "#cfe4ee", stroke="#8aa3b2", width=10),
        path("M 200 280 C 230 220 320 220 360 270 C 330 320 240 330 200 280 Z", "#7e57c2"),
        rect(170, 130, 60, 20, "#b0bec5", rx=6),
        path("M 420 330 C 480 330 500 360 560 360 L 960 360", "none", stroke="#8aa3b2",
             width=16, cap="round"),
        path(fibres, "none", stroke="#7e57c2", width=4, cap="round"),
        *arrow(520, 200, 900, 200, "#8aa3b2", 4),
    ]


def ocean_covers_earth(lang):
    return [
        rect(0, 0, 960, 440, "#16294d"),
        *[circle(x, y, 2, "#ffffff", opacity=0.7) for x, y in (
            (60, 40), (140, 380), (820, 60), (900, 300), (700, 400), (40, 240), (560, 30))],
        *globe(360, 220, 180),
        *pie(760, 200, 100, 0.71, "#2f78b7", "#8cc97a"),
        figure(760, 330, 71, lang, "#ffffff", size=52, unit="%"),
    ]


def earth_water_share(lang):
    return [
        sea(300),
        rect(100, 60, 120, 220, "#ffffff", rx=10, opacity=0.6),
        rect(110, 76, 100, 196, "#2f78b7", rx=6),
        rect(110, 70, 100, 8, "#bfe9f5", rx=3),
        figure(400, 110, 97, lang, "#17708c", size=64, unit="%"),
        *[a for x, y in ((640, 150), (720, 120), (800, 160)) for a in [
            polygon("%d,%d %d,%d %d,%d" % (x - 40, y + 40, x, y - 30, x + 40, y + 40),
                    "#ffffff", stroke="#bcd9f0", width=4)]],
        path("M 600 240 C 660 220 720 260 780 230 C 820 214 880 240 920 230", "none",
             stroke="#5fa9cf", width=10, cap="round"),
    ]


def garbage_patch_soup():
    colors = ("#e74c3c", "#3498db", "#f1c40f", "#9b59b6", "#2ecc71", "#ffffff")
    bits = [(60 + (i * 97) % 860, 180 + (i * 131) % 240, colors[i % 6]) for i in range(48)]
    return [
        sea(160),
        *each(bits, lambda x, y, c: [rect(x, y, 8, 6, c, rx=2, opacity=0.9)]),
        at(720, 150, [path("M -120 0 L 120 0 L 90 40 L -90 40 Z", "#ffffff"),
                      rect(-40, -50, 80, 50, "#e8eef2"), rect(-10, -90, 12, 40, "#e74c3c")]),
        *[a for x, y in ((160, 90), (300, 60)) for a in [circle(x, y, 30, "#ffffff",
                                                                 opacity=0.4)]],
    ]


def plastic_recycled_share(lang):
    return [
        rect(0, 380, 960, 60, "#d6e4ea"),
        *pie(260, 210, 150, 0.09, "#2e86de", "#c8d6df"),
        at(640, 370, [
            path("M -80 -180 L 80 -180 L 64 0 L -64 0 Z", "#2e86de"),
            rect(-90, -200, 180, 26, "#1f6fb8", rx=8),
            path("M -30 -110 L 0 -140 L 30 -110 M 0 -140 L 0 -60", "none", stroke="#ffffff",
                 width=10, cap="round", join="round"),
        ]),
        figure(860, 120, 9, lang, "#2e86de", size=60, unit="%"),
    ]


def plastic_from_oil():
    return [
        rect(0, 360, 960, 80, "#c9b98a"),
        at(200, 360, [
            path("M -60 0 L -20 -200 L 20 -200 L 60 0 Z", "none", stroke="#5f6b77", width=10,
                 join="round"),
            path("M -40 -100 L 40 -100 M -30 -150 L 30 -150", "none", stroke="#5f6b77",
                 width=8),
            ellipse(0, 0, 80, 16, "#2b2b2b"),
        ]),
        *arrow(300, 260, 420, 260, "#5f6b77", 10),
        rect(440, 180, 160, 180, "#7b8794", rx=8),
        rect(470, 90, 30, 100, "#5f6b77"),
        *[circle(x, y, r, "#a9b6c2", opacity=0.8) for x, y, r in ((490, 70, 20), (520, 40, 26))],
        *arrow(620, 260, 700, 260, "#5f6b77", 10),
        at(770, 260, bottle("#dff3fb", "#e74c3c"), scale=0.9),
        at(880, 280, plastic_bag("#f7f7f7"), scale=0.8),
    ]


def baby_turtle(x, y, rot):
    return [at(x, y, [
        ellipse(0, 0, 20, 14, "#3f8f55"), circle(22, 0, 7, "#6bb36b"),
        path("M -6 -12 l -8 -10 M 6 -12 l 8 -10 M -6 12 l -8 10 M 6 12 l 8 10", "none",
             stroke="#6bb36b", width=5, cap="round"),
    ], rotate=rot)]


def hatchlings_find_sea():
    return [
        rect(0, 0, 960, 440, "#1b2a4a"),
        path("M 0 0 L 960 0 L 960 170 L 0 170 Z", "#36507e"),
        sea(150, "#24527a"),
        path("M 0 260 C 300 240 660 250 960 270 L 960 440 L 0 440 Z", "#c9b27a"),
        circle(760, 60, 30, "#fff6c8"),
        *[a for x, y in ((200, 380), (300, 350), (420, 390), (560, 360), (680, 400))
          for a in baby_turtle(x, y, -90)],
        *[a for x in (300, 560) for a in arrow(x, 320, x, 270, "#fff6c8", 4)],
    ]


def beach_lights_confuse():
    return [
        rect(0, 0, 960, 440, "#1b2a4a"),
        sea(150, "#24527a"),
        path("M 0 260 C 300 240 660 250 960 270 L 960 440 L 0 440 Z", "#c9b27a"),
        rect(780, 200, 18, 200, "#5f6b77"),
        circle(789, 196, 26, "#ffe066"),
        path("M 789 196 L 640 440 L 940 440 Z", "#ffe066", opacity=0.25),
        *[a for x, y, r in ((400, 380, 30), (520, 360, 10), (620, 400, -10))
          for a in baby_turtle(x, y, r)],
        *arrow(460, 380, 560, 390, "#ffe066", 4),
    ]


def reduce_reuse_recycle():
    return [
        rect(0, 380, 960, 60, "#d6e4ea"),
        at(170, 250, [
            *plastic_bag("#f7f7f7"),
            line(-70, -80, 70, 80, "#e74c3c", 12), line(70, -80, -70, 80, "#e74c3c", 12),
        ]),
        *arrow(270, 250, 350, 250, "#2c4a66", 8),
        at(480, 250, [*bottle("#9fd8f0", "#27ae60"),
                      path("M 50 -40 a 50 50 0 1 1 -10 80", "none", stroke="#27ae60", width=8,
                           cap="round")], scale=1.1),
        *arrow(600, 250, 680, 250, "#2c4a66", 8),
        at(800, 370, [
            path("M -70 -160 L 70 -160 L 56 0 L -56 0 Z", "#2e86de"),
            rect(-80, -180, 160, 24, "#1f6fb8", rx=8),
            path("M -26 -100 L 0 -126 L 26 -100 M 0 -126 L 0 -50", "none", stroke="#ffffff",
                 width=9, cap="round", join="round"),
        ]),
    ]


def wind_scatters_litter():
    return [
        rect(0, 300, 960, 140, SAND),
        sea(0, "#bfe9f5"), rect(0, 300, 960, 140, SAND),
        at(260, 330, [
            path("M -70 -170 L 70 -170 L 56 0 L -56 0 Z", "#4f9a57"),
            rect(-80, -190, 160, 24, "#3d7d45", rx=8),
            ellipse(-20, -196, 40, 16, "#e8eef2"), ellipse(30, -200, 30, 14, "#f7f7f7"),
        ]),
        at(380, 320, plastic_bag("#f7f7f7"), scale=0.6),
        at(560, 200, plastic_bag("#f7f7f7"), rotate=-30, scale=0.5),
        at(760, 120, cup_with_straw(), rotate=40, scale=0.5),
        *[path("M %d %d q 40 -20 80 0 q 40 20 80 0" % (x, y), "none", stroke="#ffffff", width=6,
               cap="round", opacity=0.8) for x, y in ((420, 160), (560, 90), (620, 260))],
        at(860, 240, [path("M -40 0 C -20 -16 20 -16 40 0 C 20 -6 -20 -6 -40 0 Z", "#ffffff"),
                      path("M -40 0 L -60 -14 M 40 0 L 60 -14", "none", stroke="#7b8794",
                           width=4, cap="round")]),
    ]

SLIDES = [
    plastic_reaches_sea,
    litter_travels,
    bin_and_recycle,
    plastic_does_not_rot,
    plastic_breaks_up,
    microplastics_5mm,
    turtle_eats_jellyfish,
    bag_looks_like_jellyfish,
    phytoplankton_drifts,
    ocean_gives_oxygen,
    single_use_plastic,
    reusable_bottle_bag,
    beach_clean_up,
    plankton_drifts,
    blue_whale_krill,
    krill_eat_algae,
    microplastics_food_chain,
    coral_polyps,
    coral_reef_life,
    coral_bleaching,
    reef_quarter_of_life,
    sea_takes_in_co2,
    shells_find_it_hard,
    overfishing_net,
    fish_need_time,
    bycatch_in_net,
    ghost_net,
    beach_litter_count,
    cigarette_filters,
    wet_wipe_bin,
    washing_sheds_fibres,
    ocean_covers_earth,
    earth_water_share,
    garbage_patch_soup,
    plastic_recycled_share,
    plastic_from_oil,
    hatchlings_find_sea,
    beach_lights_confuse,
    reduce_reuse_recycle,
    wind_scatters_litter,
]
