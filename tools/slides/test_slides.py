#!/usr/bin/env python3
"""Tests for the slide picture generator: the level files and the caption table together.

Run: python3 -m unittest discover -s tools/slides -p 'test_*.py'
"""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_slides  # noqa: E402
import slidekit  # noqa: E402

# A small level in the form the README shows: a motif, a row of it, one more slide.
LEVEL = '''
from slidekit import at, blob, circle, each, grid, rect

BACKGROUND = ("#cfe8ff", "#ffffff")


def tree():
    return [rect(-9, -70, 18, 70, "#7a5232", rx=4), circle(0, -100, 40, "#4f9a57")]


def park_clean_air():
    return [
        rect(0, 300, 960, 140, "#a6cf8c"),
        *each(grid(100, 340, 180, 0, 5, 5), lambda x, y: [at(x, y, tree(), scale=0.8)]),
    ]


def island():
    return [blob(480, 220, 120, ((3, 0.1, 20),), "#8fb69a", ry=60)]


SLIDES = [park_clean_air, island]
'''

ROWS = {
    "park_clean_air": ("Trees clean the air.", "Bäume reinigen die Luft.", "Drveće čisti zrak.",
                       "Zuhaitzek airea garbitzen dute.", "Los árboles limpian el aire."),
    "island": ("An island.", "Eine Insel.", "Otok.", "Uharte bat.", "Una isla."),
}


def caption_table(rows):
    lines = ["CAPTIONS = ["]
    for level, slide, texts in rows:
        lines.append("    (%d, %r, %s)," % (level, slide, ", ".join(repr(t) for t in texts)))
    return "\n".join(lines + ["]"]) + "\n"


class Fixture:
    """A level file and caption table in a temporary folder, and the generator run on them."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        root = self.tmp.name
        self.src = os.path.join(root, "slides")
        self.out = os.path.join(root, "content")
        self.captions = os.path.join(root, "captions.py")
        os.makedirs(self.src)
        with open(os.path.join(self.src, "level1.py"), "w", encoding="utf-8") as f:
            f.write(LEVEL)
        self.write_captions([(1, name, texts) for name, texts in ROWS.items()])

    def write_captions(self, rows):
        with open(self.captions, "w", encoding="utf-8") as f:
            f.write(caption_table(rows))

    def run_generator(self, *extra):
        err = io.StringIO()
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
            code = make_slides.main(["--src", self.src, "--captions", self.captions,
                                     "--out", self.out] + list(extra))
        return code, err.getvalue()

    def picture(self, lang, slide):
        return os.path.join(self.out, "Images", "level1", lang, slide + ".svg")


class Generator(Fixture, unittest.TestCase):
    def test_writes_every_language_with_its_caption_and_a_rerun_changes_nothing(self):
        self.assertEqual(self.run_generator(), (0, ""))
        for slide, texts in ROWS.items():
            for lang, text in zip(make_slides.LANGS, texts):
                root = ET.parse(self.picture(lang, slide)).getroot()
                words = " ".join(t.text for t in root.iter("{http://www.w3.org/2000/svg}text"))
                self.assertEqual(words, text, "%s %s" % (slide, lang))
        with open(self.picture("DE", "park_clean_air"), encoding="utf-8") as f:
            first = f.read()
        self.assertEqual(first.count("<circle"), 5, "one tree crown per position")
        self.assertEqual(self.run_generator("--check"), (0, ""))
        self.assertEqual(self.run_generator(), (0, ""))
        with open(self.picture("DE", "park_clean_air"), encoding="utf-8") as f:
            self.assertEqual(f.read(), first)

    def test_check_reports_a_stale_picture_and_a_picture_without_a_slide(self):
        self.run_generator()
        with open(self.picture("HR", "island"), "a", encoding="utf-8") as f:
            f.write("<!-- edited by hand -->\n")
        gone = self.picture("ES", "old_slide")
        with open(gone, "w", encoding="utf-8") as f:
            f.write("<svg/>\n")
        code, err = self.run_generator("--check")
        self.assertEqual(code, 1)
        self.assertIn("out of date: Images/level1/HR/island.svg", err)
        self.assertIn("Images/level1/ES/old_slide.svg (no such slide any more)", err)
        self.assertEqual(self.run_generator(), (0, ""))
        self.assertFalse(os.path.exists(gone))

    def test_a_caption_table_that_does_not_match_the_slides_is_refused(self):
        park, island = ROWS["park_clean_air"], ROWS["island"]
        too_long = ("word " * 60,) + park[1:]
        cases = [
            ("no row", [(1, "park_clean_air", park)], "slide island: no caption"),
            ("row without a slide",
             [(1, "park_clean_air", park), (1, "island", island), (1, "lake", island)],
             "level 1 has no slide lake"),
            ("two rows", [(1, "park_clean_air", park), (1, "island", island),
                          (1, "island", island)], "slide island has two rows"),
            ("empty language", [(1, "park_clean_air", park),
                                (1, "island", island[:2] + (" ",) + island[3:])],
             "slide island: caption HR is missing"),
            ("too long", [(1, "park_clean_air", too_long), (1, "island", island)],
             "slide park_clean_air: caption EN does not fit"),
        ]
        for name, rows, message in cases:
            with self.subTest(name):
                shutil.rmtree(self.out, ignore_errors=True)
                self.write_captions(rows)
                code, err = self.run_generator()
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(self.out), "nothing is written")

    def test_a_broken_level_file_is_refused_with_its_name(self):
        with open(os.path.join(self.src, "level1.py"), "a", encoding="utf-8") as f:
            f.write("SLIDES = [lambda: [], island]\n")
        code, err = self.run_generator()
        self.assertEqual(code, 1)
        self.assertIn("level1.py: slide <lambda>: a slide is a function with an ASCII "
                      "snake_case name", err)


class PerCentFigures(unittest.TestCase):
    # "−63%" as three glyphs (a minus, two digits) and the sign, the English way.
    GLYPHS = [{"el": "path", "d": "M 0 0", "transform": "translate(%d 0)" % x}
              for x in (0, 62, 138, 214)]

    def xs(self, lang, lead=1):
        import slidekit
        return [float(g["transform"][10:-3])
                for g in slidekit.per_cent(lang, self.GLYPHS, space=20, lead=lead)]

    def test_each_language_puts_the_sign_where_it_writes_it(self):
        self.assertEqual(self.xs("EN"), [0, 62, 138, 214])
        for lang in ("DE", "HR", "ES"):
            with self.subTest(lang):
                self.assertEqual(self.xs(lang), [-10, 52, 128, 224], "a space before the sign")
        # Basque: the minus, then the sign (80 wide) where the digits began, then the digits
        # after a space; the figure keeps its centre.
        self.assertEqual(self.xs("BAQ"), [-10, 52, 152, 228])

    def test_a_slide_that_takes_the_language_is_drawn_for_each(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        src = os.path.join(tmp.name, "slides")
        os.makedirs(src)
        with open(os.path.join(src, "level1.py"), "w", encoding="utf-8") as f:
            f.write('from slidekit import rect\nBACKGROUND = ("#cfe8ff", "#ffffff")\n'
                    'def by_language(lang):\n'
                    '    return [rect(0, 0, 10 * (1 + ("EN", "DE", "HR", "BAQ", "ES").index(lang)),'
                    ' 10, "#000000")]\n'
                    'SLIDES = [by_language]\n')
        captions = os.path.join(tmp.name, "captions.py")
        with open(captions, "w", encoding="utf-8") as f:
            f.write(caption_table([(1, "by_language", ("A.", "B.", "C.", "D.", "E."))]))
        out = os.path.join(tmp.name, "content")
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
            self.assertEqual(make_slides.main(["--src", src, "--captions", captions,
                                               "--out", out]), 0)
        for i, lang in enumerate(("EN", "DE", "HR", "BAQ", "ES")):
            with open(os.path.join(out, "Images", "level1", lang, "by_language.svg"),
                      encoding="utf-8") as f:
                self.assertIn('width="%d"' % (10 * (i + 1)), f.read(), lang)


class CaptionLines(unittest.TestCase):
    def test_a_number_stays_on_one_line_with_its_unit_or_per_cent_sign(self):
        for text, together in (
                ("La OMS en Europa aconseja que todo el mundo viva a unos 300 m, como mucho, "
                 "de una zona verde.", "300 m,"),
                ("In Haushalten der EU gehen rund 63 % der Energie ins Heizen der Räume und rund "
                 "15 % ins Erwärmen von Wasser.", "63 %"),
                ("EBko etxeetan, energiaren % 63 inguru gelak berotzeko erabiltzen da, eta % 15 "
                 "inguru ura berotzeko.", "% 15"),
                ("Etwa die Hälfte aller Autofahrten in europäischen Städten ist kürzer als "
                 "5 km. Mit dem Rad sind das etwa 20 Minuten.", "5 km.")):
            with self.subTest(together):
                self.assertIn(together, make_slides.caption_words(text))
                size, lines = make_slides.layout_caption(text)
                self.assertTrue(any(together in line for line in lines), lines)

    def test_plain_words_are_not_joined(self):
        self.assertEqual(make_slides.caption_words("Plant 3 trees, then m more."),
                         ["Plant", "3", "trees,", "then", "m", "more."])


class Numbers(unittest.TestCase):
    def test_each_language_writes_its_own_decimal_sign_and_per_cent_sign(self):
        cases = [
            (63, "EN", "%", "63%"), (63, "DE", "%", "63 %"), (63, "HR", "%", "63 %"),
            (63, "ES", "%", "63 %"), (63, "BAQ", "%", "% 63"),
            (-12, "EN", "%", "\u221212%"), (-12, "BAQ", "%", "% \u221212"),
            (2.5, "EN", None, "2.5"), (2.5, "DE", None, "2,5"), ("1.50", "ES", None, "1,50"),
            (5, "HR", "mm", "5 mm"), (0.5, "BAQ", "m", "0,5 m"),
        ]
        for value, lang, unit, text in cases:
            with self.subTest(value=value, lang=lang, unit=unit):
                self.assertEqual(slidekit.number_text(value, lang, unit), text)

    def test_a_label_is_one_pen_path_as_wide_as_its_glyphs_and_refuses_letters_it_lacks(self):
        shape = slidekit.label(100, 50, "% 12", 60, "#e5533d", anchor="start")
        self.assertEqual(shape["el"], "path")
        first_x = float(shape["d"].split()[1])
        self.assertGreaterEqual(first_x, 100)
        self.assertLessEqual(first_x, 100 + slidekit.text_width("% 12", 60))
        wide = slidekit.text_width("100 %", 60)
        self.assertGreater(wide, slidekit.text_width("100%", 60))
        with self.assertRaises(ValueError):
            slidekit.label(0, 0, "12 kg", 60, "#000000")


class LanguageSlides(Fixture, unittest.TestCase):
    """A slide that takes the language is drawn once for each, with the number in its form."""

    def setUp(self):
        super().setUp()
        with open(os.path.join(self.src, "level1.py"), "a", encoding="utf-8") as f:
            f.write("\nfrom slidekit import figure\n\n\n"
                    "def share(lang):\n"
                    "    return [figure(480, 100, 63, lang, \"#e5533d\", unit=\"%\")]\n\n\n"
                    "SLIDES.append(share)\n")
        self.write_captions([(1, name, texts) for name, texts in ROWS.items()] +
                            [(1, "share", ("Share.", "Anteil.", "Udio.", "Zatia.", "Parte."))])

    def test_the_number_follows_each_pictures_language(self):
        self.assertEqual(self.run_generator(), (0, ""))
        drawn = {}
        for lang in make_slides.LANGS:
            with open(self.picture(lang, "share"), encoding="utf-8") as f:
                drawn[lang] = [line for line in f if 'stroke="#e5533d"' in line]
            self.assertEqual(len(drawn[lang]), 1, lang)
        self.assertEqual(drawn["DE"], drawn["HR"])
        self.assertEqual(drawn["DE"], drawn["ES"])
        self.assertNotEqual(drawn["EN"], drawn["DE"])
        self.assertNotEqual(drawn["BAQ"], drawn["DE"])
        self.assertEqual(self.run_generator("--check"), (0, ""))
        with open(self.picture("EN", "island"), encoding="utf-8") as f:
            island_en = f.read()
        with open(self.picture("DE", "island"), encoding="utf-8") as f:
            island_de = f.read()
        self.assertEqual(island_en.split("<g font-family")[0], island_de.split("<g font-family")[0],
                         "a slide without a language draws the same picture for all")


class CaptionBreaks(unittest.TestCase):
    def test_a_line_never_breaks_between_a_number_and_its_unit(self):
        filler = "Eisbären jagen Robben vom Meereis aus und lauern an Löchern im Eis".split()
        forms = ("12 %", "% 12", "% 12ko", "7 m.", "3 km", "20 \u00b0C")
        for form in forms:
            for at in range(1, len(filler)):
                for extra in range(0, 12):
                    words = filler[:at] + form.split() + filler[at:] + filler[:extra]
                    with self.subTest(form=form, at=at, extra=extra):
                        _, lines = make_slides.layout_caption(" ".join(words))
                        self.assertTrue(any(form in line for line in lines), lines)


if __name__ == "__main__":
    unittest.main()
