#!/usr/bin/env python3
"""A key put on "throw" in the options is saved, and after a restart it throws in a round while the
key it replaced does not. Whole runs of the binary, headless, sharing a data directory.

    remapped_key_plays.py BOLUBO
"""
import json
import subprocess
import sys
import tempfile

BOLUBO = sys.argv[1]
UP = "0 540 960 {keys:x} 0 1"
# Bits of engine::Key, as replays store them.
SPACE, S = 1 << 4, 1 << 28


def run(frames, scene, data_dir):
    with tempfile.NamedTemporaryFile("w", suffix=".replay", delete=False) as f:
        f.write("bolubo-replay 1\n" + json.dumps({"seed": 3, "scene": scene}) + "\n" + "\n".join(frames) + "\n")
        path = f.name
    out = subprocess.run([BOLUBO, "--headless", "--replay", path, "--data-dir", data_dir, "--list-buttons"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


class Script:
    def __init__(self, scene, data_dir):
        self.frames, self.scene, self.data_dir = [UP.format(keys=0)] * 5, scene, data_dir

    def state(self):
        return run(self.frames + [UP.format(keys=0)], self.scene, self.data_dir)

    def wait(self, n):
        self.frames += [UP.format(keys=0)] * n

    def tap(self, button):
        buttons = self.state()["buttons"]
        assert button in buttons, f"no {button} among {sorted(buttons)}"
        x, y = buttons[button]
        self.frames += [f"1 {x} {y} 0 0 1"] * 4 + [f"0 {x} {y} 0 0 1"]
        self.wait(30)

    def key(self, bits):
        self.frames += [UP.format(keys=bits)] * 2
        self.wait(2)


def remap_throw_to_s(data_dir):
    s = Script("06_Option", data_dir)
    s.tap("ControlsButton")
    s.tap("Key_THROW_0")
    s.key(S)
    s.wait(10)
    s.state()


def throws_after_pressing(key, data_dir):
    """From the start-up into a score-attack round, then one press of the key while aiming."""
    s = Script("", data_dir)
    s.wait(240)
    s.tap("StartButton")
    s.tap("ScoreAttackButton")
    for _ in range(40):  # until the round is in play
        if s.state()["state"] == "PLAY":
            break
        s.wait(30)
    s.wait(60)
    s.key(key)
    s.wait(240)
    return s.state()["throws"]


remapped = tempfile.mkdtemp(prefix="bolubo-remap-")
remap_throw_to_s(remapped)
results = {
    "remapped, S": throws_after_pressing(S, remapped),
    "remapped, Space": throws_after_pressing(SPACE, remapped),
    "defaults, Space": throws_after_pressing(SPACE, tempfile.mkdtemp(prefix="bolubo-remap-")),
    "defaults, S": throws_after_pressing(S, tempfile.mkdtemp(prefix="bolubo-remap-")),
}
print(results)
assert results["remapped, S"] >= 1, "the new key throws after a restart"
assert results["remapped, Space"] == 0, "the replaced key no longer throws"
assert results["defaults, Space"] >= 1, "without the change Space throws (the round was ready for a throw)"
assert results["defaults, S"] == 0, "without the change S does nothing"
