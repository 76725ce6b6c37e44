#!/usr/bin/env python3
"""Builds the challenge slide pictures from the level files and the caption table.

Every tools/slides/level<N>.py draws the slides of one level: a background
gradient (BACKGROUND) and, in SLIDES, one function per slide that returns its
shapes, drawn with the small kit in slidekit.py. The captions, in the five
languages, live with the other translated texts in
tools/localisation/slide_captions.py. For every slide and language this script
writes

    content/Images/level<N>/<L>/<slide name>.svg      (L in EN DE HR BAQ ES)

A slide is named after its function. A picture is 960 x 640 units: the
illustration fills y 0..440 (clipped there), the caption band below it is drawn
by this script, in DejaVu Sans Bold, wrapped to at most three lines and made
smaller when a caption is long.

Usage (from anywhere; paths are taken relative to the repository):
    python3 tools/slides/make_slides.py              # every level*.py
    python3 tools/slides/make_slides.py --level 2    # one level only
    python3 tools/slides/make_slides.py --check      # write nothing, exit 1 if a
                                                     # picture on disk is out of date
    --src DIR / --captions FILE / --out DIR read the level files from DIR and the
    captions from FILE / write DIR/Images/... instead of tools/slides,
    tools/localisation/slide_captions.py and content.

Only the Python 3 standard library is used. The output depends on the level
files and the captions alone (no dates, fixed attribute order), so running the
script twice gives identical files. SVG files in a generated level folder that
no level file names any more are removed.
"""

import argparse
import glob
import importlib.util
import inspect
import json
import os
import inspect
import re
import sys

LANGS = ("EN", "DE", "HR", "BAQ", "ES")
SHAPE_ELEMENTS = ("rect", "circle", "ellipse", "polygon", "polyline", "path", "line")
GROUP_ELEMENT = "g"

WIDTH, HEIGHT = 960, 640
PICTURE_HEIGHT = 440

# Caption band (drawn by the script below the picture area).
BAND_X, BAND_Y, BAND_W, BAND_H, BAND_RX = 16, 450, 928, 178, 26
BAND_FILL = "#ffffff"
BAND_STROKE = "#1f2a36"
TEXT_FILL = "#1f2a36"
TEXT_PAD_X = 34                     # free space left and right of the text
TEXT_WIDTH = BAND_W - 2 * TEXT_PAD_X
FONT_FAMILY = "DejaVu Sans"
FONT_SIZE_START = 34
FONT_SIZE_MIN = 24
MAX_LINES = 3
LINE_HEIGHT = 1.22                  # in font sizes
CAPTION_WORD_LIMIT = 25             # above this a warning is printed

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(os.path.dirname(SCRIPT_DIR))
CAPTIONS_PATH = os.path.join(REPO_ROOT, "tools", "localisation", "slide_captions.py")

# Advance widths of DejaVu Sans Bold in 1/1000 em, "codepoint(hex):width".
# Kerning is ignored, which only makes the measured lines a little longer than
# the drawn ones.
_WIDTH_TABLE = (
    "20:348,21:456,22:521,23:838,24:696,25:1002,26:872,27:306,28:457,29:457,"
    "2a:523,2b:838,2c:380,2d:415,2e:380,2f:365,30:696,31:696,32:696,33:696,"
    "34:696,35:696,36:696,37:696,38:696,39:696,3a:400,3b:400,3c:838,3d:838,"
    "3e:838,3f:580,40:1000,41:774,42:762,43:734,44:830,45:683,46:683,47:821,"
    "48:837,49:372,4a:372,4b:775,4c:637,4d:995,4e:837,4f:850,50:733,51:850,"
    "52:770,53:720,54:682,55:812,56:774,57:1103,58:771,59:724,5a:725,5b:457,"
    "5c:365,5d:457,5e:838,5f:500,60:500,61:675,62:716,63:593,64:716,65:678,"
    "66:435,67:716,68:712,69:343,6a:343,6b:665,6c:343,6d:1042,6e:712,6f:687,"
    "70:716,71:716,72:493,73:595,74:478,75:712,76:652,77:924,78:645,79:652,"
    "7a:582,7b:712,7c:365,7d:712,7e:838,a0:348,a1:456,a2:696,a3:696,a4:636,"
    "a5:696,a6:365,a7:500,a8:500,a9:1000,aa:564,ab:646,ac:838,ad:415,ae:1000,"
    "af:500,b0:500,b1:838,b2:438,b3:438,b4:500,b5:736,b6:636,b7:380,b8:500,"
    "b9:438,ba:564,bb:646,bc:1035,bd:1035,be:1035,bf:580,c0:774,c1:774,c2:774,"
    "c3:774,c4:774,c5:774,c6:1085,c7:734,c8:683,c9:683,ca:683,cb:683,cc:372,"
    "cd:372,ce:372,cf:372,d0:838,d1:837,d2:850,d3:850,d4:850,d5:850,d6:850,"
    "d7:838,d8:850,d9:812,da:812,db:812,dc:812,dd:724,de:738,df:719,e0:675,"
    "e1:675,e2:675,e3:675,e4:675,e5:675,e6:1048,e7:593,e8:678,e9:678,ea:678,"
    "eb:678,ec:343,ed:343,ee:343,ef:343,f0:687,f1:712,f2:687,f3:687,f4:687,"
    "f5:687,f6:687,f7:838,f8:687,f9:712,fa:712,fb:712,fc:712,fd:652,fe:716,"
    "ff:652,100:774,101:675,102:774,103:675,104:774,105:675,106:734,107:593,108:734,"
    "109:593,10a:734,10b:593,10c:734,10d:593,10e:830,10f:716,110:838,111:716,112:683,"
    "113:678,114:683,115:678,116:683,117:678,118:683,119:678,11a:683,11b:678,11c:821,"
    "11d:716,11e:821,11f:716,120:821,121:716,122:821,123:716,124:837,125:712,126:974,"
    "127:790,128:372,129:343,12a:372,12b:343,12c:372,12d:343,12e:372,12f:343,130:372,"
    "131:343,132:744,133:686,134:372,135:343,136:775,137:665,138:665,139:637,13a:343,"
    "13b:637,13c:343,13d:637,13e:479,13f:637,140:557,141:642,142:371,143:837,144:712,"
    "145:837,146:712,147:837,148:712,149:983,14a:837,14b:712,14c:850,14d:687,14e:850,"
    "14f:687,150:850,151:687,152:1167,153:1094,154:770,155:493,156:770,157:493,158:770,"
    "159:493,15a:720,15b:595,15c:720,15d:595,15e:720,15f:595,160:720,161:595,162:682,"
    "163:478,164:682,165:478,166:682,167:478,168:812,169:712,16a:812,16b:712,16c:812,"
    "16d:712,16e:812,16f:712,170:812,171:712,172:812,173:712,174:1103,175:924,176:724,"
    "177:652,178:724,179:725,17a:582,17b:725,17c:582,17d:725,17e:582,17f:435,2009:200,"
    "2013:500,2014:1000,2018:380,2019:380,201a:380,201c:657,201d:657,201e:657,2022:639,2026:1000,"
    "202f:200,20ac:696,2212:838,"
)
GLYPH_WIDTHS = {int(k, 16): int(v) for k, v in
                (item.split(":") for item in _WIDTH_TABLE.rstrip(",").split(","))}
FALLBACK_WIDTH = 1000               # unknown characters count as a full em


class DescriptionError(Exception):
    """A level file or caption table that cannot be turned into pictures."""


def text_width(text, size):
    return sum(GLYPH_WIDTHS.get(ord(ch), FALLBACK_WIDTH) for ch in text) * size / 1000.0


NUMBER = re.compile(r"^[\u2212-]?\d+([.,]\d+)?$")
UNITS = ("%", "km", "m", "mm", "cm", "kg", "\u00b0C")


def joined(before, after):
    """Whether a line may not break between these two words: a number and its unit ("12 %",
    "7 m."), or the Basque per cent sign and its number ("% 12", "% 12ko")."""
    if NUMBER.match(before) and after.rstrip(".,;:!?)") in UNITS:
        return True
    return before == "%" and re.match(r"[\u2212-]?\d", after) is not None


def _best_split(words, size, lines):
    """Splits words into exactly `lines` lines (balanced, narrowest widest line).

    Returns the list of lines or None if no split fits TEXT_WIDTH."""
    n = len(words)
    space = text_width(" ", size)
    widths = [text_width(w, size) for w in words]

    def line_width(i, j):
        return sum(widths[i:j]) + space * (j - i - 1)

    best = None
    best_cost = None
    if lines == 1:
        candidates = [()]
    elif lines == 2:
        candidates = [(a,) for a in range(1, n)]
    else:
        candidates = [(a, b) for a in range(1, n) for b in range(a + 1, n)]
    for cuts in candidates:
        bounds = (0,) + cuts + (n,)
        ws = [line_width(bounds[k], bounds[k + 1]) for k in range(len(bounds) - 1)]
        if max(ws) > TEXT_WIDTH:
            continue
        if any(joined(words[b - 1], words[b]) for b in cuts):
            continue  # a number and its unit stay on one line
        # Narrowest widest line, but a line should rather end at a sentence or
        # clause break than on a one- or two-letter word ("a", "i", "u", "A").
        penalty = 0.0
        for k in range(1, len(bounds) - 1):
            last = words[bounds[k] - 1]
            if last[-1] in ".!?:;":
                penalty -= 0.1 * TEXT_WIDTH
            elif len(last) <= 2:
                penalty += 0.2 * TEXT_WIDTH
        cost = (round(max(ws) + penalty, 3), -ws[0])
        if best_cost is None or cost < best_cost:
            best_cost = cost
            best = [" ".join(words[bounds[k]:bounds[k + 1]]) for k in range(len(bounds) - 1)]
    return best


NUMBER = re.compile(r"^[-\u2212]?\d+([.,]\d+)?$")
UNIT = re.compile(r"^(%|m|km|kg|mm|cm|g|L|W|kWh|°C|km/h)[.,:;!?)]*$")


def caption_words(text):
    """The caption's words, a number kept on one line with its unit or per cent sign
    ("63 %", "5 km") and, the Basque way, a per cent sign with its number ("% 63")."""
    words = []
    for word in text.split():
        if words and ((UNIT.match(word) and NUMBER.match(words[-1]))
                      or (words[-1] == "%" and NUMBER.match(word.rstrip(".,:;!?)")))):
            words[-1] += " " + word
        else:
            words.append(word)
    return words


def layout_caption(text):
    """Returns (font size, lines) for a caption or raises ValueError."""
    words = caption_words(text)
    if not words:
        raise ValueError("is empty")
    for size in range(FONT_SIZE_START, FONT_SIZE_MIN - 1, -1):
        for lines in range(1, MAX_LINES + 1):
            if lines > len(words):
                break
            split = _best_split(words, size, lines)
            if split is not None:
                return size, split
    raise ValueError("does not fit in %d lines even at font size %d"
                     % (MAX_LINES, FONT_SIZE_MIN))


def esc(value):
    return (value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def fmt_value(value, where):
    if isinstance(value, bool) or value is None:
        raise DescriptionError("%s: attribute value must be a text or a number" % where)
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        if value.is_integer():
            return str(int(value))
        return ("%.4f" % value).rstrip("0").rstrip(".")
    if isinstance(value, str):
        return value
    raise DescriptionError("%s: attribute value must be a text or a number" % where)


ATTR_NAME = re.compile(r"^[A-Za-z_][-A-Za-z0-9_.:]*$")
SLIDE_NAME = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")
COLOR = re.compile(r"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$")


def render_shapes(shapes, where, indent, out):
    if not isinstance(shapes, list):
        raise DescriptionError("%s: \"shapes\" must be a list" % where)
    for index, shape in enumerate(shapes):
        here = "%s shape %d" % (where, index)
        if not isinstance(shape, dict):
            raise DescriptionError("%s: a shape must be an object" % here)
        el = shape.get("el")
        if el not in SHAPE_ELEMENTS and el != GROUP_ELEMENT:
            raise DescriptionError("%s: unknown \"el\" %s (allowed: %s, or g for a group)"
                                   % (here, json.dumps(el), ", ".join(SHAPE_ELEMENTS)))
        attrs = []
        for key, value in shape.items():
            if key == "el" or (el == GROUP_ELEMENT and key == "shapes"):
                continue
            if not ATTR_NAME.match(key):
                raise DescriptionError("%s: bad attribute name %s" % (here, json.dumps(key)))
            attrs.append(' %s="%s"' % (key, esc(fmt_value(value, "%s attribute %s" % (here, key)))))
        if el == GROUP_ELEMENT:
            if "shapes" not in shape:
                raise DescriptionError("%s: a group needs \"shapes\"" % here)
            out.append("%s<g%s>" % (indent, "".join(attrs)))
            render_shapes(shape["shapes"], here, indent + "  ", out)
            out.append("%s</g>" % indent)
        else:
            if "shapes" in shape:
                raise DescriptionError("%s: only a g element may hold \"shapes\"" % here)
            out.append("%s<%s%s/>" % (indent, el, "".join(attrs)))


def render_caption(size, lines, out):
    line_height = size * LINE_HEIGHT
    centre = BAND_Y + BAND_H / 2.0
    top = centre - line_height * len(lines) / 2.0
    out.append('  <g font-family="%s" font-weight="bold" font-size="%d" fill="%s" '
               'text-anchor="middle">' % (FONT_FAMILY, size, TEXT_FILL))
    for i, line in enumerate(lines):
        baseline = top + line_height * (i + 0.5) + size * 0.36
        out.append('    <text x="%d" y="%s">%s</text>'
                   % (WIDTH // 2, fmt_value(round(baseline, 1), "caption"), esc(line)))
    out.append("  </g>")


def render_slide(background, shapes_svg, caption_layout):
    top, bottom = background
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (WIDTH, HEIGHT, WIDTH, HEIGHT),
        "  <defs>",
        '    <linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">',
        '      <stop offset="0" stop-color="%s"/>' % esc(top),
        '      <stop offset="1" stop-color="%s"/>' % esc(bottom),
        "    </linearGradient>",
        '    <clipPath id="picture"><rect x="0" y="0" width="%d" height="%d"/></clipPath>'
        % (WIDTH, PICTURE_HEIGHT),
        "  </defs>",
        '  <rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (WIDTH, HEIGHT, esc(bottom)),
        '  <rect x="0" y="0" width="%d" height="%d" fill="url(#bg)"/>' % (WIDTH, PICTURE_HEIGHT),
        '  <g clip-path="url(#picture)">',
    ]
    out.extend(shapes_svg)
    out.append("  </g>")
    out.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s" fill-opacity="0.94" '
               'stroke="%s" stroke-opacity="0.15" stroke-width="3"/>'
               % (BAND_X, BAND_Y, BAND_W, BAND_H, BAND_RX, BAND_FILL, BAND_STROKE))
    render_caption(caption_layout[0], caption_layout[1], out)
    out.append("</svg>")
    return "\n".join(out) + "\n"


def load_module(path):
    """Imports a level file or the caption table from its path."""
    name = os.path.splitext(os.path.basename(path))[0]
    if SCRIPT_DIR not in sys.path:
        sys.path.insert(0, SCRIPT_DIR)   # the level files import slidekit
    spec = importlib.util.spec_from_file_location("slides_" + name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def shown_name(path):
    name = os.path.relpath(path, REPO_ROOT)
    return path if name.startswith("..") else name


def read_captions(path):
    """Returns {(level, slide): {language: caption}} from the caption table."""
    name = shown_name(path)
    try:
        rows = load_module(path).CAPTIONS
    except Exception as e:  # a broken table names itself, whatever went wrong in it
        raise DescriptionError("%s: cannot read the captions: %s" % (name, e))
    captions = {}
    for index, row in enumerate(rows):
        if (not isinstance(row, tuple) or len(row) != 2 + len(LANGS)
                or not isinstance(row[0], int) or not isinstance(row[1], str)):
            raise DescriptionError("%s: row %d must be (level, slide, %s)"
                                   % (name, index, ", ".join(LANGS)))
        level, slide, texts = row[0], row[1], row[2:]
        if (level, slide) in captions:
            raise DescriptionError("%s: level %d slide %s has two rows" % (name, level, slide))
        for lang, text in zip(LANGS, texts):
            if not isinstance(text, str) or not text.strip():
                raise DescriptionError("%s: level %d slide %s: caption %s is missing"
                                       % (name, level, slide, lang))
        captions[(level, slide)] = dict(zip(LANGS, texts))
    return captions


def build_level(path, captions, captions_path=CAPTIONS_PATH):
    """Returns (level number, {relative path: svg text}, warnings) for one level file."""
    name = shown_name(path)
    m = re.search(r"level(\d+)\.py$", path)
    level = int(m.group(1)) if m else None
    if level is None or not 1 <= level <= 4:
        raise DescriptionError("%s: a level file is named level1.py to level4.py" % name)
    try:
        desc = load_module(path)
    except Exception as e:  # a broken level file names itself, whatever went wrong in it
        raise DescriptionError("%s: cannot load: %s: %s" % (name, type(e).__name__, e))
    background = getattr(desc, "BACKGROUND", None)
    if (not isinstance(background, tuple) or len(background) != 2
            or not all(isinstance(c, str) and COLOR.match(c) for c in background)):
        raise DescriptionError("%s: BACKGROUND must be two colours like \"#cfe8ff\"" % name)
    slides = getattr(desc, "SLIDES", None)
    if not isinstance(slides, list) or not slides:
        raise DescriptionError("%s: SLIDES must be a non-empty list of slide functions" % name)

    files = {}
    warnings = []
    seen = set()
    for index, draw in enumerate(slides):
        sname = getattr(draw, "__name__", None)
        where = "%s: slide %s" % (name, sname if sname is not None else "#%d" % index)
        if not callable(draw) or not isinstance(sname, str) or not SLIDE_NAME.match(sname):
            raise DescriptionError("%s: a slide is a function with an ASCII snake_case name"
                                   % where)
        if sname in seen:
            raise DescriptionError("%s: the name is used twice" % where)
        seen.add(sname)
        # A slide that takes the language (it writes a number, see slidekit.figure) is drawn
        # once per language; any other once for all five.
        per_language = "lang" in inspect.signature(draw).parameters
        shapes_svg = {}
        for lang in (LANGS if per_language else LANGS[:1]):
            shapes_svg[lang] = []
            try:
                shapes = draw(lang=lang) if per_language else draw()
            except Exception as e:  # a broken slide names itself, whatever went wrong in it
                raise DescriptionError("%s: %s: %s" % (where, type(e).__name__, e))
            render_shapes(shapes, where, "    ", shapes_svg[lang])
        caption = captions.get((level, sname))
        if caption is None:
            raise DescriptionError("%s: no caption (add a row to %s)"
                                   % (where, shown_name(captions_path)))
        for lang in LANGS:
            text = caption[lang]
            try:
                layout = layout_caption(text)
            except ValueError as e:
                raise DescriptionError("%s: caption %s %s" % (where, lang, e))
            words = len(text.split())
            if words > CAPTION_WORD_LIMIT:
                warnings.append("%s: caption %s has %d words (aim for at most %d)"
                                % (where, lang, words, CAPTION_WORD_LIMIT))
            rel = "Images/level%d/%s/%s.svg" % (level, lang, sname)
            files[rel] = render_slide(background, shapes_svg.get(lang, shapes_svg[LANGS[0]]),
                                      layout)
    for caption_level, slide in sorted(captions):
        if caption_level == level and slide not in seen:
            raise DescriptionError("%s: level %d has no slide %s"
                                   % (shown_name(captions_path), level, slide))
    return level, files, warnings


def main(argv=None):
    parser = argparse.ArgumentParser(description="Builds the challenge slide pictures.")
    parser.add_argument("--level", type=int, help="only this level (1 to 4)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 if a picture is missing or out of date")
    parser.add_argument("--src", default=SCRIPT_DIR,
                        help="folder of the level*.py files (default: tools/slides)")
    parser.add_argument("--captions", default=CAPTIONS_PATH,
                        help="caption table (default: tools/localisation/slide_captions.py)")
    parser.add_argument("--out", default=os.path.join(REPO_ROOT, "content"),
                        help="content folder to write Images/ into (default: content)")
    args = parser.parse_args(argv)

    if args.level is not None:
        paths = [os.path.join(args.src, "level%d.py" % args.level)]
        if not os.path.exists(paths[0]):
            print("make_slides: %s does not exist" % paths[0],
                  file=sys.stderr)
            return 1
    else:
        paths = sorted(glob.glob(os.path.join(args.src, "level[0-9]*.py")))
        if not paths:
            print("make_slides: no level*.py in %s" % args.src, file=sys.stderr)
            return 1

    built = []
    try:
        captions = read_captions(args.captions)
    except DescriptionError as e:
        print("make_slides: error: %s" % e, file=sys.stderr)
        return 1
    for path in paths:
        try:
            built.append(build_level(path, captions, args.captions))
        except DescriptionError as e:
            print("make_slides: error: %s" % e, file=sys.stderr)
            return 1

    stale_found = []
    written = 0
    for level, files, warnings in built:
        for w in warnings:
            print("make_slides: warning: %s" % w, file=sys.stderr)
        for rel in sorted(files):
            target = os.path.join(args.out, rel)
            try:
                with open(target, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current == files[rel]:
                continue
            if args.check:
                stale_found.append(rel)
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8", newline="\n") as f:
                f.write(files[rel])
            written += 1
        for lang in LANGS:
            folder = os.path.join(args.out, "Images", "level%d" % level, lang)
            for old in sorted(glob.glob(os.path.join(folder, "*.svg"))):
                rel = os.path.relpath(old, args.out).replace(os.sep, "/")
                if rel not in files:
                    if args.check:
                        stale_found.append(rel + " (no such slide any more)")
                    else:
                        os.remove(old)
                        print("make_slides: removed %s (no such slide any more)" % rel)

    total = sum(len(files) for _, files, _ in built)
    levels = ", ".join(str(level) for level, _, _ in built)
    if args.check:
        for rel in stale_found:
            print("make_slides: out of date: %s" % rel, file=sys.stderr)
        if stale_found:
            print("make_slides: %d picture(s) out of date; run python3 tools/slides/make_slides.py"
                  % len(stale_found), file=sys.stderr)
            return 1
        print("make_slides: level(s) %s: all %d pictures up to date" % (levels, total))
        return 0
    print("make_slides: level(s) %s: %d pictures, %d written" % (levels, total, written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
