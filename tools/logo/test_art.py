#!/usr/bin/env python3
"""Tests for the logo and tutorial picture generators.

Run: python3 -m unittest discover -s tools/logo -p 'test_*.py'
"""

import json
import math
import os
import sys
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_logos  # noqa: E402
import make_tutorial_art  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
SVG_NS = "{http://www.w3.org/2000/svg}"
LANGS = ("EN", "DE", "HR", "BAQ", "ES")


def committed(*parts):
    with open(os.path.join(CONTENT, *parts), encoding="utf-8") as f:
        return f.read()


class Pictures(unittest.TestCase):
    def all_pictures(self):
        """(name, generated text, committed path parts) for every picture."""
        out = [("logo_" + lang, make_logos.logo(lang), ("Images", "logo", "logo_%s.svg" % lang)) for lang in LANGS]
        out += [(name, draw(), ("Images", "tutorial", name + ".svg")) for name, draw in make_tutorial_art.PICTURES]
        return out

    def test_committed_files_are_the_generators_output(self):
        for name, text, parts in self.all_pictures():
            with self.subTest(name):
                self.assertEqual(committed(*parts), text, "re-run the generator for " + name)

    def test_generators_are_deterministic(self):
        for name, text, _ in self.all_pictures():
            with self.subTest(name):
                again = make_logos.logo(name[5:]) if name.startswith("logo_") else dict(
                    make_tutorial_art.PICTURES)[name]()
                self.assertEqual(text, again)

    def test_well_formed_and_sized(self):
        sizes = {"logo": ("1024", "400"), "tutorial": ("800", "500")}
        for name, text, parts in self.all_pictures():
            with self.subTest(name):
                root = ET.fromstring(text)
                self.assertEqual(root.tag, SVG_NS + "svg")
                self.assertEqual((root.get("width"), root.get("height")), sizes[parts[1]])
                ids = [e.get("id") for e in root.iter() if e.get("id")]
                self.assertEqual(len(ids), len(set(ids)), "repeated id")
                for e in root.iter():
                    for attr in ("fill", "stroke", "clip-path"):
                        value = e.get(attr) or ""
                        if value.startswith("url(#"):
                            self.assertIn(value[5:-1], ids, "dangling reference in " + name)

    def test_tutorial_pictures_carry_no_words(self):
        for name, draw in make_tutorial_art.PICTURES:
            with self.subTest(name):
                root = ET.fromstring(draw())
                self.assertEqual([e for e in root.iter() if e.tag in (SVG_NS + "text", SVG_NS + "tspan")], [])


class LogoTitles(unittest.TestCase):
    def test_logo_title_matches_the_text_tables(self):
        for lang in LANGS:
            with self.subTest(lang):
                table = json.loads(committed("Localisation", "gc_%s.json" % lang))
                title = [i["value"] for i in table["items"] if i["key"] == "game.title"]
                self.assertEqual(title, [make_logos.PLAIN_TITLES[lang]])
                # The two drawn lines spell the title (a compound may break across them).
                plain = make_logos.PLAIN_TITLES[lang].upper().replace(" ", "")
                self.assertEqual("".join(make_logos.TITLES[lang]), plain)

    def test_every_letter_is_measured_and_lines_fit(self):
        slant = abs(math.tan(math.radians(make_logos.SKEW))) * make_logos.CAP_HEIGHT
        room = make_logos.BLOCK_X1 - make_logos.BLOCK_X0
        for lang in LANGS:
            with self.subTest(lang):
                lines = make_logos.TITLES[lang]
                for ch in "".join(lines):
                    self.assertIn(ch, make_logos.ADVANCE)
                sizes = make_logos.fit_sizes(lines)
                self.assertLessEqual(max(sizes) / min(sizes), make_logos.MAX_RATIO + 1e-9)
                for text, size in zip(lines, sizes):
                    width = make_logos.line_width(text, size) + slant * size + make_logos.OUTLINE
                    self.assertLessEqual(width, room + 1e-6, text)
                    self.assertGreater(size, 60, "title too small to read: " + text)


if __name__ == "__main__":
    unittest.main()
