"""portal-server under hostile traffic on 127.0.0.1: compressed and endless bodies, endless
headers, many ranges, slow and idle clients by the thousand. Through each attack a probe keeps
asking for a board and must be answered within a second, and the server's resident memory (read
from /proc) stays under its bound. Every attack is bounded in count and time and stops by itself.

PORTAL_HOSTILE_FULL=1 adds the heavy variants (10,000 kept-alive clients)."""
import asyncio
import gzip
import multiprocessing
import os
import resource
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

SERVER = os.environ["PORTAL_SERVER_BIN"]
FULL = os.environ.get("PORTAL_HOSTILE_FULL") == "1"
SANITIZED = os.environ.get("PORTAL_SANITIZED") == "1"
MEMORY_BOUND = 256 * 1024 * 1024  # the front's bound, whatever the traffic
PROBE_LIMIT = 1.0
HEAD_DEADLINE = 5.0  # the server's deadline for the handshake and the first request head
KEEP_ALIVE = 5.0


def attacker_address(i):
    """Source addresses for the attackers, spread over 127.0.1.0/24 and on: the probe keeps
    127.0.0.1 to itself, as a school's own devices would have theirs."""
    return f"127.0.{1 + (i // 250) % 200}.{1 + i % 250}"


def raise_descriptor_limit(wanted):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(wanted, hard), hard))
    return resource.getrlimit(resource.RLIMIT_NOFILE)[0]


def read(path):
    with open(path) as f:
        return f.read()


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


class Portal:
    """One portal-server with its own store and certificate, and a probe and a memory watch
    that run while it is attacked."""

    def __init__(self, folder, extra=()):
        self.folder = folder
        self.cert = os.path.join(folder, "cert.pem")
        self.key = os.path.join(folder, "key.pem")
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", self.key, "-out", self.cert],
            check=True, capture_output=True)
        ready = os.path.join(folder, "ready")
        self.log = open(os.path.join(folder, "server.log"), "w+")
        self.process = subprocess.Popen(
            [SERVER, "--cert", self.cert, "--key", self.key, "--db",
             os.path.join(folder, "portal.sqlite"), "--port", "0", "--ready-file", ready,
             *extra], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while not os.path.exists(ready):
            if self.process.poll() is not None or time.time() > deadline:
                raise RuntimeError("portal-server did not start: " + self.server_log())
            time.sleep(0.02)
        with open(ready) as f:
            self.port = int(f.read())
        self.context = ssl.create_default_context(cafile=self.cert)
        self.peak = 0
        self.slowest = 0.0
        self.probe_failures = []
        self._watching = False

    def server_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-4000:]

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def ask(self, raw, source="127.0.0.1", timeout=5.0):
        """One request on a new TLS connection; returns the whole answer (bytes)."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout,
                                      source_address=(source, 0)) as plain:
            with self.context.wrap_socket(plain, server_hostname="127.0.0.1") as s:
                s.sendall(raw)
                out = b""
                while True:
                    try:
                        data = s.recv(65536)
                    except (ConnectionError, ssl.SSLError):
                        break
                    if not data:
                        break
                    out += data
                return out

    # ---- what runs beside each attack ------------------------------------------------------
    # The probe is a process of its own, so the attackers' work in this one never delays it.
    @staticmethod
    def _probe(port, cert, stop, results):
        context = ssl.create_default_context(cafile=cert)
        request = (b"GET /api/users/leaderboards/levels/1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   b"Connection: close\r\n\r\n")
        slowest, failures = 0.0, []
        while not stop.is_set():
            started = time.monotonic()
            answer = b""
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=PROBE_LIMIT * 3) as c:
                    with context.wrap_socket(c, server_hostname="127.0.0.1") as s:
                        s.sendall(request)
                        while not answer.endswith(b"}"):
                            data = s.recv(65536)
                            if not data:
                                break
                            answer += data
                ok = answer.startswith(b"HTTP/1.1 401")
            except OSError as e:
                ok = False
                answer = repr(e).encode()
            took = time.monotonic() - started
            slowest = max(slowest, took)
            if not ok or took > PROBE_LIMIT:
                failures.append(f"{took:.2f} s: {answer[:80]!r}")
            time.sleep(0.1)
        results.put((slowest, failures))

    def _watch_memory(self):
        while self._watching:
            self.peak = max(self.peak, resident_bytes(self.process.pid))
            time.sleep(0.05)

    def __enter__(self):
        self.peak = 0
        self.slowest = 0.0
        self.probe_failures = []
        self._watching = True
        self._memory = threading.Thread(target=self._watch_memory)
        self._memory.start()
        forked = multiprocessing.get_context("fork")
        self._stop_probe = forked.Event()
        self._probe_results = forked.Queue()
        self._prober = forked.Process(target=Portal._probe, args=(
            self.port, self.cert, self._stop_probe, self._probe_results))
        self._prober.start()
        return self

    def __exit__(self, *exc):
        self._watching = False
        self._memory.join()
        self._stop_probe.set()
        self.slowest, self.probe_failures = self._probe_results.get(timeout=30)
        self._prober.join()
        return False


def status_of(answer):
    line = answer.split(b"\r\n", 1)[0].split()
    return int(line[1]) if len(line) > 1 and line[1].isdigit() else None


async def open_tls(portal, source, handshake=True):
    reader, writer = await asyncio.open_connection(
        "127.0.0.1", portal.port, ssl=portal.context if handshake else None,
        server_hostname="127.0.0.1" if handshake else None, local_addr=(source, 0))
    return reader, writer


async def closed_by_server(reader, within):
    """True when the server ends the connection within `within` seconds."""
    try:
        while True:
            data = await asyncio.wait_for(reader.read(65536), within)
            if not data:
                return True
    except (ConnectionError, ssl.SSLError):
        return True
    except asyncio.TimeoutError:
        return False


class OnePortal(unittest.TestCase):
    """A test class sharing one portal-server in a folder of its own."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.portal = Portal(cls.dir.name, ["--weak-password-hashing-for-tests"])

    @classmethod
    def tearDownClass(cls):
        cls.portal.stop()
        cls.dir.cleanup()


class HostileTrafficTest(OnePortal):
    @classmethod
    def setUpClass(cls):
        raise_descriptor_limit(20000)
        super().setUpClass()

    def assert_held(self, what):
        p = self.portal
        self.assertIsNone(p.process.poll(), f"{what}: the server died\n{p.server_log()}")
        self.assertEqual(p.probe_failures, [], f"{what}: the probe was not answered in time")
        if not SANITIZED:
            self.assertLess(p.peak, MEMORY_BOUND,
                            f"{what}: the server held {p.peak / 2**20:.0f} MiB")
        print(f"{what}: peak {p.peak / 2**20:.1f} MiB, slowest probe {p.slowest * 1000:.0f} ms",
              file=sys.stderr)

    def test_compressed_bodies_are_refused_unread(self):
        # Bodies that would unpack to a gigabyte each; the server must not open them.
        zeros = bytes(1 << 20)
        bombs = {
            "gzip": gzip.compress(zeros * 64, 9),
            "deflate": zlib.compress(zeros * 64, 9),
            "br": b"\x1b\xff\xff\xff\x07\x00" + bytes(400),  # a brotli stream's shape
        }
        with self.portal:
            for encoding, body in bombs.items():
                for path in ("/app/login", "/api/users/newscore", "/teacher/login"):
                    for _ in range(3):
                        head = (f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                f"Content-Type: application/x-www-form-urlencoded\r\n"
                                f"Content-Encoding: {encoding}\r\n"
                                f"Content-Length: {len(body)}\r\n\r\n").encode()
                        answer = self.portal.ask(head + body)
                        self.assertEqual(status_of(answer), 415, (encoding, path, answer[:200]))
        self.assert_held("compressed bodies")

    def endless(self, path, head, piece, total):
        """Sends `head` then `piece` again and again (at most `total` bytes) until the server
        answers or closes; returns (bytes sent, the answer). Nothing is kept but the count."""
        sent = 0
        with socket.create_connection(("127.0.0.1", self.portal.port), timeout=10,
                                      source_address=(attacker_address(7), 0)) as plain:
            with self.portal.context.wrap_socket(plain, server_hostname="127.0.0.1") as s:
                s.sendall(head)
                s.setblocking(False)
                answer = b""
                deadline = time.monotonic() + 30
                while sent < total and time.monotonic() < deadline:
                    try:
                        sent += s.send(piece)
                    except ssl.SSLWantWriteError:
                        time.sleep(0.001)
                    except ssl.SSLWantReadError:
                        pass
                    except (ConnectionError, ssl.SSLError, OSError):
                        break
                    try:
                        data = s.recv(65536)
                        if not data:
                            break
                        answer += data
                        if b"\r\n\r\n" in answer:
                            break
                    except (ssl.SSLWantReadError, ssl.SSLWantWriteError):
                        pass
                    except (ConnectionError, ssl.SSLError, OSError):
                        break
                s.setblocking(True)
                s.settimeout(2)
                try:
                    while b"\r\n\r\n" not in answer:
                        data = s.recv(65536)
                        if not data:
                            break
                        answer += data
                except (ConnectionError, ssl.SSLError, OSError):
                    pass
        return sent, answer

    def test_a_gigabyte_chunked_body_is_cut_at_the_limit(self):
        chunk = b"%x\r\n" % 65536 + bytes(65536) + b"\r\n"
        with self.portal:
            for path in ("/api/users/newscore", "/teacher/class/1/import"):
                head = (f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n").encode()
                sent, answer = self.endless(path, head, chunk, 1 << 30)
                self.assertLess(sent, 64 << 20, path)
                self.assertIn(status_of(answer), (413, None), (path, answer[:200]))
        self.assert_held("1 GiB chunked body")

    def test_two_million_header_lines_are_cut(self):
        head = b"GET /api/users/leaderboards/levels/1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        line = b"X-Line: a\r\n"
        with self.portal:
            total = 2_000_000 * len(line)
            sent, answer = self.endless("/", head, line * 1000, total)
            # The server reads 16 KiB of head and answers; what the client pushes before the
            # answer reaches it sits in the two kernels' socket buffers, which loopback grows to
            # megabytes on a busy machine. Far less than the whole is sent; the server's own
            # memory is held by assert_held below.
            self.assertLess(sent, total // 2)
            self.assertIn(status_of(answer), (431, None), answer[:200])
            # Many short lines under the size cap are refused by their count.
            answer = self.portal.ask(head + line * 500 + b"\r\n")
            self.assertEqual(status_of(answer), 431, answer[:200])
        self.assert_held("2 million header lines")

    def test_many_ranges_get_the_page_once(self):
        ranges = "bytes=" + ",".join(["0-"] * 2700)
        request = (f"GET /teacher/login HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: {ranges}\r\n"
                   "Connection: close\r\n\r\n").encode()
        plain = self.portal.ask(
            b"GET /teacher/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        with self.portal:
            for _ in range(20):
                answer = self.portal.ask(request)
                self.assertEqual(status_of(answer), 200)
                self.assertLess(len(answer), len(plain) + 200)
        self.assert_held("many ranges")

    def run_clients(self, count, client, settle):
        """`count` clients at once, each from an attacker address; returns their results."""

        async def all_of():
            gate = asyncio.Semaphore(200)  # connects in flight, so the listen queue keeps up

            async def one(i):
                async with gate:
                    opened = await open_tls(self.portal, attacker_address(i),
                                            handshake=client.__name__ != "idle_tcp")
                return await client(*opened)

            return await asyncio.wait_for(
                asyncio.gather(*(one(i) for i in range(count)), return_exceptions=True), settle)

        return asyncio.run(all_of())

    def test_slow_header_clients_are_cut_at_the_deadline(self):
        async def slow_header(reader, writer):
            started = time.monotonic()
            writer.write(b"GET /api/users/leaderboards/levels/1 HTTP/1.1\r\n")
            for _ in range(int(HEAD_DEADLINE * 3)):
                writer.write(b"X")
                try:
                    await writer.drain()
                except (ConnectionError, ssl.SSLError):
                    break
                if await closed_by_server(reader, 1.0):
                    break
            writer.close()
            return time.monotonic() - started

        with self.portal:
            held = self.run_clients(1000, slow_header, HEAD_DEADLINE * 4 + 30)
        errors = [h for h in held if isinstance(h, BaseException)]
        self.assertEqual(errors, [], errors[:3])
        self.assertLess(max(held), HEAD_DEADLINE + 3, "a slow header was kept too long")
        self.assert_held("1,000 slow-header clients")

    def test_idle_tcp_connections_are_closed_at_the_deadline(self):
        async def idle_tcp(reader, writer):
            closed = await closed_by_server(reader, HEAD_DEADLINE + 3)
            writer.close()
            return closed

        with self.portal:
            closed = self.run_clients(2000, idle_tcp, HEAD_DEADLINE + 60)
        self.assertEqual([c for c in closed if c is not True], [])
        self.assert_held("2,000 idle TCP connections")

    def keep_alive_clients(self, count):
        async def kept_alive(reader, writer):
            writer.write(b"GET /api/users/leaderboards/levels/1 HTTP/1.1\r\nHost: x\r\n\r\n")
            await writer.drain()
            head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 30)
            length = int(head.lower().split(b"content-length:")[1].split(b"\r\n")[0])
            await reader.readexactly(length)
            closed = await closed_by_server(reader, KEEP_ALIVE + 3)
            writer.close()
            return head.startswith(b"HTTP/1.1 401") and closed

        with self.portal:
            results = self.run_clients(count, kept_alive, KEEP_ALIVE + 120)
        self.assertEqual([r for r in results if r is not True][:3], [])
        self.assert_held(f"{count:,} idle keep-alive clients")

    def test_idle_keep_alive_clients_are_let_go(self):
        self.keep_alive_clients(1000)

    @unittest.skipUnless(FULL, "the full suite's")
    def test_ten_thousand_keep_alive_clients(self):
        self.keep_alive_clients(10000)


class CapsTest(unittest.TestCase):
    """A server with small caps: what is over them is closed at once, and the rest is served."""

    def test_connections_over_the_caps_are_closed_at_once(self):
        raise_descriptor_limit(4000)
        with tempfile.TemporaryDirectory() as folder:
            portal = Portal(folder, ["--weak-password-hashing-for-tests", "--max-clients", "300",
                                     "--max-clients-per-address", "100"])
            try:
                async def hold(n, source):
                    conns = []
                    for _ in range(n):
                        conns.append(await asyncio.open_connection(
                            "127.0.0.1", portal.port, local_addr=(source, 0)))
                    await asyncio.sleep(0.3)
                    # All at once, well inside the head deadline that closes the rest.
                    closed = await asyncio.gather(
                        *(closed_by_server(reader, 0.2) for reader, _ in conns))
                    return conns, sum(closed)

                async def scenario():
                    mine, cut_one = await hold(150, attacker_address(1))
                    more = []
                    cut_all = 0
                    for i in range(2, 6):
                        conns, cut = await hold(60, attacker_address(i))
                        more += conns
                        cut_all += cut
                    for _, writer in mine + more:
                        writer.close()
                    return cut_one, cut_all

                cut_one, cut_all = asyncio.run(scenario())
                self.assertEqual(cut_one, 50)  # 100 from one address
                self.assertEqual(cut_all, 40)  # 300 in all: 100 + 200 of the 240 more
                time.sleep(0.5)
                answer = portal.ask(b"GET /api/users/scores/simple HTTP/1.1\r\nHost: x\r\n"
                                    b"Connection: close\r\n\r\n")
                self.assertEqual(status_of(answer), 401)
            finally:
                portal.stop()

    def test_password_requests_over_the_cap_are_told_to_retry(self):
        # Real password hashing (argon2id at its production cost): a burst of logins finds the
        # password paths full, and the ones over the cap are answered at once.
        with tempfile.TemporaryDirectory() as folder:
            portal = Portal(folder)
            try:
                body = b"username=nobody&password=guess"
                request = (b"POST /app/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                           b"Content-Type: application/x-www-form-urlencoded\r\n"
                           b"Content-Length: %d\r\n\r\n" % len(body)) + body
                answers = []
                threads = [threading.Thread(
                    target=lambda i=i: answers.append(portal.ask(request, attacker_address(i),
                                                                 timeout=60)))
                           for i in range(12)]
                for t in threads:
                    t.start()
                for t in threads:
                    t.join()
                busy = [a for a in answers if status_of(a) == 503]
                self.assertGreater(len(busy), 0)
                self.assertTrue(all(b"Retry-After: 2" in a for a in busy))
                self.assertGreater(len([a for a in answers if status_of(a) == 200]), 0)
            finally:
                portal.stop()


class TlsTest(OnePortal):
    """What the server offers: TLS 1.2 with ECDHE AEAD suites in its own order, TLS 1.3, and a
    renewed certificate taken on SIGHUP without dropping the connections already open."""

    def handshake(self, context):
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        try:
            with socket.create_connection(("127.0.0.1", self.portal.port), timeout=5) as plain:
                with context.wrap_socket(plain) as s:
                    return s.version(), s.cipher()[0]
        except (ssl.SSLError, ConnectionError):
            return None

    def client(self, version, ciphers=None):
        c = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        c.minimum_version = c.maximum_version = version
        if ciphers:
            c.set_ciphers(ciphers)
        return c

    def test_only_aead_suites_in_the_servers_order(self):
        v12 = ssl.TLSVersion.TLSv1_2
        cases = [
            ("TLS 1.0", self.client(ssl.TLSVersion.TLSv1, "ALL:@SECLEVEL=0"), None),
            ("TLS 1.1", self.client(ssl.TLSVersion.TLSv1_1, "ALL:@SECLEVEL=0"), None),
            ("CBC suites", self.client(v12, "ECDHE+AES+SHA:ECDHE+AES+SHA256:AES+SHA"), None),
            ("plain RSA key exchange", self.client(v12, "AES128-GCM-SHA256"), None),
            ("the client's order is not the server's",
             self.client(v12, "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256"),
             ("TLSv1.2", "ECDHE-ECDSA-AES128-GCM-SHA256")),
            ("ChaCha20 for a client that prefers it",
             self.client(v12, "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES128-GCM-SHA256"),
             ("TLSv1.2", "ECDHE-ECDSA-CHACHA20-POLY1305")),
            ("TLS 1.3", self.client(ssl.TLSVersion.TLSv1_3), ("TLSv1.3", "TLS_AES_128_GCM_SHA256")),
        ]
        for name, context, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.handshake(context), expected)

    def test_a_renewed_certificate_is_taken_on_sighup(self):
        p = self.portal
        request = b"GET /api/users/scores/simple HTTP/1.1\r\nHost: x\r\n\r\n"
        old = read(p.cert)
        with socket.create_connection(("127.0.0.1", p.port), timeout=5) as plain:
            with p.context.wrap_socket(plain, server_hostname="127.0.0.1") as kept:
                kept.sendall(request)
                self.assertTrue(kept.recv(65536).startswith(b"HTTP/1.1 401"))
                renewed = os.path.join(self.dir.name, "renewed")
                os.makedirs(renewed, exist_ok=True)
                subprocess.run(
                    ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-days", "90", "-subj",
                     "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                     p.key + ".new", "-out", p.cert + ".new"], check=True, capture_output=True)
                os.replace(p.key + ".new", p.key)
                os.replace(p.cert + ".new", p.cert)
                p.process.send_signal(signal.SIGHUP)
                deadline = time.time() + 5
                while "certificate reloaded" not in p.server_log():
                    self.assertLess(time.time(), deadline, p.server_log())
                    time.sleep(0.05)
                # The open connection goes on with the old certificate ...
                kept.sendall(request)
                self.assertTrue(kept.recv(65536).startswith(b"HTTP/1.1 401"))
        # ... and a new one gets the renewed certificate, which the old one does not verify.
        renewed_context = ssl.create_default_context(cafile=p.cert)
        self.assertNotEqual(read(p.cert), old)
        with socket.create_connection(("127.0.0.1", p.port), timeout=5) as plain:
            with renewed_context.wrap_socket(plain, server_hostname="127.0.0.1") as s:
                s.sendall(request)
                self.assertTrue(s.recv(65536).startswith(b"HTTP/1.1 401"))
        with self.assertRaises(ssl.SSLError):
            p.ask(request)
        p.context = renewed_context
        # A certificate that cannot be read keeps the one in use.
        with open(p.cert, "w") as f:
            f.write("not a certificate")
        p.process.send_signal(signal.SIGHUP)
        deadline = time.time() + 5
        while "certificate not reloaded" not in p.server_log():
            self.assertLess(time.time(), deadline, p.server_log())
            time.sleep(0.05)
        self.assertTrue(p.ask(request.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n"))
                        .startswith(b"HTTP/1.1 401"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
