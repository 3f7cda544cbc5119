"""A small client of the browser's DevTools protocol, enough to drive the
game's page from a test or a measurement: a headless Chromium, one page,
commands, evaluation, synthetic input and the console's messages."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    def __init__(self, chromium="chromium", width=540, height=960, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="zupi-chromium-")
        self.port = free_port()
        args = [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--autoplay-policy=no-user-gesture-required", f"--window-size={width},{height}",
                f"--remote-debugging-port={self.port}", f"--user-data-dir={self.profile}", *extra_args,
                "about:blank"]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ws = websocket.create_connection(self._page_socket(), timeout=60)
        self.next_id = 0
        self.console = []  # (level, text)
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")

    def _page_socket(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json", timeout=2) as r:
                    for target in json.load(r):
                        if target.get("type") == "page":
                            return target["webSocketDebuggerUrl"]
            except OSError:
                pass
            time.sleep(0.2)
        raise RuntimeError("chromium did not open its DevTools port")

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.console.append(("error", d.get("exception", {}).get("description") or d.get("text")))
        elif method == "Log.entryAdded":
            e = params.get("entry", {})
            self.console.append((e.get("level"), e.get("text")))

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def pump(self, seconds):
        """Lets the page run for a while, collecting its console."""
        end = time.time() + seconds
        while time.time() < end:
            self.evaluate("0")
            time.sleep(min(0.1, max(0, end - time.time())))

    def evaluate(self, expression):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r.get("result", {}).get("value")

    def navigate(self, url):
        self._mark_old_page()
        self.send("Page.navigate", url=url)

    def reload(self):
        self._mark_old_page()
        self.send("Page.reload", ignoreCache=False)

    def _mark_old_page(self):
        # Until the new document replaces it, the old one still answers:
        # page_is_new() tells them apart.
        try:
            self.evaluate("window.zupiOldPage = true")
        except RuntimeError:
            pass

    NEW_PAGE = "!window.zupiOldPage"

    def wait_for(self, expression, timeout):
        """Seconds until `expression` is truthy, or None after `timeout`."""
        start = time.time()
        while time.time() - start < timeout:
            try:
                if self.evaluate(expression):
                    return time.time() - start
            except RuntimeError:
                pass
            time.sleep(0.1)
        return None

    def wait_for_scene(self, name, timeout):
        """Seconds until the new page shows scene `name`, or None."""
        return self.wait_for(f"{self.NEW_PAGE} && document.getElementById('canvas')?.getAttribute("
                             f"'data-zupi-scene') === '{name}'", timeout)

    def scene(self):
        return self.evaluate("document.getElementById('canvas') ? "
                             "document.getElementById('canvas').getAttribute('data-zupi-scene') : ''")

    def tap(self, x, y):
        """A mouse click at page pixels (x, y from the top-left)."""
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
            time.sleep(0.05)

    def touch_tap(self, x, y):
        """A finger's tap at page pixels (touch events, as on a phone)."""
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(0.08)
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, key, code, down):
        keycodes = {"ArrowLeft": 37, "ArrowRight": 39, "Escape": 27, "Space": 32}
        self.send("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", key=key, code=code,
                  windowsVirtualKeyCode=keycodes.get(code, 0))

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def errors(self):
        return [text for level, text in self.console if level in ("error", "assert")]

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


class Backend:
    """zupi-backend serving the page beside its service, on a fresh database."""

    def __init__(self, exe, web, data):
        self.folder = tempfile.mkdtemp(prefix="zupi-web-backend-")
        self.port = free_port()
        self.log = open(os.path.join(self.folder, "backend.log"), "w")
        self.process = subprocess.Popen(
            [exe, "--db", os.path.join(self.folder, "backend.db"), "--listen", f"127.0.0.1:{self.port}",
             "--data", data, "--web", web], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                urllib.request.urlopen(self.url("health"), timeout=1).read()
                return
            except OSError:
                if self.process.poll() is not None:
                    raise RuntimeError("zupi-backend exited: see " + self.log.name)
                time.sleep(0.1)
        raise RuntimeError("zupi-backend did not answer")

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
