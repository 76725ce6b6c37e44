"""The browser's HTTP transport keeps the desktop client's rules, driven for real in Debian's
headless chromium: a small server on 127.0.0.1 serves build-web/http_probe.js (the transport on
its own, with a connect time-out of 0.8 s, a total one of 2.5 s and a cap of 64 KiB) and answers
its requests well, too slowly, too big or with a redirect. Each answer that breaks a rule must end
as the desktop's does: a network error, and no body.

Run by scripts/test --full (ctest label browser-game)."""
import http.server
import os
import shutil
import threading
import time
import unittest

from selenium import webdriver

BUILD = os.environ.get("WEB_BUILD_DIR", "build-web")
CAP = 64 * 1024  # http_probe.cpp's limits
CONNECT_S, TOTAL_S = 0.8, 2.5

PAGE = b"""<!doctype html><meta charset="utf-8"><title>probe</title>
<script>
var Module = {arguments: [location.origin].concat(
    new URLSearchParams(location.search).getAll("path"))};
</script>
<script src="http_probe.js"></script>
"""


class Answers(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    asked = []

    def log_message(self, *args):
        pass

    def send(self, body, status=200, headers=(), content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        Answers.asked.append(path)
        if path == "/probe.html":
            self.send(PAGE, content_type="text/html")
        elif path in ("/http_probe.js", "/http_probe.wasm"):
            with open(os.path.join(BUILD, path[1:]), "rb") as f:
                body = f.read()
            self.send(body, content_type="application/wasm" if path.endswith("wasm")
                      else "text/javascript")
        elif path == "/fine":
            self.send(b"{}", content_type="application/json")
        elif path == "/at-cap":
            self.send(b"c" * CAP)
        elif path == "/over-cap":
            self.send(b"o" * (CAP + 1))
        elif path == "/big-chunked":
            # No length said beforehand: the cap is met while the body arrives.
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for _ in range(8):
                chunk = b"y" * (16 * 1024)
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/redirect":
            self.send(b"", status=302, headers=[("Location", "/elsewhere")])
        elif path == "/elsewhere":
            self.send(b"{}")
        elif path == "/missing":
            self.send(b"{}", status=404)
        elif path == "/slow-start":
            # The answer does not start for longer than the total time-out.
            time.sleep(4 * TOTAL_S)
            self.send(b"{}")
        elif path == "/trickle":
            # The answer starts at once, then its body comes a byte at a time, for longer than
            # the total time-out.
            self.send_response(200)
            self.send_header("Content-Length", "50")
            self.end_headers()
            try:
                for _ in range(50):
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
        elif path in ("/header-flood", "/some-headers"):
            count = 100 if path == "/header-flood" else 20
            self.send(b"{}", headers=[("X-Filler-%d" % i, "h" * 1000) for i in range(count)])
        else:
            self.send(b"", status=404)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


# path -> (network error, HTTP error, status, body bytes, text the error holds, seconds at most)
CASES = {
    "/fine": (False, False, 200, 2, "", TOTAL_S),
    "/at-cap": (False, False, 200, CAP, "", TOTAL_S),
    "/over-cap": (True, False, None, 0, "larger", TOTAL_S),
    "/big-chunked": (True, False, None, 0, "larger", TOTAL_S),
    "/redirect": (True, False, None, 0, "redirect", TOTAL_S),
    "/missing": (False, True, 404, 0, "404", TOTAL_S),
    "/slow-start": (True, False, None, 0, "timed out", (CONNECT_S + TOTAL_S) / 2),
    "/trickle": (True, False, None, 0, "timed out", TOTAL_S + 1.0),
    "/header-flood": (True, False, None, 0, "larger", TOTAL_S),
    "/some-headers": (False, False, 200, 2, "", TOTAL_S),
}


class BrowserTransportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(BUILD, "http_probe.js")):
            raise AssertionError("no http_probe.js in %s (scripts/build-web makes it)" % BUILD)
        cls.server = Server(("127.0.0.1", 0), Answers)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless=new", "--no-sandbox", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update"):
            options.add_argument(flag)
        cls.driver = webdriver.Chrome(options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()

    def test_the_transport_keeps_the_time_outs_the_cap_and_refuses_redirects(self):
        query = "&".join("path=" + path for path in CASES)
        self.driver.get("http://127.0.0.1:%d/probe.html?%s" % (self.server.server_port, query))
        lines = []
        deadline = time.time() + 30
        while "done" not in lines:
            self.assertLess(time.time(), deadline, "the probe never finished: %s" % lines)
            time.sleep(0.2)
            lines = self.driver.execute_script(
                "return (window.Module && Module.probeLines) || [];")
        outcomes = {}
        for line in lines[:-1]:
            path, network, http_error, code, size, ms, error = line.split("|", 6)
            outcomes[path] = (network == "1", http_error == "1", int(code), int(size),
                              int(ms) / 1000, error)
        self.assertEqual(set(outcomes), set(CASES))
        for path, (network, http_error, code, size, holds, at_most) in CASES.items():
            with self.subTest(path=path):
                got = outcomes[path]
                self.assertEqual(got[0], network, got)
                self.assertEqual(got[1], http_error, got)
                if code is not None:
                    self.assertEqual(got[2], code, got)
                self.assertEqual(got[3], size, got)
                self.assertIn(holds, got[5], got)
                self.assertLessEqual(got[4], at_most, got)
        # The time-outs end a slow answer, not a quick one: the total one lets a body that
        # keeps coming run until it.
        self.assertGreaterEqual(outcomes["/trickle"][4], TOTAL_S - 0.1)
        self.assertGreaterEqual(outcomes["/slow-start"][4], CONNECT_S - 0.1)
        self.assertNotIn("/elsewhere", Answers.asked)


if __name__ == "__main__":
    unittest.main(verbosity=2)
