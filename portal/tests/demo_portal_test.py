"""scripts/demo-portal starts a portal a pupil can log in to, as its instructions say, and stops
it cleanly; a second start keeps the school and gives the pupils new passwords."""
import json
import os
import re
import signal
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

ROOT = os.environ.get("PORTAL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


class DemoPortalTest(unittest.TestCase):
    def start(self, folder):
        ready = os.path.join(folder, "ready")
        if os.path.exists(ready):
            os.remove(ready)
        out = open(os.path.join(folder, "out.txt"), "w+")
        process = subprocess.Popen(
            [os.path.join(ROOT, "scripts", "demo-portal"), "--no-build", "--port", "0",
             "--dir", os.path.join(folder, "demo"), "--ready-file", ready],
            stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.time() + 60
        while not os.path.exists(ready):
            self.assertIsNone(process.poll(), "demo-portal ended early")
            self.assertLess(time.time(), deadline, "demo-portal did not get ready")
            time.sleep(0.05)
        with open(ready) as f:
            port = int(f.read())
        out.seek(0)
        return process, port, out.read()

    def stop(self, process):
        os.kill(process.pid, signal.SIGTERM)
        self.assertEqual(process.wait(timeout=20), 0)

    def login(self, port, cert, username, password):
        context = ssl.create_default_context(cafile=cert)
        body = urllib.parse.urlencode({"username": username, "password": password}).encode()
        request = urllib.request.Request(f"https://127.0.0.1:{port}/app/login", data=body)
        with urllib.request.urlopen(request, context=context, timeout=10) as answer:
            return json.loads(answer.read())["status"], answer.headers.get("Set-Cookie")

    def test_a_pupil_logs_in_with_the_printed_login(self):
        with tempfile.TemporaryDirectory() as folder:
            process, port, text = self.start(folder)
            try:
                command = re.search(r"game --portal (https://127\.0\.0\.1:(\d+)) --portal-ca (\S+)",
                                    text)
                self.assertIsNotNone(command, text)
                self.assertEqual(int(command.group(2)), port)
                cert = command.group(3)
                login = re.search(r"user name (\S+)\s+password (\S+)", text)
                self.assertIsNotNone(login, text)
                status, cookie = self.login(port, cert, login.group(1), login.group(2))
                self.assertEqual(status, 200)
                self.assertIn("HttpOnly", cookie)
                self.assertEqual(self.login(port, cert, login.group(1), "wrong")[0], 401)
            finally:
                self.stop(process)
            self.assertFalse(os.path.exists(os.path.join(folder, "demo", "port")))

            process, port, again = self.start(folder)
            try:
                new_login = re.search(r"user name (\S+)\s+password (\S+)", again)
                self.assertEqual(new_login.group(1), login.group(1))
                self.assertNotEqual(new_login.group(2), login.group(2))
                self.assertEqual(self.login(port, cert, login.group(1), new_login.group(2))[0], 200)
                self.assertEqual(self.login(port, cert, login.group(1), login.group(2))[0], 401)
            finally:
                self.stop(process)


if __name__ == "__main__":
    unittest.main()
