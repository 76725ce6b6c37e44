"""Helpers of the portal benchmark: log pupils in, and have a whole school post at once."""
import json
import random
import ssl
import sys
import threading
import time
import urllib.error
import urllib.parse
import urllib.request


def context(cert):
    return ssl.create_default_context(cafile=cert)


def login(base, cert, username, password):
    body = urllib.parse.urlencode({"username": username, "password": password}).encode()
    for _ in range(100):
        try:
            with urllib.request.urlopen(urllib.request.Request(base + "/app/login", data=body),
                                        context=context(cert), timeout=30) as answer:
                assert json.loads(answer.read())["status"] == 200, username
                return answer.headers["Set-Cookie"].split(";")[0]
        except urllib.error.HTTPError as e:
            # The server checks a few passwords at a time and asks the others to come back.
            if e.code != 503:
                raise
            time.sleep(float(e.headers.get("Retry-After", "1")) * random.random())
    raise RuntimeError(f"{username} could not log in")


def post(base, cert, cookie, run):
    body = urllib.parse.urlencode({"levelid": 1, "total_run": run, "total_collectibles": 0,
                                   "total_score": run}).encode()
    request = urllib.request.Request(base + "/api/users/newscore", data=body,
                                     headers={"Cookie": cookie})
    with urllib.request.urlopen(request, context=context(cert), timeout=60) as answer:
        return answer.status == 200 and json.loads(answer.read())["status"] == 200


def main():
    command, base, cert, logins = sys.argv[1:5]
    pupils = [line.strip().split(",") for line in open(logins) if "," in line]
    pupils = [p for p in pupils if p[0] != "username"]
    if command == "cookie":
        print(login(base, cert, *pupils[0]))
        return
    # "school": every pupil logs in, then all post one score at the same moment.
    cookies = [None] * len(pupils)

    def log_in(i):
        cookies[i] = login(base, cert, *pupils[i])

    for batch in range(0, len(pupils), 50):
        threads = [threading.Thread(target=log_in, args=(i,))
                   for i in range(batch, min(batch + 50, len(pupils)))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    start = threading.Barrier(len(pupils))
    answered = [False] * len(pupils)

    def post_at_once(i):
        start.wait()
        try:
            answered[i] = post(base, cert, cookies[i], 1000 + i)
        except Exception as e:  # a refused or dropped request counts as not answered
            print("post failed:", e, file=sys.stderr)

    threads = [threading.Thread(target=post_at_once, args=(i,)) for i in range(len(pupils))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(sum(answered))


if __name__ == "__main__":
    main()
