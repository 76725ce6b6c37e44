"""A district's portal as packaging/nginx-district.conf sets it up: two portal-server processes on
one PostgreSQL behind nginx, all on 127.0.0.1. Pupils keep playing while one server is killed:
nginx keeps answering from the other, no answered score is lost, and a logout on one server ends
the session on the other at once."""
import csv
import glob
import http.client
import json
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse

SERVER = os.environ["PORTAL_SERVER_BIN"]
ADMIN = os.environ["PORTAL_ADMIN_BIN"]
SITE = os.path.join(os.environ["PORTAL_SOURCE_DIR"], "portal", "packaging",
                    "nginx-district.conf")
NGINX = "/usr/sbin/nginx"
LOAD_SECONDS = 6.0
KILL_AT = 2.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def as_postgres(args, **kw):
    if os.getuid() == 0:
        args = ["runuser", "-u", "postgres", "--"] + args
    return subprocess.run(args, check=True, capture_output=True, **kw)


def wait_for(predicate, seconds, what):
    deadline = time.time() + seconds
    while not predicate():
        if time.time() > deadline:
            raise AssertionError(f"{what} did not happen within {seconds} s")
        time.sleep(0.05)


class DistrictTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="portal-district-")
        os.chmod(cls.dir, 0o755)
        d = cls.dir
        cls.cert, cls.key = os.path.join(d, "cert.pem"), os.path.join(d, "key.pem")
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", cls.key, "-out", cls.cert],
            check=True, capture_output=True)
        os.chmod(cls.key, 0o644)  # nginx's workers and the servers read it
        cls.processes = []

        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        assert bins, "PostgreSQL is not installed (scripts/setup installs it)"
        pg_bin = os.path.dirname(bins[-1])
        cls.pg = os.path.join(d, "pg")
        os.mkdir(cls.pg)
        if os.getuid() == 0:
            shutil.chown(cls.pg, "postgres", "postgres")
        cls.pg_ctl = os.path.join(pg_bin, "pg_ctl")
        pg_port = free_port()
        as_postgres([os.path.join(pg_bin, "initdb"), "-D", cls.pg + "/data", "-A", "trust",
                     "-U", "portal", "-E", "UTF8"])
        as_postgres([cls.pg_ctl, "-D", cls.pg + "/data", "-l", cls.pg + "/log", "-w", "-o",
                     f"-p {pg_port} -k {cls.pg} -c listen_addresses=127.0.0.1", "start"])
        cls.db = f"postgresql://portal@127.0.0.1:{pg_port}/postgres"

        admin = [ADMIN, "--weak-password-hashing-for-tests", "--db", cls.db]
        subprocess.run(admin + ["create-school", "Valley", "valley.teacher"], check=True,
                       capture_output=True)
        subprocess.run(admin + ["add-class", "Valley", "6A"], check=True, capture_output=True)
        pupils = os.path.join(d, "pupils.csv")
        with open(pupils, "w") as f:
            f.write("username\n" + "".join(f"pupil{i}\n" for i in range(1, 7)))
        printed = subprocess.run(admin + ["import-pupils", "Valley", "6A", pupils], check=True,
                                 capture_output=True, text=True).stdout
        cls.logins = [row for row in csv.reader(printed.splitlines())
                      if len(row) >= 2 and row[0].startswith("pupil")]
        assert len(cls.logins) == 6, printed

        cls.servers = [cls.start_server(i) for i in range(2)]
        cls.nginx_port = free_port()
        cls.start_nginx()
        cls.context = ssl.create_default_context(cafile=cls.cert)

    @classmethod
    def start_server(cls, i):
        ready = os.path.join(cls.dir, f"ready{i}")
        with open(os.path.join(cls.dir, f"server{i}.log"), "w") as log:
            p = subprocess.Popen([SERVER, "--cert", cls.cert, "--key", cls.key, "--db", cls.db,
                                  "--host", "127.0.0.1", "--port", "0", "--ready-file", ready,
                                  "--proxy", "127.0.0.1", "--weak-password-hashing-for-tests"],
                                 stdout=log, stderr=subprocess.STDOUT)
        cls.processes.append(p)
        wait_for(lambda: os.path.exists(ready) or p.poll() is not None, 20, "a server start")
        with open(ready) as f:
            return p, int(f.read())

    @classmethod
    def start_nginx(cls):
        with open(SITE) as f:
            site = f.read()
        ports = iter(port for _, port in cls.servers)
        site = re.sub(r"server 127\.0\.0\.1:\d+", lambda m: f"server 127.0.0.1:{next(ports)}",
                      site)
        site = site.replace("listen 443 ssl;", f"listen 127.0.0.1:{cls.nginx_port} ssl;")
        site = site.replace("listen [::]:443 ssl;", "")
        site = site.replace("/etc/planet-runner-portal/portal.crt", cls.cert)
        site = site.replace("/etc/planet-runner-portal/portal.key", cls.key)
        d = cls.dir
        with open(os.path.join(d, "site.conf"), "w") as f:
            f.write(site)
        with open(os.path.join(d, "nginx.conf"), "w") as f:
            f.write(f"worker_processes 1;\npid {d}/nginx.pid;\nerror_log {d}/nginx-error.log;\n"
                    f"events {{ worker_connections 512; }}\n"
                    f"http {{ access_log off; client_body_temp_path {d}/body; "
                    f"proxy_temp_path {d}/proxy; include {d}/site.conf; }}\n")
        p = subprocess.Popen([NGINX, "-c", os.path.join(d, "nginx.conf"), "-e",
                              os.path.join(d, "nginx-error.log"), "-g", "daemon off;"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        cls.processes.append(p)

        def listening():
            try:
                socket.create_connection(("127.0.0.1", cls.nginx_port), timeout=1).close()
                return True
            except OSError:
                return False

        wait_for(listening, 10, "nginx's start")

    @classmethod
    def tearDownClass(cls):
        for p in cls.processes:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        try:
            as_postgres([cls.pg_ctl, "-D", cls.pg + "/data", "-m", "fast", "-w", "stop"])
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(cls.dir, ignore_errors=True)

    def connect(self, port):
        return http.client.HTTPSConnection("127.0.0.1", port, context=self.context, timeout=10)

    def call(self, conn, method, path, cookie=None, form=None):
        headers = {"Cookie": cookie} if cookie else {}
        body = None
        if form is not None:
            body = urllib.parse.urlencode(form)
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        conn.request(method, path, body=body, headers=headers)
        answer = conn.getresponse()
        return answer.status, answer.read(), answer.getheader("Set-Cookie")

    def login(self, port, username, password):
        conn = self.connect(port)
        status, body, cookie = self.call(conn, "POST", "/app/login",
                                         form={"username": username, "password": password})
        conn.close()
        self.assertEqual((status, json.loads(body)["status"]), (200, 200))
        return cookie.split(";")[0]

    def test_a_logout_on_one_server_ends_the_session_on_the_other(self):
        (_, a), (_, b) = self.servers
        cookie = self.login(a, *self.logins[0])
        board = "/api/users/leaderboards/levels/1"
        for port in (a, b, b):  # each server has now looked the session up (and kept it)
            conn = self.connect(port)
            self.assertEqual(self.call(conn, "GET", board, cookie)[0], 200)
            conn.close()
        conn = self.connect(a)
        self.assertEqual(self.call(conn, "POST", "/app/logout", cookie, form={})[0], 200)
        conn.close()
        started = time.time()

        def refused_by_b():
            c = self.connect(b)
            status = self.call(c, "GET", board, cookie)[0]
            c.close()
            return status == 401

        wait_for(refused_by_b, 1.0, "the other server's refusal of the ended session")
        self.assertLess(time.time() - started, 1.0)

    def test_nginx_keeps_answering_while_a_server_is_killed(self):
        cookies = [self.login(self.nginx_port, *login) for login in self.logins[1:5]]
        results = []  # (time, kind, status, score)
        lock = threading.Lock()
        started = time.monotonic()

        def pupil(n, cookie):
            conn = self.connect(self.nginx_port)
            run = 0
            while time.monotonic() - started < LOAD_SECONDS:
                for kind in ("get", "post"):
                    run += 1
                    score = n * 1_000_000 + run
                    try:
                        if kind == "get":
                            status = self.call(conn, "GET", "/api/users/leaderboards/levels/2",
                                               cookie)[0]
                        else:
                            status = self.call(conn, "POST", "/api/users/newscore", cookie, {
                                "levelid": 3, "total_run": score, "total_collectibles": 0,
                                "total_score": score})[0]
                    except (OSError, http.client.HTTPException):
                        status = None
                        conn.close()
                        conn = self.connect(self.nginx_port)
                    with lock:
                        results.append((time.monotonic() - started, kind, status, score))
                time.sleep(0.01)
            conn.close()

        threads = [threading.Thread(target=pupil, args=(n, c)) for n, c in
                   enumerate(cookies, 1)]
        for t in threads:
            t.start()
        time.sleep(KILL_AT)
        victim, _ = self.servers[0]
        victim.send_signal(signal.SIGKILL)
        victim.wait()
        killed_at = time.monotonic() - started
        for t in threads:
            t.join()

        gets = [r for r in results if r[1] == "get"]
        posts = [r for r in results if r[1] == "post"]
        after = [r for r in results if r[0] > killed_at + 0.5]
        self.assertGreater(len(after), 20, "too little traffic after the kill")
        self.assertEqual([r for r in gets if r[2] != 200], [])
        # Only a post in flight at the moment of the kill may fail (never sent twice).
        failed = [r for r in posts if r[2] != 200]
        self.assertLessEqual(len(failed), len(cookies), failed)
        self.assertEqual([r for r in after if r[2] != 200], [])

        exported = subprocess.run([ADMIN, "--db", self.db, "export-scores", "Valley"],
                                  check=True, capture_output=True, text=True).stdout
        stored = {int(row[6]) for row in csv.reader(exported.splitlines()[1:]) if row}
        answered = {r[3] for r in posts if r[2] == 200}
        self.assertEqual(answered - stored, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)
