#!/usr/bin/env python3
"""The game's performance table, the game's side and the bare window's side measured in one run.

    bench/perf_table.py [--build build] [--before OTHER_BUILD] [--runs 3]

Each figure is the median of --runs runs; the runs of every build are interleaved (run 1 of each
build, then run 2, ...), so a change in the machine's load falls on all of them alike. With
--before, a second build (say, of the previous commit) gets a column of its own.

Rows:
  logic frame     bench/level_frame_bench (headless, demo player on): the game's frame without
                  the demo player (it times its own OnFrame), median and slowest in steady
                  running, and the demo player's own share apart
  allocations     the same run: heap allocations per frame in steady running
  software fps    the beach level at 1280x720 on Mesa's software rasteriser limited to two
                  cores (taskset + LP_NUM_THREADS=2), quality chosen as the game chooses it
  crash, lesson,  the same run, drawing included: the frame of a crash, the frames of its
  new run         lesson and question, and the frames that load the revived run and its first
                  one, each against the steady median; the headless bench's figures beside them
  video driver    the driver and renderer the drawn rows ran on (an offscreen driver's stalls
                  are its own, not the game's)
  launch          process start to "First frame shown" of the menu, against the bare window; the
                  second launch with the data folder (the first keeps pictures and level checks
                  for the next), and the first apart
  peak memory     the menu and a level, against the bare window (peak resident set)
  demo play       headless demo play, game seconds per wall second

Wall-clock rows depend on the machine's load; the load average is printed with the table.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
TWO_CORES = "0,1"


def run(cmd, env=None, marker=None):
    """Runs cmd; returns (seconds to marker line or to exit, peak RSS KiB, output)."""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env or ENV,
                         text=True)
    seen = None
    lines = []
    for line in p.stdout:
        lines.append(line)
        if marker and seen is None and marker in line:
            seen = time.perf_counter() - start
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    total = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (p.returncode, " ".join(cmd), "".join(lines[-20:])))
    return (seen if seen is not None else total), usage.ru_maxrss, "".join(lines)


def report(cmd, data_dir, env=None):
    """Runs the game with --report; returns the report with its figures at the top level."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        path = f.name
    run(cmd + ["--data-dir", data_dir, "--report", path], env=env)
    with open(path) as f:
        doc = json.load(f)
    os.unlink(path)
    doc.update(doc.pop("figures", {}) or {})
    return doc


def figures_line(text):
    for line in text.splitlines():
        if line.startswith("figures:"):
            return {k: float(v) for k, v in (w.split("=") for w in line.split()[1:])}
    # An older bench without the figures line: the frame with the demo player only.
    out = {}
    for line in text.splitlines():
        if line.startswith("frame (update"):
            words = line.replace(",", "").split()
            out["frame_median_ms"] = float(words[words.index("median") + 1])
            out["frame_slowest_ms"] = float(words[words.index("slowest") + 1])
        if line.startswith("steady running"):
            out["steady_allocations_per_frame"] = float(line.split("):")[1].split()[0])
    return out


def launch_parts(text):
    """The game's own "Launch:" line: milliseconds of its parts."""
    out = {}
    for line in text.splitlines():
        if "Launch:" not in line:
            continue
        words = line.replace("(", " ").replace(")", " ").replace(",", " ").split()
        for part, key in (("window", "launch_window_ms"), ("make-up", "launch_makeup_ms"),
                          ("scene", "launch_scene_ms"), ("drawing", "launch_drawing_ms")):
            if part in words:
                out[key] = float(words[words.index(part) + 1])
        out["launch_main_ms"] = float(words[words.index("Launch:") + 1])
    return out


def measure(build, reference, data_dir):
    game = os.path.join(build, "game")
    m = {}
    _, _, text = run([os.path.join(build, "bench", "level_frame_bench"), "beach-level", "3000",
                      "8500"])
    m.update(figures_line(text))

    # Long enough for the demo player to crash and be revived a few times.
    doc = report(["taskset", "-c", TWO_CORES, game, "--scene", "beach-level", "--autoplay",
                  "--fixed-dt", "0.0166667", "--frames", "3600", "--seed", "9", "--size",
                  "1280x720"], data_dir,
                 env=dict(ENV, LP_NUM_THREADS="2"))
    m["software_fps"] = 1000.0 / doc["medianFrameWithRenderMs"]
    m["renderer"] = doc.get("renderer", "?")
    for kind in ("play", "crash", "lesson", "newRun"):
        for what in ("Median", "Slowest"):
            key = "%sFrame%sMs" % (kind, what)
            if key in doc:
                m["drawn_" + key] = doc[key]

    # The first launch with a fresh data folder has nothing kept from an earlier one; the next
    # launch finds the pictures and verdicts the first one kept.
    launch = [game, "--scene", "menu", "--frames", "2", "--data-dir", data_dir]
    m["first_launch_s"], _, _ = run(launch, marker="First frame shown")
    m["launch_s"], _, text = run(launch, marker="First frame shown")
    m.update(launch_parts(text))
    m["bare_launch_s"], m["bare_rss_kb"], _ = run([reference, "120"], marker="First frame shown")
    _, m["menu_rss_kb"], _ = run([game, "--scene", "menu", "--frames", "120", "--data-dir",
                                  data_dir])
    _, m["level_rss_kb"], _ = run([game, "--scene", "beach-level", "--autoplay", "--frames",
                                   "300", "--data-dir", data_dir])

    doc = report([game, "--headless", "--autoplay", "--scene", "beach-level", "--fixed-dt",
                  "0.0166667", "--frames", "9000"], data_dir)
    m["realtime_x"] = doc["gameSeconds"] / doc["wallSeconds"]
    return m


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--before", help="another build folder measured alongside, in its own column")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    builds = ([("before", a.before)] if a.before else []) + [("now", a.build)]
    reference = os.path.join(a.build, "bench", "bare_window")
    results = {name: [] for name, _ in builds}
    load = [os.getloadavg()[0]]
    with tempfile.TemporaryDirectory() as data:
        for i in range(a.runs):
            for name, build in builds:
                folder = os.path.join(data, "%s-%d" % (name, i))
                os.makedirs(folder)
                results[name].append(measure(build, reference, folder))
                load.append(os.getloadavg()[0])

    def med(name, key):
        values = [r[key] for r in results[name] if key in r]
        return statistics.median(values) if values else None

    def against_play(n, kind):
        """A kind of frame drawn: median and slowest, and the slowest against the steady median."""
        play = med(n, "drawn_playFrameMedianMs")
        slowest = med(n, "drawn_%sFrameSlowestMs" % kind)
        if play is None or slowest is None:
            return "- (no such frame in the run)"
        return "median %s ms, slowest %.1f ms = %.1f x the steady median (%.1f ms)" % (
            cell(n, "drawn_%sFrameMedianMs" % kind, "%.1f"), slowest, slowest / play, play)

    def cell(name, key, fmt, scale=1.0):
        v = med(name, key)
        return "-" if v is None else fmt % (v * scale)

    rows = [
        ("game logic + physics per frame, ~15 segments (headless), without the demo player",
         "median <= 50 us, slowest <= 250 us",
         lambda n: "median %s us, slowest %s us (99.9th percentile %s us; steady; %s us with "
                   "lessons)" % (
             cell(n, "game_median_ms", "%.0f", 1000), cell(n, "steady_game_slowest_ms", "%.0f", 1000),
             cell(n, "steady_game_p999_ms", "%.0f", 1000), cell(n, "game_slowest_ms", "%.0f", 1000))
         if med(n, "game_median_ms") is not None else
         "with the demo player: median %s us, slowest %s us" % (
             cell(n, "frame_median_ms", "%.0f", 1000), cell(n, "frame_slowest_ms", "%.0f", 1000))),
        ("the demo player's own OnFrame", "(reported apart)",
         lambda n: "median %s us" % cell(n, "demo_median_ms", "%.1f", 1000)),
        ("heap allocations per frame once warm", "0",
         lambda n: cell(n, "steady_allocations_per_frame", "%.4f")),
        ("1280x720 on the software rasteriser, 2 cores", ">= 60 fps",
         lambda n: cell(n, "software_fps", "%.1f fps")),
        ("a crash's frame, drawn (2 cores, software)", "<= 1.5 x the steady median",
         lambda n: against_play(n, "crash") + "; headless logic %s ms" % cell(
             n, "crash_slowest_ms", "%.2f")),
        ("lesson and question frames, drawn", "<= 1.5 x, >= 60 fps",
         lambda n: against_play(n, "lesson") + "; headless logic %s ms" % cell(
             n, "lesson_slowest_ms", "%.2f")),
        ("a revived run's load and first frame, drawn", "<= 1.5 x the steady median",
         lambda n: against_play(n, "newRun") + "; headless logic %s ms" % cell(
             n, "new_run_slowest_ms", "%.2f")),
        ("launch to the interactive menu", "<= 3 x the bare window's first frame",
         lambda n: "%.1f x (%.3f s vs %.3f s; the very first launch %s s)" % (
             med(n, "launch_s") / med(n, "bare_launch_s"), med(n, "launch_s"),
             med(n, "bare_launch_s"), cell(n, "first_launch_s", "%.3f"))),
        ("peak memory in the menu / a level", "<= 1.7 x the bare window's",
         lambda n: "%.1f x / %.1f x (%.0f / %.0f MiB vs %.0f MiB)" % (
             med(n, "menu_rss_kb") / med(n, "bare_rss_kb"),
             med(n, "level_rss_kb") / med(n, "bare_rss_kb"), med(n, "menu_rss_kb") / 1024,
             med(n, "level_rss_kb") / 1024, med(n, "bare_rss_kb") / 1024)),
        ("headless demo play", ">= 300 x real time",
         lambda n: cell(n, "realtime_x", "%.0f x")),
    ]
    names = [n for n, _ in builds]
    print("| what | goal | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    for what, goal, show in rows:
        print("| %s | %s | %s |" % (what, goal, " | ".join(show(n) for n in names)))
    print("\nmedians of %d interleaved runs; load average %.1f to %.1f on %d cores" % (
        a.runs, min(load), max(load), os.cpu_count()))
    for n in names:
        drivers = sorted({r.get("renderer", "?") for r in results[n]})
        print("%s: drawn rows on %s; the logic rows headless (no video driver)" % (
            n, "; ".join(drivers)))
    for n in names:
        if med(n, "launch_main_ms") is not None:
            print("%s: the launch from main, by the game's log: %s ms = window %s, engine make-up %s, "
                  "scene %s, first drawing %s (the rest before main: loading the program)" % (
                      n, cell(n, "launch_main_ms", "%.0f"), cell(n, "launch_window_ms", "%.0f"),
                      cell(n, "launch_makeup_ms", "%.0f"), cell(n, "launch_scene_ms", "%.0f"),
                      cell(n, "launch_drawing_ms", "%.0f")))


if __name__ == "__main__":
    main()
