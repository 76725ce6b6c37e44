"""The browser build, checked by the everyday suite: the play folder the portal serves is whole
(the page names files that are there, each with its compressed forms, the service worker keeps
exactly the page's files), and the game itself, compiled to WebAssembly, plays a level under node
(headless: no page, the same game logic) and ends with a sound report.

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


class GameUnderNodeTest(unittest.TestCase):
    def test_a_level_plays_through_the_same_game_logic(self):
        run = subprocess.run(
            ["node", "--no-experimental-fetch", "game.js", "--headless", "--content-dir",
             "/content", "--scene", "arctic-level", "--autoplay", "--seed", "7", "--frames",
             "900", "--fixed-dt", "0.0166", "--report", "/dev/stdout"],
            cwd=BUILD, capture_output=True, text=True, timeout=120,
            env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        report = json.loads(run.stdout[run.stdout.index("{\n"):])
        self.assertEqual(report["frames"], 900)
        self.assertEqual(report["scene"], "arctic-level")
        self.assertEqual(report["warnings"], 0, run.stdout[-2000:])
        self.assertGreater(report["segmentsPlaced"], 3)
        self.assertGreater(report["score"], 0)
        self.assertGreater(report["coins"], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
