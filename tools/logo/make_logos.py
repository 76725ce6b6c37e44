#!/usr/bin/env python3
"""Writes the game logo in each language: content/Images/logo/logo_<L>.svg.

1024 x 400: a ringed planet with the hero running over its top, and the
game's title in two lines of thick, outlined, shadowed capitals set in
DejaVu Sans Bold (the font the game ships). Each language gets its own title:

    EN  Planet Runner        DE  Planetenläufer     HR  Planetarni trkač
    BAQ Planeta Korrika      ES  Carrera Planetaria

The lines are centred in the space right of the planet, each as large as
the space allows (a short line at most 1.3 times the size of a long one). Letter advances come from DejaVu Sans Bold
(units per em 2048) so that the layout needs no font at generation time.

Usage: python3 tools/logo/make_logos.py [--out DIR]
The output is the same on every run.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artkit import FONT, INK, circle, ellipse, fmt, group, hero, line, sparkle, star, svg_document  # noqa: E402

W, H = 1024, 400

# Title per language, as the two lines drawn on the logo.
TITLES = {
    "EN": ("PLANET", "RUNNER"),
    "DE": ("PLANETEN", "LÄUFER"),
    "HR": ("PLANETARNI", "TRKAČ"),
    "BAQ": ("PLANETA", "KORRIKA"),
    "ES": ("CARRERA", "PLANETARIA"),
}
# The same titles as the game writes them in running text.
PLAIN_TITLES = {
    "EN": "Planet Runner",
    "DE": "Planetenläufer",
    "HR": "Planetarni trkač",
    "BAQ": "Planeta Korrika",
    "ES": "Carrera Planetaria",
}

UNITS_PER_EM = 2048.0
# Horizontal advances of DejaVu Sans Bold, in font units.
ADVANCE = {
    " ": 713, "A": 1585, "B": 1561, "C": 1503, "D": 1700, "E": 1399, "F": 1399, "G": 1681, "H": 1714,
    "I": 762, "J": 762, "K": 1587, "L": 1305, "M": 2038, "N": 1714, "O": 1741, "P": 1501, "Q": 1741,
    "R": 1577, "S": 1475, "T": 1397, "U": 1663, "V": 1585, "W": 2259, "X": 1579, "Y": 1483, "Z": 1485,
    "Ä": 1585, "Ö": 1741, "Ü": 1663, "Č": 1503, "Ć": 1503, "Š": 1475, "Ž": 1485, "Đ": 1716, "Ñ": 1714,
    "Á": 1585, "É": 1399, "Í": 762, "Ó": 1741, "Ú": 1663,
}
CAP_HEIGHT = 0.729       # of the em
TRACKING = 0.035         # extra space between letters, of the em

# Text block: right of the planet.
BLOCK_X0, BLOCK_X1 = 388.0, 1008.0
MAX_SIZE = 128.0
MAX_RATIO = 1.3
LINE_GAP = 0.34          # cap top of line two below line one's baseline, of line two's em
ACCENT_GAP = 0.56        # the same when line two carries a mark above a capital (Ä, Č)
ACCENTED = set("ÄÖÜČĆŠŽÑÁÉÍÓÚ")
SKEW = -9.0              # degrees; leans the title forward like a runner

OUTLINE = 26.0
RING = 11.0

# Planet.
PCX, PCY, PR = 196.0, 254.0, 112.0


def line_width(text, size):
    units = sum(ADVANCE[ch] for ch in text)
    return size * (units / UNITS_PER_EM + TRACKING * (len(text) - 1))


def fit_sizes(lines):
    """One size per line: each as large as the block allows, the larger at
    most MAX_RATIO times the smaller, so a short word does not dwarf a long one."""
    slant = abs(math.tan(math.radians(SKEW))) * CAP_HEIGHT
    room = BLOCK_X1 - BLOCK_X0 - OUTLINE
    sizes = [min(MAX_SIZE, room / (line_width(t, 1.0) + slant)) for t in lines]
    small = min(sizes)
    return [min(s, small * MAX_RATIO) for s in sizes]


def glyph_positions(text, size, x_centre, baseline, wave_phase):
    """(char, x, y) for each letter; a gentle bounce along the line."""
    x = x_centre - line_width(text, size) / 2.0
    out = []
    for i, ch in enumerate(text):
        bounce = math.sin(i * 1.7 + wave_phase) * size * 0.035
        out.append((ch, x, baseline + bounce))
        x += size * (ADVANCE[ch] / UNITS_PER_EM + TRACKING)
    return out


def letters(glyphs, attrs):
    out = ""
    for ch, x, y in glyphs:
        if ch == " ":
            continue
        out += '<text x="%s" y="%s"%s>%s</text>\n' % (fmt(x), fmt(y), attrs, ch)
    return out


def title_layers(lines):
    size1, size2 = fit_sizes(lines)
    gap = ACCENT_GAP if ACCENTED & set(lines[1]) else LINE_GAP
    block_h = size1 * CAP_HEIGHT + size2 * (CAP_HEIGHT + gap)
    base1 = H / 2.0 - block_h / 2.0 + size1 * CAP_HEIGHT
    base2 = base1 + size2 * (CAP_HEIGHT + gap)
    pivot = ((BLOCK_X0 + BLOCK_X1) / 2.0, H / 2.0)
    # Centre each line where it lands after the skew.
    skew = math.tan(math.radians(SKEW))
    mid1 = base1 - size1 * CAP_HEIGHT / 2.0
    mid2 = base2 - size2 * CAP_HEIGHT / 2.0
    g1 = glyph_positions(lines[0], size1, pivot[0] - skew * (mid1 - pivot[1]), base1, 0.0)
    g2 = glyph_positions(lines[1], size2, pivot[0] - skew * (mid2 - pivot[1]), base2, 2.1)
    round_join = ' stroke-linejoin="round" stroke-linecap="round"'
    font1 = ' font-family="%s" font-weight="bold" font-size="%s"' % (FONT, fmt(size1))
    font2 = ' font-family="%s" font-weight="bold" font-size="%s"' % (FONT, fmt(size2))

    def both(attrs):
        return letters(g1, font1 + attrs) + letters(g2, font2 + attrs)

    out = ""
    # Each pass covers both lines before the next starts, so no outline
    # ever lies over a neighbour's face.
    out += group(both(' fill="#0b1430" stroke="#0b1430" stroke-width="%s"%s' % (fmt(OUTLINE + 4), round_join)),
                 "translate(8 10)", ' opacity="0.35"')
    out += both(' fill="%s" stroke="%s" stroke-width="%s"%s' % (INK, INK, fmt(OUTLINE), round_join))
    out += both(' fill="#ffffff" stroke="#ffffff" stroke-width="%s"%s' % (fmt(RING), round_join))
    out += letters(g1, font1 + ' fill="url(#face1)" stroke="url(#face1)" stroke-width="3"' + round_join)
    out += letters(g2, font2 + ' fill="url(#face2)" stroke="url(#face2)" stroke-width="3"' + round_join)
    # Gloss over the top of each line.
    out += group(letters(g1, font1 + ' fill="#ffffff"'), extra=' clip-path="url(#gloss1)" opacity="0.35"')
    out += group(letters(g2, font2 + ' fill="#ffffff"'), extra=' clip-path="url(#gloss2)" opacity="0.35"')

    top2 = base2 - size2 * CAP_HEIGHT
    clips = ('<clipPath id="gloss1"><rect x="0" y="0" width="%d" height="%s"/></clipPath>\n'
             '<clipPath id="gloss2"><rect x="0" y="%s" width="%d" height="%s"/></clipPath>\n'
             % (W, fmt(base1 - size1 * CAP_HEIGHT * 0.55), fmt(top2 - size2 * 0.3), W,
                fmt(size2 * CAP_HEIGHT * 0.45 + size2 * 0.3)))
    transform = "translate(%s %s) skewX(%s) translate(%s %s)" % (
        fmt(pivot[0]), fmt(pivot[1]), fmt(SKEW), fmt(-pivot[0]), fmt(-pivot[1]))
    return group(out, transform), clips


def planet():
    out = ""
    ring = ' stroke="%s" stroke-width="%s"'
    tilt = "rotate(-16 %s %s)" % (fmt(PCX), fmt(PCY))
    # The back half of the ring, the globe, then the front half.
    ring_body = (ellipse((PCX, PCY), PR * 1.5, PR * 0.34, "none", ring % (INK, 26))
                 + ellipse((PCX, PCY), PR * 1.5, PR * 0.34, "none", ring % ("#ffb347", 14))
                 + ellipse((PCX, PCY), PR * 1.5, PR * 0.34, "none", ring % ("#ffd98a", 4)))
    out += group(ring_body, tilt, ' clip-path="url(#ringback)"')

    out += circle((PCX + 6, PCY + 8), PR + 6, "#0b1430", ' opacity="0.3"')
    out += circle((PCX, PCY), PR, "url(#ocean)")
    land = ""
    blobs = [
        "M -80 -40 C -60 -90 -10 -80 0 -50 C 10 -20 -30 -10 -40 10 C -50 30 -90 20 -100 0 Z",
        "M 30 -96 C 60 -100 90 -70 70 -50 C 55 -36 30 -50 20 -70 Z",
        "M 20 10 C 50 -10 100 0 110 30 C 118 60 80 90 50 80 C 30 74 40 50 20 44 C 0 38 0 22 20 10 Z",
        "M -70 60 C -50 50 -20 70 -30 90 C -40 110 -80 100 -86 84 Z",
    ]
    for d in blobs:
        land += '<path d="%s" fill="#5fd068" stroke="#2e9e4a" stroke-width="5" stroke-linejoin="round"/>\n' % d
    land += ('<path d="M -60 -30 C -50 -50 -30 -50 -24 -36" fill="none" stroke="#a6f0a0" stroke-width="6" '
             'stroke-linecap="round"/>\n')
    # Cloud streaks.
    for y, x0, x1 in ((-20, -110, -40), (44, -20, 60), (-70, -20, 30)):
        land += line((x0, y), (x1, y), "#ffffff", 9).replace("/>", ' opacity="0.75"/>')
    out += group(land, "translate(%s %s)" % (fmt(PCX), fmt(PCY)), ' clip-path="url(#globe)"')
    out += circle((PCX, PCY), PR, "url(#shade)")
    out += ellipse((PCX - PR * 0.42, PCY - PR * 0.5), PR * 0.26, PR * 0.14, "#ffffff",
                   ' opacity="0.55" transform="rotate(-35 %s %s)"' % (fmt(PCX - PR * 0.42), fmt(PCY - PR * 0.5)))
    out += circle((PCX, PCY), PR, "none", ' stroke="%s" stroke-width="8"' % INK)
    out += group(ring_body, tilt, ' clip-path="url(#ringfront)"')

    # The hero runs over the top of the globe.
    angle = -100.0
    foot = (PCX + math.cos(math.radians(angle)) * (PR + 2), PCY + math.sin(math.radians(angle)) * (PR + 2))
    lean = angle + 90.0
    scale = 0.98
    hip = (foot[0] - math.sin(math.radians(lean)) * -44 * scale, foot[1] - math.cos(math.radians(lean)) * 44 * scale)
    for i, (dx, dy) in enumerate(((-70, -40), (-78, -22), (-66, -4))):
        out += line((hip[0] + dx, hip[1] + dy), (hip[0] + dx + 34 - i * 6, hip[1] + dy), "#ffffff", 7)
    out += hero(hip[0], hip[1], scale, "run", rotate=lean)

    # Twinkles around.
    for (x, y, s, c) in ((56, 84, 16, "#ffd23f"), (340, 70, 12, "#ffffff"), (40, 330, 11, "#ffffff"),
                         (352, 352, 15, "#ffd23f"), (300, 24, 8, "#ffd23f")):
        out += sparkle((x, y), s + 5, INK) + sparkle((x, y), s, c)
    out += star((96, 150), 9, 4, "#ffffff")
    return out


def defs(title_clips):
    d = ""
    d += ('<linearGradient id="face1" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#fff176"/><stop offset="0.55" stop-color="#ffc22e"/>'
          '<stop offset="1" stop-color="#ff8c1a"/></linearGradient>\n')
    d += ('<linearGradient id="face2" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#b7f77a"/><stop offset="0.55" stop-color="#4fd15c"/>'
          '<stop offset="1" stop-color="#1f9e4a"/></linearGradient>\n')
    d += ('<radialGradient id="ocean" cx="0.38" cy="0.34" r="0.75">'
          '<stop offset="0" stop-color="#7fe0ff"/><stop offset="0.6" stop-color="#2f9be8"/>'
          '<stop offset="1" stop-color="#1b5fb8"/></radialGradient>\n')
    d += ('<radialGradient id="shade" cx="0.3" cy="0.28" r="0.85">'
          '<stop offset="0.55" stop-color="#0b1430" stop-opacity="0"/>'
          '<stop offset="1" stop-color="#0b1430" stop-opacity="0.45"/></radialGradient>\n')
    d += '<clipPath id="globe"><circle cx="0" cy="0" r="%s"/></clipPath>\n' % fmt(PR)
    # In the ring's tilted frame: the back half lies above the centre line and
    # outside the globe's front, the front half below it.
    d += ('<clipPath id="ringback"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>\n'
          % (fmt(PCX - PR * 2), fmt(PCY - PR), fmt(PR * 4), fmt(PR)))
    d += ('<clipPath id="ringfront"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>\n'
          % (fmt(PCX - PR * 2), fmt(PCY), fmt(PR * 4), fmt(PR)))
    return d + title_clips


def logo(lang):
    title, clips = title_layers(TITLES[lang])
    body = "<title>%s</title>\n" % PLAIN_TITLES[lang]
    body += planet() + title
    return svg_document(W, H, body, defs(clips))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "Images", "logo"))
    parser = argparse.ArgumentParser(description="Writes the logo in each language.")
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for lang in ("EN", "DE", "HR", "BAQ", "ES"):
        path = os.path.join(args.out, "logo_%s.svg" % lang)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(logo(lang))
        print("wrote", path)


if __name__ == "__main__":
    main(sys.argv[1:])
