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


# Replay speed: a round of about ten minutes (36,000 frames or more), best of three. The kept round
# is the game's third (its first passed level 59), so it also starts where an earlier round left
# the field's border; it counts only if the worker reaches the score the game kept it for.
score, long_text = kept_round(21, 0.5)
frames = json.loads(long_text.split("\n")[1])["frames"]
best = None
for _ in range(3):
    run, cpu = cpu_of_child(lambda: subprocess.run([WORKER], input=long_text, capture_output=True, text=True, check=True))
    replayed = json.loads(run.stdout.strip().splitlines()[-1])["score"]
    if replayed != score:
        sys.exit(f"the worker replayed the kept round of {score} to {replayed}: no speed to report")
    best = cpu if best is None else min(best, cpu)
rows.append((f"replaying a kept round headless ({frames:,} frames, one core, worker start-up included; "
             f"replayed to its {score:,})", f"{frames / best:,.0f} frames/s ({best:.2f} s CPU)", "≥ 100,000 frames/s",
             frames / best >= 100000))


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
