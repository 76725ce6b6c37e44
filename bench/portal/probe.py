"""A quiet device among many: waits DELAY s (until the other devices are all connected), opens one
TLS connection to the portal and asks for the board every 10 ms for SECONDS s, each request timed
from its first byte written to its answer's last byte read, and prints "answered/asked p50 p99
max" in ms. Run on a core of its own, it times the server rather than a busy client."""
import socket
import ssl
import sys
import time


def main(port, cert, cookie, delay, seconds):
    time.sleep(delay)
    request = (f"GET /api/users/leaderboards/levels/1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               f"Cookie: {cookie}\r\n\r\n").encode()
    context = ssl.create_default_context(cafile=cert)
    times, asked = [], 0
    try:
        connection = context.wrap_socket(
            socket.create_connection(("127.0.0.1", port), timeout=10), server_hostname="127.0.0.1")
    except OSError as e:
        print(f"0/0 (no connection: {e})")
        return
    connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    buffered = b""

    def answer():
        nonlocal buffered
        while b"\r\n\r\n" not in buffered:
            chunk = connection.recv(65536)
            if not chunk:
                raise ConnectionError("closed")
            buffered += chunk
        head, _, rest = buffered.partition(b"\r\n\r\n")
        length = int(head.lower().split(b"content-length:")[1].split(b"\r\n")[0])
        while len(rest) < length:
            chunk = connection.recv(65536)
            if not chunk:
                raise ConnectionError("closed")
            rest += chunk
        buffered = rest[length:]

    # The first answer fills the server's board cache and the client's buffers; it is not timed.
    try:
        connection.sendall(request)
        answer()
    except (OSError, ConnectionError) as e:
        print(f"0/1 (first answer: {e})")
        return
    stop_at = time.monotonic() + seconds
    while time.monotonic() < stop_at:
        asked += 1
        started = time.perf_counter()
        try:
            connection.sendall(request)
            answer()
        except (OSError, ConnectionError):
            break
        times.append(time.perf_counter() - started)
        time.sleep(0.01)
    connection.close()
    times.sort()
    pick = lambda q: times[min(len(times) - 1, int(q * len(times)))] * 1000 if times else 0
    print(f"{len(times)}/{asked} {pick(0.5):.1f} {pick(0.99):.1f} {pick(1.0):.1f}")


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]))
