#!/usr/bin/python3
"""The browser build's figures beside the desktop's, measured in one run on two cores.

    bench/web_figures.py [--build build] [--web build-web] [--runs 3]

The reference portal (build/portal/portal-server) serves build-web/play on loopback; Debian's
headless chromium draws with WebGL 2, the whole run limited to cores 0 and 1. Like for like with
the desktop game, whose GL is Mesa's llvmpipe, the browser draws through ANGLE on the same Mesa
llvmpipe (--use-gl=angle --use-angle=gl-egl --ignore-gpu-blocklist); its frame rate on SwiftShader,
the software renderer chromium brings (the browser tests' renderer), is a row of its own.

Rows:
  first visit      bytes a first visit fetches (transfer sizes, compressed as the portal sends
                   them), and how many files a second visit fetches beyond the page
  interactive      page open to the game's "First frame shown" (the language choice, ready for a
                   tap): cold (a new browser profile) and warm (the same profile, second visit)
  frames/s         the arctic level at 1280x720 for 8 s after its start: the browser (animation
                   frames counted) and the desktop game, both on Mesa's llvmpipe with two threads
                   (LP_NUM_THREADS=2), paced to 60 Hz as a pupil sees them; and the browser on
                   SwiftShader
  CPU per frame    processor time one frame of the level costs, every process counted: the
                   browser's (page, GPU process with its llvmpipe threads, ...) over the counted
                   frames, the desktop game's from two runs of different lengths (so the launch
                   drops out). Steadier than frames/s on a busy machine, and the headroom: at 60
                   frames/s two cores give 33 ms a frame
  memory           the browser: WebAssembly memory plus the page's script heap; the desktop:
                   peak resident set of the same level

Goals: first visit <= 12 MB; interactive <= 3 s warm and <= 6 s cold; frames/s within 80 % of
the desktop's. Each figure is the median of --runs runs.
"""

import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TWO_CORES = "0,1"
# The browser's WebGL 2 renderers: Mesa's llvmpipe through ANGLE's GL back end (the desktop
# game's renderer), and SwiftShader (chromium's own).
RENDERERS = {
    "llvmpipe": ("--use-gl=angle", "--use-angle=gl-egl", "--ignore-gpu-blocklist"),
    "SwiftShader": ("--use-angle=swiftshader", "--enable-unsafe-swiftshader"),
}


def start_portal(build, play, folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                    "-out", cert], check=True, capture_output=True)
    ready = os.path.join(folder, "ready")
    server = subprocess.Popen(
        [os.path.join(build, "portal", "portal-server"), "--db",
         os.path.join(folder, "portal.sqlite"), "--cert", cert, "--key", key, "--port", "0",
         "--ready-file", ready, "--play-dir", play, "--weak-password-hashing-for-tests"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 20
    while not os.path.exists(ready):
        if server.poll() is not None or time.time() > deadline:
            sys.exit("web_figures: portal-server did not start")
        time.sleep(0.05)
    return server, "https://127.0.0.1:%d/play/" % int(open(ready).read())


def browser(profile, renderer="llvmpipe"):
    from selenium import webdriver
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in RENDERERS[renderer] + (
            "--headless=new", "--no-sandbox", "--ignore-certificate-errors", "--no-first-run",
            "--disable-background-networking", "--disable-component-update",
            "--enable-precise-memory-info", "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(options=options)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1280, "height": 720, "deviceScaleFactor": 1,
                            "mobile": False})
    return driver


def open_until_first_frame(driver, url):
    driver.get_log("browser")
    start = time.time()
    driver.get(url)
    while time.time() - start < 60:
        if any("First frame shown" in e["message"] for e in driver.get_log("browser")):
            return time.time() - start
        time.sleep(0.02)
    sys.exit("web_figures: the game never showed its first frame")


def transfers(driver):
    return driver.execute_script(
        "return performance.getEntriesByType('navigation').concat("
        "performance.getEntriesByType('resource')).map(e => [e.name, e.transferSize]);")


def click(driver, x, y):
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                            "button": "left", "clickCount": 1})
    time.sleep(0.4)


def web_level(driver, profile):
    """English, guest, the arctic: frames per second over 8 s of the run, processor seconds per
    frame (every process of the browser), and memory."""
    for x, y, wait in ((238, 517, 1.5), (800, 625, 2.0), (174, 630, 3.0), (640, 600, 1.0)):
        click(driver, x, y)
        time.sleep(wait)
    renderer = driver.execute_script("""
        const gl = document.createElement("canvas").getContext("webgl2");
        const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";""")
    cpu_before = cpu_seconds_of(profile)
    frames = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        let n = 0, start = 0;
        function count(now) {
            if (!start) start = now;
            n++;
            if (now - start < 8000) requestAnimationFrame(count);
            else done([n - 1, (now - start) / 1000]);
        }
        requestAnimationFrame(count);""")
    cpu = (cpu_seconds_of(profile) - cpu_before) / frames[0]
    memory = driver.execute_script(
        "return HEAPU8.length + (performance.memory ? performance.memory.usedJSHeapSize : 0);")
    return frames[0] / frames[1], cpu, memory, renderer


def cpu_seconds_of(marker):
    """Processor seconds so far of every process whose command line holds `marker`."""
    total = 0.0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if marker.encode() not in f.read():
                    continue
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            pass
    return total


def desktop_cpu_per_frame(build, folder):
    """The desktop game's processor time per frame of the level, the launch taken out."""
    used = []
    for frames in (200, 800):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        desktop_level(build, folder, frames)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        used.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    return (used[1] - used[0]) / 600


def desktop_level(build, folder, frames=600):
    report = os.path.join(folder, "desktop.json")
    data = os.path.join(folder, "desktop-data")
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               LP_NUM_THREADS="2")
    subprocess.run(["taskset", "-c", TWO_CORES, os.path.join(build, "game"), "--scene",
                    "arctic-level", "--size", "1280x720", "--autoplay", "--frames", str(frames),
                    "--data-dir", data, "--report", report], check=True, capture_output=True,
                   env=env, timeout=300)
    figures = json.load(open(report))
    return figures["frames"] / figures["wallSeconds"], figures["peakMemoryKb"] * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if os.environ.get("WEB_FIGURES_PINNED") != "1":
        os.execvpe("taskset", ["taskset", "-c", TWO_CORES, sys.executable] + sys.argv,
                   dict(os.environ, WEB_FIGURES_PINNED="1", LP_NUM_THREADS="2"))

    folder = tempfile.mkdtemp(prefix="web-figures-")
    server, url = start_portal(args.build, os.path.join(args.web, "play"), folder)
    rows = {k: [] for k in ("bytes", "second", "cold", "warm", "webfps", "webmem", "swfps", "fps",
                            "mem", "webcpu", "cpu")}
    names = {}
    try:
        for run in range(args.runs):
            profile = os.path.join(folder, "profile-%d" % run)
            driver = browser(profile)
            try:
                rows["cold"].append(open_until_first_frame(driver, url))
                time.sleep(3)  # the service worker keeps the files
                rows["bytes"].append(sum(size for _, size in transfers(driver)))
                rows["warm"].append(open_until_first_frame(driver, url))
                fetched = [name for name, size in transfers(driver) if size > 0]
                rows["second"].append(len([n for n in fetched if not n.endswith("/play/")]))
                fps, cpu, memory, names["llvmpipe"] = web_level(driver, profile)
                rows["webfps"].append(fps)
                rows["webcpu"].append(cpu)
                rows["webmem"].append(memory)
            finally:
                driver.quit()
            profile = os.path.join(folder, "profile-sw-%d" % run)
            driver = browser(profile, "SwiftShader")
            try:
                open_until_first_frame(driver, url)
                time.sleep(1)
                fps, _, _, names["SwiftShader"] = web_level(driver, profile)
                rows["swfps"].append(fps)
            finally:
                driver.quit()
            rows["cpu"].append(desktop_cpu_per_frame(args.build, folder))
            fps, memory = desktop_level(args.build, folder)
            rows["fps"].append(fps)
            rows["mem"].append(memory)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)

    m = {k: statistics.median(v) for k, v in rows.items()}
    print("| figure (median of %d runs, 2 cores) | browser | desktop | goal |" % args.runs)
    print("|---|---|---|---|")
    print("| first visit, compressed | %.2f MB | - | <= 12 MB |" % (m["bytes"] / 1e6))
    print("| second visit: files fetched besides the page | %d | - | 0 |" % m["second"])
    print("| page open to interactive language choice, cold | %.2f s | - | <= 6 s |" % m["cold"])
    print("| page open to interactive language choice, warm | %.2f s | - | <= 3 s |" % m["warm"])
    print("| arctic level at 1280x720, frames/s, Mesa llvmpipe | %.1f (%.0f %%) | %.1f | "
          ">= 80 %% of desktop: %s |" % (m["webfps"], 100 * m["webfps"] / m["fps"], m["fps"],
                                        "met" if m["webfps"] >= 0.8 * m["fps"] else "not met"))
    print("| processor time per frame of the level, llvmpipe | %.1f ms | %.1f ms | - |" %
          (1000 * m["webcpu"], 1000 * m["cpu"]))
    print("| arctic level at 1280x720, frames/s, SwiftShader | %.1f | - | - |" % m["swfps"])
    print("| memory in the level | %.0f MB | %.0f MB peak RSS | - |" %
          (m["webmem"] / 1e6, m["mem"] / 1e6))
    for renderer, name in names.items():
        print("browser renderer (%s): %s" % (renderer, name))
    print("load average: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
