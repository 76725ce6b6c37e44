"""The browser build, checked by the everyday suite: the play folder the portal serves is whole
(the page names files that are there, each with its compressed forms, the service worker keeps
exactly the page's files), and the game itself, compiled to WebAssembly, plays a level under node
(headless: no page, the same game logic) and ends with a sound report, and each level's seeded
demo-player run under node ends on the very figures the desktop game's seeded runs are pinned to.

build-web/ is made by scripts/build-web (scripts/test runs it). Without it the test is skipped,
except in CI (CI=true), where a missing web build is a failure."""
import gzip
import json
import os
import re
import subprocess
import sys
import unittest

BUILD = os.environ.get("WEB_BUILD_DIR", "build-web")
SEEDED_RUNS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                           "fixtures", "seeded_runs.json")
PLAY = os.path.join(BUILD, "play")


def setUpModule():
    if not os.path.exists(os.path.join(BUILD, "game.js")):
        message = "no web build in %s (scripts/build-web makes it)" % BUILD
        if os.environ.get("CI") == "true":
            raise AssertionError(message)
        raise unittest.SkipTest(message)


class PlayFolderTest(unittest.TestCase):
    def test_the_page_names_files_that_are_there_with_their_compressed_forms(self):
        page = open(os.path.join(PLAY, "index.html")).read()
        named = re.findall(r'(?:src|href|data-[a-z]+)="([^"]+)"', page)
        self.assertIn("manifest.webmanifest", named)
        hashed = [n for n in named if re.fullmatch(r"[a-z0-9-]+\.[0-9a-f]{12}\.[a-z]+", n)]
        self.assertEqual({n.rsplit(".", 2)[0] + "." + n.rsplit(".", 1)[1] for n in hashed},
                         {"game-page.js", "game-page.css", "game.js", "game.wasm", "game.data",
                          "icon-192.png"})
        # No script in the page itself: its policy allows the game's own files only.
        self.assertNotRegex(page, r"<script>|<script [^>]*>[^<]")
        for name in os.listdir(PLAY):
            if name.endswith((".gz", ".br")) or name == "files.json":
                continue
            with self.subTest(name=name):
                plain = open(os.path.join(PLAY, name), "rb").read()
                self.assertEqual(gzip.decompress(open(os.path.join(PLAY, name + ".gz"),
                                                      "rb").read()), plain)
                if re.search(r"\.[0-9a-f]{12}\.", name):
                    digest = subprocess.run(["sha256sum", os.path.join(PLAY, name)],
                                            capture_output=True, text=True).stdout[:12]
                    self.assertIn("." + digest + ".", name)

    def test_the_service_worker_keeps_the_files_of_this_build(self):
        worker = open(os.path.join(PLAY, "sw.js")).read()
        kept = json.loads(re.search(r"const FILES = (\[.*?\]);", worker).group(1))
        there = {n for n in os.listdir(PLAY) if not n.endswith((".gz", ".br"))}
        self.assertTrue(set(kept) <= there, set(kept) - there)
        manifest = json.load(open(os.path.join(PLAY, "manifest.webmanifest")))
        for icon in manifest["icons"]:
            self.assertIn(icon["src"], kept)
        self.assertIn(json.load(open(os.path.join(PLAY, "files.json")))["files"]["game.wasm"],
                      kept)


def play_under_node(scene, seed, frames, fixed_dt):
    """The web game run headless under node with the demo player; its --report figures."""
    run = subprocess.run(
        ["node", "--no-experimental-fetch", "game.js", "--headless", "--content-dir",
         "/content", "--scene", scene, "--autoplay", "--seed", str(seed), "--frames",
         str(frames), "--fixed-dt", str(fixed_dt), "--report", "/dev/stdout"],
        cwd=BUILD, capture_output=True, text=True, timeout=120,
        env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
    if run.returncode != 0:
        raise AssertionError("the web game exited with %d:\n%s" % (run.returncode,
                                                                   run.stderr[-2000:]))
    return json.loads(run.stdout[run.stdout.index("{\n"):])


class GameUnderNodeTest(unittest.TestCase):
    def test_a_level_plays_through_the_same_game_logic(self):
        report = play_under_node("arctic-level", 7, 900, 0.0166)
        self.assertEqual(report["frames"], 900)
        self.assertEqual(report["scene"], "arctic-level")
        self.assertEqual(report["warnings"], 0, report)
        self.assertGreater(report["segmentsPlaced"], 3)
        self.assertGreater(report["score"], 0)
        self.assertGreater(report["coins"], 0)

    # The same seed lays the same track and coins and plays the same run as on the desktop: the
    # figures are the desktop's pinned ones (tools/seeded_runs.py writes them from the desktop).
    def test_seeded_runs_end_as_the_desktop_games_do(self):
        table = json.load(open(SEEDED_RUNS))
        for level, expected in table["runs"].items():
            with self.subTest(level=level):
                report = play_under_node(level, table["seed"], table["frames"], table["fixedDt"])
                got = {"score": int(round(report["score"])), "coins": int(report["coins"]),
                       "segments": int(report["segmentsPlaced"]),
                       "crashes": int(report.get("crashes", 0))}
                self.assertEqual(got, expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
