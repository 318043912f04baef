#!/usr/bin/env python3
"""Rows for the checked scores: how fast a kept round replays headless in the service's worker,
and the service verifying uploads beside plain statistics updates in the same run.

usage: bench/verify_bench.py BUILD   (a build tree with bolubo, bolubo-leaderboard, bolubo-replay-worker;
                                     measure on one quiet core: taskset -c N bench/verify_bench.py BUILD)
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

build = sys.argv[1]
BOLUBO = os.path.join(build, "src/app/bolubo")
LEADERBOARD = os.path.join(build, "server/bolubo-leaderboard")
WORKER = os.path.join(build, "server/bolubo-replay-worker")
work = tempfile.mkdtemp(prefix="bolubo-verify-bench-")
rows = []


def kept_round(seed, skill, throw="two", input_type="tap"):
    d = os.path.join(work, f"round-{seed}-{skill}-{throw}-{input_type}")
    os.makedirs(d)
    subprocess.run([BOLUBO, "--headless", "--bot", "--bot-skill", str(skill), "--mode", "score_attack", "--throw", throw,
                    "--input", input_type, "--seed", str(seed), "--data-dir", d, "--leaderboard", "http://127.0.0.1:9",
                    "--bot-send-score", "B", "--frames", "400000"], capture_output=True, check=True, timeout=600)
    first, text = open(os.path.join(d, "best_round.replay")).read().split("\n", 1)
    return int(first.split()[1]), text


def cpu_of_child(run):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = run()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return out, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


# Replay speed, timed as the service pays for it: the CPU of one worker process from its start to
# its exit (loading, decoding, building the round, every frame, the summary), best and median of
# nine on the core this runs on. The kept round is the game's third (its first passed level 59), so
# it also starts where an earlier round left the field's border; it counts only if the worker
# reaches the score the game kept it for. The ten-minute row plays its first 36,000 frames.
RUNS = 9
score, long_text = kept_round(21, 0.5)
magic, header_line, first_frame, *runs = long_text.rstrip("\n").split("\n")
header = json.loads(header_line)
frames = header["frames"]


def first_frames(n):
    kept, lines = 0, []
    for line in runs:
        count, rest = line.split(" ", 1)
        take = min(int(count), n - kept)
        if take <= 0:
            break
        lines.append(f"{take} {rest}")
        kept += take
    return "\n".join([magic, json.dumps(dict(header, frames=n)), first_frame, *lines]) + "\n"


def worker_cpu(text):
    times = []
    out = None
    for _ in range(RUNS):
        run, cpu = cpu_of_child(lambda: subprocess.run([WORKER], input=text, capture_output=True, text=True, check=True))
        out = json.loads(run.stdout.strip().splitlines()[-1])
        times.append(cpu)
    return sorted(times), out


def timing(n, times):
    return f"{n / times[0]:,.0f} frames/s ({times[0]:.3f} s; median {n / times[len(times) // 2]:,.0f})"


full, out = worker_cpu(long_text)
if out["score"] != score:
    sys.exit(f"the worker replayed the kept round of {score} to {out['score']}: no speed to report")
ten, _ = worker_cpu(first_frames(36000))
one, _ = worker_cpu(first_frames(1))
rows.append(("replaying a ten-minute round headless in the worker (36,000 frames, one core, start-up included)",
             timing(36000, ten), "≥ 100,000 frames/s (under 0.36 s)", 36000 / ten[0] >= 100000))
rows.append((f"replaying the whole kept round ({frames:,} frames, start-up included; replayed to its {score:,})",
             timing(frames, full), "", None))
rows.append(("  the worker's start-up (a one-frame replay)", f"{one[0] * 1000:.1f} ms (median {one[len(one) // 2] * 1000:.1f})",
             "", None))
rows.append(("  frames alone (the whole round less the start-up)", f"{(frames - 1) / (full[0] - one[0]):,.0f} frames/s", "", None))


class Service:
    def __init__(self, *extra):
        d = tempfile.mkdtemp(dir=work)
        self.proc = subprocess.Popen([LEADERBOARD, "--listen", "127.0.0.1:0", "--db", os.path.join(d, "b.sqlite"),
                                      "--rate-limit", "0", "--replay-worker", WORKER, *extra],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.url = "http://" + self.proc.stdout.readline().split(" listening on ")[1].split(" ")[0]

    def post(self, path, body, ticket=None):
        r = urllib.request.Request(self.url + path, data=json.dumps(body).encode(), method="POST",
                                   headers={"Content-Type": "application/json"})
        if ticket:
            r.add_header("Authorization", "Bearer " + ticket)
        try:
            with urllib.request.urlopen(r, timeout=120) as a:
                return a.status
        except urllib.error.HTTPError as e:
            return e.code

    def ticket(self, i):
        r = urllib.request.Request(self.url + "/v1/login", data=json.dumps(
            {"titleId": "BOLUBO", "customId": f"bench-player-{i:08d}", "createAccount": True}).encode(),
            method="POST", headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(r, timeout=30) as a:
            return json.loads(a.read())["sessionTicket"]


# Uploads: short rounds of different seeds, each sent once by its own player, beside plain
# updates on a board that takes them, in the same run.
cores = os.cpu_count() or 1
workers = max(1, min(4, cores))
rounds = [kept_round(300 + i, 0.1) for i in range(12)]
service = Service("--replay-workers", str(workers), "--allow-unverified")
tickets = [service.ticket(i) for i in range(len(rounds) + 200)]
t = time.monotonic()
for i in range(200):
    assert service.post("/v1/statistics", {"titleId": "BOLUBO", "statistics": [{"name": "Score", "value": i + 1}]},
                        tickets[len(rounds) + i]) == 200
plain = 200 / (time.monotonic() - t)
statuses = []
lock = threading.Lock()


def upload(i):
    s, text = rounds[i]
    status = service.post("/v1/statistics", {"titleId": "BOLUBO", "statistics": [{"name": "Score", "value": s}],
                                             "replay": text}, tickets[i])
    with lock:
        statuses.append(status)


frames_sent = sum(json.loads(text.split("\n")[1])["frames"] for _, text in rounds)
before = resource.getrusage(resource.RUSAGE_CHILDREN)
t = time.monotonic()
threads = [threading.Thread(target=upload, args=(i,)) for i in range(len(rounds))]
pending = list(threads)
while pending:
    batch, pending = pending[:workers], pending[workers:]
    for th in batch:
        th.start()
    for th in batch:
        th.join()
elapsed = time.monotonic() - t
service.proc.terminate()
service.proc.wait()
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
ok = statuses.count(200)
rows.append(("plain statistics updates, one client after another (same service)", f"{plain:,.0f} updates/s", "", None))
rows.append((f"verified uploads ({ok} of {len(rounds)} accepted; {frames_sent / len(rounds):,.0f} frames a round; "
             f"{workers} workers)", f"{len(rounds) / elapsed:,.1f} uploads/s", "", ok == len(rounds)))
rows.append(("  verification per core (CPU of the service and its workers)", f"{len(rounds) / cpu:,.1f} uploads/s/core "
             f"({frames_sent / cpu:,.0f} frames/s/core)", "", None))

print("| measure | value | target | |")
print("|---|---|---|---|")
for measure, value, target, verdict in rows:
    mark = "" if verdict is None else ("met" if verdict else "MISSED")
    print(f"| {measure} | {value} | {target} | {mark} |")
