#!/usr/bin/env python3
"""The screens in Japanese and in English, through the window under Xvfb: title, mode select,
stage pop-up, options, controls, a dialog, the score screen, a round and game over, and the
pictures with lettering a round shows: the opening banner, a level-up, the notice of an
advertisement at the next level-up and the pause panel.

    language_tour.py BOLUBO OUTDIR     (pictures: OUTDIR/<screen>_<ja|en>.png)
"""
import json
import os
import subprocess
import sys
import tempfile

BOLUBO, OUT = sys.argv[1], sys.argv[2]
os.makedirs(OUT, exist_ok=True)
WORK = tempfile.mkdtemp(prefix="bolubo-languages-")
UP = "0 540 960 {keys:x} 0 1"
Z = 1 << 7  # engine::Key::Z as replays store it
P = 1 << 10  # engine::Key::P


class Stop:
    def __init__(self, name, scene, language, **settings):
        self.name, self.language = name, language
        self.settings = {"seed": 2, "scene": scene, "language": language, **settings}
        self.frames = [UP.format(keys=0)] * 40

    def path(self):
        p = os.path.join(WORK, f"{self.name}_{self.language}.replay")
        with open(p, "w") as f:
            f.write("bolubo-replay 1\n" + json.dumps(self.settings) + "\n" + "\n".join(self.frames) + "\n")
        return p

    def buttons(self):
        out = subprocess.run([BOLUBO, "--headless", "--replay", self.path(), "--list-buttons", "--data-dir", WORK + "/h"],
                             check=True, capture_output=True, text=True).stdout
        return json.loads(out)["buttons"]

    def tap(self, button):
        buttons = self.buttons()
        if button not in buttons:
            raise SystemExit(f"{self.name}: no button {button}: {sorted(buttons)}")
        x, y = buttons[button]
        self.frames += [f"1 {x} {y} 0 0 1"] * 4 + [f"0 {x} {y} 0 0 1"] + [UP.format(keys=0)] * 40
        return self

    def key(self, bits):
        self.frames += [UP.format(keys=bits)] * 2 + [UP.format(keys=0)] * 40
        return self

    def shoot(self):
        picture = os.path.join(OUT, f"{self.name}_{self.language}.png")
        frame = len(self.frames) - 5
        window(["--replay", self.path(), "--screenshot", f"{frame}:{picture}"])


def first_level_up(args):
    """The frame of a headless run's first level-up (window runs with the same seed play the same)."""
    out = subprocess.run([BOLUBO, "--headless", "--events", "--data-dir", WORK + "/h"] + args, check=True,
                         capture_output=True, text=True).stdout
    frames = [frame for frame, what in json.loads(out)["events"] if what == "level_up"]
    if not frames:
        raise SystemExit(f"no level-up in {args}")
    return frames[0]


def window(args, size=(540, 960)):
    data = tempfile.mkdtemp(prefix="bolubo-languages-data-", dir=WORK)
    subprocess.run([BOLUBO, "--data-dir", data, "--window-width", str(size[0]), "--window-height", str(size[1])] + args, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


for language in ("ja", "en"):
    Stop("title", "03_Title", language).shoot()
    Stop("mode_select", "04_SelectMode", language).shoot()
    Stop("stage_popup", "04_SelectMode", language).tap("StandardButton").shoot()
    Stop("options", "06_Option", language).shoot()
    Stop("controls", "06_Option", language).tap("ControlsButton").shoot()
    Stop("dialog", "06_Option", language).tap("ControlsButton").tap("Key_THROW_0").key(Z).shoot()
    Stop("score", "05_MyScore", language).shoot()
    window(["--scene", "07_Main", "--bot", "--language", language, "--screenshot", f"400:{OUT}/round_{language}.png",
            "--frames", "405"])
    window(["--scene", "07_Main", "--mode", "normal", "--bot", "--bot-skill", "0", "--fast", "--language", language,
            "--screenshot", f"2990:{OUT}/game_over_{language}.png", "--frames", "2995"])
    window(["--scene", "07_Main", "--bot", "--seed", "3", "--language", language,
            "--screenshot", f"30:{OUT}/opening_{language}.png", "--frames", "35"])
    round_args = ["--scene", "07_Main", "--bot", "--seed", "3", "--frames", "3000"]
    level_up = first_level_up(round_args) + 10
    window(round_args[:-2] + ["--language", language, "--screenshot", f"{level_up}:{OUT}/level_up_{language}.png",
                              "--frames", str(level_up + 5)])
    # Level 199 announces the advertisement after the next level-up from its first level-up on.
    ads_args = ["--scene", "07_Main", "--bot", "--seed", "3", "--level", "198", "--ads", "on", "--frames", "4000"]
    notice = (first_level_up(ads_args) + 100) // 10 * 10  # fast runs draw every tenth frame
    window(ads_args[:-2] + ["--fast", "--language", language, "--screenshot", f"{notice}:{OUT}/ads_notice_{language}.png",
                            "--frames", str(notice + 5)])
    pause = Stop("pause", "07_Main", language)
    pause.frames += [UP.format(keys=0)] * 160
    pause.key(P).shoot()
# The rough edges players met, each where it shows: the data check's words, a later stage's foot,
# a wide window, the single-poin swap button, the chain readout and the flick input's waiting pair.
window(["--scene", "02_DataCheck", "--language", "en", "--screenshot", f"1:{OUT}/edge_data_check.png", "--frames", "2"])
window(["--scene", "07_Main", "--bot", "--level", "45", "--screenshot", f"400:{OUT}/edge_stage_3_wide.png", "--frames", "405"],
       size=(1200, 800))
window(["--scene", "07_Main", "--bot", "--throw", "one", "--screenshot", f"400:{OUT}/edge_single_poin.png", "--frames", "405"])
window(["--scene", "07_Main", "--bot", "--input", "flick", "--screenshot", f"300:{OUT}/edge_flick_chain.png", "--frames", "305"])
print("pictures in", OUT)
