#!/usr/bin/python3
"""Where the page's long frames come from: a bot minute in headless Chromium with every animation
frame, long task and worker message timed by the page, and (with --trace) Chromium's own trace of
its threads. Prints each gap between animation frames over 50 ms with what ran in it.

usage: web_timeline.py SITE_DIR [--trace FILE.json] [-- extra page args]
(BOLUBO_BENCH_CORES: the cores it runs on, default 4,5)"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from harness import Browser, StaticServer  # noqa: E402

# Runs before the page's scripts: every animation callback, long task and message from a worker,
# timed on the page's clock.
RECORDER = r"""
window.boluboTimeline = {frames: [], tasks: [], messages: [], anchor: performance.mark("timeline-anchor").startTime};
(() => {
  const t = window.boluboTimeline;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((stamp) => {
    const began = performance.now();
    cb(stamp);
    t.frames.push([stamp, began, performance.now(), window.Module && Module.boluboTurns ? Module.boluboTurns.turns : -1]);
  });
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        t.tasks.push([e.startTime, e.duration, (e.attribution || []).map((a) => a.containerType + ":" + a.containerSrc).join(" ")]);
    }).observe({type: "longtask", buffered: true});
  } catch (e) {}
  const Native = window.Worker;
  window.Worker = function (url, options) {
    const w = new Native(url, options);
    w.addEventListener("message", (e) => {
      const d = e.data;
      const size = d && d.pixels ? d.pixels.byteLength : d && d.buffer ? d.buffer.byteLength : 0;
      t.messages.push([performance.now(), String(url), size]);
    });
    return w;
  };
  window.Worker.prototype = Native.prototype;
})();
"""


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    site, trace_file, extra = os.path.abspath(args[0]), None, []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    if "--trace" in args:
        trace_file = args[args.index("--trace") + 1]
    cores = os.environ.get("BOLUBO_BENCH_CORES", "4,5")
    os.sched_setaffinity(0, [int(c) for c in cores.split(",")])
    server = StaticServer(site)
    b = Browser(cores, webgl=True, trace=(os.path.abspath(trace_file) + ".chromium", 20) if trace_file else None)
    try:
        b.before_scripts(RECORDER)
        b.open(server.origin, extra or ["--bot", "--bot-skill", "1", "--mode", "score_attack", "--seed", "3", "--frames", "3900"])
        b.exit_code(180)
        t = b.js("return window.boluboTimeline")
        marks = b.js("return {firstFrame: Module.boluboFirstFrame, main: Module.boluboMainStarted, ready: Module.boluboStartedUp || null,"
                     " botStarted: Module.boluboTurns ? Module.boluboTurns.began : null, marks: performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])}")
    finally:
        b.close()
        server.close()
    if trace_file:  # Chromium writes its trace when the browser closes
        with open(trace_file + ".chromium") as f:
            events = json.load(f)["traceEvents"]
        os.remove(trace_file + ".chromium")
        with open(trace_file, "w") as f:
            json.dump({"trace": events, "timeline": t, "marks": marks}, f)
    print("main() %.0f ms, first frame %.0f ms, start-up work done %s, first turn after it %s" % (
        marks["main"], marks["firstFrame"], marks["ready"], marks["botStarted"]))
    for name, at in marks["marks"]:
        print("  mark %-28s %8.1f ms" % (name, at))
    frames = t["frames"]
    gaps = [(frames[i][1] - frames[i - 1][1], frames[i - 1], frames[i]) for i in range(1, len(frames))]
    long_gaps = [g for g in gaps if g[0] > 50]
    print("%d animation frames, %d gaps over 50 ms, longest %.1f ms" % (len(frames), len(long_gaps), max(g[0] for g in gaps)))
    for gap, before, after in long_gaps:
        start, end = before[1], after[1]
        print("gap %6.1f ms  %8.1f..%8.1f ms  (turn %d; previous callback took %.1f ms)" % (
            gap, start, end, after[3], before[2] - before[1]))
        for at, took, who in t["tasks"]:
            if at < end and at + took > start:
                print("    long task %8.1f +%.1f ms %s" % (at, took, who))
        for at, url, size in t["messages"]:
            if start - 5 <= at <= end:
                print("    message %8.1f from %s (%d bytes)" % (at, url, size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
