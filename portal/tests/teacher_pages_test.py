"""A teacher walks through the portal's pages in a real browser (Debian's chromium, headless,
driven by selenium): logs in, creates a class, imports pupils from a CSV file, locks and unlocks
levels, reads the scores, exports them as CSV, finds the question the class got wrong most often
(its wording from the game's content files, in the teacher's language), the pupils who missed it
and a pupil's answers, exports the answers, switches language and logs out; then, in German and
English, imports a spreadsheet's class list with easy passwords, prints the login cards to PDF
(A4 and Letter, turned into pictures with pdftoppm), uses the class on a phone, resets a password
and removes a pupil after being asked, renames the class, runs the school's page and reads the
privacy page. All of it on SQLite and again on a throwaway PostgreSQL cluster of its own. Every
page is photographed at desktop and phone width into $PORTAL_SCREENSHOTS/<back end> (default: a
temporary folder, whose name is printed)."""
import glob
import pwd
import base64
import hashlib
import hmac
import json
import os
import re
import shutil
import socket
import ssl
import struct
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SERVER = os.environ["PORTAL_SERVER_BIN"]
ADMIN = os.environ["PORTAL_ADMIN_BIN"]
WIDTHS = {"desktop": (1280, 900), "phone": (390, 844)}


def totp(secret, at):
    """The six-digit code an authenticator app shows for the base32 secret at Unix time `at`."""
    key = base64.b32decode(secret + "=" * (-len(secret) % 8))
    mac = hmac.new(key, struct.pack(">Q", int(at) // 30), hashlib.sha1).digest()
    offset = mac[-1] & 0x0F
    return "%06d" % ((struct.unpack(">I", mac[offset:offset + 4])[0] & 0x7FFFFFFF) % 1000000)


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise unittest.SkipTest("no chromium on PATH (scripts/setup installs it)")


class PostgresCluster:
    """A cluster in a temporary folder (as root, run as the postgres user, which the server
    insists on), stopped by stop()."""

    def __init__(self):
        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/pg_ctl"))
        if not bins:
            raise unittest.SkipTest("no pg_ctl (scripts/setup installs postgresql)")
        self.bin = os.path.dirname(bins[-1])
        self.folder = tempfile.mkdtemp(prefix="portal-pages-pg-")
        self.as_user = []
        if os.geteuid() == 0:
            user = pwd.getpwnam("postgres")
            os.chown(self.folder, user.pw_uid, user.pw_gid)
            self.as_user = ["runuser", "-u", "postgres", "--"]
        self.data = os.path.join(self.folder, "data")
        self.run("initdb", "-D", self.data, "-A", "trust", "-U", "portal", "-E", "UTF8",
                 "--no-sync")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "server.log"), "-o",
                 "-p %d -k %s -c listen_addresses=127.0.0.1 -c fsync=off" % (self.port,
                                                                           self.folder),
                 "-w", "-t", "30", "start")
        self.run("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "portal", "pages")
        self.address = "postgresql://portal@127.0.0.1:%d/pages" % self.port

    def run(self, program, *args):
        subprocess.run(self.as_user + [os.path.join(self.bin, program)] + list(args),
                       check=True, capture_output=True)

    def stop(self):
        self.run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop")
        shutil.rmtree(self.folder, ignore_errors=True)


class TeacherPagesTest(unittest.TestCase):
    backend = "sqlite"
    cluster = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="portal-pages-")
        shots = os.environ.get("PORTAL_SCREENSHOTS") or os.path.join(cls.folder, "shots")
        cls.shots = os.path.join(shots, cls.backend)
        os.makedirs(cls.shots, exist_ok=True)
        cert, key = os.path.join(cls.folder, "cert.pem"), os.path.join(cls.folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        cls.cert = cert
        if cls.backend == "postgresql":
            cls.cluster = PostgresCluster()
            db = cls.cluster.address
        else:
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
        # The address classrooms would reach it at, behind the school's name: the set-up page
        # and the login cards show this one, whatever address the browser used.
        cls.public = "https://portal.hillside.example"
        cls.server = subprocess.Popen(
            [SERVER, "--db", db, "--cert", cert, "--key", key, "--port", "0",
             "--ready-file", ready, "--public-address", cls.public,
             "--weak-password-hashing-for-tests", "--content",
             os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "content")],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(cls.folder, "server.log"), "w"))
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
        if cls.server.poll() is not None:
            with open(os.path.join(cls.folder, "server.log")) as log:
                print("portal-server ended early (%d):\n%s" % (cls.server.returncode, log.read()))
        cls.server.terminate()
        cls.server.wait(timeout=10)
        if cls.cluster:
            cls.cluster.stop()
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

    def downloaded_csv(self, missing):
        """The text of the CSV file the browser downloads, once it is whole: the browser writes
        under a temporary name and may show the final name before its bytes are there. The
        downloads folder is emptied for the next one."""
        deadline = time.time() + 10
        while time.time() < deadline:
            names = os.listdir(self.downloads)
            files = [f for f in names if f.endswith(".csv")]
            if files and not any(f.endswith(".crdownload") for f in names):
                path = os.path.join(self.downloads, files[0])
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                if text:
                    for f in names:
                        os.remove(os.path.join(self.downloads, f))
                    return text
            time.sleep(0.1)
        self.fail(missing)

    def click_and_wait(self, element):
        """Clicks something that loads a new page, and waits for it."""
        page = self.browser.find_element(By.TAG_NAME, "html")
        element.click()

        def gone(_):
            try:
                page.is_enabled()
                return False
            except StaleElementReferenceException:
                return True
            except WebDriverException as e:
                # chromedriver's word for an element whose page was replaced mid-question
                if "does not belong to the document" in str(e):
                    return True
                raise

        WebDriverWait(self.browser, 10).until(gone)

    def follow(self, link_text):
        self.click_and_wait(self.browser.find_element(By.LINK_TEXT, link_text))

    def submit(self, action):
        """Presses the button of the form that posts to `action`."""
        self.click_and_wait(self.browser.find_element(
            By.CSS_SELECTOR, "form[action='%s'] button" % action))

    def print_to_pdf(self, name, width_inches, height_inches):
        """Prints the page as chromium would on paper of that size; returns the PDF's path."""
        answer = self.browser.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": width_inches, "paperHeight": height_inches, "marginTop": 0,
            "marginBottom": 0, "marginLeft": 0, "marginRight": 0, "preferCSSPageSize": False})
        path = os.path.join(self.shots, name + ".pdf")
        with open(path, "wb") as f:
            f.write(base64.b64decode(answer["data"]))
        return path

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

    def post_answers(self, username, password, answers):
        """Reports (question, answer's place, right, seconds) as the game does, one run."""
        context = ssl.create_default_context(cafile=self.cert)
        form = urllib.parse.urlencode({"username": username, "password": password}).encode()
        with urllib.request.urlopen(urllib.request.Request(self.base + "/app/login", data=form),
                                    context=context) as answer:
            cookie = answer.headers["Set-Cookie"].split(";")[0]
        texts = {"arctic_ice": ["Warmer air and water", "The sun is closer", "Penguins"],
                 "arctic_bears": ["Seals", "Trees", "Fish in rivers"]}
        batch = [{"id": "%s-answer-%03d" % (username, i), "run": "run-of-" + username,
                  "question": q, "level": 1, "language": "EN", "answer": place,
                  "text": texts[q][place], "correct": right, "seconds": seconds, "slides": 1}
                 for i, (q, place, right, seconds) in enumerate(answers)]
        body = urllib.parse.urlencode({"answers": json.dumps(batch)}).encode()
        request = urllib.request.Request(self.base + "/api/users/answers", data=body,
                                         headers={"Cookie": cookie})
        with urllib.request.urlopen(request, context=context) as answer:
            self.assertEqual(json.loads(answer.read())["stored"], len(batch))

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
        # The school's admin sets up an authenticator app before anything else.
        self.assertEqual(self.heading(), "Two-factor login")
        self.photograph("01b-two-factor-set-up")
        secret = b.find_element(By.CSS_SELECTOR, "code.secret").text.replace(" ", "")
        b.find_element(By.ID, "code").send_keys(totp(secret, time.time()))
        self.click_button("Turn two-factor login on")
        codes = [e.text for e in b.find_elements(By.CSS_SELECTOR, "ul.recovery .password")]
        self.assertEqual(len(codes), 10)
        type(self).recovery_codes = codes
        self.follow("Classes")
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
        exported = self.downloaded_csv("no CSV downloaded")
        self.assertIn("5B,ana,Ana Kovač,1,340,12,460,", exported)

        # The class answers the arctic questions; the teacher finds the one they find hard.
        self.post_answers("ana", logins["ana"], [("arctic_ice", 1, False, 6.0),
                                                 ("arctic_ice", 0, True, 3.0),
                                                 ("arctic_bears", 0, True, 2.0)])
        self.post_answers("ben", logins["ben"], [("arctic_ice", 1, False, 9.0),
                                                 ("arctic_bears", 2, False, 4.0)])
        self.post_answers("cleo", logins["cleo"], [("arctic_ice", 2, False, 5.0)])
        b.get(class_url)
        self.follow("Arctic")
        self.assertEqual(self.heading(), "5B: questions of Arctic")
        questions_url = b.current_url
        rows = b.find_elements(By.CSS_SELECTOR, "table.questions tr")[1:]
        self.assertEqual(len(rows), 2)
        hardest = rows[0].text
        self.assertIn("Why does the sea ice melt?", hardest)
        self.assertIn("0 of 3 (0%)", hardest)  # nobody right at the first try
        self.assertIn("The sun is closer (2)", hardest)
        self.assertIn("5.0 s", hardest)  # 3, 5, 6, 9 seconds
        self.assertIn("1 of 2 (50%)", rows[1].text)
        self.photograph("06-questions")
        self.follow("Pupils who missed it")
        self.assertEqual(self.heading(), "Who missed: Why does the sea ice melt?")
        self.assertEqual(sorted(r.text.split()[0] for r in b.find_elements(By.TAG_NAME, "tr")[1:]),
                         ["ana", "ben", "cleo"])
        self.follow("ana")
        self.assertEqual(self.heading(), "Answers of Ana Kovač")
        self.assertEqual(len(b.find_elements(By.TAG_NAME, "tr")) - 1, 3)
        self.assertIn("The sun is closer", b.find_element(By.TAG_NAME, "table").text)
        self.photograph("07-pupil-answers")
        b.get(questions_url + "?lang=DE")
        self.assertIn("Warum schmilzt das Meereis?", b.find_element(By.TAG_NAME, "table").text)
        self.assertIn("Die Sonne ist näher (2)", b.find_element(By.TAG_NAME, "table").text)
        b.get(class_url + "?lang=EN")
        b.find_element(By.LINK_TEXT, "Answers as CSV").click()
        exported = self.downloaded_csv("no answers CSV downloaded")
        self.assertIn("5B,ana,Ana Kovač,1,arctic_ice,EN,1,The sun is closer,0,6.0,1,run-of-ana,",
                      exported)

        self.follow("Leaderboards")
        self.assertEqual(self.heading(), "Leaderboard: Arctic")
        self.assertEqual([r.text.split()[:2] for r in b.find_elements(By.TAG_NAME, "tr")[1:]],
                         [["1", "ana"], ["2", "ben"]])
        self.photograph("08-leaderboard")
        self.follow("Classroom set-up")
        self.assertIn("planet-runner --portal " + self.public, b.page_source)
        self.assertIn("portal = " + self.public, b.page_source)
        self.assertNotIn("127.0.0.1", b.find_element(By.TAG_NAME, "main").text)
        self.photograph("09-setup")

        # Another school's class is not there for this teacher.
        self.open("/teacher/class/1")
        self.assertEqual(self.heading(), "Not found.")

        b.get(class_url)
        self.follow("Deutsch")
        self.assertEqual(b.find_element(By.TAG_NAME, "h2").text, "Schüler")
        self.photograph("10-class-german")
        for code, heading in (("HR", "Učenici"), ("BAQ", "Ikasleak"), ("ES", "Alumnos")):
            b.get(class_url + "?lang=" + code)
            self.assertEqual(b.find_element(By.TAG_NAME, "h2").text, heading)
        b.get(class_url + "?lang=EN")

        self.click_button("Log out")
        self.assertEqual(self.heading(), "Teacher log in")
        b.get(class_url)
        self.assertEqual(self.heading(), "Teacher log in")


    def test_b_a_school_year_in_german_and_english(self):
        b = self.browser
        self.open("/teacher/login?lang=DE")
        self.assertEqual(self.heading(), "Anmeldung für Lehrkräfte")
        b.find_element(By.ID, "username").send_keys("mrs.k")
        b.find_element(By.ID, "password").send_keys(self.teacher_password)
        self.submit("/teacher/login")
        # The password alone is not enough; a recovery code stands in for the phone.
        self.assertEqual(self.heading(), "Zwei-Faktor-Anmeldung")
        self.photograph("08b-code-german")
        b.find_element(By.ID, "code").send_keys(self.recovery_codes[0])
        self.submit("/teacher/login/code")
        b.find_element(By.ID, "class-name").send_keys("6C")
        self.submit("/teacher/classes")
        class_url = b.current_url
        class_path = urllib.parse.urlparse(class_url).path

        # A class list as a German spreadsheet saves it, with easy German passwords.
        csv = os.path.join(self.folder, "klasse.csv")
        with open(csv, "w", encoding="utf-8-sig") as f:
            f.write("Benutzername;Name;Geburtstag\r\nzeljko;Željko Šimić;1.2.\r\n"
                    "zoe;Zoë Müller;3.4.\r\nlea;Léa; 5.6.\r\nmax;Max;7.8.\r\n")
        b.find_element(By.ID, "csv").send_keys(csv)
        b.find_element(By.CSS_SELECTOR, "form[action$='/import'] input[name=words]").click()
        self.submit(class_path + "/import")
        self.assertEqual(self.heading(), "Neue Passwörter")
        rows = [r.find_elements(By.TAG_NAME, "td") for r in b.find_elements(By.TAG_NAME, "tr")[1:]]
        logins = {r[0].text: r[1].text for r in rows}
        self.assertEqual(sorted(logins), ["lea", "max", "zeljko", "zoe"])
        for password in logins.values():
            self.assertRegex(password, r"^[a-z]+-[a-z]+-[a-z]+-[2-9]$")
        self.photograph("09-new-logins-german")

        # Printed, the page is a sheet of cards, on A4 and on Letter.
        for paper, size in (("a4", (8.27, 11.69)), ("letter", (8.5, 11.0))):
            pdf = self.print_to_pdf("10-login-cards-" + paper, *size)
            info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True,
                                  text=True).stdout
            points = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
            self.assertAlmostEqual(float(points.group(1)), size[0] * 72, delta=2)
            self.assertAlmostEqual(float(points.group(2)), size[1] * 72, delta=2)
            self.assertRegex(info, r"Pages:\s+1\n")
            text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                                  capture_output=True, text=True).stdout
            for username, password in logins.items():
                self.assertIn(username, text)
                self.assertIn(password, text)
            self.assertIn("Željko Šimić", text)
            self.assertIn(self.public, text)
            self.assertIn("Planetenläufer", text)
            self.assertNotIn("Abmelden", text)  # no navigation on paper
            subprocess.run(["pdftoppm", "-png", "-r", "50", "-singlefile", pdf,
                            os.path.join(self.shots, "10-login-cards-" + paper)], check=True)

        # On a phone, every pupil's name stays beside its buttons.
        b.set_window_size(*WIDTHS["phone"])
        b.get(class_url)
        for row in b.find_elements(By.CSS_SELECTOR, "table.pupils tr[id]"):
            name = row.find_element(By.CSS_SELECTOR, "td.who").rect
            reset = row.find_element(By.CSS_SELECTOR, "a.button").rect
            toggle = row.find_elements(By.CSS_SELECTOR, "button.toggle")[0].rect
            for rect in (name, reset, toggle):
                self.assertGreaterEqual(rect["x"], 0, row.text)
                self.assertLessEqual(rect["x"] + rect["width"], WIDTHS["phone"][0], row.text)
            self.assertLess(abs(reset["y"] - name["y"]), 110, row.text)
        b.save_screenshot(os.path.join(self.shots, "11-class-phone-german.png"))
        b.set_window_size(*WIDTHS["desktop"])

        # A new password is asked for by name first.
        row = b.find_element(By.XPATH, "//tr[td[@class='who']/a[text()='zoe']]")
        self.click_and_wait(row.find_element(By.CSS_SELECTOR, "a.button"))
        self.assertIn("Zoë Müller (zoe)", b.find_element(By.CSS_SELECTOR, ".message").text)
        self.photograph("12-reset-asks-german")
        self.click_and_wait(b.find_element(By.CSS_SELECTOR, "button.danger"))
        self.assertEqual(self.heading(), "Neue Passwörter")

        # In English from here: remove a pupil, after being asked by name.
        b.get(class_url + "?lang=EN")
        self.follow("max")
        self.assertEqual(self.heading(), "Max")
        self.follow("Remove Max and all their data")
        self.assertIn("Remove Max (max)", b.find_element(By.CSS_SELECTOR, ".message").text)
        self.photograph("13-remove-asks")
        self.click_button("Remove pupil")
        self.assertNotIn("max", [e.text for e in b.find_elements(By.CSS_SELECTOR, "td.who a")])

        self.follow("Rename or delete the class")
        name = b.find_element(By.ID, "class-name")
        name.clear()
        name.send_keys("6D")
        self.submit(class_path + "/rename")
        self.assertEqual(self.heading(), "6D")

        self.follow("School")
        self.assertEqual(self.heading(), "School Hillside")
        log = b.find_elements(By.TAG_NAME, "table")[-1].text
        for entry in ("removed a pupil", "new password", "added pupils", "renamed a class"):
            self.assertIn(entry, log)
        self.photograph("14-school")
        self.follow("Privacy")
        self.assertIn("365 days", b.page_source)
        self.photograph("15-privacy")
        self.follow("Deutsch")
        self.assertEqual(self.heading(), "Datenschutz: was das Portal über Schüler speichert")
        self.photograph("16-privacy-german")


class TeacherPagesOnPostgresTest(TeacherPagesTest):
    backend = "postgresql"


if __name__ == "__main__":
    unittest.main()
