"""Many kept-alive connections at once: opens COUNT TLS connections to the portal (at most RAMP
new ones a second, as devices arrive), each asking for the board every 2 to 4 s for SECONDS (so
none idles into the server's 5 s keep-alive), and prints "held/opened p50 p99" of the requests'
times in ms. Sources are spread over 127.0.1.0/24 and on (1,000 per address)."""
import asyncio
import random
import ssl
import sys
import time


async def main(port, cert, cookie, count, seconds, ramp):
    context = ssl.create_default_context(cafile=cert)
    request = (f"GET /api/users/leaderboards/levels/1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               f"Cookie: {cookie}\r\n\r\n").encode()
    times, held, opened = [], [0], [0]
    stop_at = [None]

    async def device(i):
        await asyncio.sleep(i / ramp)
        try:
            reader, writer = await asyncio.open_connection(
                "127.0.0.1", port, ssl=context, server_hostname="127.0.0.1",
                local_addr=(f"127.0.{1 + i // 1000}.{1 + i % 250}", 0))
        except OSError:
            return
        opened[0] += 1
        alive = True
        while time.monotonic() < stop_at[0]:
            started = time.monotonic()
            try:
                writer.write(request)
                head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 10)
                length = int(head.lower().split(b"content-length:")[1].split(b"\r\n")[0])
                await reader.readexactly(length)
            except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ssl.SSLError):
                alive = False
                break
            times.append(time.monotonic() - started)
            await asyncio.sleep(random.uniform(2, 4))
        held[0] += alive
        writer.close()

    stop_at[0] = time.monotonic() + count / ramp + seconds
    await asyncio.gather(*(device(i) for i in range(count)))
    times.sort()
    pick = lambda q: times[min(len(times) - 1, int(q * len(times)))] * 1000 if times else 0
    print(f"{held[0]}/{opened[0]} {pick(0.5):.1f} {pick(0.99):.1f}")


if __name__ == "__main__":
    port, cert, cookie = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    count, seconds, ramp = (int(a) for a in sys.argv[4:7])
    asyncio.run(main(port, cert, cookie, count, seconds, ramp))
