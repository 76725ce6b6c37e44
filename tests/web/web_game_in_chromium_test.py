"""A pupil plays the browser game end to end: the reference portal serves build-web/play under
/play, Debian's headless chromium (WebGL 2 on its software renderer) opens it, and

  - the language choice is drawn as the desktop game draws it (screenshots compared loosely),
  - the pupil picks English, logs in with the portal's account and reaches the menu,
  - a level runs with the arrow keys until a crash opens a lesson and its question,
  - the run ends and its score is posted: the portal's store has it,
  - a reload keeps the language and the login (straight to the menu),
  - with the portal stopped, a reload still starts the game from the browser's cache, and a run
    played then keeps its score on the device (the game-over card says so) until the portal is
    back and the pupil goes on to the menu: then the portal's store has it.

Screenshots go to $WEB_SCREENSHOTS (default: a temporary folder, whose name is printed).
Run by scripts/test --full (ctest label browser-game)."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image, ImageChops, ImageStat
from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

SERVER = os.environ["PORTAL_SERVER_BIN"]
ADMIN = os.environ["PORTAL_ADMIN_BIN"]
GAME = os.environ["GAME_EXECUTABLE"]
PLAY = os.path.join(os.environ.get("WEB_BUILD_DIR", "build-web"), "play")
WIDTH, HEIGHT = 1280, 720
# Mean difference (0..255) of two screenshots shrunk to 64x36 grey: the same screen drawn by two
# renderers stays well under it, another screen is far over it.
SAME_SCREEN = 14


def difference(a, b):
    small = [Image.open(p).convert("L").resize((64, 36), Image.BILINEAR) for p in (a, b)]
    return ImageStat.Stat(ImageChops.difference(*small)).mean[0]


def posted_line_width(path):
    """How wide the game-over card's green line (sent, or waiting on the device) is drawn: the
    span of its text's pixels between the new-best badge and the buttons, at 1280x720."""
    image = Image.open(path).convert("RGB")
    green = (50, 180, 110)
    xs = [x for y in range(380, 492) for x in range(340, 940)
          if all(abs(c - g) < 30 for c, g in zip(image.getpixel((x, y)), green))]
    return max(xs) - min(xs) if xs else 0


class WebGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(PLAY, "index.html")):
            raise AssertionError("no web build in %s (scripts/build-web makes it)" % PLAY)
        cls.folder = tempfile.mkdtemp(prefix="web-game-")
        cls.shots = os.environ.get("WEB_SCREENSHOTS") or os.path.join(cls.folder, "shots")
        os.makedirs(cls.shots, exist_ok=True)
        print("screenshots in", cls.shots)
        cls.cert, cls.key = (os.path.join(cls.folder, n) for n in ("cert.pem", "key.pem"))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", cls.key, "-out", cls.cert], check=True, capture_output=True)
        cls.db = os.path.join(cls.folder, "portal.sqlite")
        cls.admin = [ADMIN, "--weak-password-hashing-for-tests", "--db", cls.db]
        subprocess.run(cls.admin + ["create-school", "Hillside", "mrs.k"], check=True,
                       capture_output=True)
        subprocess.run(cls.admin + ["add-class", "Hillside", "5A"], check=True,
                       capture_output=True)
        out = subprocess.run(cls.admin + ["add-pupil", "Hillside", "5A", "ana"], check=True,
                             capture_output=True, text=True).stdout
        cls.password = out.strip().splitlines()[-1].split(",")[1]
        cls.port = 0
        cls.start_portal()

        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                     "--enable-unsafe-swiftshader", "--ignore-certificate-errors",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--autoplay-policy=no-user-gesture-required",
                     "--user-data-dir=" + os.path.join(cls.folder, "profile")):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(options=options)
        cls.driver.set_page_load_timeout(60)
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        cls.lines = []

    @classmethod
    def start_portal(cls):
        ready = os.path.join(cls.folder, "ready")
        if os.path.exists(ready):
            os.remove(ready)
        cls.server = subprocess.Popen(
            [SERVER, "--db", cls.db, "--cert", cls.cert, "--key", cls.key, "--port",
             str(cls.port), "--ready-file", ready, "--play-dir", PLAY,
             "--weak-password-hashing-for-tests"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not os.path.exists(ready):
            assert cls.server.poll() is None and time.time() < deadline, "portal-server failed"
            time.sleep(0.05)
        with open(ready) as f:
            cls.port = int(f.read())
        cls.base = "https://127.0.0.1:%d" % cls.port

    @classmethod
    def stop_portal(cls):
        cls.server.terminate()
        cls.server.wait(timeout=20)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        if cls.server.poll() is None:
            cls.stop_portal()

    # ---- helpers ------------------------------------------------------------------------------

    def read_log(self):
        for entry in self.driver.get_log("browser"):
            self.lines.append(entry["message"])
        return self.lines

    def wait_for_line(self, text, seconds, since=0):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if any(text in line for line in self.read_log()[since:]):
                return
            time.sleep(0.25)
        self.fail("the game never said %r; it said:\n%s" % (text, "\n".join(self.lines[-30:])))

    def open_page(self):
        since = len(self.read_log())
        self.driver.get(self.base + "/play/")
        self.wait_for_line("First frame shown", 60, since)
        time.sleep(1.5)  # the pictures the browser reads in the background

    def click(self, x, y):
        # The game follows the pointer's moves: a press lands where the pointer last went.
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
        time.sleep(0.3)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()
        time.sleep(0.2)

    def shot(self, name):
        path = os.path.join(self.shots, name + ".png")
        self.driver.save_screenshot(path)
        return path

    def play_a_run(self, tag, level_x=174):
        """From the menu, a run on the level whose "New run" button is at `level_x` (the arctic
        unless told): the keys change lane, and each crash opens a lesson and its question,
        answered with the first answer, until the run ends."""
        since = len(self.read_log())
        self.click(level_x, 630)
        time.sleep(3)
        self.shot(tag + "4-tutorial")
        self.click(640, 600)
        self.keys(Keys.ARROW_LEFT)
        self.keys(Keys.ARROW_UP)
        self.keys(Keys.ARROW_RIGHT)
        self.shot(tag + "5-running")
        deadline = time.time() + 240
        lessons = 0
        while not any("Posting Score" in line for line in self.read_log()[since:]):
            self.assertLess(time.time(), deadline, "the run never ended")
            self.wait_for_line("Death", 90, len(self.lines))
            time.sleep(1.5)
            lessons += 1
            self.shot("%s6-lesson-%d" % (tag, lessons))
            for _ in range(8):  # the lesson's pages, then its question
                self.click(1118, 340)
            self.click(640, 620)
            time.sleep(1)
            self.shot("%s7-question-%d" % (tag, lessons))
            self.click(640, 312)  # the first answer
            time.sleep(1.5)
            self.shot("%s8-answered-%d" % (tag, lessons))
            self.click(640, 550)  # on: revived to run again, or to the score
            time.sleep(2)
            if lessons > 5:
                break
        self.assertGreaterEqual(lessons, 1)
        self.wait_for_line("Posting Score", 5, since)

    def scores_of_ana(self):
        table = subprocess.run(self.admin + ["export-scores", "Hillside"], check=True,
                               capture_output=True, text=True).stdout
        return [line for line in table.splitlines() if ",ana," in line]

    def wait_for_scores_of_ana(self, count, seconds):
        deadline = time.time() + seconds
        while len(self.scores_of_ana()) < count and time.time() < deadline:
            time.sleep(0.5)
        return self.scores_of_ana()

    # ---- the walk -----------------------------------------------------------------------------

    def test_a_pupil_plays_in_the_browser(self):
        # The language choice, drawn as the desktop draws it.
        self.open_page()
        web = self.shot("1-language-choice")
        desktop = os.path.join(self.shots, "1-language-choice-desktop.png")
        subprocess.run([GAME, "--scene", "languageSelect", "--size", "%dx%d" % (WIDTH, HEIGHT),
                        "--data-dir", os.path.join(self.folder, "desktop"), "--frames", "90",
                        "--fixed-dt", "0.0166", "--screenshot", desktop],
                       check=True, capture_output=True, timeout=120,
                       env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                SDL_AUDIODRIVER="dummy"))
        self.assertLess(difference(web, desktop), SAME_SCREEN)

        # English, then the portal's login.
        self.click(238, 517)
        time.sleep(1.5)
        login = self.shot("2-login")
        self.assertGreater(difference(login, web), SAME_SCREEN)
        self.click(640, 385)
        self.keys("ana")
        self.click(640, 459)
        self.keys(self.password)
        since = len(self.read_log())
        self.click(480, 625)
        self.wait_for_line("Correctly Logged In", 20, since)
        time.sleep(2)
        menu = self.shot("3-menu")

        # A run on the arctic: the keys change lane, and crashes open lessons until the run ends.
        self.play_a_run("")
        time.sleep(3)
        sent = self.shot("9-game-over")
        self.assertEqual(len(self.wait_for_scores_of_ana(1, 20)), 1)

        # A reload finds the language and the login kept: the menu, not the language choice.
        self.open_page()
        time.sleep(2)
        again = self.shot("10-reloaded")
        self.assertLess(difference(again, menu), SAME_SCREEN)
        self.assertGreater(difference(again, web), SAME_SCREEN)

        # Without the portal the page and the game come from the browser's cache.
        self.stop_portal()
        self.open_page()
        offline = self.shot("11-offline")
        self.assertLess(difference(offline, menu), SAME_SCREEN)

        # Still without the portal, the pupil plays a run on the beach (a first run there is the
        # device's best, which the game posts): its score waits on the device, and the game-over
        # card says so where an online run says it was sent.
        since = len(self.read_log())
        self.play_a_run("14-offline-", level_x=484)
        self.wait_for_line("it waits in the outbox", 20, since)
        time.sleep(2)
        waiting = self.shot("14-offline-9-game-over")
        # English: "Saved; sent when the portal answers" is the longer line.
        self.assertGreater(posted_line_width(waiting), posted_line_width(sent) + 40,
                           "the card does not say the score waits")
        self.assertEqual(len(self.scores_of_ana()), 1)

        # The portal is back; the pupil goes on to the menu, which sends what waited.
        self.start_portal()
        self.click(780, 540)
        self.assertEqual(len(self.wait_for_scores_of_ana(2, 20)), 2)
        self.shot("15-back-online-menu")

    # A browser without WebGL 2 gets a page that says so, not a blank one.
    def test_a_browser_without_webgl2_is_told_what_is_missing(self):
        if self.server.poll() is not None:
            self.start_portal()
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless=new", "--no-sandbox", "--disable-webgl",
                     "--ignore-certificate-errors", "--no-first-run",
                     "--user-data-dir=" + os.path.join(self.folder, "profile-no-webgl")):
            options.add_argument(flag)
        driver = webdriver.Chrome(options=options)
        try:
            driver.get(self.base + "/play/")
            deadline = time.time() + 20
            text = ""
            while "WebGL 2" not in text and time.time() < deadline:
                time.sleep(0.2)
                text = driver.execute_script("return document.getElementById('problem').innerText")
            self.assertIn("cannot draw the game (WebGL 2)", text)
            self.assertIn("hardware acceleration", text)
            driver.save_screenshot(os.path.join(self.shots, "13-no-webgl2.png"))
        finally:
            driver.quit()

    # Other screen shapes: the canvas fills the window at each, and a phone's tap works.
    def test_zz_the_canvas_fills_every_window_shape(self):
        if self.server.poll() is not None:
            self.start_portal()
        for width, height, mobile in ((800, 600, False), (390, 844, True)):
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 2 if mobile else 1,
                "mobile": mobile})
            if mobile:
                self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                            {"enabled": True})
            self.open_page()
            self.shot("12-%dx%d" % (width, height))
            size = self.driver.execute_script(
                "const c = document.getElementById('canvas');"
                "return [c.width, c.height, innerWidth, innerHeight, devicePixelRatio];")
            self.assertEqual(size[0], round(size[2] * size[4]), size)
            self.assertEqual(size[1], round(size[3] * size[4]), size)
        # On the phone a tap is a touch: the menu's Leaderboard button opens its panel.
        before = self.shot("12-390x844")
        for kind, points in (("touchStart", [{"x": 100, "y": 211}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})
            time.sleep(0.1)
        time.sleep(2)
        after = self.shot("12-390x844-tapped")
        self.assertGreater(difference(after, before), 4)


if __name__ == "__main__":
    unittest.main(verbosity=2)
