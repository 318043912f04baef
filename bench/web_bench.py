#!/usr/bin/python3
"""The browser build beside the desktop build: bytes of a first visit, navigation to the first
drawn frame in headless Chromium, game logic per frame (the same program in the page and under node
against the native one), and the longest frames of a minute of the built-in player in the page.
Everything timed runs on the benchmark cores.

usage: web_bench.py SITE_DIR NATIVE_BUILD_DIR   (BOLUBO_BENCH_CORES: the cores measured on, default 4,5)"""
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from harness import Browser, StaticServer  # noqa: E402

MB = 1e6
FRAMES = 48000  # the bot is still playing its round at the end
BOT_FRAMES = 3900  # 65 s of the bot's play in the page


def first_visit_bytes(site):
    """What a first visit downloads: every file the service worker keeps (all of the build),
    gzip -9 as a static host would send it (the WebP pages do not shrink further)."""
    raw = packed = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += min(len(data), len(gzip.compress(data, 9)))
    return raw, packed


def first_frames(server, cores, loads=5):
    """Milliseconds from navigation to the first frame on screen (the animation frame after the
    one that drew it: the browser has taken the picture), and to the page's drawing of it: fresh
    profiles (nothing cached), then reloads served by the service worker."""
    fresh, cached, drawn = [], [], []
    for _ in range(loads):
        b = Browser(cores, webgl=True)
        try:
            for target in (fresh, cached):
                b.open(server.origin)
                target.append(b.wait_for("the first frame", "return window.Module && Module.boluboFirstFrameShown", 30))
                if target is fresh:
                    drawn.append(b.js("return Module.boluboFirstFrame"))
                if target is fresh:
                    b.wait_for("the offline copy", "return navigator.serviceWorker.controller || "
                               "navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.length > 0)", 30)
        finally:
            b.close()
    return statistics.median(fresh), statistics.median(cached), max(fresh), statistics.median(drawn)


def bot_round(frames):
    return ["--headless", "--bot", "--mode", "score_attack", "--seed", "3", "--frames", str(frames)]


def per_frame(runs, frames, repeats=3):
    """Seconds per frame of a bot round for each way of running it, without the start-up: two
    lengths, the difference, each the best of `repeats`; the ways take turns, so that a busy spell
    of the machine falls on all of them alike."""
    lengths = (frames // 4, frames)
    best = [[float("inf")] * 2 for _ in runs]
    for _ in range(repeats):
        for times, run_for in zip(best, runs):
            for i, n in enumerate(lengths):
                times[i] = min(times[i], run_for(n))
    return [(t[1] - t[0]) / (lengths[1] - lengths[0]) for t in best]


def process_run(command, cwd, cores):
    """A run of the program (the desktop one, or the browser one under node) on one core."""
    def run_for(frames):
        started = time.perf_counter()
        subprocess.run(["taskset", "-c", cores.split(",")[0]] + command + bot_round(frames), check=True,
                       capture_output=True, cwd=cwd)
        return time.perf_counter() - started
    return run_for


def page_run(browser, server):
    """A --headless run inside the page: main()'s time, measured by the page's clock."""
    def run_for(frames):
        browser.open(server.origin, bot_round(frames))
        started, returned = browser.wait_for("main() to return", "return window.Module && Module.boluboMainReturned && "
                                             "[Module.boluboMainStarted, Module.boluboMainReturned]", 120)
        return (returned - started) / 1000
    run_for(1000)  # the browser compiles the program's hot code once, on its first runs
    return run_for


def bot_minute(server, cores):
    """The bot's run in the page: it begins once the page's start-up work is done and plays
    BOT_FRAMES frames (65 s) from its first step; the turns before (the splash standing while the
    start-up finishes) are counted apart."""
    b = Browser(cores, webgl=True)
    try:
        b.open(server.origin, ["--bot", "--bot-skill", "1", "--mode", "score_attack", "--seed", "3", "--frames", str(BOT_FRAMES)])
        b.exit_code(240)
        return b.js("return {turns: Module.boluboTurns, startUp: Module.boluboStartUpTurns, first: Module.boluboFirstTurn, "
                    "firstFrame: Module.boluboFirstFrame, startedUp: Module.boluboStartedUp}")
    finally:
        b.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, native = (os.path.abspath(a) for a in sys.argv[1:])
    cores = os.environ.get("BOLUBO_BENCH_CORES", "4,5")
    os.sched_setaffinity(0, [int(c) for c in cores.split(",")])  # this script and the servers too
    rows = []
    raw, packed = first_visit_bytes(site)
    rows.append(("first visit, bytes (gzip -9)", "%.2f MB (%.2f MB as files)" % (packed / MB, raw / MB), "<= 6 MB", packed <= 6 * MB))
    server = StaticServer(site)
    try:
        fresh, cached, worst, drawn = first_frames(server, cores)
        rows.append(("navigation to first frame on screen, first visit (median of 5)", "%.0f ms (worst %.0f; drawn at %.0f)" % (
            fresh, worst, drawn), "<= 1500 ms", fresh <= 1500))
        rows.append(("navigation to first frame, from the offline copy", "%.0f ms" % cached, "", None))
        node = ["node", "--no-experimental-fetch", os.path.join(site, "bolubo.js")]
        b = Browser(cores, webgl=True)
        try:
            desk, under_node, in_page = per_frame([process_run([os.path.join(native, "src", "app", "bolubo")], site, cores),
                                                   process_run(node, site, cores), page_run(b, server)], FRAMES)
        finally:
            b.close()
        for where, web in (("in Chromium", in_page), ("under node", under_node)):
            rows.append(("game logic per frame, bot round: browser build %s / desktop" % where, "%.1f us / %.1f us = %.2fx" % (
                web * 1e6, desk * 1e6, web / desk), "<= 2x", web / desk <= 2))
        minute = bot_minute(server, cores)
        turns = minute["turns"]
        # Between the starts of animation frames, from the bot's first step to the run's end: what
        # the player sees, the turns' own work and whatever the browser does in between (its
        # compositor and software WebGL on the same two cores).
        rows.append(("a minute of bot play in the page: time between frames", "longest %.1f ms (%d of %d over 50 ms, %.0f s)" % (
            turns["longestGap"], turns["gapsOver50"], turns["turns"], (turns["lastBegan"] - turns["began"]) / 1000),
            "none over 50 ms", turns["gapsOver50"] == 0))
        for began, gap, frame in turns["gaps"][:6]:
            rows.append(("  a gap over 50 ms", "%.1f ms at %.1f s after the bot's start (frame %d)" % (
                gap, (began - turns["began"]) / 1000, frame), "", None))
        rows.append(("  longest frame's work", "%.1f ms (%d of %d over 50 ms, mean %.2f ms)" % (
            turns["longest"], turns["over50"], turns["turns"], turns["total"] / max(turns["turns"], 1)), "none over 50 ms",
            turns["over50"] == 0))
        if turns["slowest"]:
            worst = turns["slowest"][0]
            rows.append(("  where the longest went (ms)", "frame %d, %d steps: " % (worst["frame"], worst["steps"]) + ", ".join(
                "%s %.1f" % (part, worst[part]) for part in ("logic", "draw", "present", "uploads", "files", "before",
                                                             "longestStep")), "", None))
        start_up = minute["startUp"] or {"turns": 0, "longestGap": 0, "gapsOver50": 0}
        rows.append(("the page's start-up: first frame's work, start-up work done", "%.1f ms; done %.0f ms after the first frame" % (
            minute["first"]["ms"], minute["startedUp"] - minute["firstFrame"]), "", None))
        rows.append(("  time between frames meanwhile (the splash standing)", "longest %.1f ms (%d of %d over 50 ms)" % (
            start_up["longestGap"], start_up["gapsOver50"], start_up["turns"]), "", None))
    finally:
        server.close()
    width = max(len(r[0]) for r in rows)
    print("run at %s UTC, load average %.1f, cores %s" % (time.strftime("%H:%M", time.gmtime()), os.getloadavg()[0], cores))
    print("%-*s  %-48s  %-16s  %s" % (width, "browser build", "measured", "target", "met"))
    for name, value, target, met in rows:
        print("%-*s  %-48s  %-16s  %s" % (width, name, value, target, "" if met is None else ("yes" if met else "NO")))
    return 0 if all(r[3] is not False for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
