"""Level 4 slides: saving energy, food and water at home.

Heating, hot water and airing a room, old bulbs and LEDs, standby power, food waste and
meal planning, showers, baths and dripping taps. Captions: tools/localisation/slide_captions.py.
"""

import math

from slidekit import (arrow, at, circle, each, ellipse, grid, group, line, path, per_cent, polygon,
                      rect, steps)

BACKGROUND = ("#fbe6c2", "#fff8ec")


def fifteen_percent(color, lang=None):
    return per_cent(lang, [
        path("M 12 20 L 34 0 L 34 100", "none", stroke=color, width=15, cap="round", join="round",
             transform="translate(0 0)"),
        path("M 55 0 L 12 0 L 6 45 C 26 34 58 40 57 68 C 56 102 14 106 3 86", "none", stroke=color,
             width=15, cap="round", join="round", transform="translate(62 0)"),
        path("M 16 6 C 2 6 2 36 16 36 C 30 36 30 6 16 6 Z M 56 64 C 42 64 42 94 56 94 C 70 94 "
             "70 64 56 64 Z M 62 2 L 10 98", "none", stroke=color, width=15, cap="round",
             join="round", transform="translate(138 0)"),
    ])


def old_bulb_lit():
    return [
        circle(0, 0, 92, "#f9de8b", opacity=0.45),
        circle(0, 0, 62, "#fff3c4", stroke="#e2c56e", width=4),
        rect(-26, 52, 52, 20, "#fff3c4"),
        path("M -14 52 L -14 14 M 14 52 L 14 14", "none", stroke="#9b8f7a", width=4,
             cap="round", join="round"),
        path("M -14 14 L -8 -4 L -2 14 L 4 -4 L 10 14 L 14 14", "none", stroke="#e0713f",
             width=5, cap="round", join="round"),
        rect(-30, 66, 60, 14, "#a9a9a9", rx=4),
        rect(-28, 80, 56, 12, "#8d8d8d", rx=4),
        rect(-24, 92, 48, 12, "#a9a9a9", rx=4),
        path("M -14 104 L 14 104 L 6 116 L -6 116 Z", "#5d5d5d"),
    ]


def charger():
    return [
        rect(-40, -30, 80, 50, "#2e2b29", rx=6),
        rect(-34, -24, 68, 38, "#45413d", rx=4),
        rect(-6, 20, 12, 8, "#2e2b29"),
    ]


def old_bulb():
    return [
        circle(0, 0, 62, "#eef3f5", stroke="#e2c56e", width=4),
        rect(-26, 52, 52, 20, "#eef3f5"),
        path("M -14 52 L -14 14 M 14 52 L 14 14", "none", stroke="#9b8f7a", width=4,
             cap="round", join="round"),
        path("M -14 14 L -8 -4 L -2 14 L 4 -4 L 10 14 L 14 14", "none", stroke="#e0713f",
             width=5, cap="round", join="round"),
        rect(-30, 66, 60, 14, "#a9a9a9", rx=4),
        rect(-28, 80, 56, 12, "#8d8d8d", rx=4),
        rect(-24, 92, 48, 12, "#a9a9a9", rx=4),
        path("M -14 104 L 14 104 L 6 116 L -6 116 Z", "#5d5d5d"),
    ]


def person(trousers, shirt, skin, hair):
    return [
        rect(-13, -48, 11, 46, trousers, rx=5),
        rect(2, -48, 11, 46, trousers, rx=5),
        ellipse(-9, -2, 9, 5, "#33302c"),
        ellipse(9, -2, 9, 5, "#33302c"),
        rect(-17, -94, 34, 54, shirt, rx=14),
        path("M -14 -84 L -21 -54", "none", stroke=shirt, width=10, cap="round", join="round"),
        circle(-22, -51, 6, skin),
        path("M 14 -84 L 21 -54", "none", stroke=shirt, width=10, cap="round", join="round"),
        circle(22, -51, 6, skin),
        rect(-5, -100, 10, 10, skin, rx=3),
        circle(0, -112, 16, skin),
        path("M -16 -112 C -17 -132 17 -132 16 -112 C 10 -121 -8 -123 -16 -112 Z", hair),
        circle(6, -113, 2, "#2b2220"),
    ]


def radiator():
    return [
        rect(-6, -26, 212, 10, "#d8d2c8", rx=4),
        *each((2, 35.3, 68.7, 102, 135.3, 168.7), lambda x: [
            rect(x, -130, 29.3, 110, "#fbfaf6", rx=14.7, stroke="#d8d2c8", width=3),
        ]),
        rect(-18, -40, 18, 10, "#cfc8bc", rx=3),
        rect(-22, -30, 8, 30, "#cfc8bc", rx=3),
        rect(200, -100, 22, 16, "#d8d2c8", rx=3),
        circle(228, -92, 16, "#ffffff", stroke="#c9c1b4", width=4),
    ]


def led_bulb_lit():
    return [
        circle(0, 0, 92, "#f9de8b", opacity=0.45),
        circle(0, 0, 62, "#fffbe8", stroke="#e2c56e", width=4),
        rect(-30, 40, 60, 30, "#fffbe8"),
        rect(-34, 62, 68, 26, "#f4f4f0", rx=8, stroke="#d8d8d2", width=3),
        rect(-26, 86, 52, 10, "#a9a9a9", rx=3),
        rect(-24, 96, 48, 10, "#8d8d8d", rx=3),
        path("M -14 106 L 14 106 L 6 118 L -6 118 Z", "#5d5d5d"),
        *each(((-23, -11), (-5, -11), (13, -11), (-14, 5), (4, 5)), lambda x, y: [
            rect(x, y, 10, 10, "#f2c14e", rx=2),
        ]),
    ]


def socket():
    return [
        rect(-46, -46, 92, 92, "#fff6e3", rx=18, stroke="#d8cbb2", width=4),
        circle(0, 0, 30, "#efe4cf"),
        circle(-12, 0, 6, "#4a3b30"),
        circle(12, 0, 6, "#4a3b30"),
    ]


def bin():
    return [
        path("M -70 -150 L 70 -150 L 58 0 L -58 0 Z", "#9b9083"),
        rect(-78, -168, 156, 22, "#857a6d", rx=8),
        rect(-20, -178, 40, 12, "#857a6d", rx=4),
        *each(steps(-40, 36, 3), lambda x: [rect(x, -110, 8, 80, "#857a6d", rx=4)]),
    ]


def apple(color):
    return [
        path("M 0 -34 C -30 -52 -62 -24 -54 12 C -48 44 -22 60 0 48 C 22 60 48 44 54 12 C 62 "
             "-24 30 -52 0 -34 Z", color),
        path("M 0 -34 L 6 -56", "none", stroke="#6b4424", width=6, cap="round", join="round"),
        path("M 8 -50 C 22 -66 40 -60 42 -52 C 30 -44 18 -44 8 -50 Z", "#5d9c59"),
        path("M -30 -14 C -34 -4 -34 6 -30 14", "none", stroke="#ffffff", width=6, cap="round",
             join="round", stroke_opacity=0.5),
    ]


def tap():
    return [
        rect(-20, -40, 40, 40, "#c9c2b6", rx=6),
        rect(-60, -56, 120, 18, "#b9b2a6", rx=9),
        rect(-8, -72, 16, 20, "#b9b2a6", rx=4),
        path("M -20 -24 L 120 -24 C 150 -24 160 -10 160 20 L 130 20 C 130 6 124 4 116 4 L -20 4 "
             "Z", "#d6d0c5"),
        rect(128, 18, 34, 10, "#b9b2a6", rx=3),
    ]


def shower(jets):
    """A shower head on its pipe, with water falling in `jets` dashed streams."""
    pen = dict(cap="round", join="round")
    return [
        path("M 0 0 L 0 -60 L 60 -60", "none", stroke="#b9b2a6", width=12, **pen),
        polygon("40,-54 80,-54 96,-30 24,-30", "#cfc8bc"),
        *[path("M %d -20 L %d 100" % (30 + 11 * i, 20 + 15 * i), "none", stroke="#a9d6f2",
               width=5, dash="14 14", **pen) for i in range(jets)],
    ]


def home_energy_pie(lang=None):
    return [
        circle(276, 228, 185, "#e8cfa3"),
        path("M 270 220 L 270 35 A 185 185 0 1 1 135.1 346.6 Z", "#e0713f", stroke="#ffffff",
             width=6, join="round"),
        path("M 270 220 L 135.1 346.6 A 185 185 0 0 1 88.3 185.3 Z", "#4aa3df",
             stroke="#ffffff", width=6, join="round"),
        path("M 270 220 L 88.3 185.3 A 185 185 0 0 1 270 35 Z", "#f9de8b", stroke="#ffffff",
             width=6, join="round"),
        at(285.3, 215.7, per_cent(lang, [
            path("M 50 4 C 20 -4 4 26 5 64 C 6 92 18 100 31 100 C 47 100 57 88 57 70 C 57 52 46 "
                 "42 31 42 C 16 42 5 53 5 66", "none", stroke="#ffffff", width=15, cap="round",
                 join="round", transform="translate(0 0)"),
            path("M 6 12 C 18 -6 54 -4 52 24 C 51 42 36 47 26 47 C 48 47 58 60 57 75 C 55 104 "
                 "12 106 3 86", "none", stroke="#ffffff", width=15, cap="round", join="round",
                 transform="translate(76 0)"),
            path("M 16 6 C 2 6 2 36 16 36 C 30 36 30 6 16 6 Z M 56 64 C 42 64 42 94 56 94 C 70 "
                 "94 70 64 56 64 Z M 62 2 L 10 98", "none", stroke="#ffffff", width=15,
                 cap="round", join="round", transform="translate(152 0)"),
        ]), scale=0.7),
        at(112.8, 235.1, fifteen_percent("#ffffff", lang), scale=0.4),
        circle(540, 90, 26, "#e0713f"),
        at(610, 130, [
            rect(-6, -26, 132, 10, "#d8d2c8", rx=4),
            *each(steps(2, 30, 4), lambda x: [
                rect(x, -90, 26, 70, "#fbfaf6", rx=13, stroke="#d8d2c8", width=3),
            ]),
            rect(-18, -40, 18, 10, "#cfc8bc", rx=3),
            rect(-22, -30, 8, 30, "#cfc8bc", rx=3),
        ]),
        circle(540, 220, 26, "#4aa3df"),
        at(640, 210, [
            path("M 0 -32 C 7.7 -16.6 23 0 23 14.1 C 23 41 -23 41 -23 14.1 C -23 0 -7.7 -16.6 0 "
                 "-32 Z", "#4aa3df"),
            path("M -12.8 12.8 C -12.8 3.8 -7.7 -3.8 -3.8 -9", "none", stroke="#ffffff",
                 width=4.5, cap="round", join="round", stroke_opacity=0.7),
        ]),
        path("M 690 250 C 676 238.5 676 238.5 690 227 C 704 215.5 704 215.5 690 204", "none",
             stroke="#f0a35e", width=6, cap="round", join="round"),
        path("M 710 250 C 696 238.5 696 238.5 710 227 C 724 215.5 724 215.5 710 204", "none",
             stroke="#f0a35e", width=6, cap="round", join="round"),
        circle(540, 350, 26, "#f9de8b", stroke="#e2c56e", width=3),
        at(640, 330, old_bulb_lit(), scale=0.4),
        at(730, 350, charger()),
        at(830, 356, [
            rect(-34, -16, 68, 30, "#9b9083", rx=8),
            rect(-50, -10, 16, 8, "#9b9083", rx=3),
            ellipse(0, -16, 34, 6, "#b6ac9e"),
        ]),
    ]


def radiator_heat():
    return [
        polygon("430,430 530,430 492,120 468,120", "#7a4a26"),
        rect(390, 420, 180, 20, "#7a4a26", rx=6),
        line(198.6, 180.2, 761.4, 39.8, "#b07442", 18),
        circle(480, 110, 18, "#d9a532"),
        line(198.6, 180.2, 88.6, 340.2, "#8a7a66", 4),
        line(198.6, 180.2, 308.6, 340.2, "#8a7a66", 4),
        path("M 68.6 340.2 L 328.6 340.2 C 308.6 370.2 88.6 370.2 68.6 340.2 Z", "#d9a532"),
        line(761.4, 39.8, 651.4, 199.8, "#8a7a66", 4),
        line(761.4, 39.8, 871.4, 199.8, "#8a7a66", 4),
        path("M 631.4 199.8 L 891.4 199.8 C 871.4 229.8 651.4 229.8 631.4 199.8 Z", "#d9a532"),
        at(103.6, 346.2, [
            rect(-6, -26, 202, 10, "#d8d2c8", rx=4),
            *each((2, 33.7, 65.3, 97, 128.7, 160.3), lambda x: [
                rect(x, -140, 27.7, 120, "#fbfaf6", rx=13.8, stroke="#d8d2c8", width=3),
            ]),
            rect(-18, -40, 18, 10, "#cfc8bc", rx=3),
            rect(-22, -30, 8, 30, "#cfc8bc", rx=3),
        ]),
        path("M 138.6 190.2 C 124.6 177.7 124.6 177.7 138.6 165.2 C 152.6 152.7 152.6 152.7 "
             "138.6 140.2", "none", stroke="#f0a35e", width=7, cap="round", join="round"),
        path("M 198.6 184.2 C 184.6 171.7 184.6 171.7 198.6 159.2 C 212.6 146.7 212.6 146.7 "
             "198.6 134.2", "none", stroke="#f0a35e", width=7, cap="round", join="round"),
        path("M 258.6 190.2 C 244.6 177.7 244.6 177.7 258.6 165.2 C 272.6 152.7 272.6 152.7 "
             "258.6 140.2", "none", stroke="#f0a35e", width=7, cap="round", join="round"),
        at(669.4, 149.8, old_bulb(), scale=0.4),
        at(741.4, 171.8, charger()),
        at(825.4, 185.8, [
            rect(-30, -14, 60, 26, "#9b9083", rx=8),
            rect(-44, -8, 14, 8, "#9b9083", rx=3),
            ellipse(0, -14, 30, 6, "#b6ac9e"),
        ]),
        at(781.4, 107.8, [
            path("M 0 -23 C 5.5 -12 16.6 0 16.6 10.1 C 16.6 29.4 -16.6 29.4 -16.6 10.1 C -16.6 "
                 "0 -5.5 -12 0 -23 Z", "#4aa3df"),
            path("M -9.2 9.2 C -9.2 2.8 -5.5 -2.8 -2.8 -6.4", "none", stroke="#ffffff",
                 width=3.2, cap="round", join="round", stroke_opacity=0.7),
        ]),
    ]


def hot_water_share(lang=None):
    return [
        rect(0, 0, 330, 440, "#e5f1f6", opacity=0.8),
        rect(0, 370, 960, 70, "#d9a066"),
        at(60, 140, [
            group(shower(6), transform="scale(1.6)"),
        ]),
        path("M 90 300 C 76 282.5 76 282.5 90 265 C 104 247.5 104 247.5 90 230", "none",
             stroke="#ffffff", width=8, cap="round", join="round"),
        path("M 150 290 C 136 272.5 136 272.5 150 255 C 164 237.5 164 237.5 150 220", "none",
             stroke="#ffffff", width=8, cap="round", join="round"),
        rect(30, 360, 270, 16, "#d8d2c8", rx=6),
        path("M 480 85 C 505.2 135.4 555.6 190 555.6 236.2 C 555.6 324.4 404.4 324.4 404.4 "
             "236.2 C 404.4 190 454.8 135.4 480 85 Z", "#4aa3df"),
        path("M 438 232 C 438 202.6 454.8 177.4 467.4 160.6", "none", stroke="#ffffff",
             width=14.7, cap="round", join="round", stroke_opacity=0.7),
        path("M 480 300 C 440 290 440 250 460 226 C 462 246 472 250 476 240 C 470 214 486 194 "
             "500 180 C 500 210 524 220 520 256 C 518 286 500 300 480 300 Z", "#e0713f"),
        path("M 482 296 C 466 290 462 270 474 254 C 478 266 486 266 488 258 C 500 270 502 292 "
             "482 296 Z", "#f2c14e"),
        circle(620, 90, 58, "#ffffff", stroke="#4aa3df", width=6),
        at(582.2, 72, fifteen_percent("#4aa3df", lang), scale=0.4),
        rect(680, 260, 250, 110, "#fff6e3", rx=10),
        rect(700, 250, 210, 30, "#d8d2c8", rx=14),
        path("M 800 250 L 800 200 L 840 200 L 840 216", "none", stroke="#b9b2a6", width=12,
             cap="round", join="round"),
        ellipse(760, 246, 40, 10, "#f7f3ea", stroke="#cfc5b3", width=3),
        ellipse(850, 240, 36, 12, "#a9d6f2", stroke="#8fc1e0", width=3),
        path("M 820 190 C 806 180 806 180 820 170 C 834 160 834 160 820 150", "none",
             stroke="#e3d6c3", width=5, cap="round", join="round"),
    ]


def one_degree_lower():
    return [
        rect(0, 380, 960, 60, "#d9a066"),
        rect(0, 380, 960, 8, "#b07442"),
        *each((0, 170, 260, 430, 520, 690, 780, 950), lambda x: [
            rect(x, 410, 4, 30, "#b07442", opacity=0.5),
        ]),
        circle(280, 210, 138, "#b07442"),
        circle(280, 210, 120, "#fff6e3"),
        circle(280, 210, 66, "#ffffff", stroke="#e6dccb", width=6),
        line(205.2, 253.2, 186.5, 264, "#4aa3df", 8),
        line(194.9, 195, 173.6, 191.2, "#4aa3df", 8),
        line(224.5, 143.8, 210.6, 127.3, "#4aa3df", 8),
        line(280, 123.6, 280, 102, "#4aa3df", 8),
        line(335.5, 143.8, 349.4, 127.3, "#e0713f", 8),
        line(365.1, 195, 386.4, 191.2, "#e0713f", 8),
        line(354.8, 253.2, 373.5, 264, "#e0713f", 8),
        line(280, 198, 280, 150, "#4a3b30", 14),
        line(287.7, 200.8, 318.6, 164, "#4a3b30", 14, stroke_opacity=0.2),
        path("M 376.4 77.3 A 164 164 0 0 0 302.8 47.6", "none", stroke="#4aa3df", width=10,
             cap="round", join="round"),
        polygon("293.8,46.3 330.7,35.8 326.4,66.7", "#4aa3df", stroke="#4aa3df", width=4,
                join="round"),
        at(462, 36, [
            path("M 6 52 L 42 52", "none", stroke="#4aa3df", width=15, cap="round",
                 join="round", transform="translate(0 0)"),
            path("M 12 20 L 34 0 L 34 100", "none", stroke="#4aa3df", width=15, cap="round",
                 join="round", transform="translate(62 0)"),
            path("M 20 4 C 4 4 4 34 20 34 C 36 34 36 4 20 4 Z", "none", stroke="#4aa3df",
                 width=15, cap="round", join="round", transform="translate(124 0)"),
        ], scale=0.6),
        rect(560, 300, 340, 80, "#b07442", rx=18),
        rect(580, 250, 300, 70, "#d9a066", rx=18),
        rect(560, 250, 40, 130, "#b07442", rx=14),
        rect(860, 250, 40, 130, "#b07442", rx=14),
        at(730, 404, person("#6b5a8e", "#d9a532", "#d9a57a", "#8a5a2b"), scale=1.4),
        at(730, 404, [
            rect(-17, -58, 34, 8, "#c48f2a", rx=3),
            rect(-17, -94, 34, 10, "#c48f2a", rx=4),
        ], scale=1.4),
        at(786, 336, [
            rect(-22, -44, 44, 44, "#e0713f", rx=8),
            path("M 22 -34 C 38 -34 38 -12 22 -12", "none", stroke="#e0713f", width=7,
                 cap="round", join="round"),
            path("M -8 -52 C -22 -60.5 -22 -60.5 -8 -69 C 6 -77.5 6 -77.5 -8 -86", "none",
                 stroke="#c9b8a4", width=4, cap="round", join="round"),
            path("M 8 -56 C -6 -64.5 -6 -64.5 8 -73 C 22 -81.5 22 -81.5 8 -90", "none",
                 stroke="#c9b8a4", width=4, cap="round", join="round"),
        ], scale=0.9),
    ]


def window_closed():
    return [
        rect(0, 370, 960, 70, "#d9a066"),
        rect(0, 370, 960, 8, "#b07442"),
        *each((0, 170, 260, 430, 520, 690, 780, 950), lambda x: [
            rect(x, 400, 4, 40, "#b07442", opacity=0.5),
        ]),
        rect(0, 0, 470, 440, "#f7dfb4", opacity=0.6),
        rect(116, 36, 238, 198, "#b07442", rx=6),
        rect(130, 50, 210, 170, "#d9ecf7"),
        polygon("130,50 54.4,72 54.4,198 130,220", "#e3f2fa", stroke="#7a4a26", width=10,
                join="round"),
        polygon("340,50 415.6,72 415.6,198 340,220", "#e3f2fa", stroke="#7a4a26", width=10,
                join="round"),
        rect(106, 230, 258, 14, "#7a4a26", rx=4),
        at(135, 370, radiator()),
        rect(490, 0, 470, 440, "#f7dfb4", opacity=0.6),
        rect(606, 36, 238, 198, "#b07442", rx=6),
        rect(620, 50, 210, 170, "#d9ecf7"),
        rect(719, 50, 12, 170, "#7a4a26"),
        rect(620, 129, 210, 12, "#7a4a26"),
        path("M 640 90 L 670 64", "none", stroke="#ffffff", width=6, cap="round", join="round",
             stroke_opacity=0.7),
        rect(596, 230, 258, 14, "#7a4a26", rx=4),
        at(625, 370, radiator()),
        path("M 190 300 C 176 285 176 285 190 270 C 204 255 204 255 190 240", "none",
             stroke="#e0713f", width=7, cap="round", join="round"),
        path("M 240 296 C 226 281 226 281 240 266 C 254 251 254 251 240 236", "none",
             stroke="#e0713f", width=7, cap="round", join="round"),
        path("M 290 300 C 276 285 276 285 290 270 C 304 255 304 255 290 240", "none",
             stroke="#e0713f", width=7, cap="round", join="round"),
        path("M 240 230 C 240 190 240 160 240 120", "none", stroke="#e0713f", width=9,
             cap="round", join="round"),
        polygon("240,101.8 254,133.4 226,133.4", "#e0713f", stroke="#e0713f", width=3.6,
                join="round"),
        path("M 60 160 C 40 150 30 140 20 120", "none", stroke="#e0713f", width=8, cap="round",
             join="round"),
        polygon("10.4,103.7 35.2,121.8 13.6,134.3", "#e0713f", stroke="#e0713f", width=3.2,
                join="round"),
        path("M 680 250 C 666 235 666 235 680 220 C 694 205 694 205 680 190", "none",
             stroke="#e0713f", width=7, cap="round", join="round"),
        path("M 730 246 C 716 231 716 231 730 216 C 744 201 744 201 730 186", "none",
             stroke="#e0713f", width=7, cap="round", join="round"),
        path("M 780 250 C 766 235 766 235 780 220 C 794 205 794 205 780 190", "none",
             stroke="#e0713f", width=7, cap="round", join="round"),
        rect(474, 0, 12, 440, "#ffffff"),
        circle(436, 300, 32, "#c8473a"),
        path("M 423.84 287.84 L 448.16 312.16 M 448.16 287.84 L 423.84 312.16", "none",
             stroke="#ffffff", width=7, cap="round", join="round"),
        circle(916, 300, 32, "#3f9a4a"),
        path("M 901.6 300.64 L 912.8 312.16 L 932.0 288.8", "none", stroke="#ffffff", width=7,
             cap="round", join="round"),
    ]


def air_room_briefly():
    return [
        rect(0, 380, 960, 60, "#d9a066"),
        rect(0, 380, 960, 8, "#b07442"),
        *each((0, 170, 260, 430, 520, 690, 780, 950), lambda x: [
            rect(x, 410, 4, 30, "#b07442", opacity=0.5),
        ]),
        rect(256, 46, 248, 228, "#b07442", rx=6),
        rect(270, 60, 220, 200, "#d9ecf7"),
        polygon("270,60 190.8,82 190.8,238 270,260", "#e3f2fa", stroke="#7a4a26", width=10,
                join="round"),
        polygon("490,60 569.2,82 569.2,238 490,260", "#e3f2fa", stroke="#7a4a26", width=10,
                join="round"),
        rect(246, 270, 268, 14, "#7a4a26", rx=4),
        at(300, 150, [
            path("M 0 0 C 30 -20 60 -20 90 0 C 110 14 130 14 150 0", "none", stroke="#7fc3ea",
                 width=10, cap="round", join="round"),
            path("M 20 40 C 50 22 80 22 110 40", "none", stroke="#7fc3ea", width=8, cap="round",
                 join="round"),
        ]),
        path("M 380 250 C 400 300 440 320 500 330", "none", stroke="#7fc3ea", width=9,
             cap="round", join="round"),
        polygon("518.1,333.4 484.5,341.8 489.4,314.1", "#7fc3ea", stroke="#7fc3ea", width=3.6,
                join="round"),
        rect(746, 74, 28, 18, "#4a3b30", rx=4),
        circle(760, 200, 110, "#4a3b30"),
        circle(760, 200, 100, "#ffffff"),
        path("M 760 200 L 760 114 A 86 86 0 0 1 834.5 157 Z", "#5d9c59"),
        line(760, 114, 760, 102, "#4a3b30", 4),
        line(803, 125.5, 809, 115.1, "#4a3b30", 4),
        line(834.5, 157, 844.9, 151, "#4a3b30", 4),
        line(846, 200, 858, 200, "#4a3b30", 4),
        line(834.5, 243, 844.9, 249, "#4a3b30", 4),
        line(803, 274.5, 809, 284.9, "#4a3b30", 4),
        line(760, 286, 760, 298, "#4a3b30", 4),
        line(717, 274.5, 711, 284.9, "#4a3b30", 4),
        line(685.5, 243, 675.1, 249, "#4a3b30", 4),
        line(674, 200, 662, 200, "#4a3b30", 4),
        line(685.5, 157, 675.1, 151, "#4a3b30", 4),
        line(717, 125.5, 711, 115.1, "#4a3b30", 4),
        line(760, 200, 829.3, 160, "#4a3b30", 8),
        circle(760, 200, 9, "#4a3b30"),
    ]


def old_bulb_hot():
    return [
        at(480, 170, old_bulb_lit(), scale=1.6),
        line(357.8, 125.5, 339, 118.7, "#d9a532", 8),
        line(405.4, 63.5, 394, 47.1, "#d9a532", 8),
        line(480, 40, 480, 20, "#d9a532", 8),
        line(554.6, 63.5, 566, 47.1, "#d9a532", 8),
        line(602.2, 125.5, 621, 118.7, "#d9a532", 8),
        path("M 250 330 C 236 300 236 300 250 270 C 264 240 264 240 250 210", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 300 260 C 286 232.5 286 232.5 300 205 C 314 177.5 314 177.5 300 150", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 180 250 C 166 225 166 225 180 200 C 194 175 194 175 180 150", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 660 260 C 646 232.5 646 232.5 660 205 C 674 177.5 674 177.5 660 150", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 710 330 C 696 300 696 300 710 270 C 724 240 724 240 710 210", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 780 250 C 766 225 766 225 780 200 C 794 175 794 175 780 150", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 220 150 C 206 127.5 206 127.5 220 105 C 234 82.5 234 82.5 220 60", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
        path("M 740 150 C 726 127.5 726 127.5 740 105 C 754 82.5 754 82.5 740 60", "none",
             stroke="#e0713f", width=9, cap="round", join="round"),
    ]


def led_uses_less(lang=None):
    return [
        rect(474, 30, 12, 380, "#ffffff", rx=6),
        at(240, 140, old_bulb_lit(), scale=1.1),
        polygon("157,325 133.2,364.2 148.6,364.2 141.6,395 166.8,354.4 151.4,354.4 159.8,325",
                "#d9a532"),
        polygon("217,325 193.2,364.2 208.6,364.2 201.6,395 226.8,354.4 211.4,354.4 219.8,325",
                "#d9a532"),
        polygon("277,325 253.2,364.2 268.6,364.2 261.6,395 286.8,354.4 271.4,354.4 279.8,325",
                "#d9a532"),
        polygon("337,325 313.2,364.2 328.6,364.2 321.6,395 346.8,354.4 331.4,354.4 339.8,325",
                "#d9a532"),
        at(720, 140, led_bulb_lit(), scale=1.1),
        polygon("727,325 703.2,364.2 718.6,364.2 711.6,395 736.8,354.4 721.4,354.4 729.8,325",
                "#d9a532"),
        at(772.8, 332, per_cent(lang, [
            path("M 6 52 L 42 52", "none", stroke="#3f7f3f", width=15, cap="round",
                 join="round", transform="translate(0 0)"),
            path("M 3 0 L 58 0 L 20 100", "none", stroke="#3f7f3f", width=15, cap="round",
                 join="round", transform="translate(62 0)"),
            path("M 55 0 L 12 0 L 6 45 C 26 34 58 40 57 68 C 56 102 14 106 3 86", "none",
                 stroke="#3f7f3f", width=15, cap="round", join="round",
                 transform="translate(138 0)"),
            path("M 16 6 C 2 6 2 36 16 36 C 30 36 30 6 16 6 Z M 56 64 C 42 64 42 94 56 94 C 70 "
                 "94 70 64 56 64 Z M 62 2 L 10 98", "none", stroke="#3f7f3f", width=15,
                 cap="round", join="round", transform="translate(214 0)"),
        ], lead=1), scale=0.5),
    ]


def led_lasts_longer():
    return [
        at(200, 190, led_bulb_lit(), scale=1.5),
        rect(390, 190, 60, 14, "#4a3b30", rx=7),
        rect(390, 216, 60, 14, "#4a3b30", rx=7),
        *each(grid(540, 50, 80, 80, 5, 25), lambda x, y: [at(x, y, old_bulb(), scale=0.3)]),
    ]


def standby_light():
    return [
        rect(0, 380, 960, 60, "#d9a066"),
        rect(0, 380, 960, 8, "#b07442"),
        *each((0, 170, 260, 430, 520, 690, 780, 950), lambda x: [
            rect(x, 410, 4, 30, "#b07442", opacity=0.5),
        ]),
        rect(66, 36, 178, 158, "#b07442", rx=6),
        rect(80, 50, 150, 130, "#2f3f6b"),
        rect(149, 50, 12, 130, "#7a4a26"),
        rect(80, 109, 150, 12, "#7a4a26"),
        path("M 100 90 L 130 64", "none", stroke="#ffffff", width=6, cap="round", join="round",
             stroke_opacity=0.7),
        rect(56, 190, 198, 14, "#7a4a26", rx=4),
        circle(190, 90, 22, "#f5e6a8"),
        circle(200, 84, 18, "#2f3f6b"),
        circle(120, 80, 3, "#ffffff"),
        circle(150, 130, 2, "#ffffff"),
        circle(210, 150, 2, "#ffffff"),
        at(520, 400, [
            rect(-170, -80, 340, 80, "#b07442", rx=8),
            rect(-160, -70, 150, 60, "#d9a066", rx=6),
            rect(10, -70, 150, 60, "#d9a066", rx=6),
            circle(-22, -40, 5, "#7a4a26"),
            circle(22, -40, 5, "#7a4a26"),
            rect(-20, -100, 40, 20, "#3b3b3b"),
            rect(-60, -104, 120, 8, "#3b3b3b", rx=4),
            rect(-150, -270, 300, 170, "#2e2b29", rx=10),
            rect(-140, -260, 280, 150, "#45413d", rx=6),
            path("M -120 -240 L -80 -240", "none", stroke="#ffffff", width=5, cap="round",
                 join="round", stroke_opacity=0.15),
            circle(130, -112, 18, "#ff6b5a", opacity=0.25),
            circle(130, -112, 11, "#ff6b5a", opacity=0.45),
            circle(130, -112, 6, "#ff3b2a"),
        ]),
        path("M 660 380 C 700 380 720 300 800 300 L 820 300", "none", stroke="#4a3b30", width=8,
             cap="round", join="round"),
        at(860, 300, socket(), scale=0.9),
        at(846, 300, [
            rect(-30, -22, 44, 44, "#f7f3ea", rx=10, stroke="#cfc5b3", width=3),
        ]),
        polygon("743.8,281 730.9,302.3 739.2,302.3 735.4,319 749.1,297 740.8,297 745.3,281",
                "#f2c14e", stroke="#4a3b30", width=3, join="round"),
    ]


def energy_vampire():
    return [
        rect(0, 0, 960, 440, "#f7dfb4", opacity=0.4),
        at(480, 110, socket(), scale=1.2),
        at(480, 290, [
            path("M -70 -30 C -110 40 -96 110 -60 130 L 0 96 L 60 130 C 96 110 110 40 70 -30 Z",
                 "#6b3f7a"),
            path("M -70 -30 C -60 -50 60 -50 70 -30 L 54 -20 L -54 -20 Z", "#8e5aa0"),
            rect(-54, -50, 108, 120, "#f7f3ea", rx=28, stroke="#cfc5b3", width=4),
            rect(-38, -82, 14, 36, "#a9a9a9", rx=4),
            rect(24, -82, 14, 36, "#a9a9a9", rx=4),
            circle(-20, 0, 10, "#4a3b30"),
            circle(20, 0, 10, "#4a3b30"),
            circle(-17, -3, 3, "#ffffff"),
            circle(23, -3, 3, "#ffffff"),
            path("M -24 28 C -10 40 10 40 24 28", "none", stroke="#4a3b30", width=5,
                 cap="round"),
            polygon("-12,33 -6,33 -9,44", "#ffffff", stroke="#4a3b30", width=1.5),
            polygon("6,33 12,33 9,44", "#ffffff", stroke="#4a3b30", width=1.5),
            ellipse(-34, 18, 8, 5, "#f3a9a0", opacity=0.8),
            ellipse(34, 18, 8, 5, "#f3a9a0", opacity=0.8),
        ], scale=1.1),
        polygon("374.4,118 359.4,142.6 369.1,142.6 364.7,162 380.6,136.5 370.9,136.5 376.2,118",
                "#f2c14e", stroke="#4a3b30", width=3, join="round"),
        polygon("604,130 590.4,152.4 599.2,152.4 595.2,170 609.6,146.8 600.8,146.8 605.6,130",
                "#f2c14e", stroke="#4a3b30", width=3, join="round"),
        polygon("343.4,223 331.8,242 339.3,242 335.9,257 348.2,237.3 340.7,237.3 344.8,223",
                "#f2c14e", stroke="#4a3b30", width=3, join="round"),
        polygon("633.4,233 621.8,252 629.3,252 625.9,267 638.2,247.3 630.7,247.3 634.8,233",
                "#f2c14e", stroke="#4a3b30", width=3, join="round"),
        line(182, 110, 196, 110, "#f2c14e", 6.4),
        line(172.1, 140.6, 183.4, 148.8, "#f2c14e", 6.4),
        line(146.1, 159.5, 150.4, 172.8, "#f2c14e", 6.4),
        line(113.9, 159.5, 109.6, 172.8, "#f2c14e", 6.4),
        line(87.9, 140.6, 76.6, 148.8, "#f2c14e", 6.4),
        line(78, 110, 64, 110, "#f2c14e", 6.4),
        line(87.9, 79.4, 76.6, 71.2, "#f2c14e", 6.4),
        line(113.9, 60.5, 109.6, 47.2, "#f2c14e", 6.4),
        line(146.1, 60.5, 150.4, 47.2, "#f2c14e", 6.4),
        line(172.1, 79.4, 183.4, 71.2, "#f2c14e", 6.4),
        circle(130, 110, 40, "#f2c14e"),
        circle(830, 110, 44, "#f5e6a8"),
        circle(852, 96, 38, "#fbe6c2"),
        path("M 190 60 C 380 -10 600 -10 770 60", "none", stroke="#c9a77a", width=7,
             cap="round", join="round"),
        polygon("786,66.2 759.2,68 766.6,47.5", "#c9a77a", stroke="#c9a77a", width=2.8,
                join="round"),
        path("M 770 170 C 600 230 380 230 190 170", "none", stroke="#c9a77a", width=7,
             cap="round", join="round"),
        polygon("174,163.8 200.8,162 193.4,182.5", "#c9a77a", stroke="#c9a77a", width=2.8,
                join="round"),
    ]


def switch_off_plug():
    return [
        rect(0, 390, 960, 50, "#d9a066"),
        rect(0, 390, 960, 8, "#b07442"),
        *each((0, 170, 260, 430, 520, 690, 780, 950), lambda x: [
            rect(x, 420, 4, 20, "#b07442", opacity=0.5),
        ]),
        at(130, 190, socket(), scale=1.1),
        path("M 330 190 C 380 190 380 330 330 370 C 300 392 240 392 200 392", "none",
             stroke="#4a3b30", width=9, cap="round", join="round"),
        rect(228, 172, 26, 8, "#a9a9a9", rx=3),
        rect(228, 200, 26, 8, "#a9a9a9", rx=3),
        rect(250, 156, 60, 68, "#f7f3ea", rx=16, stroke="#cfc5b3", width=3),
        rect(306, 178, 24, 24, "#f7f3ea", rx=4, stroke="#cfc5b3", width=3),
        path("M 208 150 L 196 138 M 208 230 L 196 242 M 212 190 L 196 190", "none",
             stroke="#4a3b30", width=5, cap="round", join="round"),
        at(680, 330, [
            rect(-200, -40, 400, 80, "#f7f3ea", rx=24, stroke="#cfc5b3", width=4),
            *each(steps(-110, 90, 3), lambda x: [
                circle(x, 0, 26, "#efe4cf"),
                circle(x - 10, 0, 5, "#4a3b30"),
                circle(x + 10, 0, 5, "#4a3b30"),
            ]),
            rect(130, -24, 50, 48, "#8a3a30", rx=10),
            rect(136, 2, 38, 18, "#6d2c24", rx=6),
        ], scale=0.9),
        path("M 590 300 C 590 240 560 230 560 180", "none", stroke="#4a3b30", width=7,
             cap="round", join="round"),
        path("M 670 300 C 670 250 700 240 720 200", "none", stroke="#4a3b30", width=7,
             cap="round", join="round"),
        at(560, 140, [
            rect(-70, -50, 140, 90, "#2e2b29", rx=8),
            rect(-62, -42, 124, 74, "#45413d", rx=5),
        ]),
        at(740, 160, [
            rect(-26, -46, 52, 92, "#2e2b29", rx=10),
            rect(-20, -38, 40, 70, "#45413d", rx=6),
        ]),
        circle(880, 80, 40, "#3f9a4a"),
        path("M 862.0 80.8 L 876.0 95.2 L 900.0 66.0", "none", stroke="#ffffff", width=8.8,
             cap="round", join="round"),
    ]


def food_third_wasted():
    return [
        rect(0, 380, 960, 60, "#b07442"),
        circle(360, 220, 172, "#f3ece0", stroke="#d8cbb2", width=4),
        path("M 360 220 L 360 70 A 150 150 0 0 1 489.9 295 Z", "#e9b862", stroke="#c98f3a",
             width=10),
        path("M 360 220 L 360 91 A 129 129 0 0 1 471.7 284.5 Z", "#d9603b"),
        path("M 360 220 L 489.9 295 A 150 150 0 0 1 230.1 295 Z", "#e9b862", stroke="#c98f3a",
             width=10),
        path("M 360 220 L 471.7 284.5 A 129 129 0 0 1 248.3 284.5 Z", "#d9603b"),
        *each((
            (404.1, 159.3), (463.1, 200.3), (399.7, 274.6), (327.6, 319.9), (404.2, 228.4),
            (318.9, 263.7), (389.1, 333.3),
        ), lambda x, y: [
            circle(x, y, 12, "#f6e7b0"),
        ]),
        *each(((398.8, 191.8), (360, 302.5), (435.2, 274.7)), lambda x, y: [
            circle(x, y, 8, "#5d9c59"),
        ]),
        at(590, 170, [
            path("M 0 0 L -129.9 75 A 150 150 0 0 1 0 -150 Z", "#e9b862", stroke="#c98f3a",
                 width=10),
            path("M 0 0 L -111.7 64.5 A 129 129 0 0 1 0 -129 Z", "#d9603b"),
            *each(((-75, 0), (-87.4, -63.5), (-28.9, -52.6)), lambda x, y: [
                circle(x, y, 12, "#f6e7b0"),
            ]),
        ], rotate=25, scale=0.8),
        at(800, 420, bin()),
        path("M 690 90 C 770 70 810 130 806 206", "none", stroke="#a08a70", width=8,
             cap="round", join="round"),
        polygon("806,223.3 793.5,195.2 818.5,195.2", "#a08a70", stroke="#a08a70", width=3.2,
                join="round"),
    ]


def food_waste_resources():
    return [
        rect(0, 400, 960, 40, "#b07442"),
        at(480, 420, bin(), scale=1.2),
        at(448, 200, apple("#d9463b"), scale=0.8),
        at(528, 214, [
            rect(-50, -22, 100, 44, "#e3b36a", rx=22),
            path("M -30 -16 L -22 -4 M -6 -18 L 2 -6 M 18 -16 L 26 -4", "none",
                 stroke="#c98f3a", width=5, cap="round", join="round"),
        ], rotate=-15),
        path("M 150 70 C 164.4 98.8 193.2 130 193.2 156.4 C 193.2 206.8 106.8 206.8 106.8 156.4 "
             "C 106.8 130 135.6 98.8 150 70 Z", "#4aa3df"),
        path("M 126 154 C 126 137.2 135.6 122.8 142.8 113.2", "none", stroke="#ffffff",
             width=8.4, cap="round", join="round", stroke_opacity=0.7),
        at(820, 150, [
            path("M -70 20 L 70 20 L 50 -20 L -50 -20 Z", "#8a5a2b"),
            path("M -52 16 L -36 -16", "none", stroke="#6b4424", width=4, cap="round",
                 join="round"),
            path("M -17 16 L -12 -16", "none", stroke="#6b4424", width=4, cap="round",
                 join="round"),
            path("M 18 16 L 12 -16", "none", stroke="#6b4424", width=4, cap="round",
                 join="round"),
            path("M 53 16 L 36 -16", "none", stroke="#6b4424", width=4, cap="round",
                 join="round"),
            path("M -44 -20 L -44 -44", "none", stroke="#3f7f3f", width=4, cap="round",
                 join="round"),
            ellipse(-50, -40, 7, 4, "#5d9c59"),
            ellipse(-38, -44, 7, 4, "#5d9c59"),
            path("M -22 -20 L -22 -44", "none", stroke="#3f7f3f", width=4, cap="round",
                 join="round"),
            ellipse(-28, -40, 7, 4, "#5d9c59"),
            ellipse(-16, -44, 7, 4, "#5d9c59"),
            path("M 0 -20 L 0 -44", "none", stroke="#3f7f3f", width=4, cap="round",
                 join="round"),
            ellipse(-6, -40, 7, 4, "#5d9c59"),
            ellipse(6, -44, 7, 4, "#5d9c59"),
            path("M 22 -20 L 22 -44", "none", stroke="#3f7f3f", width=4, cap="round",
                 join="round"),
            ellipse(16, -40, 7, 4, "#5d9c59"),
            ellipse(28, -44, 7, 4, "#5d9c59"),
            path("M 44 -20 L 44 -44", "none", stroke="#3f7f3f", width=4, cap="round",
                 join="round"),
            ellipse(38, -40, 7, 4, "#5d9c59"),
            ellipse(50, -44, 7, 4, "#5d9c59"),
        ], scale=1.3),
        polygon("171,275 133.6,336.6 157.8,336.6 146.8,385 186.4,321.2 162.2,321.2 175.4,275",
                "#f2c14e", stroke="#4a3b30", width=3, join="round"),
        path("M 230 150 C 300 160 340 190 370 220", "none", stroke="#a08a70", width=7,
             cap="round", join="round"),
        polygon("382.5,232.5 357.4,222.9 372.9,207.4", "#a08a70", stroke="#a08a70", width=2.8,
                join="round"),
        path("M 730 170 C 660 180 620 200 592 226", "none", stroke="#a08a70", width=7,
             cap="round", join="round"),
        polygon("581.5,236.5 591.1,211.4 606.6,226.9", "#a08a70", stroke="#a08a70", width=2.8,
                join="round"),
        path("M 230 330 C 290 320 330 310 370 300", "none", stroke="#a08a70", width=7,
             cap="round", join="round"),
        polygon("384.2,296.7 362.5,312.5 357.9,291.1", "#a08a70", stroke="#a08a70", width=2.8,
                join="round"),
    ]


def plan_meals():
    return [
        rect(0, 390, 960, 50, "#b07442"),
        at(300, 220, [
            rect(-110, -150, 220, 300, "#fffdf6", rx=10, stroke="#d8cbb2", width=4),
            rect(-110, -150, 220, 34, "#f2c14e", rx=10),
            rect(-84, -104, 28, 28, "#ffffff", rx=5, stroke="#4a3b30", width=4),
            rect(-42, -95, 120, 10, "#c9bda8", rx=5),
            path("M -80 -90 L -70 -80 L -52 -104", "none", stroke="#3f7f3f", width=6,
                 cap="round", join="round"),
            rect(-84, -56, 28, 28, "#ffffff", rx=5, stroke="#4a3b30", width=4),
            rect(-42, -47, 100, 10, "#c9bda8", rx=5),
            path("M -80 -42 L -70 -32 L -52 -56", "none", stroke="#3f7f3f", width=6,
                 cap="round", join="round"),
            rect(-84, -8, 28, 28, "#ffffff", rx=5, stroke="#4a3b30", width=4),
            rect(-42, 1, 80, 10, "#c9bda8", rx=5),
            path("M -80 6 L -70 16 L -52 -8", "none", stroke="#3f7f3f", width=6, cap="round",
                 join="round"),
            rect(-84, 40, 28, 28, "#ffffff", rx=5, stroke="#4a3b30", width=4),
            rect(-42, 49, 120, 10, "#c9bda8", rx=5),
            rect(-84, 88, 28, 28, "#ffffff", rx=5, stroke="#4a3b30", width=4),
            rect(-42, 97, 100, 10, "#c9bda8", rx=5),
            *each(steps(-70, 46, 4), lambda x: [circle(x, -150, 8, "#d8cbb2")]),
        ]),
        at(450, 230, [
            rect(-10, -120, 20, 200, "#d9a532", rx=4),
            polygon("-10,80 10,80 0,110", "#f3d6a4"),
            polygon("-4,98 4,98 0,110", "#4a3b30"),
            rect(-10, -130, 20, 14, "#e88b8b", rx=4),
        ], rotate=25),
        at(700, 400, [
            path("M -110 -110 C -110 -220 110 -220 110 -110", "none", stroke="#7a4a26",
                 width=12, cap="round", join="round"),
            at(30, -110, [
                rect(-60, -50, 120, 44, "#e3b36a", rx=22),
            ], rotate=-12),
            at(-50, -130, [
                group(apple("#d9463b"), transform="scale(0.6)"),
            ]),
            rect(-20, -190, 40, 90, "#ffffff", rx=6, stroke="#cfc5b3", width=3),
            rect(-20, -160, 40, 24, "#4aa3df"),
            path("M -130 -110 L 130 -110 L 110 0 L -110 0 Z", "#b07442"),
            *each(steps(-110, 46, 5), lambda x: [rect(x, -96, 30, 84, "#d9a066", rx=6)]),
        ], scale=1.1),
    ]


def eat_leftovers():
    return [
        rect(0, 400, 960, 40, "#b07442"),
        rect(80, 70, 230, 330, "#f7f3ea", rx=18, stroke="#d8d2c8", width=4),
        rect(94, 84, 202, 302, "#eaf4f8", rx=10),
        *each(steps(170, 70, 3), lambda y: [rect(94, y, 202, 6, "#c7dde6")]),
        rect(120, 130, 110, 40, "#9ed0e6", rx=8, opacity=0.9),
        rect(114, 122, 122, 14, "#5d9c59", rx=6),
        rect(140, 140, 70, 24, "#e0a050", rx=6),
        rect(230, 190, 40, 50, "#ffffff", rx=6, stroke="#cfc5b3", width=3),
        at(150, 260, apple("#d9463b"), scale=0.4),
        at(190, 260, apple("#7fb04f"), scale=0.4),
        polygon("310,70 380,94 380,376 310,400", "#efe9dc", stroke="#d8d2c8", width=4,
                join="round"),
        circle(190, 34, 22, "#f5e6a8"),
        circle(202, 28, 19, "#fbe6c2"),
        path("M 420 240 C 480 200 540 200 590 230", "none", stroke="#a08a70", width=8,
             cap="round", join="round"),
        polygon("604,240.2 573.8,234.3 588.1,213.8", "#a08a70", stroke="#a08a70", width=3.2,
                join="round"),
        line(799, 70, 809.5, 70, "#f2c14e", 4.8),
        line(791.6, 92.9, 800, 99.1, "#f2c14e", 4.8),
        line(772.1, 107.1, 775.3, 117.1, "#f2c14e", 4.8),
        line(747.9, 107.1, 744.7, 117.1, "#f2c14e", 4.8),
        line(728.4, 92.9, 720, 99.1, "#f2c14e", 4.8),
        line(721, 70, 710.5, 70, "#f2c14e", 4.8),
        line(728.4, 47.1, 720, 40.9, "#f2c14e", 4.8),
        line(747.9, 32.9, 744.7, 22.9, "#f2c14e", 4.8),
        line(772.1, 32.9, 775.3, 22.9, "#f2c14e", 4.8),
        line(791.6, 47.1, 800, 40.9, "#f2c14e", 4.8),
        circle(760, 70, 30, "#f2c14e"),
        ellipse(760, 350, 150, 30, "#f7f3ea", stroke="#d8cbb2", width=4),
        ellipse(760, 344, 110, 18, "#efe6d6"),
        ellipse(760, 334, 80, 22, "#e0a050"),
        circle(720, 324, 10, "#5d9c59"),
        circle(790, 322, 10, "#d9603b"),
        circle(760, 316, 9, "#5d9c59"),
        path("M 730 296 C 716 281 716 281 730 266 C 744 251 744 251 730 236", "none",
             stroke="#d8c7b0", width=6, cap="round", join="round"),
        path("M 770 292 C 756 277 756 277 770 262 C 784 247 784 247 770 232", "none",
             stroke="#d8c7b0", width=6, cap="round", join="round"),
        path("M 810 296 C 796 281 796 281 810 266 C 824 251 824 251 810 236", "none",
             stroke="#d8c7b0", width=6, cap="round", join="round"),
    ]


def shower_vs_bath():
    return [
        rect(474, 30, 12, 380, "#ffffff", rx=6),
        rect(0, 400, 960, 40, "#e9dcc6"),
        at(70, 130, [
            group(shower(5), transform="scale(1.5)"),
        ]),
        rect(60, 360, 220, 20, "#d8d2c8", rx=6),
        rect(356, 90, 68, 300, "#ffffff", rx=10, stroke="#b9b2a6", width=5),
        rect(362, 324, 56, 60, "#4aa3df", rx=6),
        at(660, 390, [
            rect(-160, -40, 320, 20, "#8fc1e0"),
            path("M -170 -100 L 170 -100 L 150 -20 C 140 0 -140 0 -150 -20 Z", "#ffffff",
                 stroke="#d8d2c8", width=5),
            rect(-160, -108, 320, 40, "#a9d6f2"),
            rect(-176, -112, 352, 14, "#f7f3ea", rx=7, stroke="#d8d2c8", width=3),
            rect(-120, 0, 20, 16, "#cfc8bc", rx=4),
            rect(100, 0, 20, 16, "#cfc8bc", rx=4),
            circle(-110, -112, 16, "#ffffff", stroke="#dcecf6", width=3),
            circle(-84, -112, 22, "#ffffff", stroke="#dcecf6", width=3),
            circle(-56, -112, 14, "#ffffff", stroke="#dcecf6", width=3),
            circle(60, -112, 18, "#ffffff", stroke="#dcecf6", width=3),
            circle(90, -112, 24, "#ffffff", stroke="#dcecf6", width=3),
            circle(118, -112, 14, "#ffffff", stroke="#dcecf6", width=3),
            circle(-20, -112, 12, "#ffffff", stroke="#dcecf6", width=3),
            path("M 170 -112 L 170 -170 L 140 -170", "none", stroke="#b9b2a6", width=10,
                 cap="round", join="round"),
        ], scale=0.8),
        rect(856, 90, 68, 300, "#ffffff", rx=10, stroke="#b9b2a6", width=5),
        rect(862, 124, 56, 260, "#4aa3df", rx=6),
    ]


def dripping_tap():
    return [
        rect(0, 0, 960, 440, "#e5f1f6", opacity=0.6),
        rect(0, 380, 960, 60, "#e9dcc6"),
        rect(60, 300, 520, 80, "#fff6e3", rx=10),
        path("M 120 300 L 520 300 L 500 350 L 140 350 Z", "#d8d2c8"),
        rect(40, 290, 560, 16, "#efe6d6", rx=6),
        at(230, 150, tap(), scale=1.2),
        path("M 406 193 C 410.1 201.2 418.2 210 418.2 217.5 C 418.2 231.8 393.8 231.8 393.8 "
             "217.5 C 393.8 210 401.9 201.2 406 193 Z", "#4aa3df"),
        path("M 399.2 216.8 C 399.2 212 401.9 208 404 205.2", "none", stroke="#ffffff",
             width=2.4, cap="round", join="round", stroke_opacity=0.7),
        path("M 406 243 C 409.6 250.2 416.8 258 416.8 264.6 C 416.8 277.2 395.2 277.2 395.2 "
             "264.6 C 395.2 258 402.4 250.2 406 243 Z", "#4aa3df"),
        path("M 400 264 C 400 259.8 402.4 256.2 404.2 253.8", "none", stroke="#ffffff",
             width=2.1, cap="round", join="round", stroke_opacity=0.7),
        ellipse(406, 330, 26, 6, "#a9d6f2"),
        circle(790, 210, 108, "#b07442"),
        circle(790, 210, 100, "#ffffff"),
        line(870, 210, 883, 210, "#4a3b30", 4),
        line(859.3, 250, 870.5, 256.5, "#4a3b30", 4),
        line(830, 279.3, 836.5, 290.5, "#4a3b30", 4),
        line(790, 290, 790, 303, "#4a3b30", 4),
        line(750, 279.3, 743.5, 290.5, "#4a3b30", 4),
        line(720.7, 250, 709.5, 256.5, "#4a3b30", 4),
        line(710, 210, 697, 210, "#4a3b30", 4),
        line(720.7, 170, 709.5, 163.5, "#4a3b30", 4),
        line(750, 140.7, 743.5, 129.5, "#4a3b30", 4),
        line(790, 130, 790, 117, "#4a3b30", 4),
        line(830, 140.7, 836.5, 129.5, "#4a3b30", 4),
        line(859.3, 170, 870.5, 163.5, "#4a3b30", 4),
        line(790, 210, 790, 150, "#4a3b30", 7),
        line(790, 210, 832, 230, "#4a3b30", 7),
        circle(790, 210, 6, "#4a3b30"),
        line(818.6, 60, 826.3, 60, "#f2c14e", 3.5),
        line(813.1, 76.8, 819.4, 81.3, "#f2c14e", 3.5),
        line(798.8, 87.2, 801.2, 94.5, "#f2c14e", 3.5),
        line(781.2, 87.2, 778.8, 94.5, "#f2c14e", 3.5),
        line(766.9, 76.8, 760.6, 81.3, "#f2c14e", 3.5),
        line(761.4, 60, 753.7, 60, "#f2c14e", 3.5),
        line(766.9, 43.2, 760.6, 38.7, "#f2c14e", 3.5),
        line(781.2, 32.8, 778.8, 25.5, "#f2c14e", 3.5),
        line(798.8, 32.8, 801.2, 25.5, "#f2c14e", 3.5),
        line(813.1, 43.2, 819.4, 38.7, "#f2c14e", 3.5),
        circle(790, 60, 22, "#f2c14e"),
        circle(910, 310, 24, "#f5e6a8"),
        circle(922, 302, 20, "#eef5f8"),
    ]


def close_tap():
    return [
        rect(0, 380, 960, 60, "#e9dcc6"),
        rect(40, 300, 400, 80, "#fff6e3", rx=10),
        path("M 90 300 L 400 300 L 384 346 L 106 346 Z", "#d8d2c8"),
        rect(30, 290, 420, 16, "#efe6d6", rx=6),
        at(150, 160, tap(), scale=1.1),
        path("M 150 40 C 196 40 222 70 222 100", "none", stroke="#3f7f3f", width=8, cap="round",
             join="round"),
        polygon("222,115.3 209.5,87.2 234.5,87.2", "#3f7f3f", stroke="#3f7f3f", width=3.2,
                join="round"),
        path("M 150 40 C 104 40 78 70 78 100", "none", stroke="#3f7f3f", width=8, cap="round",
             join="round"),
        circle(380, 100, 36, "#3f9a4a"),
        path("M 363.8 100.72 L 376.4 113.68 L 398.0 87.4", "none", stroke="#ffffff", width=7.9,
             cap="round", join="round"),
        at(640, 390, person("#3d4a5c", "#4a90c8", "#f1c7a0", "#4a3323"), scale=1.1),
        at(800, 390, person("#3d4a5c", "#5d9c59", "#a8714a", "#2b2220"), scale=(-1.6, 1.6)),
        rect(525, 40, 150, 100, "#ffffff", rx=24, stroke="#d8cbb2", width=4),
        polygon("580,137 610,137 630,210", "#ffffff", stroke="#d8cbb2", width=4, join="round"),
        rect(582, 132, 26, 8, "#ffffff"),
        at(580, 94, [
            rect(-8, -10, 70, 20, "#8d8d8d", rx=8),
            path("M -10 -26 C -40 -30 -52 -6 -44 10 L -30 0 L -18 8 L -20 24 C -2 30 14 14 6 -6 "
                 "Z", "#8d8d8d"),
        ], rotate=-30, scale=0.8),
        path("M 640 70 C 644.8 79.6 654.4 90 654.4 98.8 C 654.4 115.6 625.6 115.6 625.6 98.8 C "
             "625.6 90 635.2 79.6 640 70 Z", "#4aa3df"),
        path("M 632 98 C 632 92.4 635.2 87.6 637.6 84.4", "none", stroke="#ffffff", width=2.8,
             cap="round", join="round", stroke_opacity=0.7),
    ]


# Motifs of the later slides: the rooms of the home and what stands in them.
FLOOR = "#d9a066"
BOARD = "#b07442"
WALL = "#f7dfb4"
HEAT = "#e0713f"
WATER = "#4aa3df"
SUN = "#f6c945"
GOOD = "#3f9a4a"
BAD = "#c8473a"


def floor(y=370):
    return [rect(0, y, 960, 440 - y, FLOOR), rect(0, y, 960, 8, BOARD),
            *each(steps(0, 170, 6), lambda x: [rect(x, y + 30, 4, 440 - y - 30, BOARD,
                                                    opacity=0.5)])]


def warmth(x, y, count=3, gap=50, color=HEAT):
    return each(steps(x, gap, count), lambda cx: [path(
        "M %d %d C %d %d %d %d %d %d C %d %d %d %d %d %d" % (
            cx, y, cx - 14, y - 15, cx - 14, y - 15, cx, y - 30, cx + 14, y - 45, cx + 14, y - 45,
            cx, y - 60), "none", stroke=color, width=7, cap="round", join="round")])


def tick(x, y):
    return [circle(x, y, 32, GOOD), path("M %d %d l 11 12 l 20 -24" % (x - 15, y), "none",
                                          stroke="#ffffff", width=7, cap="round", join="round")]


def cross(x, y):
    return [circle(x, y, 32, BAD), path("M %d %d l 24 24 M %d %d l -24 24" % (
        x - 12, y - 12, x + 12, y - 12), "none", stroke="#ffffff", width=7, cap="round")]


def divider():
    return [rect(474, 0, 12, 440, "#ffffff")]


def sun(r=40):
    return [line(round((r + 12) * math.cos(a), 1), round((r + 12) * math.sin(a), 1),
                 round((r + 26) * math.cos(a), 1), round((r + 26) * math.sin(a), 1), SUN, 6.4)
            for a in (i * math.pi / 5 for i in range(10))] + [circle(0, 0, r, SUN)]


def cloud(color="#ffffff"):
    return [circle(-40, 8, 26, color), circle(-10, -10, 34, color), circle(28, 0, 28, color),
            rect(-62, 8, 110, 30, color, rx=15)]


def window(x, y, w, h, pane="#d9ecf7"):
    return [rect(x - 14, y - 14, w + 28, h + 28, BOARD, rx=6), rect(x, y, w, h, pane),
            rect(x + w / 2 - 6, y, 12, h, "#7a4a26"), rect(x - 20, y + h + 10, w + 40, 14,
                                                           "#7a4a26", rx=4)]


def house(x, y, w, h, wall="#f3e7c9", roof="#b5533c"):
    """A house with its bottom left at (x, y)."""
    return [rect(x, y - h, w, h, wall),
            polygon([(x - 20, y - h), (x + w / 2, y - h - w * 0.42), (x + w + 20, y - h)], roof),
            rect(x + w * 0.42, y - 80, w * 0.16, 80, "#7a4a26", rx=4),
            rect(x + w * 0.12, y - h + 30, w * 0.2, 50, "#d9ecf7", rx=3),
            rect(x + w * 0.68, y - h + 30, w * 0.2, 50, "#d9ecf7", rx=3)]


def washing_machine():
    return [rect(-90, -200, 180, 200, "#f4f4f0", rx=14, stroke="#d8d2c8", width=4),
            rect(-80, -188, 160, 28, "#e6e1d8", rx=6), circle(50, -174, 8, "#9b8f7a"),
            circle(0, -84, 62, "#9b8f7a"), circle(0, -84, 50, "#bfe0f2")]


def kettle(level):
    """A kettle filled to `level` (0..1)."""
    water_top = -20 - round(110 * level)
    return [path("M -70 0 L -56 -140 L 56 -140 L 70 0 Z", "#dfe6ea", stroke="#9aa3ad", width=5),
            rect(-54, water_top, 108, -water_top - 6, WATER, opacity=0.55),
            path("M 60 -120 C 110 -120 110 -30 66 -30", "none", stroke="#7d8893", width=14,
                 cap="round"),
            path("M -60 -110 L -100 -140", "none", stroke="#9aa3ad", width=16, cap="round"),
            rect(-30, -156, 60, 16, "#7d8893", rx=6), rect(-80, 0, 160, 14, "#4d5661", rx=6)]


def cup():
    return [path("M -40 -60 L 40 -60 L 32 0 L -32 0 Z", "#ffffff", stroke="#d8d2c8", width=4),
            path("M 38 -48 C 64 -48 64 -16 34 -16", "none", stroke="#d8d2c8", width=8),
            rect(-36, -56, 72, 12, "#b5712f", opacity=0.7)]


def pot(lid):
    shapes = [rect(-110, -110, 220, 110, "#7d8893", rx=12), rect(-140, -96, 34, 14, "#4d5661",
                                                                   rx=6),
              rect(106, -96, 34, 14, "#4d5661", rx=6), rect(-120, 0, 240, 16, "#2f343a", rx=6)]
    if lid:
        shapes += [ellipse(0, -112, 118, 18, "#9aa3ad"), rect(-16, -140, 32, 18, "#4d5661", rx=6)]
    return shapes


def stove_flame():
    return [path("M -60 40 C -70 10 -50 0 -40 -10 C -36 10 -24 14 -20 40 Z", "#f28c28"),
            path("M -10 40 C -20 10 0 0 10 -10 C 14 10 26 14 30 40 Z", "#f28c28"),
            path("M 40 40 C 30 10 50 0 60 -10 C 64 10 76 14 80 40 Z", "#f28c28")]


def fridge(open_door):
    shapes = [rect(-90, -320, 180, 320, "#f4f4f0", rx=12, stroke="#d8d2c8", width=4),
              rect(-90, -210, 180, 6, "#d8d2c8"), rect(60, -290, 10, 60, "#b9b2a6", rx=4),
              rect(60, -180, 10, 80, "#b9b2a6", rx=4)]
    if open_door:
        shapes = [rect(-90, -320, 180, 320, "#e6f3f8", rx=12, stroke="#d8d2c8", width=4),
                  *[rect(-80, y, 160, 6, "#d8d2c8") for y in (-240, -160, -80)],
                  at(-40, -246, apple("#c8473a"), scale=0.4), rect(10, -200, 50, 40, "#f2c14e",
                                                                    rx=6),
                  polygon("90,-320 170,-290 170,-30 90,0", "#f4f4f0", stroke="#d8d2c8", width=4)]
    return shapes


def dryer():
    return [rect(-90, -200, 180, 200, "#f4f4f0", rx=14, stroke="#d8d2c8", width=4),
            rect(-80, -188, 160, 28, "#e6e1d8", rx=6), circle(0, -84, 62, "#9b8f7a"),
            circle(0, -84, 50, "#f3c9a0")]


def shirt(color):
    return [path("M -40 0 L -40 -70 L -70 -56 L -84 -84 L -34 -110 L 34 -110 L 84 -84 L 70 -56 "
                 "L 40 -70 L 40 0 Z", color)]


def plate(food=None):
    shapes = [ellipse(0, 0, 60, 18, "#ffffff", stroke="#d8d2c8", width=4)]
    if food:
        shapes.append(ellipse(0, -4, 30, 8, food))
    return shapes


def toilet():
    return [rect(-60, -260, 120, 110, "#ffffff", stroke="#d8d2c8", width=5, rx=10),
            rect(-80, -150, 160, 24, "#ffffff", stroke="#d8d2c8", width=5, rx=10),
            path("M -70 -126 C -70 -60 -40 -40 -30 0 L 30 0 C 40 -40 70 -60 70 -126 Z", "#ffffff",
                 stroke="#d8d2c8", width=5)]


def flush_buttons():
    return [rect(-70, -40, 140, 80, "#e6e1d8", rx=12), rect(-60, -30, 50, 60, "#ffffff", rx=8,
                                                            stroke="#b9b2a6", width=4),
            rect(-4, -30, 64, 60, "#ffffff", rx=8, stroke="#b9b2a6", width=4)]


def sink():
    return [path("M -130 0 L 130 0 L 110 60 L -110 60 Z", "#ffffff", stroke="#d8d2c8", width=5),
            rect(-150, -10, 300, 16, "#e6e1d8", rx=6)]


def toothbrush():
    return [rect(-80, -6, 130, 12, "#4aa3df", rx=6), rect(40, -16, 44, 12, "#ffffff", rx=3),
            *each(steps(44, 8, 5), lambda x: [rect(x, -28, 4, 14, "#ffffff")])]


def drop(color=WATER):
    return [path("M 0 -40 C 10 -20 28 0 28 16 C 28 50 -28 50 -28 16 C -28 0 -10 -20 0 -40 Z",
                 color)]


def package(color):
    return [rect(-90, -120, 180, 120, color, rx=10), rect(-70, -96, 140, 20, "#ffffff",
                                                          opacity=0.6, rx=6)]


def calendar(mark):
    return [rect(-60, -70, 120, 120, "#ffffff", rx=10, stroke="#9b8f7a", width=5),
            rect(-60, -70, 120, 30, mark, rx=10),
            *each(grid(-40, -20, 26, 22, 4, 12), lambda x, y: [rect(x, y, 14, 12, "#d8d2c8",
                                                                    rx=2)])]


def wind_turbine():
    blades = [at(0, -200, [path("M 0 0 L -8 -110 L 8 -110 Z", "#ffffff", stroke="#b9b2a6",
                                width=3)], rotate=a) for a in (0, 120, 240)]
    return [polygon("-8,0 8,0 4,-200 -4,-200", "#ffffff", stroke="#b9b2a6", width=3), *blades,
            circle(0, -200, 10, "#d8d2c8")]


def solar_panel():
    """Panels lying on the left slope of the roof drawn by roof_with_panels."""
    ux, uy = 260 / 310.6, -170 / 310.6
    nx, ny = uy, -ux

    def pt(along, out):
        return (round(180 + ux * along + nx * out, 1), round(247 + uy * along + ny * out, 1))
    shapes = [polygon([pt(90, -8), pt(260, -8), pt(260, -62), pt(90, -62)], "#2f4f7a",
                      stroke="#d8d2c8", width=5)]
    for k in (132, 175, 218):
        (x1, y1), (x2, y2) = pt(k, -8), pt(k, -62)
        shapes.append(line(x1, y1, x2, y2, "#7fa6d6", 3))
    (x1, y1), (x2, y2) = pt(90, -35), pt(260, -35)
    return shapes + [line(x1, y1, x2, y2, "#7fa6d6", 3)]


def ground_panel():
    return [polygon("0,0 200,0 240,-90 40,-90", "#2f4f7a", stroke="#d8d2c8", width=5),
            *[line(40 + 50 * i, 0, 80 + 50 * i, -90, "#7fa6d6", 3) for i in range(1, 4)],
            line(20, -45, 220, -45, "#7fa6d6", 3)]


def heat_pump_box():
    return [rect(-90, -120, 180, 120, "#f4f4f0", rx=10, stroke="#b9b2a6", width=5),
            circle(-24, -60, 42, "#dde3e8", stroke="#b9b2a6", width=5),
            path("M -24 -100 L -24 -20 M -64 -60 L 16 -60", "none", stroke="#9aa3ad", width=6,
                 cap="round"),
            rect(36, -96, 40, 10, "#9aa3ad", rx=3), rect(36, -76, 40, 10, "#9aa3ad", rx=3)]


def sofa(color="#8e6bb8"):
    return [rect(-150, -110, 300, 70, color, rx=24), rect(-170, -70, 340, 60, color, rx=20),
            rect(-140, -10, 20, 10, "#6b4a32"), rect(120, -10, 20, 10, "#6b4a32")]


def curtains(x, y, w, h, open_):
    if open_:
        return [rect(x - 40, y - 20, 50, h + 40, "#c8473a", rx=10),
                rect(x + w - 10, y - 20, 50, h + 40, "#c8473a", rx=10)]
    return [rect(x - 30, y - 20, w / 2 + 30, h + 40, "#c8473a", rx=10),
            rect(x + w / 2, y - 20, w / 2 + 30, h + 40, "#b5403a", rx=10)]


def door(x, y):
    return [rect(x, y - 300, 170, 300, "#8a5a2b", rx=6), circle(x + 140, y - 150, 10, "#f2c14e"),
            rect(x + 30, y - 270, 110, 90, "#9b6a3b", rx=6)]


def washing_machine_heats():
    return [
        *floor(),
        at(300, 370, washing_machine(), scale=1.4),
        *warmth(270, 250, count=3, gap=30),
        *arrow(460, 250, 560, 250, "#9b8f7a", 10),
        at(700, 330, [rect(-80, -120, 160, 120, "#4aa3df", rx=10), *warmth(-40, -30, count=3,
                                                                           gap=40,
                                                                           color="#ffffff")]),
    ]


def wash_at_30():
    return [
        *floor(),
        at(260, 370, washing_machine(), scale=1.4),
        at(600, 230, [circle(0, 0, 90, "#ffffff", stroke=GOOD, width=12),
                      path("M -40 -24 C -34 -42 -4 -42 -6 -20 C -8 -6 -20 -2 -26 -2 C -8 -2 -2 8 "
                           "-4 22 C -8 44 -36 42 -42 28", "none", stroke="#2f343a", width=10,
                           cap="round", join="round"),
                      ellipse(22, 0, 18, 34, "none", stroke="#2f343a", width=10)]),
        at(800, 250, shirt("#4a90c8"), scale=0.9),
        *tick(880, 100),
    ]


def warm_jumper():
    return [
        *floor(),
        rect(0, 0, 960, 370, WALL, opacity=0.6),
        at(250, 370, radiator()),
        at(640, 370, person("#3d4a5c", "#c8473a", "#d9a57a", "#2b2220"), scale=2.1),
        *[rect(600 + 16 * i, 182, 6, 50, "#a83a30", opacity=0.6) for i in range(5)],
        at(640, 366, [ellipse(-9, -2, 12, 7, "#f2c14e"), ellipse(9, -2, 12, 7, "#f2c14e")],
           scale=2.1),
    ]


def light_in_empty_room():
    return [
        rect(0, 0, 960, 370, "#e8dcc4"),
        *floor(),
        line(480, 0, 480, 110, "#9b8f7a", 5),
        at(480, 170, old_bulb_lit(), scale=0.7),
        at(200, 370, sofa(), scale=0.9),
        *window(700, 120, 160, 140, pane="#2f3a57"),
        *cross(860, 60),
    ]


def switch_off_when_leaving():
    return [
        rect(0, 0, 960, 370, "#e8dcc4"),
        *floor(),
        *door(120, 370),
        at(420, 180, [rect(-40, -60, 80, 120, "#fff6e3", rx=12, stroke="#d8cbb2", width=4),
                      rect(-16, -30, 32, 60, "#efe4cf", rx=6), rect(-12, 0, 24, 26, "#9b8f7a",
                                                                     rx=4)]),
        at(560, 370, person("#3d4a5c", "#4a90c8", "#f1c7a0", "#8a5a2b"), scale=(-2.0, 2.0)),
        *tick(840, 100),
        *arrow(640, 300, 740, 300, "#9b8f7a", 10),
    ]


LABEL_COLORS = ("#1e8a3c", "#57b846", "#bcd631", "#fff200", "#fdb913", "#f37021", "#ed1c24")


def energy_label(x, y, scale=1.0, mark=0):
    shapes = [rect(x - 20, y - 20, 330 * scale + 40, 7 * 44 * scale + 32, "#ffffff", rx=12,
                   stroke="#d8d2c8", width=4)]
    for i, color in enumerate(LABEL_COLORS):
        w = (130 + 26 * i) * scale
        top = y + i * 44 * scale
        shapes.append(polygon([(x, top), (x + w, top), (x + w + 18 * scale, top + 18 * scale),
                               (x + w, top + 36 * scale), (x, top + 36 * scale)], color))
    if mark is not None:
        top = y + mark * 44 * scale
        shapes.append(polygon([(x + 330 * scale, top + 18 * scale), (x + 290 * scale, top),
                               (x + 290 * scale, top + 36 * scale)], "#2f343a"))
    return shapes


def energy_label_scale():
    return [
        *energy_label(300, 60, scale=1.0, mark=None),
        *tick(220, 78),
        *cross(220, 342),
    ]


def label_on_fridge():
    return [
        *floor(),
        at(300, 370, fridge(False), scale=1.0),
        *energy_label(240, 120, scale=0.35, mark=0),
        at(640, 170, [circle(0, 0, 80, "#ffffff", stroke="#9b8f7a", width=8),
                      path("M 0 0 L 0 -56 M 0 0 L 40 20", "none", stroke="#9b8f7a", width=8,
                           cap="round")]),
        at(820, 170, [path("M 0 -50 A 50 50 0 1 1 -35 -35", "none", stroke=GOOD, width=10,
                           cap="round"), polygon("-50,-50 -20,-50 -35,-20", GOOD)]),
    ]


def heat_escapes_house():
    return [
        rect(0, 360, 960, 80, "#a6cf8c"),
        *house(330, 360, 300, 190, "#e2c2b3", "#8f3d2b"),
        *warmth(420, 110, count=4, gap=40),
        *warmth(260, 300, count=1), *warmth(700, 300, count=1),
        *warmth(430, 420, count=3, gap=50, color="#f0a35e"),
        at(140, 100, [*cloud("#ffffff")]),
    ]


def loft_insulation():
    return [
        polygon("120,380 480,80 840,380", "#8f3d2b"),
        polygon("170,370 480,120 790,370", "#f3e7c9"),
        rect(170, 300, 620, 70, "#f2c14e"),
        *each(steps(190, 40, 15), lambda x: [path("M %d 310 q 10 20 20 0 q 10 20 20 0" % x,
                                                  "none", stroke="#d9a532", width=5)]),
        rect(120, 370, 720, 14, "#7a4a26"),
        *warmth(430, 440, count=3, gap=50),
        *tick(860, 90),
    ]


def draught_under_door():
    return [
        rect(0, 0, 960, 370, WALL, opacity=0.6),
        *floor(),
        *door(320, 360),
        *[path("M %d %d C %d %d %d %d %d %d" % (100, 356 - 10 * i, 200, 340 - 10 * i, 260,
                                              370 - 10 * i, 330, 356 - 10 * i), "none",
               stroke="#7fbbe0", width=6, cap="round") for i in range(3)],
        *arrow(330, 356, 560, 356, "#7fbbe0", 7),
        *warmth(640, 330, count=2, gap=40),
        at(780, 320, [*cloud("#cfe6f2")], scale=0.6),
    ]


def draught_excluder():
    return [
        rect(0, 0, 960, 370, WALL, opacity=0.6),
        *floor(),
        *door(320, 360),
        rect(300, 340, 210, 30, "#4f9a57", rx=15),
        *each(steps(320, 30, 6), lambda x: [circle(x, 355, 5, "#357a44")]),
        *warmth(660, 300, count=3, gap=40),
        *tick(860, 90),
    ]


def sofa_blocks_radiator():
    return [
        rect(0, 0, 960, 370, WALL, opacity=0.6),
        *floor(),
        at(260, 370, radiator()),
        at(370, 372, sofa(), scale=1.2),
        *warmth(300, 200, count=3, gap=40),
        *cross(800, 100),
    ]


def radiator_free_space():
    return [
        rect(0, 0, 960, 370, WALL, opacity=0.6),
        *floor(),
        at(120, 370, radiator()),
        at(700, 372, sofa(), scale=1.0),
        *warmth(180, 220, count=4, gap=40),
        *arrow(360, 200, 520, 170, HEAT, 9),
        *tick(880, 90),
    ]


def curtains_open_day():
    return [
        rect(0, 0, 960, 370, WALL, opacity=0.6),
        *floor(),
        *window(300, 60, 360, 230, pane="#bfe0f2"),
        at(420, 140, sun(36)),
        *curtains(300, 60, 360, 230, True),
        *[line(460 + 40 * i, 200, 400 + 60 * i, 420, SUN, 5, dash="10 12") for i in range(3)],
    ]


def curtains_closed_night():
    return [
        rect(0, 0, 960, 370, "#d9c4a0"),
        *floor(),
        *window(300, 60, 360, 230, pane="#2f3a57"),
        *curtains(300, 60, 360, 230, False),
        at(120, 370, radiator(), scale=0.7),
        *warmth(140, 230, count=3, gap=40),
        at(820, 110, [circle(0, 0, 30, "#f3e7c9"), circle(14, -8, 26, "#d9c4a0")]),
    ]


def heat_pump_outside():
    return [
        rect(0, 360, 960, 80, "#a6cf8c"),
        *house(120, 360, 360, 200, "#f3e7c9", "#4f9a57"),
        at(680, 360, heat_pump_box(), scale=1.3),
        *[path("M %d %d C %d %d %d %d %d %d" % (920, 120 + 40 * i, 860, 100 + 40 * i, 820,
                                              150 + 40 * i, 760, 130 + 40 * i), "none",
               stroke="#7fbbe0", width=6, cap="round") for i in range(3)],
        *arrow(560, 300, 490, 300, HEAT, 10),
        at(820, 60, [*cloud("#ffffff")], scale=0.7),
    ]


def heat_pump_three_times():
    bolt = path("M 10 -50 L -20 6 L 2 6 L -10 50 L 24 -10 L 2 -10 Z", SUN, stroke="#d9a532",
                width=4)
    return [
        at(160, 220, [circle(0, 0, 70, "#fff6e3", stroke="#d9a532", width=6), bolt]),
        *arrow(250, 220, 360, 220, "#9b8f7a", 10),
        at(470, 300, heat_pump_box(), scale=1.0),
        *arrow(580, 220, 660, 220, "#9b8f7a", 10),
        *each(((720, 160), (800, 160), (880, 160), (760, 290), (840, 290)), lambda x, y: [
            circle(x, y, 34, "#fbd3b8", stroke=HEAT, width=5), *warmth(x, y + 22, count=1)]),
    ]


def solar_panels_roof():
    return [
        rect(0, 380, 960, 60, "#a6cf8c"),
        at(800, 90, sun(44)),
        polygon("160,260 420,90 680,260", "#8f3d2b"),
        rect(190, 260, 460, 120, "#f3e7c9"),
        *solar_panel(),
        *[line(760 - 30 * i, 120 + 20 * i, 560 - 30 * i, 200 + 20 * i, SUN, 5, dash="10 12")
          for i in range(2)],
        rect(380, 300, 80, 80, "#7a4a26", rx=4),
    ]


def solar_cloudy_day():
    return [
        rect(0, 0, 960, 440, "#b8c1ca", opacity=0.5),
        rect(0, 380, 960, 60, "#a6cf8c"),
        at(760, 70, sun(34), opacity=0.6),
        at(720, 110, cloud("#eef0f2"), scale=2.0),
        at(420, 80, cloud("#e3e6ea"), scale=1.5),
        polygon("160,260 420,90 680,260", "#8f3d2b"),
        rect(190, 260, 460, 120, "#f3e7c9"),
        *solar_panel(),
        *[line(640 - 40 * i, 180, 560 - 40 * i, 220, SUN, 4, dash="8 14", opacity=0.7)
          for i in range(2)],
        rect(380, 300, 80, 80, "#7a4a26", rx=4),
    ]


def renewable_sources():
    return [
        rect(0, 360, 960, 80, "#a6cf8c"),
        at(120, 360, wind_turbine(), scale=1.3),
        at(300, 360, wind_turbine(), scale=0.9),
        rect(420, 250, 200, 110, "#9aa3ad"),
        rect(420, 300, 200, 60, WATER, opacity=0.8),
        *each(steps(440, 40, 5), lambda x: [path("M %d 300 l 0 50" % x, "none", stroke="#ffffff",
                                                 width=5, cap="round")]),
        at(720, 340, ground_panel(), scale=0.9),
        at(860, 90, sun(40)),
    ]


def renewables_share_eu():
    return [
        circle(480, 220, 180, "#d8d2c8"),
        path("M 480 220 L 480 40 A 180 180 0 0 1 591.9 361 Z", GOOD, stroke="#ffffff", width=6,
             join="round"),
        at(840, 360, wind_turbine(), scale=0.8),
        at(120, 200, sun(36)),
        *arrow(700, 90, 760, 40, GOOD, 10),
    ]


def kettle_full():
    return [
        rect(0, 330, 960, 110, "#e9dcc6"),
        at(320, 330, kettle(0.95), scale=1.3),
        at(620, 330, cup(), scale=1.3),
        *warmth(300, 110, count=3, gap=40),
        *cross(860, 90),
    ]


def kettle_one_cup():
    return [
        rect(0, 330, 960, 110, "#e9dcc6"),
        at(320, 330, kettle(0.2), scale=1.3),
        at(620, 330, cup(), scale=1.3),
        *arrow(430, 230, 560, 230, "#9b8f7a", 10),
        *tick(860, 90),
    ]


def pot_without_lid():
    return [
        rect(0, 330, 960, 110, "#e9dcc6"),
        at(480, 372, stove_flame(), scale=1.2),
        at(480, 330, pot(False), scale=1.4),
        *[at(x, 120, cloud("#ffffff"), scale=0.6, opacity=0.9) for x in (380, 520, 640)],
        *warmth(400, 150, count=4, gap=50),
    ]


def pot_with_lid():
    return [
        rect(0, 330, 960, 110, "#e9dcc6"),
        at(480, 372, stove_flame(), scale=1.2),
        at(480, 330, pot(True), scale=1.4),
        *tick(780, 120),
    ]


def fridge_door_open():
    return [
        *floor(),
        at(360, 370, fridge(True), scale=1.05),
        *[path("M %d %d C %d %d %d %d %d %d" % (560, 200 + 50 * i, 620, 180 + 50 * i, 680,
                                              230 + 50 * i, 740, 210 + 50 * i), "none",
               stroke="#7fbbe0", width=7, cap="round") for i in range(3)],
        at(840, 370, person("#3d4a5c", "#e08a3c", "#a8714a", "#2b2220"), scale=(-1.8, 1.8)),
    ]


def fridge_door_closed():
    return [
        *floor(),
        at(360, 370, fridge(False), scale=1.05),
        at(640, 370, person("#3d4a5c", "#e08a3c", "#a8714a", "#2b2220"), scale=(-1.8, 1.8)),
        at(720, 100, [rect(-80, -50, 160, 100, "#ffffff", rx=14, stroke="#d8d2c8", width=4),
                      at(-30, 10, apple("#c8473a"), scale=0.4), rect(10, -16, 40, 36, "#f2c14e",
                                                                      rx=6)]),
        *tick(880, 240),
    ]


def tumble_dryer_energy():
    bolt = path("M 10 -50 L -20 6 L 2 6 L -10 50 L 24 -10 L 2 -10 Z", SUN, stroke="#d9a532",
                width=4)
    return [
        *floor(),
        at(360, 370, dryer(), scale=1.4),
        *warmth(330, 90, count=3, gap=30),
        at(620, 180, [circle(0, 0, 56, "#fff6e3", stroke="#d9a532", width=5), bolt]),
        at(760, 180, [circle(0, 0, 56, "#fff6e3", stroke="#d9a532", width=5), bolt]),
    ]


def washing_line():
    return [
        rect(0, 360, 960, 80, "#a6cf8c"),
        at(820, 80, sun(40)),
        line(100, 140, 860, 140, "#9b8f7a", 5),
        rect(90, 130, 14, 240, "#8a5a2b"), rect(856, 130, 14, 240, "#8a5a2b"),
        at(240, 250, shirt("#4a90c8"), scale=0.9),
        at(440, 250, shirt("#e08a3c"), scale=0.9),
        at(640, 250, shirt("#4f9a57"), scale=0.9),
        at(300, 60, cloud("#ffffff"), scale=0.6),
    ]


def dishwasher_full():
    return [
        rect(0, 370, 960, 70, "#e9dcc6"),
        rect(200, 80, 560, 290, "#f4f4f0", rx=12, stroke="#d8d2c8", width=5),
        *[rect(230, y, 500, 8, "#b9b2a6", rx=4) for y in (200, 330)],
        *each(steps(260, 46, 10), lambda x: [ellipse(x, 160, 18, 40, "#ffffff", stroke="#d8d2c8",
                                                     width=3)]),
        *each(steps(260, 46, 10), lambda x: [rect(x - 14, 260, 28, 66, "#cfe6f2", rx=6,
                                                  stroke="#b9d3e2", width=3)]),
        *tick(860, 90),
    ]


def scrape_not_rinse():
    return [
        rect(0, 370, 960, 70, "#e9dcc6"),
        at(230, 340, sink(), scale=1.0),
        at(230, 310, tap(), scale=0.8),
        *[path("M %d 330 l 0 60" % x, "none", stroke=WATER, width=6, cap="round") for x in (352,)],
        *cross(230, 100),
        *divider(),
        at(720, 360, bin(), scale=0.8),
        at(700, 150, plate("#c98d4a"), rotate=-30),
        *arrow(720, 190, 720, 230, "#9b8f7a", 8),
        *tick(880, 90),
    ]


def toilet_water_share():
    return [
        rect(0, 0, 960, 440, "#e5f1f6", opacity=0.6),
        rect(0, 380, 960, 60, "#e9dcc6"),
        at(300, 380, toilet(), scale=1.3),
        *each(((600, 160), (680, 160), (760, 160), (640, 260), (720, 260)),
              lambda x, y: [at(x, y, drop(), scale=1.1)]),
    ]


def toilet_two_buttons():
    return [
        rect(0, 0, 960, 440, "#e5f1f6", opacity=0.6),
        at(480, 220, flush_buttons(), scale=2.6),
        at(390, 90, drop(), scale=0.6),
        *each(((560, 80), (600, 100), (640, 80)), lambda x, y: [at(x, y, drop(), scale=0.6)]),
        *tick(220, 220),
    ]


def tap_running_brushing():
    return [
        rect(0, 0, 960, 440, "#e5f1f6", opacity=0.6),
        rect(0, 380, 960, 60, "#e9dcc6"),
        at(420, 300, sink(), scale=1.4),
        at(260, 250, tap(), scale=1.1),
        path("M 436 280 L 436 330", "none", stroke=WATER, width=12, cap="round"),
        at(760, 140, toothbrush(), scale=1.6, rotate=-20),
        *cross(860, 320),
    ]


def tap_off_brushing():
    return [
        rect(0, 0, 960, 440, "#e5f1f6", opacity=0.6),
        rect(0, 380, 960, 60, "#e9dcc6"),
        at(420, 300, sink(), scale=1.4),
        at(260, 250, tap(), scale=1.1),
        at(760, 140, toothbrush(), scale=1.6, rotate=-20),
        at(700, 260, cup(), scale=1.0),
        *tick(860, 320),
    ]


def food_waste_where():
    return [
        circle(480, 220, 180, "#d8d2c8"),
        path("M 480 220 L 480 40 A 180 180 0 1 1 435 394 Z", "#e08a3c", stroke="#ffffff",
             width=6, join="round"),
        at(560, 250, house(-60, 60, 120, 80, "#f3e7c9", "#b5533c"), scale=0.9),
        at(330, 170, apple("#8fae5a"), scale=0.5),
    ]


def check_the_fridge():
    return [
        *floor(),
        at(300, 370, fridge(True), scale=1.0),
        at(700, 180, [rect(-90, -120, 180, 240, "#ffffff", rx=8, stroke="#d8d2c8", width=4),
                      *each(steps(-80, 50, 4), lambda y: [
                          rect(-60, y, 20, 20, "#ffffff", stroke="#9b8f7a", width=4),
                          rect(-26, y + 6, 90, 8, "#d8d2c8", rx=4)]),
                      path("M -56 -74 l 8 10 l 14 -18", "none", stroke=GOOD, width=5,
                           cap="round", join="round")]),
    ]


def best_before_label():
    return [
        rect(0, 370, 960, 70, "#e9dcc6"),
        at(320, 370, package("#e0a03c"), scale=1.8),
        *each(steps(220, 50, 5), lambda x: [circle(x, 300, 16, "#c98d4a")]),
        at(720, 200, calendar("#f2c14e"), scale=1.4),
        *tick(860, 340),
    ]


def use_by_label():
    return [
        rect(0, 370, 960, 70, "#e9dcc6"),
        at(320, 370, [rect(-120, -90, 240, 90, "#f7c8c8", rx=12),
                      rect(-100, -70, 200, 50, "#e9898b", rx=8)], scale=1.5),
        at(720, 200, calendar(BAD), scale=1.4),
        *cross(860, 340),
    ]


def earth_water_share():
    return [
        circle(330, 220, 180, "#3f72b5"),
        path("M 260 90 C 300 70 340 110 320 150 C 300 190 240 170 230 130 Z", "#6ca05a"),
        path("M 380 230 C 440 210 470 260 440 300 C 410 340 360 310 370 270 Z", "#6ca05a"),
        *each(grid(620, 60, 32, 32, 10, 100), lambda x, y: [rect(x, y, 24, 24,
                                                                 "#3f72b5", rx=4)]),
        rect(876, 348, 24, 24, "#bfe6ff", rx=4, stroke="#ffffff", width=3),
        rect(844, 348, 24, 24, "#bfe6ff", rx=4, stroke="#ffffff", width=3),
        rect(812, 348, 24, 24, "#bfe6ff", rx=4, stroke="#ffffff", width=3, opacity=0.6),
    ]


def fresh_water_frozen():
    return [
        rect(0, 260, 960, 180, "#8a6a4a"),
        polygon("0,260 120,100 220,180 320,60 460,260", "#ffffff", stroke="#cfe6f2", width=5),
        rect(0, 250, 460, 14, "#d9ecf7"),
        *each(scatter_points(), lambda x, y: [circle(x, y, 8, WATER, opacity=0.7)]),
        path("M 520 260 C 600 240 680 280 760 260 C 840 240 900 270 960 250", "none",
             stroke=WATER, width=24, cap="round"),
        rect(440, 252, 520, 8, "#a6cf8c"),
    ]


def scatter_points():
    return [(90 + 110 * (i % 8), 320 + 40 * (i // 8)) for i in range(24)]


def water_cleaned_pumped():
    bolt = path("M 10 -50 L -20 6 L 2 6 L -10 50 L 24 -10 L 2 -10 Z", SUN, stroke="#d9a532",
                width=4)
    return [
        rect(0, 370, 960, 70, "#a6cf8c"),
        rect(60, 240, 200, 130, "#9aa3ad", rx=10), ellipse(160, 250, 90, 20, WATER),
        rect(360, 250, 140, 120, "#d8d2c8", rx=10), circle(430, 310, 36, "#9aa3ad"),
        at(430, 180, [circle(0, 0, 40, "#fff6e3", stroke="#d9a532", width=5), bolt], scale=0.8),
        rect(260, 340, 100, 20, "#7d8893"), rect(500, 340, 280, 20, "#7d8893"),
        *house(760, 370, 160, 120, "#f3e7c9", "#b5533c"),
        *arrow(540, 320, 700, 320, WATER, 8),
    ]


def hot_tap_energy():
    bolt = path("M 10 -50 L -20 6 L 2 6 L -10 50 L 24 -10 L 2 -10 Z", SUN, stroke="#d9a532",
                width=4)
    return [
        rect(0, 0, 960, 440, "#e5f1f6", opacity=0.6),
        rect(0, 380, 960, 60, "#e9dcc6"),
        at(300, 150, [group(shower(5), transform="scale(1.5)")]),
        *warmth(320, 330, count=3, gap=40),
        at(640, 200, [circle(0, 0, 56, "#fff6e3", stroke="#d9a532", width=5), bolt]),
        at(780, 200, [circle(0, 0, 56, "#fff6e3", stroke="#d9a532", width=5), bolt]),
    ]


SLIDES = [
    home_energy_pie,
    radiator_heat,
    hot_water_share,
    one_degree_lower,
    window_closed,
    air_room_briefly,
    old_bulb_hot,
    led_uses_less,
    led_lasts_longer,
    standby_light,
    energy_vampire,
    switch_off_plug,
    food_third_wasted,
    food_waste_resources,
    plan_meals,
    eat_leftovers,
    shower_vs_bath,
    dripping_tap,
    close_tap,
    washing_machine_heats,
    wash_at_30,
    warm_jumper,
    light_in_empty_room,
    switch_off_when_leaving,
    energy_label_scale,
    label_on_fridge,
    heat_escapes_house,
    loft_insulation,
    draught_under_door,
    draught_excluder,
    sofa_blocks_radiator,
    radiator_free_space,
    curtains_open_day,
    curtains_closed_night,
    heat_pump_outside,
    heat_pump_three_times,
    solar_panels_roof,
    solar_cloudy_day,
    renewable_sources,
    renewables_share_eu,
    kettle_full,
    kettle_one_cup,
    pot_without_lid,
    pot_with_lid,
    fridge_door_open,
    fridge_door_closed,
    tumble_dryer_energy,
    washing_line,
    dishwasher_full,
    scrape_not_rinse,
    toilet_water_share,
    toilet_two_buttons,
    tap_running_brushing,
    tap_off_brushing,
    food_waste_where,
    check_the_fridge,
    best_before_label,
    use_by_label,
    earth_water_share,
    fresh_water_frozen,
    water_cleaned_pumped,
    hot_tap_energy,
]
