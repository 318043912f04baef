"""What the browser tests stand on: the built site on a local static server, the local
leaderboard service allowing that origin, headless Chromium from Debian driven through Selenium
and the DevTools protocol, touches on the page, the page's probe, and a small PNG reader."""
import http.server
import json
import os
import shutil
import socketserver
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
import urllib.request
import zlib

from selenium import webdriver
from selenium.common.exceptions import JavascriptException
from selenium.webdriver.chrome.service import Service

# The page in CSS pixels: a phone held upright.
PAGE_WIDTH, PAGE_HEIGHT, PIXEL_RATIO = 360, 640, 1


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
    settings = None  # the deployment settings served as settings.toml
    hang = None      # a StaticServer whose network has stopped answering, or None

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.hang is not None and self.hang.hold(self.path):
            return
        if self.path.split("?")[0].endswith("/settings.toml") and self.settings is not None:
            body = self.settings.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


class StaticServer:
    """The site on 127.0.0.1 (a secure origin, so the service worker runs)."""

    def __init__(self, site):
        handler = type("Handler", (QuietHandler,), {})
        self.handler = handler
        self.site = site
        self.held = []  # paths asked for while the server did not answer
        self.released = threading.Event()
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), lambda *a: handler(*a, directory=self.site))
        self.httpd.daemon_threads = True
        self.origin = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def serve(self, site):
        """From now on the files of another build, at the same address."""
        self.site = site

    def stop_answering(self):
        """From now on requests are held unanswered (a network that has gone quiet) until
        answer_again; the connections are then dropped."""
        self.released.clear()
        self.handler.hang = self

    def answer_again(self):
        self.handler.hang = None
        self.released.set()

    def hold(self, path):
        self.held.append(path)
        self.released.wait()
        return True

    def set_settings(self, text):
        self.handler.settings = text

    def close(self):
        self.answer_again()
        self.httpd.shutdown()
        self.httpd.server_close()


class LeaderboardService:
    """The game's own service on a free port, allowing the page's origin."""

    def __init__(self, binary, origin, workdir):
        self.proc = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--db", os.path.join(workdir, "board.sqlite"),
                                      "--allow-origin", origin,
                                      # The tests put a rival on the board without playing its round.
                                      "--allow-unverified"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if "listening on" not in line:
            self.close()
            raise RuntimeError("the leaderboard service did not start: " + line)
        self.endpoint = "http://" + line.split("listening on")[1].split()[0]

    def call(self, path, body, ticket=None):
        request = urllib.request.Request(self.endpoint + path, data=json.dumps(body).encode(), method="POST",
                                         headers={"Content-Type": "application/json"})
        if ticket:
            request.add_header("Authorization", "Bearer " + ticket)
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def find_program(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("none of %s is on the PATH (install chromium and chromium-driver)" % ", ".join(names))


def pin_process_tree(pid, cores):
    """Keeps a process, its threads and its descendants (Chromium's zygote included, so the
    renderers it forks later) on the given cores: for measurements on reserved cores."""
    children = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout.split()
    subprocess.run(["taskset", "-a", "-p", "-c", cores, str(pid)], check=True, capture_output=True)
    for child in children:
        pin_process_tree(int(child), cores)


TRACE_CATEGORIES = ("toplevel,devtools.timeline,blink.user_timing,v8.execute,gpu,viz,cc,benchmark,"
                    "disabled-by-default-gpu.service,gpu.angle")


class Browser:
    """Headless Chromium with a fresh profile; touches go in through the DevTools protocol."""

    def __init__(self, cores=None, webgl=False, trace=None):
        self.profile = tempfile.mkdtemp(prefix="bolubo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("chromium", "chromium-browser")
        # Without a GPU, WebGL here is SwiftShader, whose worker threads pin themselves to the
        # machine's first cores whatever cores Chromium was given; the tests draw with the
        # page's software renderer instead. The benchmark keeps WebGL, its threads held on its cores.
        flags = [] if webgl else ["--disable-software-rasterizer"]
        for flag in flags + ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % (PAGE_WIDTH, PAGE_HEIGHT), "--autoplay-policy=no-user-gesture-required"]:
            options.add_argument(flag)
        if trace:  # Chromium's own trace of its threads for the first trace[1] seconds, written to trace[0]
            for flag in ("--trace-startup=" + TRACE_CATEGORIES, "--trace-startup-file=" + trace[0],
                         "--trace-startup-duration=%d" % trace[1], "--trace-startup-format=json"):
                options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(find_program("chromedriver")), options=options)
        self.pinning = None
        if cores:
            self.pinning = threading.Event()
            threading.Thread(target=self.hold_on_cores, args=(cores,), daemon=True).start()
        self.driver.set_script_timeout(60)
        self.cdp("Emulation.setDeviceMetricsOverride", width=PAGE_WIDTH, height=PAGE_HEIGHT,
                 deviceScaleFactor=PIXEL_RATIO, mobile=True)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def hold_on_cores(self, cores):
        """Pins the browser's processes and threads to `cores` now and again every quarter of a
        second, catching threads that set their own affinity."""
        pid = self.driver.service.process.pid
        while not self.pinning.is_set():
            try:
                pin_process_tree(pid, cores)
            except subprocess.CalledProcessError:
                pass  # a process that ended in between
            self.pinning.wait(0.25)

    def before_scripts(self, script):
        """Runs `script` in every page this browser loads from now on, before the page's own
        (stand-ins for the browser's device APIs that record their calls)."""
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=script)

    def cdp(self, method, **params):
        return self.driver.execute_cdp_cmd(method, params)

    def open(self, origin, args=()):
        query = "&".join("arg=" + urllib.parse.quote(str(a)) for a in args)
        self.driver.get(origin + "/index.html" + ("?" + query if query else ""))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, what, script, timeout=30.0, *args):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                value = self.js(script, *args)
            except JavascriptException:  # the page went away under the script (a reload)
                value = None
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out after %.0f s waiting for %s; page said: %s" % (timeout, what, self.output()[-8:]))

    def probe(self):
        text = self.js("return window.Module && Module.calledRun && Module._bolubo_page_probe ? "
                       "UTF8ToString(Module._bolubo_page_probe()) : null")
        return json.loads(text) if text else None

    def wait_for_scene(self, scene, timeout=30.0):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            last = self.probe()
            if last and last["scene"] == scene:
                return last
            time.sleep(0.05)
        raise AssertionError("timed out waiting for scene %s; last probe: %s" % (scene, last))

    def wait_for_button(self, name, timeout=30.0):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            last = self.probe()
            if last and name in last["buttons"]:
                return last["buttons"][name]
            time.sleep(0.05)
        raise AssertionError("timed out waiting for button %s; last probe: %s" % (name, last))

    def touch(self, kind, points):
        self.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=[{"x": x, "y": y} for x, y in points])

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", [(x, y)])
        time.sleep(hold)
        self.touch("touchEnd", [])

    def tap_button(self, name, timeout=30.0):
        b = self.wait_for_button(name, timeout)
        self.tap(b["x"], b["y"])

    def drag(self, start, end, seconds=0.4, steps=12):
        self.touch("touchStart", [start])
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            t = i / steps
            self.touch("touchMove", [(start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)])
        time.sleep(0.05)
        self.touch("touchEnd", [])

    def page_touch(self, script, *args):
        """Touch events dispatched by the page itself, on the canvas, for gestures whose steps
        must fall closer together than a DevTools command per step allows."""
        self.js("""
            const canvas = document.getElementById("canvas");
            const touch = (x, y) => new Touch({identifier: 41, target: canvas, clientX: x, clientY: y});
            const send = (type, x, y) => {
                const t = touch(x, y), down = type === "touchend" ? [] : [t];
                canvas.dispatchEvent(new TouchEvent(type, {bubbles: true, cancelable: true, touches: down,
                                                           targetTouches: down, changedTouches: [t]}));
            };
            """ + script, *args)

    def swipe_up(self, at, distance, hold=0.25):
        """A press held still (longer than a short tap), then swept up and let go at once, as a
        finger leaves the glass while it moves."""
        self.page_touch('send("touchstart", arguments[0], arguments[1]);', at[0], at[1])
        time.sleep(hold)
        self.page_touch('send("touchmove", arguments[0], arguments[1]); send("touchend", arguments[0], arguments[1]);',
                        at[0], at[1] - distance)

    def output(self):
        return self.js("return window.Module && Module.boluboOutput ? Module.boluboOutput.slice() : []") or []

    def exit_code(self, timeout=120.0):
        return self.wait_for("the run to end", "return window.Module && Module.boluboExitCode !== undefined ? "
                             "String(Module.boluboExitCode) : null", timeout)

    def summary(self):
        for line in reversed(self.output()):
            if line.startswith("{") and '"frames"' in line:
                return json.loads(line)
        raise AssertionError("the page printed no summary: %s" % self.output()[-8:])

    def read_file(self, path):
        data = self.js("try { return Array.from(FS.readFile(arguments[0])); } catch (e) { return null; }", path)
        return bytes(data) if data is not None else None

    def files_written(self, timeout=20.0):
        self.wait_for("the files to reach IndexedDB", "const s = Module.boluboSync; return !s || (!s.running && !s.again);",
                      timeout)

    def screenshot(self, path):
        shot = self.cdp("Page.captureScreenshot", format="png")
        import base64
        data = base64.b64decode(shot["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data

    def close(self):
        if self.pinning:
            self.pinning.set()
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def read_png(data):
    """Width, height and rows of RGB(A) tuples of an 8-bit PNG (what Chromium writes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB or RGBA PNGs"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows
