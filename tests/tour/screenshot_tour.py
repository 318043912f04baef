#!/usr/bin/env python3
"""A screenshot tour of the game through the window backend under Xvfb.

Each stop is a replay: a seed, settings and the input of every frame. A stop is built step by
step with headless runs (which name the buttons on screen and the frames of chains, blasts,
level-ups and game over), then played back in the window, unpaced, with screenshots. The
pictures of an earlier tour are deleted first, and the tour passes only when every picture it
asked for was written by this run and shows a real screen.

    screenshot_tour.py BOLUBO SERVER OUTDIR
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import urllib.request

BOLUBO, SERVER, OUT = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(OUT, exist_ok=True)
for old in os.listdir(OUT):
    if old.endswith(".png"):
        os.remove(os.path.join(OUT, old))
EXPECTED = []  # the pictures asked for, in order
WORK = tempfile.mkdtemp(prefix="bolubo-tour-")
UP = "0 {x} {y} 0 0 1"
DOWN = "1 {x} {y} 0 0 1"


class Stop:
    """A replay under construction."""

    def __init__(self, name, seed=1, **settings):
        self.name, self.frames = name, []
        self.settings = {"seed": seed, "scene": settings.pop("scene", "")}
        self.settings.update(settings)
        self.extra = []

    def path(self):
        p = os.path.join(WORK, self.name + ".replay")
        with open(p, "w") as f:
            f.write("bolubo-replay 1\n" + json.dumps(self.settings) + "\n")
            f.write("\n".join(self.frames + [UP.format(x=540, y=960)]) + "\n")
        return p

    def run(self):
        """The headless summary at the end of the input so far, buttons and events included."""
        out = subprocess.run([BOLUBO, "--headless", "--replay", self.path(), "--list-buttons", "--events"] + self.extra,
                             check=True, capture_output=True, text=True).stdout
        return json.loads(out)

    def wait(self, n):
        self.frames += [UP.format(x=540, y=960)] * n
        return self

    def tap(self, button):
        state = self.run()
        if button not in state["buttons"]:
            raise SystemExit(f"{self.name}: no button {button} on {state['scene']}: {sorted(state['buttons'])}")
        x, y = state["buttons"][button]
        self.frames += [DOWN.format(x=x, y=y)] * 4 + [UP.format(x=x, y=y)]
        return self.wait(30)

    def bot(self, frames, skill=1.0):
        """Let the bot play on from here; its input joins the replay."""
        rec = os.path.join(WORK, self.name + ".bot.replay")
        args = [BOLUBO, "--headless", "--bot", "--bot-skill", str(skill), "--frames", str(frames), "--record", rec,
                "--seed", str(self.settings["seed"])] + self.extra
        for k in ("scene", "mode", "throw", "input", "level"):
            if k in self.settings and self.settings[k] != "":
                args += ["--" + k, str(self.settings[k])]
        if self.frames:
            raise SystemExit("the bot starts a stop")
        subprocess.run(args, check=True, capture_output=True)
        with open(rec) as f:
            self.frames = f.read().splitlines()[2:]
        return self

    def shoot(self, shots):
        """Plays the replay in the window and writes OUT/<label>.png at each (frame, label)."""
        args = [BOLUBO, "--replay", self.path(), "--fast", "--window-width", "540", "--window-height", "960"] + self.extra
        for frame, label in shots:
            args += ["--screenshot", f"{frame}:{os.path.join(OUT, label + '.png')}"]
            EXPECTED.append(label + ".png")
        subprocess.run(args, check=True, capture_output=True)
        for _, label in shots:
            path = os.path.join(OUT, label + ".png")
            print("wrote" if os.path.exists(path) else "did not write", path)


def first(events, kind):
    return next((f for f, k in events if k == kind), None)


def start_server():
    proc = subprocess.Popen([SERVER, "--listen", "127.0.0.1:0", "--db", os.path.join(WORK, "lb.sqlite"),
                             "--rate-limit", "0", "--allow-unverified"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline()
    endpoint = "http://" + re.search(r"listening on (\S+)", line).group(1)
    # A few players on the board, through the service's own requests; they played no rounds, so this
    # board takes scores without replays.
    for i, (name, score) in enumerate([("ぽいん名人", 982000), ("Momo", 551230), ("たろう", 120400), ("Kai", 88000)]):
        def call(path, body, ticket=None):
            req = urllib.request.Request(endpoint + path, json.dumps(body).encode(), {"Content-Type": "application/json"})
            if ticket:
                req.add_header("Authorization", "Bearer " + ticket)
            return json.load(urllib.request.urlopen(req, timeout=5))
        login = call("/v1/login", {"titleId": "BOLUBO", "customId": f"tourplayer{i:02d}abcdefghijklmnopqr", "createAccount": True})
        ticket = login["sessionTicket"]
        call("/v1/display-name", {"titleId": "BOLUBO", "displayName": name}, ticket)
        call("/v1/statistics", {"titleId": "BOLUBO", "statistics": [{"name": "Score", "value": score}]}, ticket)
    return proc, endpoint


def main():
    s = Stop("menus")
    s.wait(200)
    shots = [(200, "01_title")]
    s.tap("StartButton"); shots.append((len(s.frames), "02_mode_select"))
    s.tap("StandardButton"); shots.append((len(s.frames), "03_stage_popup"))
    s.shoot(shots)

    s = Stop("options", scene="06_Option").wait(30)
    s.tap("CreditsButton")
    s.shoot([(len(s.frames), "04_options_credits")])

    for stage, level in enumerate([0, 19, 39, 59, 79]):
        s = Stop(f"stage{stage + 1}", seed=30 + stage, scene="07_Main", level=level).bot(900)
        s.shoot([(890, f"05_round_stage{stage + 1}")])

    s = Stop("events", seed=11, scene="07_Main").bot(6000)
    ev = s.run()["events"]
    shots = [(first(ev, "chain") + 20, "06_chain"), (first(ev, "level_up") + 30, "08_level_up")]
    if first(ev, "blast"):
        shots.append((first(ev, "blast") + 6, "07_blast"))
    s.shoot(shots)

    s = Stop("pause", seed=12, scene="07_Main").bot(400)
    s.tap("PauseButton")
    s.shoot([(len(s.frames), "09_pause")])

    s = Stop("over", seed=2, scene="07_Main").bot(6000, skill=0)
    over = first(s.run()["events"], "game_over")
    s.frames = s.frames[:over + 150]
    shots = [(len(s.frames), "10_game_over")]
    s.tap("RetryButton"); shots.append((len(s.frames), "11_dialog"))
    s.tap("YesButton"); s.wait(40); shots.append((len(s.frames), "12_house_ad"))
    s.shoot(shots)

    server, endpoint = start_server()
    try:
        s = Stop("score", scene="05_MyScore")
        s.extra = ["--leaderboard", endpoint]
        s.wait(240)
        s.shoot([(240, "13_score_screen")])
    finally:
        server.terminate()

    # Every picture asked for was written, and each shows a real screen (not one flat colour).
    problems = []
    for name in EXPECTED:
        path = os.path.join(OUT, name)
        if not os.path.exists(path):
            problems.append(f"{name}: not written")
            continue
        data = open(path, "rb").read()
        if not data.startswith(b"\x89PNG") or len(data) < 20000:
            problems.append(f"{name}: not a full picture ({len(data)} bytes)")
    if problems:
        raise SystemExit("tour failed:\n  " + "\n  ".join(problems))
    print(f"tour: {len(EXPECTED)} pictures in {OUT}")


if __name__ == "__main__":
    main()
