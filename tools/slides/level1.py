"""Level 1 slides: the Arctic's sea ice, why it melts and what that means.

Satellites over the ice, the September minimum on two maps, the warming world, sunlight
reflected by ice and taken in by the sea, the polar bear's hunt, and what we can do. The
land and ice outlines are blobs (see slidekit.blob). Captions: tools/localisation/slide_captions.py.
"""

from slidekit import (arrow, at, blob, circle, each, ellipse, figure, group, line, path,
                      polygon, polyline, rect, steps)

BACKGROUND = ("#bfe1fb", "#eef7ff")


def sun_rays_in(dx):
    """Two rays of sunlight `dx` to the right: one coming down to the ground and the one the ground
    sends back up."""
    def pt(*xy):
        return " ".join(f"{round(x + dx, 1):g},{y:g}" for x, y in zip(xy[::2], xy[1::2]))
    return [
        [line(180 + dx, 40, 398 + dx, 263.5, "#ffb300", 11),
         polygon(pt(418, 284, 385.3, 275.9, 410.7, 251.1), "#ffb300", stroke="#ffb300",
                 width=3.8, join="round")],
        [line(438 + dx, 276, 610.5 + dx, 90.9, "#ffd54f", 11),
         polygon(pt(630, 70, 623.5, 103, 597.5, 78.8), "#ffd54f", stroke="#ffd54f", width=3.8,
                 join="round")],
    ]


def sun():
    return [
        path("M 166.1 70 L 191.4 70 M 158.6 98.1 L 180.5 110.7 M 138.1 118.6 L 150.7 140.5 M "
             "110 126.1 L 110 151.4 M 81.9 118.6 L 69.3 140.5 M 61.4 98.1 L 39.5 110.7 M 53.9 "
             "70 L 28.6 70 M 61.4 41.9 L 39.5 29.3 M 81.9 21.4 L 69.3 -0.5 M 110 13.9 L 110 "
             "-11.4 M 138.1 21.4 L 150.7 -0.5 M 158.6 41.9 L 180.5 29.3", "none",
             stroke="#ffb300", width=7.4, cap="round"),
        circle(110, 70, 46, "#ffd23f"),
        circle(98.5, 58.5, 20.7, "#ffe680", opacity=0.7),
    ]


def seal():
    return [
        path("M -80 0 C -60 -34 40 -36 70 -14 C 90 0 80 22 60 26 C 20 34 -50 30 -80 0 Z",
             "#7a8896"),
        path("M -80 0 L -108 -16 L -100 0 L -108 16 Z", "#5d6a77"),
        path("M 10 22 C 20 40 40 46 50 40 C 40 34 34 28 30 22 Z", "#5d6a77"),
        circle(58, -8, 5, "#23303d"),
        circle(78, 2, 4, "#23303d"),
        path("M 80 6 l 16 -2 M 80 9 l 16 4", "none", stroke="#c9d3dc", width=2, cap="round"),
        circle(44, 0, 6, "#8e9ba8", opacity=0.5),
    ]


def ice_cube():
    return [
        rect(-30, -30, 60, 60, "#ffffff", rx=10, stroke="#a7cbe6", width=4, opacity=0.9),
        rect(-18, -18, 16, 16, "#e9f5ff", rx=4),
    ]


def stick_person(color):
    return [
        circle(0, -150, 18, color),
        path("M 0 -128 L 0 -68 M 0 -68 L -16 -4 M 0 -68 L 16 -4 M 0 -118 L -30 -92 M 0 -118 L "
             "30 -92", "none", stroke=color, width=16, cap="round", join="round"),
    ]


def arctic_map(cx, cy, ice):
    """The Arctic seen from above in a round frame centred on (cx, cy): the sea, three
    pieces of land around it, the given ice shapes, and a rim."""
    land = ((-124, -45.1, 28, -139), (101.1, -84.8, 26.4, 83), (23.5, 133.2, 24.8, -2))
    return group([
        circle(cx, cy, 175, "#9cc3e4"),
        circle(cx, cy, 165, "#2b6ea3"),
        *[blob(cx + dx, cy + dy, r, ((2, 0.2, phase), (3, 0.1, 33)), "#8fb69a")
          for dx, dy, r, phase in land],
        *ice,
        circle(cx, cy, 175, "none", stroke="#ffffff", width=6, opacity=0.6),
    ])


def sea_ice(cx, cy, r, phase, fill, **style):
    """The sea ice on an arctic_map: a lump of radius r, turned by phase degrees."""
    return blob(cx, cy, r, ((3, 0.08, phase), (5, 0.05, 27)), fill, **style)


def satellites_watch_ice():
    return [
        rect(0, 0, 960, 440, "#16294d"),
        group([
            *each((
                (434, 146, 3, 0.7), (488, 153, 2, 0.9), (457, 160, 2, 0.5), (429, 37, 1.5, 0.9),
                (943, 251, 2, 0.9), (14, 137, 1.5, 0.5), (183, 63, 1.5, 0.7), (313, 154, 2, 0.9),
                (224, 76, 1.5, 0.9), (82, 170, 3, 0.9), (956, 218, 2.5, 0.7),
                (728, 133, 1.5, 0.5), (541, 28, 1.5, 0.7), (371, 249, 1.5, 0.5),
                (201, 237, 3, 0.7), (941, 103, 1.5, 0.9), (604, 202, 2.5, 0.7), (84, 86, 3, 0.5),
                (129, 184, 1.5, 0.5), (446, 127, 2, 0.7), (489, 256, 2, 0.7), (618, 30, 3, 0.5),
                (0, 225, 2.5, 0.5), (202, 103, 1.5, 0.5), (950, 55, 2.5, 0.5),
                (742, 86, 2.5, 0.7), (70, 23, 2, 0.5), (577, 97, 3, 0.5), (921, 126, 2, 0.7),
                (176, 40, 2, 0.9), (240, 49, 2, 0.9), (912, 229, 1.5, 0.7), (46, 28, 2.5, 0.5),
                (710, 102, 3, 0.9), (471, 135, 1.5, 0.5), (219, 145, 1.5, 0.7),
                (204, 238, 1.5, 0.5), (258, 116, 1.5, 0.5), (169, 96, 2, 0.5),
                (348, 232, 2.5, 0.9), (704, 136, 2, 0.9), (34, 5, 2.5, 0.9), (299, 9, 1.5, 0.7),
                (65, 81, 2, 0.5), (72, 142, 1.5, 0.9), (708, 34, 2.5, 0.7), (82, 123, 1.5, 0.7),
                (906, 8, 3, 0.9), (14, 172, 3, 0.9), (12, 19, 1.5, 0.9), (111, 67, 3, 0.9),
                (317, 243, 3, 0.7), (444, 141, 1.5, 0.7), (577, 125, 2, 0.9), (108, 203, 3, 0.7),
                (861, 96, 2, 0.9), (587, 135, 2.5, 0.9), (893, 130, 2, 0.7), (389, 65, 3, 0.5),
                (845, 100, 2.5, 0.5), (131, 129, 1.5, 0.9), (62, 255, 2, 0.5), (433, 72, 2, 0.7),
                (367, 135, 2.5, 0.9), (806, 255, 3, 0.7), (72, 8, 1.5, 0.9), (680, 148, 2.5, 0.9),
                (760, 5, 2, 0.7), (437, 6, 2.5, 0.5), (748, 207, 1.5, 0.7),
            ), lambda x, y, r, o: [circle(x, y, r, "#ffffff", opacity=o)]),
        ]),
        path("M 440 170 L 270 330 L 690 330 L 520 170 Z", "#bff0ff", opacity=0.2),
        circle(480, 800, 546, "#5aa0e0", opacity=0.3),
        circle(480, 800, 530, "#2b6ea3"),
        blob(235, 440, 66, ((2, 0.15, 67), (3, 0.1, 33)), "#7fae8a"),
        blob(750, 445, 72, ((2, 0.12, -30), (3, 0.1, 73)), "#7fae8a"),
        path("M 238 300 A 530 530 0 0 1 722 300 C 660 330 610 300 550 322 C 490 340 430 306 370 "
             "326 C 320 340 280 312 238 300 Z", "#ffffff"),
        path("M 300 300 C 360 315 420 290 480 300", "none", stroke="#d6ebfa", width=5),
        at(480, 120, [
            group([
                path("M 0 30 L -60 110 L 60 110 Z", "#bff0ff", opacity=0),
                rect(-150, -22, 100, 44, "#3b6fd6", rx=4, stroke="#9fc0ff", width=3),
                path("M -125 -22 V 22 M -100 -22 V 22 M -75 -22 V 22 M -150 0 H -50", "none",
                     stroke="#9fc0ff", width=3),
                rect(50, -22, 100, 44, "#3b6fd6", rx=4, stroke="#9fc0ff", width=3),
                path("M 75 -22 V 22 M 100 -22 V 22 M 125 -22 V 22 M 50 0 H 150", "none",
                     stroke="#9fc0ff", width=3),
                rect(-50, -4, 100, 8, "#c7ced6"),
                rect(-32, -32, 64, 64, "#f2c14e", rx=8, stroke="#c99a2e", width=4),
                path("M -16 32 L -24 52 L 24 52 L 16 32 Z", "#c7ced6"),
                circle(0, 0, 10, "#c99a2e"),
            ]),
        ]),
        path("M 456 175 q 24 -10 48 0 M 440 190 q 40 -16 80 0", "none", stroke="#bff0ff",
             width=5, cap="round", opacity=0.8),
    ]


def september_minimum():
    return [
        arctic_map(220, 225, [
            sea_ice(220, 225, 128, 73, "#ffffff", stroke="#d6ebfa", width=4),
        ]),
        arctic_map(740, 225, [
            sea_ice(740, 225, 72, 39, "#ffffff", stroke="#d6ebfa", width=4),
        ]),
        group([
            path("M 378.2 186.4 A 120 120 0 0 1 563.7 164", "none", stroke="#f39c2b", width=12,
                 cap="round"),
            polygon("581.8,186.4 549.2,175.8 578.3,152.3", "#f39c2b", stroke="#f39c2b",
                    width=4.2, join="round"),
        ]),
        group([
            path("M 581.8 263.6 A 120 120 0 0 1 396.3 286", "none", stroke="#3f86c6", width=12,
                 cap="round"),
            polygon("378.2,263.6 410.8,274.2 381.7,297.7", "#3f86c6", stroke="#3f86c6",
                    width=4.2, join="round"),
        ]),
        group([
            path("M 511.7 68 L 526 68 M 505.7 86.6 L 517.2 95 M 489.8 98.2 L 494.2 111.8 M "
                 "470.2 98.2 L 465.8 111.8 M 454.3 86.6 L 442.8 95 M 448.3 68 L 434 68 M 454.3 "
                 "49.4 L 442.8 41 M 470.2 37.8 L 465.8 24.2 M 489.8 37.8 L 494.2 24.2 M 505.7 "
                 "49.4 L 517.2 41", "none", stroke="#ffb300", width=4.2, cap="round"),
            circle(480, 68, 26, "#ffd23f"),
            circle(473.5, 61.5, 11.7, "#ffe680", opacity=0.7),
        ]),
        path("M 480 382 L 480 350 M 480 362.8 L 472.8 355.6 M 480 362.8 L 487.2 355.6 M 480 382 "
             "L 507.7 366 M 496.6 372.4 L 499.3 362.5 M 496.6 372.4 L 506.5 375.1 M 480 382 L "
             "507.7 398 M 496.6 391.6 L 506.5 388.9 M 496.6 391.6 L 499.3 401.5 M 480 382 L 480 "
             "414 M 480 401.2 L 487.2 408.4 M 480 401.2 L 472.8 408.4 M 480 382 L 452.3 398 M "
             "463.4 391.6 L 460.7 401.5 M 463.4 391.6 L 453.5 388.9 M 480 382 L 452.3 366 M "
             "463.4 372.4 L 453.5 375.1 M 463.4 372.4 L 460.7 362.5", "none", stroke="#3f86c6",
             width=7, cap="round"),
    ]


def sea_ice_shrinks(lang):
    return [
        path("M 0 352 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 "
             "q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 "
             "35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q "
             "17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 "
             "35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q "
             "17.5 6 35 0 L 1030 440 L 0 440 Z", "#2b6ea3"),
        group([
            path("M 70 360 L 70 120 Q 70 110 80 110 L 170 110 Q 180 110 180 120 L 180 360 Z",
                 "#ffffff"),
            rect(148, 124, 20, 236, "#d6ebfa", rx=6),
            path("M 210 360 L 210 152.5 Q 210 142.5 220 142.5 L 310 142.5 Q 320 142.5 320 152.5 "
                 "L 320 360 Z", "#ffffff"),
            rect(288, 156.5, 20, 203.5, "#d6ebfa", rx=6),
            path("M 350 360 L 350 180.8 Q 350 170.8 360 170.8 L 450 170.8 Q 460 170.8 460 180.8 "
                 "L 460 360 Z", "#ffffff"),
            rect(428, 184.8, 20, 175.2, "#d6ebfa", rx=6),
            path("M 490 360 L 490 205.4 Q 490 195.4 500 195.4 L 590 195.4 Q 600 195.4 600 205.4 "
                 "L 600 360 Z", "#ffffff"),
            rect(568, 209.4, 20, 150.6, "#d6ebfa", rx=6),
            path("M 630 360 L 630 226.8 Q 630 216.8 640 216.8 L 730 216.8 Q 740 216.8 740 226.8 "
                 "L 740 360 Z", "#ffffff"),
            rect(708, 230.8, 20, 129.2, "#d6ebfa", rx=6),
        ]),
        path("M 0 372 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 "
             "0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 "
             "-5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 "
             "0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 "
             "5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 "
             "L 1020 440 L 0 440 Z", "#1d4f7a"),
        polyline("125,84 755,208.7", "none", stroke="#e5533d", width=8, cap="round",
                 join="round", dash="2 16"),
        group([
            line(770, 150, 828, 238.9, "#e5533d", 12),
            polygon("845,265 811.8,249.4 844.2,228.3", "#e5533d", stroke="#e5533d", width=4.2,
                    join="round"),
        ]),
        figure(940, 62, -12, lang, "#e5533d", size=60, unit="%", anchor="end"),
        group([
            path("M 94.4 50 L 105.4 50 M 87.3 67.3 L 95 75 M 70 74.4 L 70 85.4 M 52.7 67.3 L 45 "
                 "75 M 45.6 50 L 34.6 50 M 52.7 32.7 L 45 25 M 70 25.6 L 70 14.6 M 87.3 32.7 L "
                 "95 25", "none", stroke="#ffb300", width=4, cap="round"),
            circle(70, 50, 20, "#ffd23f"),
            circle(65, 45, 9, "#ffe680", opacity=0.7),
        ]),
    ]


def world_warming():
    return [
        rect(0, 390, 960, 50, "#8fc49a"),
        path("M 620 250 m -215 0 a 215 215 0 0 1 430 0 l -32 0 a 183 183 0 0 0 -366 0 Z",
             "#a7b2bd", opacity=0.6),
        group([
            circle(620, 265, 150, "#2f78b7"),
            blob(582.5, 257.5, 57, ((2, 0.2, 61), (3, 0.12, 21), (5, 0.05, 79)), "#5fb36b"),
            blob(683, 310, 39, ((2, 0.251, -53), (3, 0.1, 79)), "#5fb36b"),
            ellipse(620, 136, 63, 24, "#ffffff"),
            circle(567.5, 212.5, 45, "#ffffff", opacity=0.1),
        ]),
        group([
            path("M 141.2 80 L 164.3 80 M 134.4 105.6 L 154.4 117.2 M 115.6 124.4 L 127.2 144.4 "
                 "M 90 131.2 L 90 154.3 M 64.4 124.4 L 52.8 144.4 M 45.6 105.6 L 25.6 117.2 M "
                 "38.8 80 L 15.7 80 M 45.6 54.4 L 25.6 42.8 M 64.4 35.6 L 52.8 15.6 M 90 28.8 L "
                 "90 5.7 M 115.6 35.6 L 127.2 15.6 M 134.4 54.4 L 154.4 42.8", "none",
                 stroke="#ffb300", width=6.7, cap="round"),
            circle(90, 80, 42, "#ffd23f"),
            circle(79.5, 69.5, 18.9, "#ffe680", opacity=0.7),
        ]),
        group([
            line(150, 120, 444.6, 184.4, "#ffb300", 10),
            polygon("470,190 441.2,200.2 448,168.7", "#ffb300", stroke="#ffb300", width=3.5,
                    join="round"),
        ]),
        path("M 700 160 q 14 -20 0 -40 q -14 -20 0 -40", "none", stroke="#e5533d", width=9,
             cap="round"),
        group([
            line(700, 88, 700, 101.4, "#e5533d", 9),
            polygon("700,78 714.5,101.4 685.5,101.4", "#e5533d", stroke="#e5533d", width=3.1,
                    join="round"),
        ]),
        path("M 560 160 q 14 -20 0 -40 q -14 -20 0 -40", "none", stroke="#e5533d", width=9,
             cap="round"),
        group([
            line(560, 88, 560, 101.4, "#e5533d", 9),
            polygon("560,78 574.5,101.4 545.5,101.4", "#e5533d", stroke="#e5533d", width=3.1,
                    join="round"),
        ]),
        group([
            circle(190, 215, 22, "#9aa7b4", opacity=0.8),
            circle(215, 180, 28, "#9aa7b4", opacity=0.8),
            circle(250, 145, 34, "#9aa7b4", opacity=0.8),
            circle(295, 112, 40, "#9aa7b4", opacity=0.8),
            circle(350, 88, 44, "#9aa7b4", opacity=0.8),
        ]),
        rect(70, 300, 150, 95, "#7b8794", rx=6),
        path("M 70 300 L 110 270 L 110 300 L 150 270 L 150 300 L 190 270 L 190 300 Z",
             "#7b8794"),
        rect(170, 210, 34, 110, "#5f6b77"),
        rect(95, 330, 26, 26, "#ffd54f", rx=3),
        rect(140, 330, 26, 26, "#ffd54f", rx=3),
        group([
            rect(858, 130, 44, 200.9, "#ffffff", rx=22, stroke="#8a9bab", width=5),
            circle(880, 335.1, 41.8, "#ffffff", stroke="#8a9bab", width=5),
            rect(860.5, 140, 39, 190, "#ffffff"),
            circle(880, 335.1, 32.8, "#e5533d"),
            rect(869, 174, 22, 156, "#e5533d", rx=11),
            *each(steps(280, -30, 5), lambda y: [line(888, y, 898, y, "#8a9bab", 3)]),
        ]),
    ]


def arctic_warms_fastest():
    return [
        group([
            circle(150, 250, 90, "#2f78b7"),
            blob(127.5, 245.5, 34.2, ((2, 0.2, 61), (3, 0.12, 21), (5, 0.05, 79)), "#5fb36b"),
            blob(187.8, 277, 23.4, ((2, 0.25, -53), (3, 0.1, 79)), "#5fb36b"),
            circle(118.5, 218.5, 27, "#ffffff", opacity=0.1),
        ]),
        group([
            rect(298, 80, 44, 260.9, "#ffffff", rx=22, stroke="#8a9bab", width=5),
            circle(320, 345.1, 41.8, "#ffffff", stroke="#8a9bab", width=5),
            rect(300.5, 90, 39, 250, "#ffffff"),
            circle(320, 345.1, 32.8, "#f39c2b"),
            rect(309, 269.4, 22, 70.6, "#f39c2b", rx=11),
            *each(steps(280, -40, 5), lambda y: [line(328, y, 338, y, "#8a9bab", 3)]),
        ]),
        group([
            rect(618, 80, 44, 260.9, "#ffffff", rx=22, stroke="#8a9bab", width=5),
            circle(640, 345.1, 41.8, "#ffffff", stroke="#8a9bab", width=5),
            rect(620.5, 90, 39, 250, "#ffffff"),
            circle(640, 345.1, 32.8, "#e5533d"),
            rect(629, 126.8, 22, 213.2, "#e5533d", rx=11),
            *each(steps(280, -40, 5), lambda y: [line(648, y, 658, y, "#8a9bab", 3)]),
        ]),
        group([
            path("M 730 330 q 12.5 -5 25 0 q 12.5 5 25 0 q 12.5 -5 25 0 q 12.5 5 25 0 q 12.5 -5 "
                 "25 0 q 12.5 5 25 0 q 12.5 -5 25 0 q 12.5 5 25 0 q 12.5 -5 25 0 q 12.5 5 25 0 "
                 "L 1010 440 L 730 440 Z", "#2b6ea3"),
            group([
                path("M 750 300 L 940 300 L 926 344 L 768 344 Z", "#d6ebfa"),
                path("M 744 306 Q 845 290 946 306 L 940 324 L 750 324 Z", "#ffffff"),
            ]),
        ]),
        at(840, 258, [
            rect(-100, 10, 36, 70, "#e6dec8", rx=16),
            rect(50, 10, 36, 70, "#e6dec8", rx=16),
            ellipse(0, 0, 118, 62, "#fbf7ea", stroke="#c9bd9f", width=4),
            ellipse(-30, -30, 78, 40, "#fbf7ea"),
            rect(-70, 20, 38, 62, "#fbf7ea", rx=17, stroke="#c9bd9f", width=3),
            rect(70, 20, 38, 62, "#fbf7ea", rx=17, stroke="#c9bd9f", width=3),
            ellipse(-95, 4, 30, 28, "#fbf7ea"),
            circle(92, -50, 13, "#fbf7ea", stroke="#c9bd9f", width=3),
            circle(92, -50, 6, "#e6dec8"),
            ellipse(112, -22, 46, 34, "#fbf7ea", stroke="#c9bd9f", width=4),
            ellipse(150, -14, 28, 19, "#fbf7ea", stroke="#c9bd9f", width=3),
            ellipse(176, -18, 8, 7, "#23303d"),
            circle(126, -32, 5.5, "#23303d"),
            path("M 158 -4 q 8 5 16 0", "none", stroke="#23303d", width=3, cap="round"),
        ], scale=(0.4, 0.4)),
        group([
            path("M 418.8 177.2 L 455.6 222 M 455.6 177.2 L 418.8 222 M 512.4 230 L 512.4 150 L "
                 "478 206 L 524.4 206", "none", stroke="#e5533d", width=12, cap="round",
                 join="round"),
        ]),
    ]


def ice_reflects_sun():
    return [
        path("M 0 320 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 "
             "0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 "
             "-6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 "
             "0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 q 20 -6 40 0 q 20 6 40 0 L 1040 440 L 0 "
             "440 Z", "#2b6ea3"),
        group([
            path("M 230 290 L 850 290 L 836 354 L 248 354 Z", "#d6ebfa"),
            path("M 224 296 Q 540 280 856 296 L 850 320 L 230 320 Z", "#ffffff"),
        ]),
        path("M 300 300 q 60 -8 120 0 M 560 302 q 80 -8 160 0", "none", stroke="#d6ebfa",
             width=5, cap="round"),
        group(sun()),
        group([group(ray) for dx in (0, 130, 260) for ray in sun_rays_in(dx)]),
        path("M 20 400 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 "
             "0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 "
             "-6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 "
             "0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 "
             "6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0 q 15 6 30 0 q 15 -6 30 0", "none",
             stroke="#ffffff", width=4, cap="round", opacity=0.3),
    ]


def ocean_absorbs_sun():
    return [
        path("M 0 262 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 "
             "q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 "
             "45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q "
             "22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 45 0 q 22.5 -7 45 0 q 22.5 7 "
             "45 0 L 1050 440 L 0 440 Z", "#1d4f7a"),
        ellipse(600, 370, 260, 60, "#f39c2b", opacity=0.2),
        ellipse(600, 380, 170, 38, "#e5533d", opacity=0.2),
        group([
            *each(steps(180, 130, 3), lambda x: [
                line(x, 40, x + 250, 270, "#ffb300", 11),
                line(x + 250, 270, x + 290, 340, "#ffb300", 9, opacity=0.6),
                circle(x + 294, 350, 14, "#f39c2b", opacity=0.5),
            ]),
        ]),
        path("M 40 300 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 "
             "q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 "
             "35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q "
             "17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 "
             "35 0 q 17.5 -5 35 0 q 17.5 5 35 0 q 17.5 -5 35 0 q 17.5 5 35 0", "none",
             stroke="#ffffff", width=4, cap="round", opacity=0.3),
        group(sun()),
        group([
            rect(848, 150, 44, 170.9, "#ffffff", rx=22, stroke="#8a9bab", width=5),
            circle(870, 325.1, 41.8, "#ffffff", stroke="#8a9bab", width=5),
            rect(850.5, 160, 39, 160, "#ffffff"),
            circle(870, 325.1, 32.8, "#e5533d"),
            rect(859, 195, 22, 125, "#e5533d", rx=11),
            *each(steps(275, -25, 5), lambda y: [line(878, y, 888, y, "#8a9bab", 3)]),
        ]),
    ]


def melting_feedback():
    return [
        group([
            path("M 550.4 99.6 A 150 150 0 0 1 628.2 208.5", "none", stroke="#f39c2b", width=12,
                 cap="round"),
            polygon("629.9,237.2 609.5,209.7 646.8,207.4", "#f39c2b", stroke="#f39c2b",
                    width=4.2, join="round"),
        ]),
        group([
            path("M 559.5 359.2 A 150 150 0 0 1 426.2 372", "none", stroke="#f39c2b", width=12,
                 cap="round"),
            polygon("400.5,359.2 434.6,355.3 417.9,388.8", "#f39c2b", stroke="#f39c2b",
                    width=4.2, join="round"),
        ]),
        group([
            path("M 330.1 237.2 A 150 150 0 0 1 385.6 115.4", "none", stroke="#f39c2b",
                 width=12, cap="round"),
            polygon("409.6,99.6 395.9,131 375.3,99.8", "#f39c2b", stroke="#f39c2b", width=4.2,
                    join="round"),
        ]),
        at(480, 82, [
            group([
                circle(0, 0, 72, "#ffffff", stroke="#9cc3e4", width=5),
                path("M -60 8 q 15 -8 30 0 t 30 0 t 30 0 t 30 0 L 64 30 Q 40 62 0 70 Q -40 62 "
                     "-64 30 Z", "#1d4f7a"),
                group([
                    path("M 4 -26 L 14 -26 M -2.5 -10.5 L 4.6 -3.4 M -18 -4 L -18 6 M -33.5 "
                         "-10.5 L -40.6 -3.4 M -40 -26 L -50 -26 M -33.5 -41.5 L -40.6 -48.6 M "
                         "-18 -48 L -18 -58 M -2.5 -41.5 L 4.6 -48.6", "none", stroke="#ffb300",
                         width=5, cap="round"),
                    circle(-18, -26, 18, "#ffd23f"),
                    circle(-22.5, -30.5, 8.1, "#ffe680", opacity=0.7),
                ]),
                group([
                    line(0, -14, 11, 8, "#ffb300", 6),
                    polygon("18,22 2.4,12.4 19.7,3.7", "#ffb300", stroke="#ffb300", width=2.1,
                            join="round"),
                ]),
            ]),
        ], scale=1.1),
        at(609.9, 307, [
            group([
                circle(0, 0, 72, "#ffffff", stroke="#9cc3e4", width=5),
                path("M -64 22 q 16 -8 32 0 t 32 0 t 32 0 t 32 0 L 64 30 Q 40 62 0 70 Q -40 62 "
                     "-64 30 Z", "#1d4f7a"),
                group([
                    rect(-12, -50, 24, 73.4, "#ffffff", rx=12, stroke="#8a9bab", width=5),
                    circle(0, 25.7, 22.8, "#ffffff", stroke="#8a9bab", width=5),
                    rect(-9.5, -40, 19, 72, "#ffffff"),
                    circle(0, 25.7, 13.8, "#e5533d"),
                    rect(-6, -34.8, 12, 66.8, "#e5533d", rx=6),
                    *each((1.7, -8.7, -19, -29.3, -39.7), lambda y: [
                        line(-2, y, 8, y, "#8a9bab", 3),
                    ]),
                ]),
                path("M 34 -20 l 12 -14 l 12 14 M 46 -34 v 30", "none", stroke="#e5533d",
                     width=6, cap="round", join="round"),
            ]),
        ], scale=1.1),
        at(350.1, 307, [
            group([
                circle(0, 0, 72, "#ffffff", stroke="#9cc3e4", width=5),
                path("M -64 22 q 16 -8 32 0 t 32 0 t 32 0 t 32 0 L 64 30 Q 40 62 0 70 Q -40 62 "
                     "-64 30 Z", "#1d4f7a"),
                path("M -40 20 L -30 -6 L 28 -10 L 40 20 Z", "#ffffff", stroke="#a7cbe6",
                     width=3),
                path("M -10 -30 q -8 12 0 16 q 8 -4 0 -16 Z", "#5b9bd0"),
                path("M 16 -40 q -7 10 0 14 q 7 -4 0 -14 Z", "#5b9bd0"),
            ]),
        ], scale=1.1),
        path("M 455 200 a 28 28 0 1 1 8 36", "none", stroke="#e5533d", width=8, cap="round",
             opacity=0),
    ]


def polar_bear_hunts():
    return [
        rect(0, 268, 960, 172, "#2b6ea3"),
        rect(0, 380, 960, 60, "#1d4f7a", opacity=0.5),
        path("M 0 236 L 560 236 Q 572 236 574 250 L 580 300 L 0 300 Z", "#ffffff"),
        path("M 660 236 L 960 236 L 960 300 L 654 300 L 646 250 Q 648 236 660 236 Z", "#ffffff"),
        path("M 0 280 L 578 280 L 580 300 L 0 300 Z M 652 280 L 960 280 L 960 300 L 654 300 Z",
             "#d6ebfa"),
        at(360, 156, [
            rect(-100, 10, 36, 70, "#e6dec8", rx=16),
            rect(50, 10, 36, 70, "#e6dec8", rx=16),
            ellipse(0, 0, 118, 62, "#fbf7ea", stroke="#c9bd9f", width=4),
            ellipse(-30, -30, 78, 40, "#fbf7ea"),
            rect(-70, 20, 38, 62, "#fbf7ea", rx=17, stroke="#c9bd9f", width=3),
            rect(70, 20, 38, 62, "#fbf7ea", rx=17, stroke="#c9bd9f", width=3),
            ellipse(-95, 4, 30, 28, "#fbf7ea"),
            circle(92, -18, 13, "#fbf7ea", stroke="#c9bd9f", width=3),
            circle(92, -18, 6, "#e6dec8"),
            ellipse(112, 10, 46, 34, "#fbf7ea", stroke="#c9bd9f", width=4),
            ellipse(150, 18, 28, 19, "#fbf7ea", stroke="#c9bd9f", width=3),
            ellipse(176, 14, 8, 7, "#23303d"),
            circle(126, 0, 5.5, "#23303d"),
            path("M 158 28 q 8 5 16 0", "none", stroke="#23303d", width=3, cap="round"),
        ], scale=(0.9, 0.9)),
        at(612, 350, seal(), rotate=-62, scale=0.9),
        circle(640, 262, 7, "#bfe3ff"),
        circle(628, 246, 5, "#bfe3ff"),
        circle(120, 60, 0, "#ffffff"),
    ]


def less_ice_harder_hunting():
    return [
        path("M 0 190 q 22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 45 0 "
             "q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 "
             "45 0 q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 45 0 q "
             "22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 45 0 q 22.5 -6 45 0 q 22.5 6 "
             "45 0 L 1050 440 L 0 440 Z", "#2b6ea3"),
        group([
            blob(115, 230, 75, ((3, 0.12, 65), (5, 0.06, 61)), "#ffffff", ry=24,
                 stroke="#d6ebfa", width=4),
            blob(235, 330, 45, ((3, 0.12, -31), (5, 0.06, 61)), "#ffffff", ry=14.4,
                 stroke="#d6ebfa", width=4),
            blob(845, 250, 85, ((3, 0.12, -34), (5, 0.06, 61)), "#ffffff", ry=27.2,
                 stroke="#d6ebfa", width=4),
            blob(600, 380, 40, ((3, 0.12, 93), (5, 0.06, 62)), "#ffffff", ry=12.8,
                 stroke="#d6ebfa", width=4),
        ]),
        at(840, 228, seal(), scale=0.6),
        at(470, 262, [
            group([
                ellipse(0, 10, 90, 22, "#fbf7ea", stroke="#c9bd9f", width=3),
                ellipse(78, -8, 40, 30, "#fbf7ea", stroke="#c9bd9f", width=4),
                circle(62, -34, 10, "#fbf7ea", stroke="#c9bd9f", width=3),
                ellipse(112, 0, 24, 16, "#fbf7ea", stroke="#c9bd9f", width=3),
                ellipse(134, -4, 7, 6, "#23303d"),
                circle(90, -16, 5, "#23303d"),
                rect(-120, 16, 260, 40, "#2b6ea3"),
                path("M -110 18 q 30 -10 60 0 t 60 0 t 60 0 t 60 0", "none", stroke="#ffffff",
                     width=4, opacity=0.7, cap="round"),
            ]),
        ], scale=0.9),
        path("M 60 345 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 "
             "0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 "
             "-5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 "
             "0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 5 30 0 q 15 -5 30 0 q 15 "
             "5 30 0 q 15 -5 30 0 q 15 5 30 0", "none", stroke="#ffffff", width=4, cap="round",
             opacity=0.3),
        group([
            path("M 896.6 70 L 913.1 70 M 889.6 91.5 L 903 101.2 M 871.3 104.8 L 876.4 120.5 M "
                 "848.7 104.8 L 843.6 120.5 M 830.4 91.5 L 817 101.2 M 823.4 70 L 806.9 70 M "
                 "830.4 48.5 L 817 38.8 M 848.7 35.2 L 843.6 19.5 M 871.3 35.2 L 876.4 19.5 M "
                 "889.6 48.5 L 903 38.8", "none", stroke="#ffb300", width=4.8, cap="round"),
            circle(860, 70, 30, "#ffd23f"),
            circle(852.5, 62.5, 13.5, "#ffe680", opacity=0.7),
        ]),
    ]


def land_ice_melts():
    return [
        path("M 380 300 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 "
             "0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 "
             "-6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q 17.5 -6 35 0 q 17.5 6 35 0 q "
             "17.5 -6 35 0 L 1030 440 L 380 440 Z", "#2b6ea3"),
        line(560, 330, 940, 330, "#ffffff", 4, dash="14 12", opacity=0.8),
        path("M 0 440 L 0 170 L 90 110 L 170 150 L 260 90 L 360 160 L 430 220 L 470 300 L 500 "
             "440 Z", "#8d7b6a"),
        path("M 0 190 L 90 128 L 170 168 L 260 108 L 350 172 L 410 220 L 452 262 L 520 270 L "
             "520 300 L 440 300 L 400 270 L 330 240 L 250 250 L 150 236 L 60 250 L 0 240 Z",
             "#ffffff"),
        path("M 452 262 L 520 270 L 520 300 L 470 300 Z", "#d6ebfa"),
        path("M 180 240 q 40 30 90 26 q 60 -4 110 28 q 30 18 60 14", "none", stroke="#5b9bd0",
             width=8, cap="round"),
        path("M 70 252 q 60 40 150 40 q 100 0 170 40 q 40 18 80 12", "none", stroke="#5b9bd0",
             width=7, cap="round"),
        path("M 530 320 q -8 12 0 16 q 8 -4 0 -16 Z", "#bfe3ff"),
        group([
            line(880, 400, 880, 331.2, "#ffffff", 12),
            polygon("880,300 899.3,331.2 860.7,331.2", "#ffffff", stroke="#ffffff", width=4.2,
                    join="round"),
        ]),
        group([
            path("M 808.8 80 L 830.8 80 M 802.3 104.4 L 821.3 115.4 M 784.4 122.3 L 795.4 141.3 "
                 "M 760 128.8 L 760 150.8 M 735.6 122.3 L 724.6 141.3 M 717.7 104.4 L 698.7 "
                 "115.4 M 711.2 80 L 689.2 80 M 717.7 55.6 L 698.7 44.6 M 735.6 37.7 L 724.6 "
                 "18.7 M 760 31.2 L 760 9.2 M 784.4 37.7 L 795.4 18.7 M 802.3 55.6 L 821.3 44.6",
                 "none", stroke="#ffb300", width=6.4, cap="round"),
            circle(760, 80, 40, "#ffd23f"),
            circle(750, 70, 18, "#ffe680", opacity=0.7),
        ]),
    ]


def floating_ice():
    return [
        group([
            path("M 130 60 L 155 400 L 345 400 L 370 60 Z", "#f4faff"),
            path("M 135.9 100 L 158 397 L 342 397 L 364.1 100 Z", "#8fc8ee"),
            at(202, 124, ice_cube(), rotate=12),
            at(294, 122, ice_cube(), rotate=-8),
            at(250, 130, ice_cube(), rotate=30),
            path("M 130 60 L 155 400 L 345 400 L 370 60", "none", stroke="#6f97b8", width=7,
                 join="round"),
            line(150, 90, 177, 360, "#ffffff", 8, opacity=0.7),
        ]),
        group([
            path("M 590 60 L 615 400 L 805 400 L 830 60 Z", "#f4faff"),
            path("M 595.9 100 L 618 397 L 802 397 L 824.1 100 Z", "#8fc8ee"),
            path("M 590 60 L 615 400 L 805 400 L 830 60", "none", stroke="#6f97b8", width=7,
                 join="round"),
            line(610, 90, 637, 360, "#ffffff", 8, opacity=0.7),
        ]),
        line(90, 100, 870, 100, "#e5533d", 5, dash="16 12"),
        group([
            line(410, 250, 508.4, 250, "#3f86c6", 16),
            polygon("550,250 508.4,275.8 508.4,224.2", "#3f86c6", stroke="#3f86c6", width=5.6,
                    join="round"),
        ]),
        group([
            path("M 509.3 180 L 521.3 180 M 503.7 197.2 L 513.4 204.3 M 489 207.8 L 492.8 219.3 "
                 "M 471 207.8 L 467.2 219.3 M 456.3 197.2 L 446.6 204.3 M 450.7 180 L 438.7 180 "
                 "M 456.3 162.8 L 446.6 155.7 M 471 152.2 L 467.2 140.7 M 489 152.2 L 492.8 "
                 "140.7 M 503.7 162.8 L 513.4 155.7", "none", stroke="#ffb300", width=5,
                 cap="round"),
            circle(480, 180, 24, "#ffd23f"),
            circle(474, 174, 10.8, "#ffe680", opacity=0.7),
        ]),
        path("M 452 320 H 508 M 452 340 H 508", "none", stroke="#e5533d", width=10, cap="round"),
    ]


def walk_and_cycle():
    return [
        rect(0, 340, 960, 100, "#9fd3a8"),
        rect(0, 372, 960, 68, "#7d8a97"),
        path("M 20 406 H 940", "none", stroke="#ffffff", width=6, dash="34 26"),
        group([
            rect(60, 230, 18, 112, "#8d6e4f"),
            circle(69, 210, 50, "#4fae6a"),
            circle(40, 240, 34, "#3f9c5b"),
            circle(100, 236, 36, "#5cbf77"),
        ]),
        at(200, 376, [
            rect(-30, -128, 26, 44, "#f39c2b", rx=8),
            circle(0, -150, 18, "#2c4a66"),
            path("M 0 -128 L 6 -68 M 6 -68 L -22 -4 M 6 -68 L 30 -6 M 2 -118 L -24 -84 M 2 -118 "
                 "L 26 -88", "none", stroke="#2c4a66", width=16, cap="round", join="round"),
        ], scale=1.1),
        at(410, 380, [
            circle(-70, -45, 45, "none", stroke="#23303d", width=9),
            circle(70, -45, 45, "none", stroke="#23303d", width=9),
            circle(-70, -45, 5, "#23303d"),
            circle(70, -45, 5, "#23303d"),
            polyline("-70,-45 -18,-105 48,-105 70,-45", "none", stroke="#e5533d", width=9,
                     cap="round", join="round"),
            polyline("-18,-105 2,-45 -70,-45", "none", stroke="#e5533d", width=9, cap="round",
                     join="round"),
            polyline("2,-45 48,-105", "none", stroke="#e5533d", width=9, cap="round",
                     join="round"),
            line(-30, -118, -6, -118, "#23303d", 9),
            polyline("44,-120 48,-105", "none", stroke="#23303d", width=8, cap="round",
                     join="round"),
            line(36, -122, 58, -122, "#23303d", 8),
            circle(-8, -220, 18, "#2c4a66"),
            path("M -10 -198 L -22 -130 M -8 -190 L 40 -126 M -22 -130 L 14 -100 L 2 -56 M -22 "
                 "-130 L -8 -84 L 8 -50", "none", stroke="#2c4a66", width=16, cap="round",
                 join="round"),
        ], scale=1),
        at(620, 384, [
            rect(0, -150, 260, 128, "#2f9e6e", rx=20),
            rect(0, -60, 260, 14, "#26815a"),
            *each(steps(16, 62, 3), lambda x: [rect(x, -134, 52, 46, "#d7efff", rx=6)]),
            rect(206, -134, 40, 84, "#bfe3f8", rx=6),
            line(226, -130, 226, -54, "#26815a", 3),
            rect(244, -46, 16, 12, "#ffd54f", rx=3),
            circle(60, -22, 24, "#23303d"),
            circle(60, -22, 9, "#b0bcc8"),
            circle(200, -22, 24, "#23303d"),
            circle(200, -22, 9, "#b0bcc8"),
            *each(steps(42, 62, 3), lambda x: [
                circle(x, -106, 10, "#5a6b7c"),
                rect(x - 12, -96, 24, 10, "#5a6b7c", rx=5),
            ]),
        ], scale=1.1),
        group([
            path("M 921.5 70 L 940.2 70 M 915.9 90.7 L 932.1 100.1 M 900.7 105.9 L 910.1 122.1 "
                 "M 880 111.5 L 880 130.2 M 859.3 105.9 L 849.9 122.1 M 844.1 90.7 L 827.9 "
                 "100.1 M 838.5 70 L 819.8 70 M 844.1 49.3 L 827.9 39.9 M 859.3 34.1 L 849.9 "
                 "17.9 M 880 28.5 L 880 9.8 M 900.7 34.1 L 910.1 17.9 M 915.9 49.3 L 932.1 39.9",
                 "none", stroke="#ffb300", width=5.4, cap="round"),
            circle(880, 70, 34, "#ffd23f"),
            circle(871.5, 61.5, 15.3, "#ffe680", opacity=0.7),
        ]),
    ]


def save_energy_home():
    return [
        rect(0, 0, 960, 440, "#eaf4fb"),
        rect(0, 370, 960, 70, "#c9dcea"),
        group([
            path("M 230 70 C 150 70 110 140 130 200 C 145 245 180 260 185 300 L 275 300 C 280 "
                 "260 315 245 330 200 C 350 140 310 70 230 70 Z", "#f7f9fb", stroke="#9aa7b4",
                 width=6),
            path("M 205 300 L 205 240 Q 230 210 255 240 L 255 300", "none", stroke="#b8c3cd",
                 width=5),
            rect(188, 300, 84, 22, "#9aa7b4", rx=6),
            rect(194, 324, 72, 20, "#8794a1", rx=6),
            rect(206, 346, 48, 16, "#76828f", rx=6),
        ]),
        group([
            rect(420, 150, 110, 170, "#ffffff", rx=18, stroke="#9aa7b4", width=5),
            rect(450, 180, 50, 110, "#dfe6ec", rx=12),
            rect(456, 236, 38, 48, "#5d6b78", rx=10),
        ]),
        group([
            rect(600, 120, 300, 190, "#3b4652", rx=16),
            rect(616, 136, 268, 158, "#1e262e", rx=8),
            rect(720, 310, 60, 40, "#3b4652"),
            rect(680, 348, 140, 16, "#3b4652", rx=8),
            path("M 640 160 L 700 160", "none", stroke="#3b4652", width=8, cap="round"),
        ]),
    ]


def less_waste():
    return [
        at(55, 60, [
            group([
                rect(0, 0, 250, 300, "#ffffff", rx=28, stroke="#b9d7ee", width=5),
                circle(115, 160, 80, "none", stroke="#23303d", width=12),
                path("M 115 80 V 240 M 35 160 H 195 M 58 103 L 172 217 M 172 103 L 58 217",
                     "none", stroke="#9aa7b4", width=4),
                circle(115, 160, 14, "#23303d"),
                at(150, 120, [
                    path("M 0 -70 a 30 30 0 1 0 24 48 l 60 60 a 12 12 0 0 0 18 -18 l -60 -60 a "
                         "30 30 0 0 0 -48 -24 l 18 18 l -6 18 l -18 6 Z", "#6d7c8a"),
                ], rotate=10, scale=0.9),
            ]),
        ]),
        at(355, 60, [
            group([
                rect(0, 0, 250, 300, "#ffffff", rx=28, stroke="#b9d7ee", width=5),
                at(65, 270, stick_person("#2c4a66"), scale=1),
                at(185, 270, stick_person("#e07a5f"), scale=1),
                circle(125, 160, 28, "#f39c2b"),
                path("M 100 150 q 25 14 50 0", "none", stroke="#ffffff", width=5),
            ]),
        ]),
        at(655, 60, [
            group([
                rect(0, 0, 250, 300, "#ffffff", rx=28, stroke="#b9d7ee", width=5),
                rect(80, 110, 90, 130, "#dff1fb", rx=18, stroke="#7fa7c8", width=6),
                rect(88, 92, 74, 22, "#f39c2b", rx=6),
                rect(92, 170, 66, 60, "#ffd54f", rx=10, opacity=0.8),
                group([
                    path("M 31 135.8 A 100 100 0 0 1 195.6 99.1", "none", stroke="#3fa66a",
                         width=11, cap="round"),
                    polygon("211.6,120 182,109.6 209.2,88.7", "#3fa66a", stroke="#3fa66a",
                            width=3.8, join="round"),
                ]),
                group([
                    path("M 219 204.2 A 100 100 0 0 1 54.4 240.9", "none", stroke="#3fa66a",
                         width=11, cap="round"),
                    polygon("38.4,220 68,230.4 40.8,251.3", "#3fa66a", stroke="#3fa66a",
                            width=3.8, join="round"),
                ]),
            ]),
        ]),
    ]



# Motifs of the later slides.

def sun_at(x, y, r):
    """A small sun of radius r with eight rays."""
    rays = " ".join("M %s %s L %s %s" % (round(x + (r + 8) * c, 1), round(y + (r + 8) * n, 1),
                                          round(x + (r + 22) * c, 1), round(y + (r + 22) * n, 1))
                    for c, n in ((1, 0), (0.71, 0.71), (0, 1), (-0.71, 0.71), (-1, 0),
                                 (-0.71, -0.71), (0, -1), (0.71, -0.71)))
    return [path(rays, "none", stroke="#ffb300", width=6, cap="round"),
            circle(x, y, r, "#ffd23f"), circle(x - r * 0.25, y - r * 0.25, r * 0.45, "#ffe680",
                                                  opacity=0.7)]


def cloud(x, y, scale, fill="#ffffff"):
    return [at(x, y, [
        ellipse(0, 0, 70, 34, fill), circle(-30, -18, 32, fill), circle(18, -28, 40, fill),
    ], scale=scale)]


def snowflake(x, y, r, color="#ffffff", width=4):
    d = " ".join("M %s %s L %s %s" % (round(x - r * c, 1), round(y - r * n, 1),
                                      round(x + r * c, 1), round(y + r * n, 1))
                 for c, n in ((1, 0), (0.5, 0.87), (-0.5, 0.87)))
    return [path(d, "none", stroke=color, width=width, cap="round")]


def waves(y, color, amp=6, step=40, opacity=None):
    d = "M 0 %s " % y + " ".join("q %s %s %s 0 q %s %s %s 0" % (step / 2, -amp, step, step / 2,
                                                                 amp, step)
                                 for _ in range(int(960 / (2 * step)) + 1))
    return path(d + " L 1000 440 L 0 440 Z", color, opacity=opacity)


def thermometer(x, y, level, color="#e5533d"):
    """A thermometer with its bulb at (x, y); level 0..1 of its 150-high tube."""
    return [
        rect(x - 16, y - 170, 32, 170, "#ffffff", rx=16, stroke="#8a9bab", width=4),
        circle(x, y, 26, "#ffffff", stroke="#8a9bab", width=4),
        circle(x, y, 18, color),
        rect(x - 7, y - 20 - 140 * level, 14, 20 + 140 * level, color, rx=7),
    ]


def glass_of_water(x, top, color):
    """A tall glass, its water surface at y = top (the glass's bottom at y 380)."""
    return [
        path("M %d 160 L %d 380 Q %d 392 %d 392 L %d 392 Q %d 392 %d 380 L %d 160" % (
            x - 90, x - 80, x - 80, x - 68, x + 68, x + 80, x + 80, x + 90), "#ffffff",
            opacity=0.5),
        path("M %d %d L %d 380 Q %d 392 %d 392 L %d 392 Q %d 392 %d 380 L %d %d Z" % (
            x - 86 + (top - 160) * 0.045, top, x - 80, x - 80, x - 68, x + 68, x + 80, x + 80,
            x + 86 - (top - 160) * 0.045, top), color),
        path("M %d 160 L %d 380 Q %d 392 %d 392 L %d 392 Q %d 392 %d 380 L %d 160" % (
            x - 90, x - 80, x - 80, x - 68, x + 68, x + 80, x + 80, x + 90), "none",
            stroke="#5f7c96", width=6, join="round"),
    ]


def ice_largest_march():
    # Ice area over the year, one bar a month from January: largest in March, smallest in
    # September (the shape of the satellite record, drawn to no exact scale).
    sizes = (0.92, 0.98, 1.0, 0.96, 0.88, 0.76, 0.58, 0.42, 0.33, 0.52, 0.7, 0.84)
    bars = []
    for i, f in enumerate(sizes):
        h = 250 * f
        color = "#ffffff" if i == 2 else ("#f39c2b" if i == 8 else "#bcd9f0")
        bars.append(rect(430 + i * 42, 360 - h, 32, h, color, rx=6,
                         stroke="#5f8fb8" if i in (2, 8) else None, width=4 if i in (2, 8) else None))
    return [
        rect(0, 0, 960, 440, "#1b3357", opacity=0.25),
        arctic_map(210, 225, [
            sea_ice(210, 225, 150, 20, "#ffffff", stroke="#d6ebfa", width=4),
        ]),
        *snowflake(70, 60, 18), *snowflake(350, 70, 14), *snowflake(380, 380, 16),
        rect(410, 360, 520, 8, "#5f7c96", rx=4),
        *bars,
        *snowflake(530, 70, 20, "#5f8fb8", 5),
        *sun_at(800, 140, 24),
    ]


def warm_water_expands():
    return [
        rect(0, 392, 960, 48, "#c9d8e6"),
        *glass_of_water(300, 250, "#4f8fd0"),
        *glass_of_water(660, 205, "#5aa8d8"),
        line(560, 205, 760, 205, "#e5533d", 5, dash="12 10"),
        line(200, 250, 760, 250, "#1d4f7a", 4, dash="10 12", opacity=0.6),
        *arrow(850, 262, 850, 196, "#e5533d", 12),
        *thermometer(110, 370, 0.2, "#3f86c6"),
        *thermometer(470, 370, 0.75),
        *sun_at(880, 70, 30),
        path("M 640 300 q 12 -16 0 -32 q -12 -16 0 -32 M 690 300 q 12 -16 0 -32 q -12 -16 0 -32",
             "none", stroke="#ffffff", width=6, cap="round", opacity=0.7),
    ]


def permafrost_ground():
    return [
        rect(0, 150, 960, 290, "#6f5a48"),
        rect(0, 150, 960, 40, "#8a6f58"),
        path("M 0 150 L 960 150 L 960 138 L 0 138 Z", "#7fae6a"),
        *each(steps(30, 60, 16), lambda x: [
            path("M %d 140 l -6 -22 M %d 140 l 0 -26 M %d 140 l 6 -22" % (x, x, x), "none",
                 stroke="#5d8f4c", width=4, cap="round")]),
        rect(0, 200, 960, 240, "#9fb8cc"),
        *each(((80, 250), (220, 320), (360, 270), (500, 360), (640, 260), (780, 330),
               (900, 250), (150, 400), (440, 410), (860, 410)),
              lambda x, y: snowflake(x, y, 16, "#eef7ff", 4)),
        *each(((120, 300, 40), (300, 380, 30), (560, 300, 36), (720, 400, 28)),
              lambda x, y, r: [ellipse(x, y, r, r * 0.45, "#c9dceb", opacity=0.9)]),
        *sun_at(860, 60, 30),
        *snowflake(100, 60, 22, "#ffffff", 5),
        *arrow(40, 210, 40, 430, "#1d4f7a", 6),
        *arrow(40, 430, 40, 210, "#1d4f7a", 6),
    ]


def permafrost_map():
    return [
        circle(300, 225, 200, "#9cc3e4"),
        circle(300, 225, 190, "#8fb69a"),
        circle(300, 225, 160, "#b39bd3", opacity=0.85),
        blob(300, 225, 112, ((3, 0.1, 20), (5, 0.06, 40)), "#2b6ea3"),
        sea_ice(300, 225, 70, 11, "#ffffff", stroke="#d6ebfa", width=4),
        circle(300, 225, 200, "none", stroke="#ffffff", width=6, opacity=0.6),
        circle(720, 225, 130, "#8fb69a", stroke="#ffffff", width=6),
        path("M 720 225 L 720 95 A 130 130 0 0 1 850 225 Z", "#b39bd3", stroke="#ffffff",
             width=6, join="round"),
    ]


def permafrost_thaw_gases():
    bubbles = ((240, 250, 12), (300, 200, 16), (270, 140, 20), (620, 240, 12), (680, 190, 16),
               (650, 130, 22), (460, 230, 10))
    return [
        rect(0, 280, 960, 160, "#6f5a48"),
        rect(0, 270, 960, 22, "#7fae6a"),
        ellipse(300, 300, 120, 18, "#5b9bd0"),
        ellipse(660, 305, 90, 14, "#5b9bd0"),
        *each(((150, 360), (330, 400), (520, 350), (760, 380), (880, 340)), lambda x, y: [
            path("M %d %d q 30 -24 60 0 q -30 14 -60 0 Z" % (x, y), "#8c6b3f"),
            line(x, y, x + 60, y, "#5e4726", 3)]),
        *each(bubbles, lambda x, y, r: [circle(x, y, r, "#cfd6dd", opacity=0.8,
                                               stroke="#9aa7b4", width=3)]),
        *cloud(300, 70, 0.9, "#9aa7b4"),
        *cloud(660, 60, 1.0, "#9aa7b4"),
        *sun_at(880, 60, 28),
    ]


def greenhouse_blanket():
    return [
        rect(0, 0, 960, 440, "#16294d"),
        circle(560, 260, 250, "#f39c2b", opacity=0.25),
        circle(560, 260, 250, "none", stroke="#ffb36b", width=10, opacity=0.7),
        circle(560, 260, 150, "#2f78b7"),
        blob(520, 240, 60, ((2, 0.2, 61), (3, 0.12, 21)), "#5fb36b"),
        blob(630, 310, 40, ((2, 0.25, -53), (3, 0.1, 79)), "#5fb36b"),
        *sun_at(90, 80, 46),
        *arrow(150, 120, 440, 190, "#ffd23f", 10),
        path("M 470 150 q -20 -30 0 -60 q 20 -30 0 -60", "none", stroke="#e5533d", width=9,
             cap="round", opacity=0.9),
        path("M 660 130 q 20 -26 -4 -50", "none", stroke="#e5533d", width=9, cap="round"),
        *arrow(652, 76, 600, 30, "#e5533d", 9),
        path("M 740 200 q 40 -30 70 -20", "none", stroke="#e5533d", width=9, cap="round"),
        *arrow(812, 182, 760, 160, "#e5533d", 9),
    ]


def volcano_vs_burning():
    return [
        rect(0, 360, 960, 80, "#a6cf8c"),
        polygon("60,360 170,230 210,230 320,360", "#8d7b6a"),
        path("M 170 230 L 210 230 L 200 250 L 180 250 Z", "#e5533d"),
        *cloud(200, 170, 0.6, "#9aa7b4"),
        rect(500, 250, 180, 110, "#7b8794", rx=6),
        rect(530, 140, 34, 120, "#5f6b77"),
        rect(600, 170, 30, 90, "#5f6b77"),
        rect(520, 290, 26, 26, "#ffd54f", rx=3), rect(580, 290, 26, 26, "#ffd54f", rx=3),
        at(800, 340, [rect(-70, -30, 140, 40, "#3f86c6", rx=14),
                      path("M -44 -30 L -28 -58 L 30 -58 L 48 -30 Z", "#3f86c6"),
                      circle(-40, 12, 17, "#23303d"), circle(40, 12, 17, "#23303d")]),
        circle(890, 338, 10, "#9aa7b4", opacity=0.8), circle(912, 326, 14, "#9aa7b4", opacity=0.7),
        *cloud(560, 80, 1.3, "#9aa7b4"),
        *cloud(740, 110, 1.5, "#9aa7b4"),
        *cloud(650, 50, 1.0, "#8a97a4"),
    ]


def seal_snow_den():
    return [
        rect(0, 300, 960, 140, "#2b6ea3"),
        path("M 0 250 L 960 250 L 960 310 L 0 310 Z", "#e9f5ff"),
        path("M 120 250 C 200 90 560 70 760 250 Z", "#ffffff"),
        path("M 300 250 C 330 170 520 160 560 250 Z", "#9fc3e3", stroke="#e9f5ff", width=6),
        path("M 520 250 L 560 250 L 556 310 L 524 310 Z", "#2b6ea3"),
        at(400, 232, seal(), scale=0.8),
        at(470, 236, [ellipse(0, 0, 36, 18, "#ffffff", stroke="#c9d3dc", width=3),
                      circle(22, -4, 4, "#23303d"), circle(32, 2, 3, "#23303d")]),
        *snowflake(90, 80, 20), *snowflake(860, 120, 18), *snowflake(800, 50, 14),
        path("M 0 380 q 40 -8 80 0 t 80 0 t 80 0 t 80 0 t 80 0 t 80 0 t 80 0 t 80 0 t 80 0 "
             "t 80 0 t 80 0 t 80 0", "none", stroke="#ffffff", width=4, opacity=0.3),
    ]


def greenland_ice_sheet():
    return [
        waves(300, "#2b6ea3", 6, 40),
        line(0, 270, 960, 270, "#e5533d", 5, dash="14 12"),
        path("M 140 310 L 200 250 L 760 250 L 820 310 Z", "#8d7b6a"),
        path("M 180 262 C 260 80 700 80 780 262 Z", "#ffffff", stroke="#d6ebfa", width=5),
        path("M 300 200 C 380 130 580 130 660 200", "none", stroke="#d6ebfa", width=5),
        *arrow(480, 240, 480, 118, "#3f86c6", 8),
        *arrow(480, 118, 480, 240, "#3f86c6", 8),
        *arrow(880, 340, 880, 268, "#e5533d", 10),
        *arrow(80, 340, 80, 268, "#e5533d", 10),
        *sun_at(860, 70, 30),
    ]


def weather_one_day():
    rain = [line(x, 250, x - 12, 290, "#3f86c6", 6) for x in (300, 330, 360, 390)]
    return [
        rect(0, 360, 960, 80, "#a6cf8c"),
        *sun_at(150, 200, 60),
        *cloud(350, 200, 1.1, "#c3ccd5"),
        *rain,
        *cloud(600, 200, 1.1, "#dfe6ec"),
        *snowflake(560, 280, 14, "#ffffff", 5), *snowflake(620, 300, 14, "#ffffff", 5),
        *snowflake(660, 270, 12, "#ffffff", 5),
        *thermometer(850, 330, 0.55),
    ]


def climate_many_years():
    # A yearly temperature line that goes up and down from year to year but rises over the
    # decades (illustration, no real values).
    wiggle = (0, 18, -10, 12, -14, 8, 20, -6, 10, -12, 16, 4, -8, 14, 2, 22, -4, 12, 6, 24,
              -2, 18, 8, 26, 10, 20, 14, 30, 12, 26)
    pts = [(120 + i * 26, round(330 - i * 6 - w * 2.2, 1)) for i, w in enumerate(wiggle)]
    return [
        rect(80, 60, 800, 320, "#ffffff", rx=16, opacity=0.7),
        line(110, 350, 860, 350, "#5f7c96", 5),
        line(110, 350, 110, 80, "#5f7c96", 5),
        polyline(pts, "none", stroke="#f39c2b", width=6, join="round", cap="round"),
        line(120, 340, 874, 150, "#e5533d", 9, dash="4 18"),
        *each(pts[::6], lambda x, y: [circle(x, y, 8, "#f39c2b")]),
        *thermometer(920, 300, 0.8),
    ]


def walrus():
    return [
        path("M -90 20 C -100 -30 -40 -60 20 -50 C 70 -44 96 -10 90 20 C 60 34 -60 34 -90 20 Z",
             "#a8755a"),
        path("M -90 20 L -126 6 L -118 26 Z", "#8c5e46"),
        ellipse(-20, 28, 26, 10, "#8c5e46"),
        ellipse(56, 26, 24, 10, "#8c5e46"),
        circle(70, -22, 5, "#23303d"),
        ellipse(92, -4, 18, 14, "#c48e70"),
        path("M 84 6 L 80 46 M 100 6 L 98 46", "none", stroke="#fbf7ea", width=6, cap="round"),
    ]


def bear(scale=1.0):
    return [at(0, 0, [
        rect(-80, 10, 32, 60, "#e6dec8", rx=14), rect(40, 10, 32, 60, "#e6dec8", rx=14),
        ellipse(0, 0, 100, 54, "#fbf7ea", stroke="#c9bd9f", width=4),
        rect(-56, 16, 32, 56, "#fbf7ea", rx=14, stroke="#c9bd9f", width=3),
        rect(60, 16, 32, 56, "#fbf7ea", rx=14, stroke="#c9bd9f", width=3),
        ellipse(98, -12, 40, 30, "#fbf7ea", stroke="#c9bd9f", width=4),
        circle(84, -38, 10, "#fbf7ea", stroke="#c9bd9f", width=3),
        ellipse(132, -6, 20, 15, "#fbf7ea", stroke="#c9bd9f", width=3),
        ellipse(150, -8, 7, 6, "#23303d"),
        circle(110, -20, 5, "#23303d"),
    ], scale=scale)]


def cod(color="#8fa68a"):
    return [
        path("M -50 0 C -30 -22 30 -22 46 0 C 30 20 -30 20 -50 0 Z", color),
        path("M -50 0 L -72 -16 L -68 0 L -72 16 Z", color),
        circle(30, -4, 4, "#23303d"),
        path("M -20 -14 L -10 -24 L 4 -16", "none", stroke=color, width=6, join="round"),
    ]


def copepod(color="#f08a4b"):
    return [
        ellipse(0, 0, 12, 7, color),
        path("M 10 -3 q 16 -14 26 -8 M 10 3 q 16 14 26 8", "none", stroke=color, width=2.5,
             cap="round"),
    ]


def tree(h=1.0):
    return [rect(-10, -80 * h, 20, 80 * h, "#7a5232", rx=4),
            circle(0, -110 * h, 46 * h, "#4f9a57"), circle(-30 * h, -90 * h, 30 * h, "#5fae64"),
            circle(28 * h, -92 * h, 32 * h, "#468d4e")]


def house(color):
    return [rect(-40, -50, 80, 50, color, rx=3), polygon("-48,-48 0,-86 48,-48", "#8a5a44"),
            rect(-12, -28, 24, 28, "#5d4a3a"), rect(18, -40, 14, 14, "#ffd54f")]


def old_ice_gone():
    return [
        rect(0, 250, 960, 190, "#2b6ea3"),
        rect(0, 250, 960, 8, "#5b9bd0"),
        # then: a thick slab; now: thin slabs, side by side as seen from the side
        rect(80, 150, 320, 170, "#ffffff", rx=10, stroke="#d6ebfa", width=5),
        rect(80, 150, 320, 30, "#e9f5ff", rx=10),
        line(100, 200, 380, 200, "#d6ebfa", 4), line(100, 250, 380, 250, "#d6ebfa", 4),
        line(100, 290, 380, 290, "#d6ebfa", 4),
        *arrow(440, 220, 520, 220, "#3f86c6", 14),
        rect(560, 236, 150, 40, "#ffffff", rx=8, stroke="#d6ebfa", width=4),
        rect(730, 240, 90, 34, "#ffffff", rx=8, stroke="#d6ebfa", width=4),
        rect(840, 238, 100, 36, "#ffffff", rx=8, stroke="#d6ebfa", width=4),
        *sun_at(760, 80, 32),
    ]


def walrus_on_ice():
    return [
        waves(200, "#2b6ea3", 6, 40),
        rect(0, 360, 960, 80, "#6b8aa0"),
        *each((120, 260, 420, 600, 780), lambda x: [
            path("M %d 372 q 16 -22 32 0 Z" % x, "#e8d8b0")]),
        blob(330, 200, 200, ((3, 0.1, 20), (5, 0.05, 60)), "#ffffff", ry=30, stroke="#d6ebfa",
             width=4),
        at(300, 160, walrus(), scale=0.9),
        at(700, 320, walrus(), rotate=70, scale=0.7),
        *each(((660, 250, 6), (676, 226, 8), (690, 196, 10)), lambda x, y, r: [
            circle(x, y, r, "#bfe3ff", opacity=0.8)]),
    ]


def walrus_crowd_beach():
    return [
        waves(260, "#2b6ea3", 6, 40),
        path("M 0 250 L 960 250 L 960 440 L 0 440 Z", "#e8d8b0"),
        path("M 0 250 C 200 280 600 230 960 270 L 960 300 C 600 260 200 310 0 280 Z", "#2b6ea3",
             opacity=0.0),
        waves(360, "#2b6ea3", 6, 40),
        *each(((120, 300), (240, 290), (360, 305), (480, 292), (600, 304), (720, 295),
               (840, 306), (180, 340), (300, 345), (420, 338), (540, 346), (660, 340),
               (780, 346)), lambda x, y: [at(x, y, walrus(), scale=0.55)]),
        *sun_at(860, 70, 34),
    ]


def ice_algae_under_ice():
    return [
        rect(0, 0, 960, 120, "#bfe1fb"),
        rect(0, 120, 960, 90, "#ffffff"),
        rect(0, 120, 960, 16, "#e9f5ff"),
        rect(0, 210, 960, 230, "#2b6ea3"),
        path("M 0 210 " + " ".join("q 20 %d 40 0" % (16 if i % 2 else 10) for i in range(25)),
             "#7fae6a"),
        *each(steps(30, 60, 16), lambda x: [circle(x, 222, 6, "#5d8f4c"),
                                          circle(x + 20, 230, 5, "#8fc46f")]),
        *sun_at(150, 55, 30),
        *[line(x, 40, x + 40, 200, "#ffd23f", 6, opacity=0.7) for x in (260, 360, 460)],
        *each(((300, 300), (420, 330), (540, 290), (660, 340), (760, 300)),
              lambda x, y: [at(x, y, copepod())]),
    ]


def arctic_food_chain():
    return [
        rect(0, 0, 960, 90, "#ffffff"),
        rect(0, 90, 960, 350, "#2b6ea3"),
        *each(steps(20, 40, 24), lambda x: [circle(x, 96, 7, "#7fae6a")]),
        *each(((70, 200), (110, 240), (60, 280)), lambda x, y: [at(x, y, copepod(), scale=1.2)]),
        *arrow(160, 240, 250, 240, "#ffd23f", 8),
        at(330, 240, cod()),
        *arrow(410, 240, 490, 240, "#ffd23f", 8),
        at(590, 250, seal(), scale=0.8),
        *arrow(690, 240, 740, 190, "#ffd23f", 8),
        rect(720, 80, 240, 90, "#ffffff"),
        at(820, 40, bear(), scale=0.55),
    ]


def arctic_cod():
    return [
        rect(0, 0, 960, 110, "#ffffff"),
        rect(0, 110, 960, 330, "#2b6ea3"),
        path("M 0 110 " + " ".join("q 24 14 48 0" for _ in range(21)), "#e9f5ff"),
        *each(((200, 220, 1.2), (380, 280, 1.0), (560, 210, 1.3), (720, 300, 0.9),
               (300, 360, 0.8), (820, 220, 1.1)), lambda x, y, k: [at(x, y, cod(), scale=k)]),
        *each(((120, 300), (480, 380), (650, 160)), lambda x, y: [at(x, y, copepod())]),
    ]


def bear_eats_fat():
    return [
        rect(0, 300, 960, 140, "#2b6ea3"),
        rect(0, 240, 960, 70, "#ffffff"),
        rect(0, 290, 960, 20, "#d6ebfa"),
        at(380, 200, bear(), scale=1.2),
        at(620, 250, seal(), scale=0.8),
        *each(((120, 120), (200, 80), (820, 90)), lambda x, y: snowflake(x, y, 16)),
        *sun_at(860, 60, 28),
    ]


def bear_waits_on_land():
    return [
        rect(0, 280, 960, 160, "#2b6ea3"),
        path("M 0 230 C 200 220 400 250 560 270 L 560 440 L 0 440 Z", "#8d7b6a"),
        path("M 0 230 C 200 220 400 250 560 270 L 560 290 C 400 270 200 244 0 252 Z",
             "#a6cf8c"),
        at(260, 210, bear(), scale=0.9),
        blob(840, 300, 50, ((3, 0.12, 30),), "#ffffff", ry=14),
        *sun_at(760, 80, 40),
        *thermometer(900, 230, 0.7),
    ]


def hunters_on_ice():
    return [
        rect(0, 300, 960, 140, "#2b6ea3"),
        path("M 0 260 L 960 260 L 960 310 L 0 310 Z", "#ffffff"),
        path("M 600 262 l 30 18 l -20 14 l 40 16", "none", stroke="#5b9bd0", width=5,
             join="round"),
        at(260, 258, stick_person("#c0392b"), scale=0.8),
        path("M 330 250 L 520 250 L 540 236 M 330 250 L 320 236", "none", stroke="#7a5232",
             width=8, cap="round", join="round"),
        rect(350, 216, 150, 30, "#d4a373", rx=6),
        line(300, 176, 350, 230, "#7a5232", 4),
        *sun_at(120, 70, 30),
    ]


def glacier_flows():
    return [
        polygon("0,300 120,80 260,200 380,60 520,220 640,120 800,300", "#8d7b6a"),
        polygon("90,130 120,80 150,134", "#ffffff"), polygon("350,110 380,60 410,112", "#ffffff"),
        polygon("610,170 640,120 670,172", "#ffffff"),
        path("M 200 180 C 300 150 420 160 480 220 C 540 280 640 300 760 320 L 760 380 C 620 370 "
             "500 340 420 290 C 340 240 260 230 180 230 Z", "#ffffff", stroke="#d6ebfa",
             width=5),
        path("M 260 200 C 360 200 440 240 500 290 M 300 215 C 420 230 520 300 640 330", "none",
             stroke="#bcd9f0", width=4),
        *arrow(430, 250, 560, 320, "#3f86c6", 10),
        rect(0, 380, 960, 60, "#6b8aa0"),
        *snowflake(160, 40, 16), *snowflake(520, 40, 14), *snowflake(760, 60, 18),
    ]


def iceberg_breaks_off():
    return [
        waves(290, "#2b6ea3", 6, 40),
        path("M 0 140 L 430 160 L 460 300 L 0 300 Z", "#ffffff", stroke="#d6ebfa", width=5),
        path("M 430 160 L 460 300", "none", stroke="#bcd9f0", width=6),
        path("M 0 300 L 460 300 L 450 330 L 0 330 Z", "#8d7b6a"),
        polygon("540,300 560,200 610,170 660,210 690,300", "#ffffff", stroke="#d6ebfa",
                width=5),
        polygon("540,300 690,300 660,400 570,400", "#e9f5ff", opacity=0.6),
        polygon("760,300 780,250 820,240 850,300", "#ffffff", stroke="#d6ebfa", width=4),
        polygon("760,300 850,300 830,350 780,350", "#e9f5ff", opacity=0.6),
        *arrow(470, 200, 530, 230, "#3f86c6", 8),
    ]


def sea_ice_pushes_salt():
    return [
        rect(0, 240, 960, 200, "#2b6ea3"),
        rect(120, 140, 720, 100, "#ffffff", rx=12, stroke="#d6ebfa", width=5),
        *each(((200, 190), (330, 170), (470, 200), (610, 175), (740, 195)),
              lambda x, y: [rect(x - 6, y - 6, 12, 12, "#cfd6dd", opacity=0.9)]),
        *each((230, 400, 570, 740), lambda x: [*arrow(x, 250, x, 330, "#ffffff", 6)]),
        *each(((200, 360), (260, 390), (380, 370), (430, 400), (560, 380), (620, 360),
               (700, 400), (780, 370)), lambda x, y: [rect(x - 6, y - 6, 12, 12, "#ffffff")]),
        *snowflake(80, 60, 20), *snowflake(880, 80, 18),
    ]


def coast_with_ice():
    return [
        rect(0, 250, 960, 190, "#2b6ea3"),
        path("M 560 250 C 620 200 700 190 960 190 L 960 440 L 600 440 Z", "#8d7b6a"),
        path("M 560 250 C 620 200 700 190 960 190 L 960 210 C 700 210 640 220 590 250 Z",
             "#a6cf8c"),
        at(800, 190, house("#c0392b")), at(900, 190, house("#3f86c6")),
        rect(0, 250, 600, 40, "#ffffff"),
        rect(0, 286, 600, 10, "#d6ebfa"),
        path("M 20 330 q 30 -10 60 0 t 60 0 t 60 0", "none", stroke="#ffffff", width=4,
             opacity=0.5),
        *cloud(200, 90, 1.0, "#c3ccd5"),
    ]


def coast_without_ice():
    return [
        waves(250, "#2b6ea3", 14, 50),
        path("M 560 440 L 560 230 L 600 236 L 640 210 L 700 196 L 960 190 L 960 440 Z", "#8d7b6a"),
        path("M 700 196 L 960 190 L 960 210 L 700 214 Z", "#a6cf8c"),
        at(740, 190, house("#c0392b"), rotate=-8), at(860, 190, house("#3f86c6")),
        *each(((580, 270, 20), (600, 320, 14), (570, 360, 18)), lambda x, y, r: [
            circle(x, y, r, "#8d7b6a")]),
        path("M 420 240 q 60 -60 120 -20", "none", stroke="#ffffff", width=10, cap="round"),
        path("M 300 270 q 60 -50 120 -16", "none", stroke="#ffffff", width=8, cap="round"),
        *cloud(200, 90, 1.2, "#8a97a4"),
        *[line(x, 140, x - 14, 190, "#5b9bd0", 5) for x in (170, 210, 250)],
    ]


def trees_take_co2():
    return [
        rect(0, 350, 960, 90, "#a6cf8c"),
        *each(((200, 350, 1.3), (400, 360, 1.0), (620, 352, 1.4), (820, 362, 1.0)),
              lambda x, y, k: [at(x, y, tree(k))]),
        *each(((140, 60), (330, 80), (520, 50), (720, 70)), lambda x, y: [
            circle(x, y, 22, "#9aa7b4", opacity=0.8)]),
        *[a for x in (160, 350, 540, 740) for a in arrow(x, 100, x + 20, 170, "#7b8794", 7)],
        path("M 190 380 l -30 40 M 200 380 l 0 50 M 210 380 l 30 40 M 610 380 l -30 40 M 620 "
             "380 l 0 50 M 630 380 l 30 40", "none", stroke="#7a5232", width=6, cap="round"),
    ]


def meals_compared():
    return [
        rect(0, 340, 960, 100, "#e3c9a4"),
        # a burger
        at(260, 300, [
            ellipse(0, 0, 150, 30, "#ffffff", stroke="#c9d3dc", width=4),
            path("M -80 -20 C -80 -80 80 -80 80 -20 Z", "#d99b52"),
            rect(-86, -22, 172, 22, "#7a4a32", rx=10),
            rect(-90, -30, 180, 10, "#6fbf5a", rx=5),
            rect(-84, 0, 168, 16, "#d99b52", rx=8),
        ]),
        # a bowl of bean stew
        at(700, 300, [
            ellipse(0, 0, 150, 30, "#ffffff", stroke="#c9d3dc", width=4),
            path("M -90 -40 L 90 -40 C 90 20 -90 20 -90 -40 Z", "#3f86c6"),
            ellipse(0, -40, 90, 16, "#c0602a"),
            *each(((-40, -44), (-10, -38), (20, -46), (50, -40), (-60, -38)),
                  lambda x, y: [ellipse(x, y, 9, 6, "#7a2e1a")]),
            circle(30, -36, 7, "#6fbf5a"), circle(-24, -46, 6, "#f39c2b"),
        ]),
        *cloud(250, 110, 1.5, "#9aa7b4"),
        *cloud(300, 60, 1.0, "#8a97a4"),
        *cloud(700, 170, 0.45, "#9aa7b4"),
    ]

SLIDES = [
    satellites_watch_ice,
    september_minimum,
    sea_ice_shrinks,
    world_warming,
    arctic_warms_fastest,
    ice_reflects_sun,
    ocean_absorbs_sun,
    melting_feedback,
    polar_bear_hunts,
    less_ice_harder_hunting,
    land_ice_melts,
    floating_ice,
    walk_and_cycle,
    save_energy_home,
    less_waste,
    ice_largest_march,
    warm_water_expands,
    permafrost_ground,
    permafrost_map,
    permafrost_thaw_gases,
    greenhouse_blanket,
    volcano_vs_burning,
    seal_snow_den,
    greenland_ice_sheet,
    weather_one_day,
    climate_many_years,
    old_ice_gone,
    walrus_on_ice,
    walrus_crowd_beach,
    ice_algae_under_ice,
    arctic_food_chain,
    arctic_cod,
    bear_eats_fat,
    bear_waits_on_land,
    hunters_on_ice,
    glacier_flows,
    iceberg_breaks_off,
    sea_ice_pushes_salt,
    coast_with_ice,
    coast_without_ice,
    trees_take_co2,
    meals_compared,
]
