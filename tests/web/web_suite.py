#!/usr/bin/python3
"""The browser build in headless Chromium: it boots to the title, touches play a round, the round
is drawn, saves survive a reload and move to the desktop unchanged, the score screen shows the
local service's board, a round recorded in the page replays natively to the same summary, a new
build replaces the kept one, and the page's vibration, sharing and links reach the browser's APIs.

usage: web_suite.py SITE_DIR NATIVE_BUILD_DIR OUT_DIR [unittest arguments]"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import PAGE_HEIGHT, PAGE_WIDTH, PIXEL_RATIO, Browser, LeaderboardService, StaticServer, read_png  # noqa: E402

# Stand-ins for the browser's device APIs, run before the page's scripts: each records its calls
# in window.boluboCalls[name].
RECORDER = """
    window.boluboCalls = {};
    const record = (name, value) => { (window.boluboCalls[name] = window.boluboCalls[name] || []).push(value); };
"""
WITH_VIBRATOR = RECORDER + """
    Object.defineProperty(navigator, "vibrate", {configurable: true, value: (pattern) => { record("vibrate", pattern); return true; }});
"""
WITHOUT_VIBRATOR = RECORDER + "delete Navigator.prototype.vibrate;"
SHARE_FILE_READER = """
    const describe = (file) => file.arrayBuffer().then((b) => ({name: file.name, type: file.type,
                                                                head: Array.from(new Uint8Array(b.slice(0, 8)))}));
"""
WITH_SHARE_SHEET = RECORDER + SHARE_FILE_READER + """
    navigator.canShare = () => true;
    navigator.share = (data) => Promise.all((data.files || []).map(describe)).then((files) => {
        record("share", {title: data.title, text: data.text, files: files});
    });
"""
WITHOUT_SHARE_SHEET = RECORDER + SHARE_FILE_READER + """
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
    Object.defineProperty(navigator, "clipboard", {configurable: true, value: {writeText: (text) => {
        record("clipboard", text);
        return Promise.resolve();
    }}});
    HTMLAnchorElement.prototype.click = function () {
        const link = this;
        fetch(link.href).then((r) => r.blob()).then((blob) => describe(new File([blob], link.download, {type: blob.type})))
            .then((file) => record("download", file));
    };
"""
WINDOW_OPEN = RECORDER + """
    window.open = (url, target, features) => { record("open", {url: url, target: target, features: features}); return null; };
"""
PNG_SIGNATURE = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]

SITE, NATIVE, OUT = None, None, None
server = service = None
workdir = tempfile.mkdtemp(prefix="bolubo-web-test-")


def setUpModule():
    global server, service
    server = StaticServer(SITE)
    service = LeaderboardService(os.path.join(NATIVE, "server", "bolubo-leaderboard"), server.origin, workdir)
    server.set_settings('[leaderboard]\nendpoint = "%s"\n' % service.endpoint)


def tearDownModule():
    service.close()
    server.close()


def native(*args):
    run = subprocess.run([os.path.join(NATIVE, "src", "app", "bolubo"), "--headless", *map(str, args)],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise AssertionError("native run %s failed (%d): %s" % (args, run.returncode, run.stderr[-2000:]))
    return json.loads(run.stdout.strip().splitlines()[-1])


class BrowserCase(unittest.TestCase):
    def setUp(self):
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()

    def start(self, *args, on=None):
        self.browser.open((on or server).origin, args)
        self.browser.wait_for("the first frame", "return window.Module && Module.boluboFirstFrame", 30)

    def calls(self, name):
        return self.browser.js("return (window.boluboCalls || {})[arguments[0]] || []", name)

    def to_title(self):
        return self.browser.wait_for_scene("03_Title", 30)


class Boot(BrowserCase):
    def test_boots_to_the_title_with_its_buttons_and_an_offline_copy(self):
        self.start()
        title = self.to_title()
        for button in ("StartButton", "ScoreButton", "OptionButton"):
            self.assertIn(button, title["buttons"])
        # The service worker holds every file of the build once it is installed.
        cached = self.browser.wait_for("the offline copy", """
            return navigator.serviceWorker.ready.then(() => caches.keys()).then((keys) => keys.length ? keys : null);""", 30)
        self.assertTrue(any(k.startswith("bolubo-") for k in cached), cached)


class TouchRound(BrowserCase):
    def test_touches_play_a_round_that_is_drawn_and_replays_natively(self):
        frames = 2700
        self.start("--record", "/bolubo/touch.rec", "--frames", frames, "--seed", 7)
        self.to_title()
        self.browser.tap_button("StartButton")
        self.browser.wait_for_scene("04_SelectMode")
        self.browser.tap_button("ScoreAttackButton")
        self.browser.wait_for_scene("07_Main")
        self.browser.wait_for_button("PauseButton")
        time.sleep(4.5)  # the round's opening banners
        # Just under the pair on the launch row: sideways moves it, a held press then swept up
        # throws it (as the built-in player does it).
        below_pair = PAGE_HEIGHT * 0.79
        for start_x, end_x in ((PAGE_WIDTH * 0.3, PAGE_WIDTH * 0.6), (PAGE_WIDTH * 0.6, PAGE_WIDTH * 0.35)):
            self.browser.drag((start_x, below_pair), (end_x, below_pair), seconds=0.5)
            time.sleep(0.3)
            self.browser.swipe_up((end_x, below_pair), PAGE_HEIGHT * 0.06)
            time.sleep(3.0)

        shot = self.browser.screenshot(os.path.join(OUT, "round.png"))
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (PAGE_WIDTH * PIXEL_RATIO, PAGE_HEIGHT * PIXEL_RATIO))
        # The field: many colours, and poins of at least three of the five colours.
        colours = {p for row in rows[::4] for p in row[::4]}
        self.assertGreater(len(colours), 300, "the round looks blank")
        hues = {"red": lambda r, g, b: r > 190 and g < 90 and b < 110, "blue": lambda r, g, b: b > 180 and r < 90 and g < 150,
                "green": lambda r, g, b: g > 160 and r < 110 and b < 120, "yellow": lambda r, g, b: r > 200 and g > 170 and b < 80,
                "purple": lambda r, g, b: r > 120 and b > 150 and g < 90}
        seen = {name for name, test in hues.items() if sum(1 for p in colours if test(*p)) > 10}
        self.assertGreaterEqual(len(seen), 3, "poin colours on screen: %s" % sorted(seen))

        self.assertEqual(self.browser.exit_code(frames / 60 + 60), "0")
        summary = self.browser.summary()
        self.assertEqual(summary["scene"], "07_Main")
        # At least one of the two swept pairs flew (the second may meet the first's chain).
        self.assertGreaterEqual(summary["throws"], 1, "the swipes did not throw: %s" % summary)
        recording = self.browser.read_file("/bolubo/touch.rec")
        self.assertIsNotNone(recording, "the page wrote no recording")
        path = os.path.join(OUT, "touch.rec")
        with open(path, "wb") as f:
            f.write(recording)
        self.assertEqual(native("--replay", path), summary)


class Saves(BrowserCase):
    def test_a_reload_keeps_the_settings_and_the_high_score_and_the_desktop_reads_the_file(self):
        # A round the bot loses within a minute (seed and skill chosen for a score above zero).
        self.start("--bot", "--bot-skill", "0.1", "--seed", 2, "--mode", "score_attack")
        self.assertEqual(self.browser.exit_code(120), "0")
        high = self.browser.summary()["high_score"]
        self.assertGreater(high, 0)
        self.browser.files_written()

        self.start()
        self.to_title()
        self.browser.tap_button("OptionButton")
        self.browser.wait_for_scene("06_Option")
        switch = ("icon_music_on", "icon_music_off")
        before = next(i for i in self.browser.probe()["images"] if i in switch)
        after = switch[1 - switch.index(before)]
        self.browser.tap_button("BGMVolumeButton")
        self.browser.wait_for("the music switch to turn", "return UTF8ToString(Module._bolubo_page_probe()).includes(arguments[0])",
                              10, after)
        time.sleep(0.5)
        self.browser.files_written()

        saved = self.browser.read_file("/bolubo/savedata.json")
        self.assertTrue(saved, "no save file")
        desktop = os.path.join(workdir, "desktop-data")
        os.makedirs(desktop, exist_ok=True)
        with open(os.path.join(desktop, "savedata.json"), "wb") as f:
            f.write(saved)
        # The desktop build starts from the browser's file without calling it damaged (a file it
        # cannot read is kept aside under another name) and leaves it as it was.
        native("--data-dir", desktop, "--frames", 300)
        self.assertEqual(sorted(os.listdir(desktop)), ["savedata.json"])
        with open(os.path.join(desktop, "savedata.json"), "rb") as f:
            self.assertEqual(f.read(), saved)

        # A reload reads the same bytes back from IndexedDB: the switch is as it was left and the
        # score screen shows the high score (6900: its digits; no other number there has them).
        self.start()
        self.assertEqual(self.browser.read_file("/bolubo/savedata.json"), saved)
        self.to_title()
        self.browser.tap_button("OptionButton")
        self.browser.wait_for_scene("06_Option")
        self.browser.wait_for("the switch as it was left", "return UTF8ToString(Module._bolubo_page_probe()).includes(arguments[0])",
                              10, after)
        self.browser.tap_button("ReturnButton")
        self.to_title()
        self.browser.tap_button("ScoreButton")
        self.browser.wait_for_scene("05_MyScore")
        self.assertEqual(high, 6900, "the seed and skill no longer give a round of 6900 points")
        self.browser.wait_for("the high score's digits", """
            const images = JSON.parse(UTF8ToString(Module._bolubo_page_probe())).images;
            const count = (d) => images.filter((i) => i === "digit_score_" + d).length;
            return count(0) >= 2 && count(6) >= 1 && count(9) >= 1;""", 20)


class Board(BrowserCase):
    def test_the_score_screen_lists_the_local_board(self):
        login = service.call("/v1/login", {"titleId": "BOLUBO", "customId": "web-rival-player-0001", "createAccount": True})
        ticket = login["sessionTicket"]
        service.call("/v1/display-name", {"titleId": "BOLUBO", "displayName": "WEB RIVAL"}, ticket)
        service.call("/v1/statistics", {"titleId": "BOLUBO", "statistics": [{"name": "Score", "value": 424242}]}, ticket)
        self.start()
        self.to_title()
        self.browser.tap_button("ScoreButton")
        self.browser.wait_for_scene("05_MyScore")
        self.browser.wait_for("the rival on the board",
                              "return UTF8ToString(Module._bolubo_page_probe()).includes('WEB RIVAL')", 20)


def build_variant(mark):
    """A copy of the build whose page script differs by one line (it names itself), under its own
    build name in the service worker, as a new run of the build script would give it."""
    copy = os.path.join(tempfile.mkdtemp(dir=workdir), "build-" + mark)
    shutil.copytree(SITE, copy)
    with open(os.path.join(copy, "boot.js"), "a") as f:
        f.write('\nwindow.boluboTestBuild = "%s";\n' % mark)
    path = os.path.join(copy, "sw.js")
    with open(path) as f:
        worker = f.read()
    worker, count = re.subn(r'const BUILD = "[^"]*";', 'const BUILD = "test-%s";' % mark, worker)
    assert count == 1, "sw.js names no build"
    with open(path, "w") as f:
        f.write(worker)
    return copy


class Update(BrowserCase):
    def test_a_new_build_replaces_the_kept_one_on_the_next_visit(self):
        own = StaticServer(build_variant("A"))
        try:
            kept = """return navigator.serviceWorker.controller && caches.keys().then((keys) =>
                          window.boluboTestBuild === arguments[0] && keys.length === 1 && keys[0] === "bolubo-test-" + arguments[0]);"""
            self.start(on=own)
            self.browser.wait_for("build A kept and in control", kept, 30, "A")
            own.serve(build_variant("B"))
            self.start(on=own)
            self.browser.wait_for("build B running, kept alone", kept, 60, "B")
            self.browser.wait_for("the first frame of build B", "return Module.boluboFirstFrame", 30)
            self.to_title()
            kept_script = self.browser.js("""return caches.open("bolubo-test-B").then((c) => c.match("boot.js")).then((r) => r.text());""")
            self.assertIn('window.boluboTestBuild = "B"', kept_script)
        finally:
            own.close()

    def test_a_start_from_the_offline_copy_does_not_wait_for_the_network(self):
        own = StaticServer(build_variant("A"))
        try:
            self.start(on=own)
            self.browser.wait_for("build A kept and in control", """return navigator.serviceWorker.controller &&
                                  caches.keys().then((keys) => keys.includes("bolubo-test-A"));""", 30)
            # The server stops answering: the page, the browser's update check, the settings.
            own.stop_answering()
            self.start(on=own)
            self.assertEqual("A", self.browser.js("return window.boluboTestBuild"))
            self.assertTrue(own.held, "the network was not asked for anything, so nothing was shown")
            self.to_title()
            self.browser.tap_button("StartButton")
            self.browser.wait_for_scene("04_SelectMode")
        finally:
            own.close()


class Vibration(BrowserCase):
    ROUND = ("--bot", "--bot-skill", 1, "--mode", "score_attack", "--seed", 1, "--frames", 1200)

    def test_the_round_buzzes_through_the_vibration_api_and_plays_the_same_without_one(self):
        # Durations (ms) the game buzzes for: a set-off block's tap, chains of 3, 6 and 9, a blast.
        durations = {50, 100, 300, 800}
        summaries = {}
        for case, stub in (("with a vibrator", WITH_VIBRATOR), ("without one", WITHOUT_VIBRATOR)):
            with self.subTest(case):
                self.browser.before_scripts(stub)
                self.start(*self.ROUND)
                self.assertEqual(self.browser.exit_code(60), "0")
                summaries[case] = self.browser.summary()
                self.assert_bot_began_after_start_up()
                calls = self.calls("vibrate")
                if stub is WITH_VIBRATOR:
                    self.assertGreaterEqual(summaries[case]["longest_chain"], 3, "the round has no chain to feel")
                    self.assertIn(100, calls, "no chain's buzz reached the page: %s" % calls)
                    self.assertLessEqual(set(calls), durations, calls)
                else:
                    self.assertEqual(calls, [])
                self.browser.close()
                self.browser = Browser()
        self.assertEqual(summaries["with a vibrator"], summaries["without one"])

    def assert_bot_began_after_start_up(self):
        """The bot plays on a settled page: after the first frame no step ran until the atlas
        was decoded and in textures and the offline copy made, and then every frame it played."""
        page = self.browser.js("""return {first: Module.boluboFirstTurn.steps, held: Module.boluboStartUpTurns,
            played: Module.boluboTurns.steps, startedUp: Module.boluboStartedUp,
            marks: Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime]))}""")
        self.assertEqual(page["first"], 1)
        if page["held"]:
            self.assertEqual(page["held"]["steps"], 0, "the game stepped before the page's start-up was done")
        self.assertEqual(page["first"] + page["played"], self.ROUND[-1] + 1)  # and the call that ends the run
        for mark in ("bolubo: atlas pages decoded", "bolubo: offline copy settled"):
            self.assertIn(mark, page["marks"])
            self.assertLess(page["marks"][mark], page["startedUp"], mark)


class Sharing(BrowserCase):
    # The last level left alone: the field comes down within seconds, and the pop-up's message
    # names the level (the 200th, the god's).
    ROUND = ("--mode", "normal", "--level", 199, "--scene", "07_Main", "--seed", 2, "--language", "en")

    def share_from_the_game_over_pop_up(self, stub):
        self.browser.before_scripts(stub)
        self.start(*self.ROUND)
        self.browser.wait_for_button("ShareButton", 60)
        self.browser.tap_button("ShareButton")

    def test_the_result_goes_to_the_share_sheet_with_its_picture(self):
        self.share_from_the_game_over_pop_up(WITH_SHARE_SHEET)
        shared = self.browser.wait_for("the share sheet", "return (window.boluboCalls.share || [])[0]", 20)
        self.assertIn("level 200 ", shared["text"])
        self.assertTrue(shared["title"], shared)
        self.assertEqual([(f["type"], f["head"]) for f in shared["files"]], [("image/png", PNG_SIGNATURE)])
        time.sleep(1)
        self.assertEqual(len(self.calls("share")), 1, "one tap, one share")

    def test_without_a_share_sheet_the_text_is_copied_the_picture_saved_and_the_player_told(self):
        self.share_from_the_game_over_pop_up(WITHOUT_SHARE_SHEET)
        copied = self.browser.wait_for("the copied text", "return (window.boluboCalls.clipboard || [])[0]", 20)
        self.assertIn("level 200 ", copied)
        saved = self.browser.wait_for("the saved picture", "return (window.boluboCalls.download || [])[0]", 20)
        self.assertEqual((saved["name"], saved["type"], saved["head"]), ("bolubo.png", "image/png", PNG_SIGNATURE))
        note = self.browser.js("const n = document.getElementById('share-fallback'); "
                               "return getComputedStyle(n).display !== 'none' ? n.textContent : null;")
        self.assertTrue(note and copied in note, "the player was not told: %r" % note)


class Links(BrowserCase):
    SETTINGS = '[legal]\nterms_url = "https://example.com/terms"\nprivacy_policy_url = "javascript:alert(1)"\n' \
               'trade_law_url = "file:///etc/passwd"\n'

    def test_links_open_in_a_new_tab_and_other_schemes_are_refused(self):
        own = StaticServer(SITE)
        own.set_settings(self.SETTINGS)
        try:
            for button, url, opens in (("LegalButton", "https://example.com/terms", True),
                                       ("PrivacyPolicyButton", "javascript:alert(1)", False),
                                       ("TradeLawButton", "file:///etc/passwd", False)):
                with self.subTest(button):
                    self.browser.before_scripts(WINDOW_OPEN)
                    self.start(on=own)
                    self.to_title()
                    self.browser.tap_button("OptionButton")
                    self.browser.wait_for_scene("06_Option")
                    self.browser.tap_button(button)
                    if opens:
                        opened = self.browser.wait_for("the new tab", "return (window.boluboCalls.open || [])[0]", 10)
                        self.assertEqual((opened["url"], opened["target"]), (url, "_blank"))
                        self.assertIn("noopener", opened["features"])
                    else:
                        # The player is told the page could not be opened, naming it.
                        self.browser.wait_for("the refusal's message", "return UTF8ToString(Module._bolubo_page_probe()).includes(arguments[0])",
                                              10, url)
                        self.assertEqual(self.calls("open"), [])
                    self.browser.close()
                    self.browser = Browser()
        finally:
            own.close()


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SITE, NATIVE, OUT = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(OUT, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[4:]])
