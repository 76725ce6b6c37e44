"""A teacher walks through the portal's pages in a real browser (Debian's chromium, headless,
driven by selenium): logs in, creates a class, imports pupils from a CSV file, locks and unlocks
levels, reads the scores, exports them as CSV, switches language and logs out. Every page is
photographed at desktop and phone width into $PORTAL_SCREENSHOTS (default: a temporary folder,
whose name is printed)."""
import json
import os
import re
import shutil
import ssl
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SERVER = os.environ["PORTAL_SERVER_BIN"]
ADMIN = os.environ["PORTAL_ADMIN_BIN"]
WIDTHS = {"desktop": (1280, 900), "phone": (390, 844)}


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise unittest.SkipTest("no chromium on PATH (scripts/setup installs it)")


class TeacherPagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="portal-pages-")
        cls.shots = os.environ.get("PORTAL_SCREENSHOTS") or os.path.join(cls.folder, "shots")
        os.makedirs(cls.shots, exist_ok=True)
        cert, key = os.path.join(cls.folder, "cert.pem"), os.path.join(cls.folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        cls.cert = cert
        db = os.path.join(cls.folder, "portal.sqlite")
        admin = [ADMIN, "--weak-password-hashing-for-tests", "--db", db]
        out = subprocess.run(admin + ["create-school", "Hillside", "mrs.k", "Mrs K"],
                             check=True, capture_output=True, text=True).stdout
        cls.teacher_password = out.strip().splitlines()[-1].split(",")[1]
        # Another school, whose class the teacher must never reach.
        subprocess.run(admin + ["create-school", "Riverside", "mr.r"], check=True,
                       capture_output=True)
        subprocess.run(admin + ["add-class", "Riverside", "9Z"], check=True, capture_output=True)
        ready = os.path.join(cls.folder, "ready")
        cls.server = subprocess.Popen(
            [SERVER, "--db", db, "--cert", cert, "--key", key, "--port", "0", "--ready-file",
             ready, "--weak-password-hashing-for-tests"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not os.path.exists(ready):
            assert cls.server.poll() is None and time.time() < deadline, "portal-server failed"
            time.sleep(0.05)
        with open(ready) as f:
            cls.base = "https://127.0.0.1:%d" % int(f.read())

        cls.downloads = os.path.join(cls.folder, "downloads")
        os.makedirs(cls.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = find_chromium()
        for flag in ("--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--ignore-certificate-errors",
                     "--user-data-dir=" + os.path.join(cls.folder, "profile")):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
        options.add_experimental_option("prefs", {"download.default_directory": cls.downloads,
                                                  "download.prompt_for_download": False})
        cls.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.browser.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": cls.downloads})
        print("screenshots in", cls.shots)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.terminate()
        cls.server.wait(timeout=10)
        if not os.environ.get("PORTAL_SCREENSHOTS"):
            print("(kept for looking at:", cls.shots, ")")

    # helpers
    def open(self, path):
        self.browser.get(self.base + path)

    def photograph(self, name):
        for width, size in WIDTHS.items():
            self.browser.set_window_size(*size)
            height = self.browser.execute_script("return document.body.scrollHeight")
            self.browser.set_window_size(size[0], max(size[1], min(height + 140, 3000)))
            self.browser.save_screenshot(os.path.join(self.shots, "%s-%s.png" % (name, width)))
        self.browser.set_window_size(*WIDTHS["desktop"])

    def heading(self):
        return self.browser.find_element(By.TAG_NAME, "h1").text

    def click_and_wait(self, element):
        """Clicks something that loads a new page, and waits for it."""
        page = self.browser.find_element(By.TAG_NAME, "html")
        element.click()

        # The old page is gone once its root can no longer be asked about. Chromium may answer
        # the question with an inspector error instead of a stale element while it swaps pages.
        def left(_):
            try:
                page.is_enabled()
                return False
            except WebDriverException:  # StaleElementReferenceException among them
                return True

        WebDriverWait(self.browser, 10).until(left)

    def follow(self, link_text):
        self.click_and_wait(self.browser.find_element(By.LINK_TEXT, link_text))

    def click_button(self, text):
        for button in self.browser.find_elements(By.TAG_NAME, "button"):
            if button.text.strip() == text:
                self.click_and_wait(button)
                return
        self.fail("no button %r on %s" % (text, self.browser.current_url))

    def toggle(self, row_text, level):
        row = [r for r in self.browser.find_elements(By.TAG_NAME, "tr") if row_text in r.text][0]
        return [b for b in row.find_elements(By.CSS_SELECTOR, "button.toggle")
                if b.text.strip() == str(level)][0]

    def post_score(self, username, password, level, run, coins):
        context = ssl.create_default_context(cafile=self.cert)
        form = urllib.parse.urlencode({"username": username, "password": password}).encode()
        with urllib.request.urlopen(urllib.request.Request(self.base + "/app/login", data=form),
                                    context=context) as answer:
            cookie = answer.headers["Set-Cookie"].split(";")[0]
        score = urllib.parse.urlencode({"levelid": level, "total_run": run,
                                        "total_collectibles": coins,
                                        "total_score": run + 10 * coins}).encode()
        request = urllib.request.Request(self.base + "/api/users/newscore", data=score,
                                         headers={"Cookie": cookie})
        with urllib.request.urlopen(request, context=context) as answer:
            self.assertEqual(json.loads(answer.read())["status"], 200)

    def test_a_teacher_walks_through_the_pages(self):
        b = self.browser
        self.open("/teacher/?lang=EN")
        self.assertEqual(self.heading(), "Teacher log in")
        self.photograph("01-login")
        b.find_element(By.ID, "username").send_keys("mrs.k")
        b.find_element(By.ID, "password").send_keys("wrong")
        self.click_button("Log in")
        self.assertIn("Wrong user name or password.", b.page_source)
        b.find_element(By.ID, "username").send_keys("mrs.k")
        b.find_element(By.ID, "password").send_keys(self.teacher_password)
        self.click_button("Log in")
        self.assertEqual(self.heading(), "Classes of Hillside")
        self.photograph("02-classes-empty")

        b.find_element(By.ID, "class-name").send_keys("5B")
        self.click_button("Create")
        self.assertEqual(self.heading(), "5B")
        class_url = b.current_url

        csv = os.path.join(self.folder, "pupils.csv")
        with open(csv, "w") as f:
            f.write("username,name\nana,Ana Kovač\nben,<b>Ben</b> & co\ncleo\n")
        b.find_element(By.ID, "csv").send_keys(csv)
        self.click_button("Import")
        self.assertEqual(self.heading(), "New passwords")
        self.photograph("03-passwords-once")
        rows = [r.text.split() for r in b.find_elements(By.TAG_NAME, "tr")[1:]]
        logins = {r[0]: r[1] for r in rows}
        self.assertEqual(sorted(logins), ["ana", "ben", "cleo"])
        self.follow("Back to the class")
        # The name came from a file: it shows as text, never as markup.
        self.assertIn("<b>Ben</b> & co", b.find_element(By.TAG_NAME, "table").text)
        self.assertEqual(b.find_elements(By.CSS_SELECTOR, "table b"), [])

        self.click_button("Lock 3")
        self.assertIn("off", self.toggle("ana", 3).get_attribute("class"))
        self.assertIn("off", self.toggle("ben", 3).get_attribute("class"))
        self.click_and_wait(self.toggle("ana", 3))
        self.assertIn("on", self.toggle("ana", 3).get_attribute("class").split())
        self.assertIn("off", self.toggle("ben", 3).get_attribute("class"))

        self.post_score("ana", logins["ana"], 1, 340, 12)
        self.post_score("ben", logins["ben"], 1, 200, 0)
        b.get(class_url)
        self.assertIn("460", b.find_element(By.TAG_NAME, "table").text)
        self.photograph("04-class")

        self.follow("Scores")
        self.assertEqual(self.heading(), "Scores of 5B")
        self.photograph("05-scores")
        b.find_element(By.LINK_TEXT, "Download CSV").click()  # a download: the page stays
        deadline = time.time() + 10
        files = []
        while time.time() < deadline:
            files = [f for f in os.listdir(self.downloads) if f.endswith(".csv")]
            if files:
                break
            time.sleep(0.1)
        self.assertTrue(files, "no CSV downloaded")
        with open(os.path.join(self.downloads, files[0])) as f:
            exported = f.read()
        self.assertIn("5B,ana,Ana Kovač,1,340,12,460,", exported)

        self.follow("Leaderboards")
        self.assertEqual(self.heading(), "Leaderboard: Arctic")
        self.assertEqual([r.text.split()[:2] for r in b.find_elements(By.TAG_NAME, "tr")[1:]],
                         [["1", "ana"], ["2", "ben"]])
        self.photograph("06-leaderboard")
        self.follow("Classroom set-up")
        self.assertIn("--portal " + self.base, b.page_source)
        self.photograph("07-setup")

        # Another school's class is not there for this teacher.
        self.open("/teacher/class/1")
        self.assertEqual(self.heading(), "Not found.")

        b.get(class_url)
        self.follow("Deutsch")
        self.assertEqual(b.find_element(By.TAG_NAME, "h2").text, "Schüler")
        self.photograph("08-class-german")
        for code, heading in (("HR", "Učenici"), ("BAQ", "Ikasleak"), ("ES", "Alumnos")):
            b.get(class_url + "?lang=" + code)
            self.assertEqual(b.find_element(By.TAG_NAME, "h2").text, heading)
        b.get(class_url + "?lang=EN")

        self.click_button("Log out")
        self.assertEqual(self.heading(), "Teacher log in")
        b.get(class_url)
        self.assertEqual(self.heading(), "Teacher log in")


if __name__ == "__main__":
    unittest.main()
