"""The layering check refuses a planted include of each kind and passes the real tree."""

import os
import shutil
import tempfile
import unittest

import check_layers

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.src = os.path.join(self.dir, "src")
        for folder in ("platform", "shared", "run", "world", "world/level", "challenge",
                       "frontend", "scenes"):
            os.makedirs(os.path.join(self.src, folder))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, path, text):
        with open(os.path.join(self.src, path), "w") as f:
            f.write(text)

    def test_the_real_tree_follows_the_layering(self):
        self.assertEqual(check_layers.check(os.path.join(ROOT, "src")), [])

    def test_each_planted_fault_is_named_with_its_line(self):
        cases = [
            ("platform/core.cpp", '#include "run/game_manager.h"\n', "platform may not include run"),
            ("shared/keys.h", '#include "scenes/menu_scene.h"\n', "shared may not include scenes"),
            ("world/level/reader.cpp", '\n#include "scenes/common.h"\n', "reader.cpp:2"),
            # Nothing the run manager drives reaches back up to it.
            ("world/coins.cpp", '#include "run/game_manager.h"\n', "world may not include run"),
            ("world/level/builder.h", '#include "run/player_motor.h"\n',
             "world/level may not include run"),
            ("challenge/answers.cpp", '#include "run/game_manager.h"\n',
             "challenge may not include run"),
            ("frontend/panels.cpp", '#include "run/game_manager.h"\n',
             "frontend may not include run"),
            ("run/motor.cpp", "#include <SDL2/SDL.h>\n", "only src/platform/ sees"),
            ("run/net.cpp", "#include <curl/curl.h>\n", "only src/platform/ sees"),
            ("shared/store.cpp", "#include <sqlite3.h>\n", "only src/platform/ sees"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                self.write(path, text)
                faults = check_layers.check(self.src)
                self.assertTrue(any(expected in f for f in faults), faults)
                os.remove(os.path.join(self.src, path))
        # What the layering allows passes.
        self.write("run/motor.cpp", '#include "platform/core.h"\n#include "shared/keys.h"\n'
                   '#include "world/scenery.h"\n#include "frontend/panels.h"\n')
        self.write("platform/window.cpp", "#include <SDL2/SDL.h>\n")
        self.assertEqual(check_layers.check(self.src), [])

    def test_the_portal_sees_the_list_of_levels_and_nothing_else_of_the_game(self):
        portal = os.path.join(self.dir, "portal", "src")
        os.makedirs(portal)
        with open(os.path.join(portal, "store.h"), "w") as f:
            f.write('#include "shared/levels.h"\n#include "database.h"\n')
        self.assertEqual(check_layers.check_portal(portal, set(check_layers.ALLOWED)), [])
        with open(os.path.join(portal, "pages.cpp"), "w") as f:
            f.write('#include "platform/json.h"\n')
        faults = check_layers.check_portal(portal, set(check_layers.ALLOWED))
        self.assertTrue(any("pages.cpp:1" in f for f in faults), faults)

    def test_a_folder_without_a_row_is_a_fault(self):
        os.makedirs(os.path.join(self.src, "network"))
        self.write("network/socket.cpp", "")
        self.assertTrue(any("network is in no row" in f for f in check_layers.check(self.src)))


if __name__ == "__main__":
    unittest.main()
