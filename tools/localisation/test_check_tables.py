#!/usr/bin/env python3
"""Tests for check_tables.py and make_tables.py.

Run: python3 -m unittest discover -s tools/localisation -p 'test_*.py'
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_tables  # noqa: E402
import make_tables  # noqa: E402

TABLE_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "content", "Localisation"))
BROKEN_DIR = os.path.join(HERE, "fixtures", "broken")
SCENE_KEYS = os.path.join(HERE, "fixtures", "scene_keys.txt")


def small_tables():
    """Five agreeing two-key tables, as {table: python data}."""
    return {t: {"items": [{"key": "menu.play", "value": "P " + t},
                          {"key": "menu.back", "value": "B " + t}]}
            for t in check_tables.TABLES}


class CheckerCases(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)

    def write(self, tables, raw=None):
        """Writes the tables; raw maps a table name to exact file text."""
        raw = raw or {}
        for table, data in tables.items():
            path = os.path.join(self.dir, table + ".json")
            if table in raw:
                text = raw[table]
            elif data is None:
                continue
            else:
                text = json.dumps(data, ensure_ascii=False)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    def test_faults_in_one_table(self):
        # (what, change to the German table, raw text or None, expected finding fragments)
        cases = [
            ("missing file", None, None, ["gc_DE.json: cannot read table"]),
            ("not JSON", {}, '{"items": [', ["gc_DE.json: not valid JSON"]),
            ("top level array", [], None, ["gc_DE.json: top level is not an object"]),
            ("no items", {"entries": []}, None, ["gc_DE.json: no \"items\" array"]),
            ("item not object", {"items": ["menu.play", {"key": "menu.back", "value": "x"}]}, None,
             ["gc_DE.json: item 0: not an object", "gc_DE.json: key 'menu.play': missing"]),
            ("key not string", {"items": [{"key": 7, "value": "x"}, {"key": "menu.back", "value": "x"}]}, None,
             ["gc_DE.json: item 0: \"key\" is not a string"]),
            ("value missing", {"items": [{"key": "menu.play"}, {"key": "menu.back", "value": "x"}]}, None,
             ["gc_DE.json: key 'menu.play': \"value\" is missing"]),
            ("value not string", {"items": [{"key": "menu.play", "value": 3}, {"key": "menu.back", "value": "x"}]},
             None, ["gc_DE.json: key 'menu.play': \"value\" is not a string"]),
            ("repeated member", {}, '{"items": [{"key": "menu.play", "key": "menu.back", "value": "x"}]}',
             ["gc_DE.json: an object repeats the member 'key'"]),
            ("empty value", {"items": [{"key": "menu.play", "value": " "}, {"key": "menu.back", "value": "x"}]},
             None, ["gc_DE.json: key 'menu.play': empty value"]),
            ("upper-case key", {"items": [{"key": "Menu.play", "value": "x"}, {"key": "menu.back", "value": "x"}]},
             None, ["gc_DE.json: key 'Menu.play': not ASCII lower case",
                    "gc_DE.json: key 'menu.play': missing",
                    "gc_EN.json: key 'Menu.play': missing"]),
            ("key without screen", {"items": [{"key": "play", "value": "x"}, {"key": "menu.back", "value": "x"}]},
             None, ["gc_DE.json: key 'play': not ASCII lower case"]),
            ("repeated key", {"items": [{"key": "menu.play", "value": "a"}, {"key": "menu.back", "value": "b"},
                                        {"key": "menu.play", "value": "c"}]}, None,
             ["gc_DE.json: key 'menu.play': repeated (entries 0 and 2)"]),
            ("extra key", {"items": [{"key": "menu.play", "value": "a"}, {"key": "menu.back", "value": "b"},
                                     {"key": "menu.more", "value": "c"}]}, None,
             ["gc_EN.json: key 'menu.more': missing (present in gc_DE.json)",
              "gc_ES.json: key 'menu.more': missing"]),
            ("other order", {"items": [{"key": "menu.back", "value": "b"}, {"key": "menu.play", "value": "a"}]},
             None, ["gc_DE.json: key 'menu.back': out of order (entry 0 is 'menu.play' in gc_EN.json)"]),
            ("byte-order mark", {}, "\ufeff" + json.dumps(small_tables()["gc_DE"]),
             ["gc_DE.json: starts with a byte-order mark"]),
        ]
        for what, german, raw, expected in cases:
            with self.subTest(what):
                for name in os.listdir(self.dir):
                    os.remove(os.path.join(self.dir, name))
                tables = small_tables()
                tables["gc_DE"] = german
                self.write(tables, {"gc_DE": raw} if raw is not None else None)
                findings = check_tables.check_tables(self.dir)
                for fragment in expected:
                    self.assertTrue(any(fragment in line for line in findings),
                                    "%r not among %r" % (fragment, findings))
                self.assertEqual(len(findings), len(set(findings)), findings)

    def test_agreeing_tables_pass(self):
        self.write(small_tables())
        self.assertEqual(check_tables.check_tables(self.dir), [])

    def test_key_list(self):
        self.write(small_tables())
        keys = os.path.join(self.dir, "keys.txt")
        with open(keys, "w", encoding="utf-8") as f:
            f.write("# scene keys\nmenu.play\n\n  menu.back  \nmenu.play\n")
        self.assertEqual(check_tables.check_tables(self.dir, keys), [])
        with open(keys, "a", encoding="utf-8") as f:
            f.write("pause.title\n")
        findings = check_tables.check_tables(self.dir, keys)
        self.assertEqual(findings, ["%s.json: key 'pause.title': listed in keys.txt but missing" % t
                                    for t in check_tables.TABLES])
        findings = check_tables.check_tables(self.dir, os.path.join(self.dir, "absent.txt"))
        self.assertEqual(len(findings), 1)
        self.assertIn("cannot read key list", findings[0])


class RepositoryTables(unittest.TestCase):
    def test_committed_tables_pass(self):
        self.assertEqual(check_tables.check_tables(TABLE_DIR), [])

    def test_committed_tables_match_their_source(self):
        # The JSON files and KEYS.md are written by make_tables.py; a hand edit
        # of one table would make the languages drift apart.
        for i, lang in enumerate(make_tables.LANGS):
            with open(os.path.join(TABLE_DIR, "gc_%s.json" % lang), encoding="utf-8") as f:
                self.assertEqual(f.read(), make_tables.table_json(i), lang)
        with open(os.path.join(TABLE_DIR, "KEYS.md"), encoding="utf-8") as f:
            self.assertEqual(f.read(), make_tables.keys_md())

    def test_broken_fixture_is_refused(self):
        findings = check_tables.check_tables(BROKEN_DIR)
        self.assertEqual(findings, [
            "gc_HR.json: key 'menu.play': repeated (entries 0 and 3)",
            "gc_DE.json: key 'hud.score': missing (present in gc_EN.json, gc_HR.json, gc_BAQ.json, gc_ES.json)",
        ])


class CommandLine(unittest.TestCase):
    def run_checker(self, *args):
        return subprocess.run([sys.executable, os.path.join(HERE, "check_tables.py")] + list(args),
                              capture_output=True, text=True)

    def test_exit_codes(self):
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        present_keys = os.path.join(tmp, "present.txt")
        with open(present_keys, "w", encoding="utf-8") as f:
            f.write("menu.play\nhud.score\npause.title\n")
        cases = [
            ("committed tables", [], 0),
            ("committed tables with a key list they all have", ["--keys", present_keys], 0),
            ("broken fixture", ["--dir", BROKEN_DIR], 1),
            ("broken fixture with key list", ["--dir", BROKEN_DIR, "--keys", SCENE_KEYS], 1),
            ("unknown option", ["--bogus"], 2),
        ]
        for what, args, code in cases:
            with self.subTest(what):
                result = self.run_checker(*args)
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                if code == 1:
                    lines = result.stdout.splitlines()
                    self.assertTrue(lines and all(line.startswith("gc_") for line in lines), lines)

if __name__ == "__main__":
    unittest.main()
