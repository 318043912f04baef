#!/usr/bin/env python3
"""End to end on loopback: a bot plays a score-attack round from the title, the score screen
sends the high score with the round's replay, and the service ranks it only after playing it
again; forged uploads are refused with their codes and leave the board as it was. Then workers
given rounds past their limits are stopped while the service keeps answering.

usage: verified_upload.py BOLUBO LEADERBOARD WORKER
"""
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

BOLUBO, LEADERBOARD, WORKER = sys.argv[1:4]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


class Service:
    def __init__(self, directory, *extra):
        self.proc = subprocess.Popen(
            [LEADERBOARD, "--listen", "127.0.0.1:0", "--db", os.path.join(directory, "board.sqlite"),
             "--rate-limit", "0", "--replay-worker", WORKER, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        self.url = "http://" + line.split(" listening on ")[1].split(" ")[0]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)

    def post(self, path, body, ticket=None, timeout=60):
        data = json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method="POST",
                                         headers={"Content-Type": "application/json"})
        if ticket:
            request.add_header("Authorization", "Bearer " + ticket)
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return answer.status, json.loads(answer.read()), dict(answer.headers)
        except urllib.error.HTTPError as e:
            return e.code, json.loads(e.read()), dict(e.headers)

    def player(self, custom_id):
        status, body, _ = self.post("/v1/login", {"titleId": "BOLUBO", "customId": custom_id, "createAccount": True})
        assert status == 200, body
        return body["sessionTicket"]

    def board(self, ticket):
        status, body, _ = self.post("/v1/leaderboard", {"titleId": "BOLUBO", "statistic": "Score", "start": 0,
                                                        "maxResults": 100}, ticket)
        assert status == 200, body
        return [(e["displayName"], e["value"]) for e in body["entries"]]

    def upload(self, ticket, score, replay):
        body = {"titleId": "BOLUBO", "statistics": [{"name": "Score", "value": score}]}
        if replay is not None:
            body["replay"] = replay
        return self.post("/v1/statistics", body, ticket)


def bot_round(directory, seed, endpoint, name):
    """A bot's run from the title to the score screen's answer; the summary and the kept round."""
    os.makedirs(directory, exist_ok=True)
    run = subprocess.run([BOLUBO, "--headless", "--bot", "--bot-skill", "0.3", "--mode", "score_attack",
                          "--seed", str(seed), "--data-dir", directory, "--leaderboard", endpoint,
                          "--bot-send-score", name, "--frames", "200000"],
                         capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    summary = json.loads(run.stdout.strip().splitlines()[-1])
    with open(os.path.join(directory, "best_round.replay")) as f:
        first, replay = f.read().split("\n", 1)
    return summary, int(first.split()[1]), replay


def played_differently(replay):
    """The same round with every throw's swipe moved one column: the input no longer matches."""
    lines = replay.split("\n")
    for i, line in enumerate(lines[3:], start=3):
        fields = line.split()
        if len(fields) == 7 and fields[1] == "1":
            fields[2] = repr(float(fields[2]) + 120.0)
            lines[i] = " ".join(fields)
    return "\n".join(lines)


def main():
    work = tempfile.mkdtemp(prefix="bolubo-verified-")
    service = Service(work)
    try:
        summary, kept, replay = bot_round(os.path.join(work, "a"), 7, service.url, "Aiko")
        score = summary["high_score"]
        check(score > 0 and kept == score, f"the bot's round reached {score} and its replay was kept for it")
        check(summary["scene"] == "05_MyScore", "the run ended on the score screen after sending")
        reader = service.player("reader-" + "r" * 20)
        expected = [("Aiko", score)]
        check(service.board(reader) == expected, f"the board lists exactly the round's score: {service.board(reader)}")

        # Another seed's round, kept but not sent (its service does not answer).
        _, other_score, other_replay = bot_round(os.path.join(work, "b"), 8, "http://127.0.0.1:9", "Other")
        check(other_score != score, "the second seed's round reached another score")

        mallory = service.player("mallory-" + "m" * 20)
        forged = [
            ("the score raised by one", score + 1, replay, {"score_mismatch"}),
            ("the input changed", score, played_differently(replay), {"score_mismatch", "not_game_over"}),
            ("another seed's replay", score, other_replay, {"score_mismatch"}),
            ("the same replay under another player", score, replay, {"replay_already_used"}),
            ("no replay", score, None, {"replay_required"}),
        ]
        for what, claimed, text, codes in forged:
            status, body, _ = service.upload(mallory, claimed, text)
            code = body.get("error", {}).get("code")
            check(status >= 400 and code in codes, f"{what}: refused with {status} {code}")
            check(service.board(reader) == expected, f"{what}: the board is unchanged")
    finally:
        service.stop()

    # Limits: a long round given too little time, and a worker given too little memory, are
    # stopped there; fetches of other clients are answered meanwhile.
    long_round = replay.split("\n", 3)
    header = json.loads(long_round[1])
    header["frames"] = 600000
    lines = [l for l in long_round[3].split("\n") if l]
    frames = sum(int(l.split()[0]) for l in lines)
    lines.append(f"{600000 - frames} 0 540 960 0 0 1")
    endless = "\n".join([long_round[0], json.dumps(header), long_round[2]] + lines) + "\n"
    for extra, what in ((["--replay-wall-seconds", "1", "--replay-cpu-seconds", "30"], "wall clock"),
                        (["--replay-cpu-seconds", "1", "--replay-wall-seconds", "60"], "CPU time"),
                        (["--replay-memory-bytes", str(64 << 20), "--replay-cpu-seconds", "60",
                          "--replay-wall-seconds", "60"], "memory")):
        directory = os.path.join(work, what.replace(" ", "_"))
        os.makedirs(directory)
        service = Service(directory, *extra)
        try:
            ticket = service.player("limits-" + "l" * 20)
            if what == "memory":
                status, body, _ = service.upload(ticket, score, replay)
                check(status == 200, f"memory: a real round plays within the same limit ({status} {body})")
            results = {}

            def send():
                results["upload"] = service.upload(ticket, score, endless)

            worker = threading.Thread(target=send)
            started = time.monotonic()
            worker.start()
            answered = []
            while worker.is_alive():
                t = time.monotonic()
                service.board(ticket)
                answered.append(time.monotonic() - t)
                time.sleep(0.05)
            worker.join()
            status, body, _ = results["upload"]
            code = body.get("error", {}).get("code")
            check(status == 422 and code == "replay_not_verified",
                  f"{what}: the worker was stopped at its limit ({status} {code}, {time.monotonic() - started:.1f} s)")
            check(answered and max(answered) < 1.0,
                  f"{what}: {len(answered)} fetches answered meanwhile, the slowest in {max(answered or [0]):.3f} s")
        finally:
            service.stop()

    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
