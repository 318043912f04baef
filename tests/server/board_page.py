#!/usr/bin/env python3
"""The public board page: a dozen rounds played by the bot and sent from the score screen under
names full of markup and look-alike letters, then GET /board read as text and in headless
Chromium, whose picture is kept for looking at.

usage: board_page.py BOLUBO LEADERBOARD WORKER SCREENSHOT.png
"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.request

BOLUBO, LEADERBOARD, WORKER, SCREENSHOT = sys.argv[1:5]
NAMES = [
    "<script>alert(1)</script>",
    "<b>bold</b> & co",
    "\"quoted\" 'name'",
    "Ｆｕｌｌｗｉｄｔｈ",
    "pаypal",              # a Cyrillic а
    "𝐁𝐨𝐥𝐝 𝐦𝐚𝐭𝐡",
    "日本語の名前",
    "Aiko",
    "</td></tr><tr><td>x",
    "&lt;not a tag&gt;",
    "عربي name",
    "Zoë",
]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def chromium(profile, *args):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return subprocess.run(["chromium", *flags, *args], capture_output=True, text=True, timeout=120)


def main():
    work = tempfile.mkdtemp(prefix="bolubo-board-page-")
    service = subprocess.Popen([LEADERBOARD, "--listen", "127.0.0.1:0", "--db", os.path.join(work, "board.sqlite"),
                                "--rate-limit", "0", "--replay-worker", WORKER],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        url = "http://" + service.stdout.readline().split(" listening on ")[1].split(" ")[0]
        scores = {}
        for i, name in enumerate(NAMES):
            directory = os.path.join(work, f"player{i}")
            os.makedirs(directory)
            run = subprocess.run([BOLUBO, "--headless", "--bot", "--bot-skill", "0.4", "--mode", "score_attack",
                                  "--seed", str(100 + i), "--data-dir", directory, "--leaderboard", url,
                                  "--bot-send-score", name, "--frames", "200000"],
                                 capture_output=True, text=True, timeout=300)
            summary = json.loads(run.stdout.strip().splitlines()[-1])
            scores[name] = summary["high_score"]
        with urllib.request.urlopen(url + "/board", timeout=30) as answer:
            page = answer.read().decode()
            headers = {k.lower(): v for k, v in answer.headers.items()}
        check(headers.get("content-type", "").startswith("text/html"), "the page is HTML")
        check("public" in headers.get("cache-control", ""), f"the page may be cached: {headers.get('cache-control')}")
        check("script-src" not in headers.get("content-security-policy", "x") and
              "default-src 'none'" in headers.get("content-security-policy", ""), "the page allows no script")
        check("<script" not in page, "no script element reaches the page")
        rows = page.count("<tr")
        check(rows == len(NAMES) + 1, f"a row for each of the {len(NAMES)} verified rounds (and the heading): {rows}")
        for name in NAMES:
            escaped = name.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace(
                '"', "&quot;").replace("'", "&#39;")
            check(escaped in page, f"{name!r} is on the page as text")

        profile = os.path.join(work, "chromium-profile")
        dom = chromium(profile, "--dump-dom", url + "/board")
        check(dom.returncode == 0 and "<tbody>" in dom.stdout, "Chromium loads the page")
        check("<script" not in dom.stdout, "Chromium's page has no script element")
        check("&lt;script&gt;alert(1)&lt;/script&gt;" in dom.stdout, "the markup name is text in Chromium's page")
        for name, score in scores.items():
            check(f">{score:,}<" in dom.stdout, f"{name!r}'s score {score:,} is on the page")
        shot = chromium(os.path.join(work, "chromium-profile-2"), "--hide-scrollbars", "--window-size=720,1500",
                        "--screenshot=" + os.path.abspath(SCREENSHOT), url + "/board")
        check(shot.returncode == 0 and os.path.getsize(SCREENSHOT) > 10000, f"the picture is in {SCREENSHOT}")
    finally:
        service.terminate()
        service.wait(timeout=20)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
