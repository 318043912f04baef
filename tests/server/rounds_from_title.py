#!/usr/bin/env python3
"""Rounds played from the title replay in the worker to exactly the score the game reached.

The worker starts the round scene fresh; the game reaches it after the splash, the title and the
menus. A round's simulation must not depend on what ran before it, or an honest player's kept
round is refused as score_mismatch. Seeds 300, 302, 306 and 307 (bot skill 0.1) once replayed to
other scores: Box2D's bodies of gone colliders were destroyed in the order of the colliders' slots,
which depend on the objects of the earlier scenes. Seed 21 at skill 0.5 keeps its third round,
which begins with the border line its first round (past level 59) moved down: the kept round
once left that out and replayed to 1,000 instead of 1,586,900.

usage: rounds_from_title.py BOLUBO WORKER
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

BOLUBO, WORKER = sys.argv[1:3]
# seed, bot skill, frames the game runs (rounds follow one another until then)
ROUNDS = [(300, 0.1, 200000), (302, 0.1, 200000), (306, 0.1, 200000), (307, 0.1, 200000), (7, 0.1, 200000),
          (21, 0.5, 180000)]


def play(work, case):
    seed, skill, frames = case
    directory = os.path.join(work, str(seed))
    os.makedirs(directory)
    # The service does not answer: the round is kept at game over, the upload fails harmlessly.
    run = subprocess.run([BOLUBO, "--headless", "--bot", "--bot-skill", str(skill), "--mode", "score_attack",
                          "--seed", str(seed), "--data-dir", directory, "--leaderboard", "http://127.0.0.1:9",
                          "--bot-send-score", "Bot", "--frames", str(frames)],
                         capture_output=True, text=True, timeout=280)
    if run.returncode != 0:
        return f"seed {seed}: the game exited with {run.returncode}: {run.stderr[-500:]}"
    reached = json.loads(run.stdout.strip().splitlines()[-1])["high_score"]
    with open(os.path.join(directory, "best_round.replay")) as f:
        first, replay = f.read().split("\n", 1)
    kept = int(first.split()[1])
    worker = subprocess.run([WORKER], input=replay, capture_output=True, text=True, timeout=280)
    if worker.returncode != 0:
        return f"seed {seed}: the worker exited with {worker.returncode}"
    replayed = json.loads(worker.stdout.strip().splitlines()[-1])["score"]
    verdict = "ok  " if reached > 0 and kept == reached and replayed == reached else "FAIL"
    return f"{verdict} seed {seed}: the game reached {reached}, kept the round for {kept}, the worker replayed {replayed}"


def main():
    with tempfile.TemporaryDirectory(prefix="bolubo-rounds-") as work:
        with ThreadPoolExecutor(max_workers=len(ROUNDS)) as pool:
            lines = list(pool.map(lambda case: play(work, case), ROUNDS))
    for line in lines:
        print(line, flush=True)
    return 0 if all(line.startswith("ok") for line in lines) else 1


if __name__ == "__main__":
    sys.exit(main())
