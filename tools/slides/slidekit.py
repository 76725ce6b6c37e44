"""Drawing kit for the challenge slide pictures.

A slide is a function that returns a list of shapes; make_slides.py turns the
list into SVG inside the picture area (960 x 440 units, y down). A shape is a
plain dict {"el": ..., attribute: value, ...}, its attributes in the order they
are written to the file. rect() ... group(), at() and blob() return one shape;
arrow() and each() return a list, spread into the slide's list with *.

Style keywords are SVG attribute names with "_" for "-" (stroke_opacity=0.5),
plus four short ones:

    width -> stroke-width   cap -> stroke-linecap
    join  -> stroke-linejoin   dash -> stroke-dasharray

Repeated motifs are drawn with each(): a list of positions (numbers or (x, y)
pairs, e.g. from steps() or grid()) and a function drawing the motif at one
of them. Nothing here is random, so the pictures come out the same on every run.
"""

import math
import re

SHORT_NAMES = {"width": "stroke-width", "cap": "stroke-linecap", "join": "stroke-linejoin",
               "dash": "stroke-dasharray"}


def _shape(el, geometry, fill, style):
    shape = {"el": el}
    shape.update(geometry)
    if fill is not None:
        shape["fill"] = fill
    for key, value in style.items():
        if value is not None:
            shape[SHORT_NAMES.get(key, key.replace("_", "-"))] = value
    return shape


def _points(points):
    if isinstance(points, str):
        return points
    return " ".join("%s,%s" % (x, y) for x, y in points)


def rect(x, y, w, h, fill, rx=None, **style):
    geometry = {"x": x, "y": y, "width": w, "height": h}
    if rx is not None:
        geometry["rx"] = rx
    return _shape("rect", geometry, fill, style)


def circle(cx, cy, r, fill, **style):
    return _shape("circle", {"cx": cx, "cy": cy, "r": r}, fill, style)


def ellipse(cx, cy, rx, ry, fill, **style):
    return _shape("ellipse", {"cx": cx, "cy": cy, "rx": rx, "ry": ry}, fill, style)


def path(d, fill, **style):
    return _shape("path", {"d": d}, fill, style)


def polygon(points, fill, **style):
    """points: "x,y x,y ..." or a list of (x, y)."""
    return _shape("polygon", {"points": _points(points)}, fill, style)


def polyline(points, fill="none", **style):
    return _shape("polyline", {"points": _points(points)}, fill, style)


def line(x1, y1, x2, y2, stroke, width, cap="round", **style):
    return _shape("line", {"x1": x1, "y1": y1, "x2": x2, "y2": y2}, None,
                  dict(stroke=stroke, width=width, cap=cap, **style))


def group(shapes, transform=None, **style):
    """A group of shapes, with an SVG transform text and group style (opacity)."""
    g = _shape("g", {"transform": transform} if transform else {}, None, style)
    g["shapes"] = list(shapes)
    return g


def _num(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def at(x, y, shapes, scale=None, rotate=None, **style):
    """The shapes moved to (x, y), then turned by `rotate` degrees and scaled.

    scale is one factor or an (sx, sy) pair."""
    parts = ["translate(%s %s)" % (_num(x), _num(y))]
    if rotate is not None:
        parts.append("rotate(%s)" % _num(rotate))
    if scale is not None:
        sx, sy = scale if isinstance(scale, tuple) else (scale, None)
        parts.append("scale(%s)" % (_num(sx) if sy is None else "%s %s" % (_num(sx), _num(sy))))
    return group(shapes, " ".join(parts), **style)


def arrow(x1, y1, x2, y2, color, width, head=None):
    """A straight arrow from (x1, y1) to its tip at (x2, y2), with a filled head `head`
    long (3.5 widths if not given). Returns a list of shapes."""
    head = 3.51 * width if head is None else head
    length = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / length, (y2 - y1) / length
    bx, by = x2 - ux * head, y2 - uy * head
    half = head * 0.444
    # The shaft ends inside the head, where the head is wider than the shaft's round cap.
    back = min(head * 0.5, length)
    end = (x2 - ux * back, y2 - uy * back)
    pen = dict(cap="round", join="round")
    corners = [(x2, y2), (bx - uy * half, by + ux * half), (bx + uy * half, by - ux * half)]
    return [
        path("M %s %s L %s %s" % (_short(x1), _short(y1), _short(end[0]), _short(end[1])), "none",
             stroke=color, width=width, **pen),
        polygon([(_short(x), _short(y)) for x, y in corners], color, stroke=color,
                width=round(width * 0.4, 2), join="round"),
    ]


def _short(v):
    text = "%.1f" % v
    text = text[:-2] if text.endswith(".0") else text
    return "0" if text == "-0" else text


def smooth_closed(points):
    """Path data for a smooth closed curve through the points (a Catmull-Rom spline)."""
    n = len(points)
    d = ["M %s %s" % (_short(points[0][0]), _short(points[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        d.append("C %s" % " ".join(_short(v) for v in c1 + c2 + p2))
    return " ".join(d) + " Z"


def blob(cx, cy, r, waves, fill, ry=None, **style):
    """A rounded lump around (cx, cy): a circle of radius r (an ellipse r x ry) whose
    edge swells and dips by the waves, each (k, depth, phase): k bumps around the
    edge, `depth` times the radius deep, the first at `phase` degrees."""
    ry = r if ry is None else ry
    points = []
    for i in range(60):
        t = 2 * math.pi * i / 60
        f = 1 + sum(depth * math.cos(k * t - math.radians(phase)) for k, depth, phase in waves)
        points.append((cx + r * f * math.cos(t), cy + ry * f * math.sin(t)))
    return path(smooth_closed(points), fill, **style)


def steps(start, step, count):
    """count numbers from start, step apart."""
    return [start + step * i for i in range(count)]


def grid(x0, y0, dx, dy, cols, count):
    """count (x, y) positions filling rows of `cols` from the top left, row by row."""
    return [(x0 + dx * (i % cols), y0 + dy * (i // cols)) for i in range(count)]


def each(positions, draw):
    """The shapes draw(position) returns, for every position in turn."""
    out = []
    for p in positions:
        out += draw(*p) if isinstance(p, tuple) else draw(p)
    return out


PERCENT_SIGN_WIDTH = 80
_TRANSLATE_X = re.compile(r"^translate\((-?[0-9.]+) 0\)$")


def per_cent(lang, glyphs, space=26, lead=0):
    """A figure drawn as English writes it ("63%": the digits, then the per cent sign last, each
    glyph placed by a transform "translate(x 0)"), laid out as `lang` writes it: German,
    Croatian and Spanish leave a space before the sign ("63 %"), Basque puts the sign first
    ("% 63"; the first `lead` glyphs, a minus, stay in front: "−% 95"). The figure keeps the
    centre of the English one."""
    def moved(shape, dx):
        m = _TRANSLATE_X.match(shape.get("transform", "translate(0 0)"))
        if not m:
            raise ValueError("a glyph of a figure is placed by translate(x 0)")
        out = dict(shape)
        out["transform"] = "translate(%s 0)" % _num(float(m.group(1)) + dx)
        return out

    *digits, sign = glyphs
    if lang in (None, "EN"):
        return list(glyphs)
    if lang == "BAQ":
        front, number = digits[:lead], digits[lead:]
        first = _TRANSLATE_X.match(number[0].get("transform", "translate(0 0)"))
        sign_x = _TRANSLATE_X.match(sign["transform"])
        x0 = float(first.group(1)) if first else 0.0
        return ([moved(d, -space / 2.0) for d in front]
                + [moved(sign, x0 - float(sign_x.group(1)) - space / 2.0)]
                + [moved(d, PERCENT_SIGN_WIDTH + space / 2.0) for d in number])
    return [moved(d, -space / 2.0) for d in digits] + [moved(sign, space / 2.0)]


# Numbers in the picture, in the slide's language. A slide function that takes a `lang`
# parameter is drawn once per language (make_slides.py passes "EN", "DE", "HR", "BAQ" or
# "ES"); figure() then writes the number as that language does: "12%" in English, "12 %" in
# German, Croatian and Spanish, "% 12" in Basque, with a decimal comma in all four.

def number_text(value, lang, unit=None):
    """The text of a number (an int, a float or a text like "1.5") with an optional unit
    ("%", "mm", "m" ...) as the language writes it. A leading "-" becomes a minus sign."""
    text = value if isinstance(value, str) else _num(value)
    if lang != "EN":
        text = text.replace(".", ",")
    text = text.replace("-", "\u2212")
    if unit is None:
        return text
    if unit == "%":
        if lang == "EN":
            return text + "%"
        return "% " + text if lang == "BAQ" else text + " %"
    return text + " " + unit


# Stroke glyphs in a cell 1 high (y down); each is (advance, path data, dots) where a dot is
# (x, y, r), a small ring drawn with the same pen.
_GLYPHS = {
    "0": (0.6, "M .3 .02 A .26 .48 0 1 1 .3 .98 A .26 .48 0 1 1 .3 .02", ()),
    "1": (0.48, "M .06 .2 L .3 0 L .3 1", ()),
    "2": (0.6, "M .06 .2 C .12 0 .52 0 .52 .26 C .52 .46 .2 .6 .04 1 L .56 1", ()),
    "3": (0.6, "M .06 .12 C .2 0 .52 .02 .5 .28 C .48 .44 .3 .46 .24 .46 C .42 .46 .56 .56 "
          ".54 .72 C .52 1.02 .2 1.02 .04 .88", ()),
    "4": (0.6, "M .42 1 L .42 0 L .02 .7 L .58 .7", ()),
    "5": (0.6, "M .52 0 L .12 0 L .08 .44 C .2 .36 .54 .36 .54 .68 C .54 1.02 .16 1.02 .04 "
          ".88", ()),
    "6": (0.6, "M .5 .06 C .2 -.04 .04 .3 .06 .64 C .06 1 .54 1.02 .54 .68 C .54 .38 .16 .36 "
          ".07 .6", ()),
    "7": (0.6, "M .04 0 L .56 0 L .2 1", ()),
    "8": (0.6, "M .3 .46 C .02 .44 .06 0 .3 0 C .54 0 .58 .44 .3 .46 C -.02 .48 .02 1 .3 1 C "
          ".58 1 .62 .48 .3 .46 Z", ()),
    "9": (0.6, "M .1 .94 C .4 1.04 .56 .7 .54 .36 C .54 0 .06 -.02 .06 .32 C .06 .62 .44 .64 "
          ".53 .4", ()),
    "\u2212": (0.56, "M .06 .5 L .5 .5", ()),
    "%": (0.7, "M .62 .04 L .08 .96", ((0.16, 0.18, 0.11), (0.54, 0.82, 0.11))),
    ",": (0.24, "M .12 .9 L .04 1.12", ()),
    ".": (0.24, "", ((0.1, 0.94, 0.03),)),
    " ": (0.22, "", ()),
    "m": (0.74, "M .04 1 L .04 .4 M .04 .56 C .1 .38 .36 .36 .37 .56 L .37 1 M .37 .56 C .44 "
          ".36 .7 .38 .7 .56 L .7 1", ()),
    "c": (0.56, "M .52 .46 C .4 .34 .04 .34 .04 .7 C .04 1.04 .42 1.04 .52 .92", ()),
}
_GAP = 0.16


def _scaled_path(d, x0, y0, size):
    out = d.split()
    # Coordinates come in x y pairs after every letter (A has five numbers before its pair).
    result, numbers, letter = [], [], None
    for token in out:
        if token.isalpha():
            letter = token
            result.append(token)
            numbers = []
            continue
        numbers.append(float(token))
        if letter == "A":
            if len(numbers) == 7:
                rx, ry, _, large, sweep, x, y = numbers
                result += [_short(rx * size), _short(ry * size), "0", str(int(large)),
                           str(int(sweep)), _short(x0 + x * size), _short(y0 + y * size)]
                numbers = []
        elif len(numbers) == 2:
            result += [_short(x0 + numbers[0] * size), _short(y0 + numbers[1] * size)]
            numbers = []
    return " ".join(result)


def text_width(text, size):
    """The drawn width of a label() of `text` at height `size`."""
    widths = [_GLYPHS[ch][0] for ch in text]
    return size * (sum(widths) + _GAP * max(len(widths) - 1, 0))


def label(x, y, text, size, color, anchor="middle"):
    """`text` (digits, "−", "%", ",", ".", space, "m" and "c") drawn with a pen, its top at y,
    `size` high; anchor "start", "middle" or "end" places it against x. Returns one shape."""
    for ch in text:
        if ch not in _GLYPHS:
            raise ValueError("label: no glyph for %r" % ch)
    width = text_width(text, size)
    left = x - {"start": 0, "middle": width / 2.0, "end": width}[anchor]
    parts = []
    pen = left
    for ch in text:
        advance, d, dots = _GLYPHS[ch]
        if d:
            parts.append(_scaled_path(d, pen, y, size))
        for dx, dy, r in dots:
            cx, cy, rr = pen + dx * size, y + dy * size, max(r * size, 0.5)
            parts.append("M %s %s A %s %s 0 1 1 %s %s A %s %s 0 1 1 %s %s" % (
                _short(cx - rr), _short(cy), _short(rr), _short(rr), _short(cx + rr), _short(cy),
                _short(rr), _short(rr), _short(cx - rr), _short(cy)))
        pen += (advance + _GAP) * size
    return path(" ".join(parts), "none", stroke=color, width=round(size * 0.15, 1), cap="round",
                join="round")


def figure(x, y, value, lang, color, size=66, unit=None, anchor="middle"):
    """A number with its unit in the slide's language, drawn as label() does."""
    return label(x, y, number_text(value, lang, unit), size, color, anchor)
