#!/usr/bin/python3
"""The operators' console page, driven in headless Chromium over the DevTools
protocol: an operator made with `operator-add` logs in, finds a player by name,
grants 10 Diamantitos, reads the ledger and bans the player, whose next login
is then refused; the audit lists both actions. The player's name is markup,
which must show as text. Exits 77 (skipped) without Chromium or the
websocket module."""
import argparse
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

try:
    import websocket
except ImportError:
    print("skipped: python3-websocket is not installed")
    sys.exit(77)

EVIL_NAME = "<img src=x onerror=alert(1)>"


def post(url, body, headers=None):
    req = urllib.request.Request(url, json.dumps(body).encode(), method="POST",
                                 headers={"Content-Type": "application/json", **(headers or {})})
    try:
        with urllib.request.urlopen(req, timeout=10) as res:
            return res.status, json.loads(res.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"{}")


def get_status(url, headers=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, headers=headers or {}), timeout=10) as res:
            return res.status
    except urllib.error.HTTPError as e:
        return e.code


def start_backend(exe, db, data):
    proc = subprocess.Popen([exe, "--db", db, "--listen", "127.0.0.1:0", "--admin-listen", "127.0.0.1:0",
                             "--data", data], stderr=subprocess.PIPE, text=True)
    ports = {}
    deadline = time.time() + 20
    while len(ports) < 2 and time.time() < deadline:
        line = proc.stderr.readline()
        if not line:
            break
        m = re.search(r"event=(listening|admin_listening) .*?port=(\d+)", line)
        if m:
            ports[m.group(1)] = int(m.group(2))
    if len(ports) < 2:
        proc.kill()
        raise SystemExit("zupi-backend did not start: %s" % ports)
    return proc, ports["listening"], ports["admin_listening"]


class Page:
    """One Chromium tab over the DevTools protocol."""

    def __init__(self, chromium, profile):
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--remote-debugging-port=0", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > deadline:
                raise SystemExit("Chromium did not open its DevTools port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        targets = json.loads(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port).read())
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=20)
        self.next_id = 0
        self.dialogs = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("method") == "Page.javascriptDialogOpening":
                self.dialogs.append(msg["params"]["message"])
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(msg["error"])
                return msg["result"]

    def js(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(result["exceptionDetails"])
        return result["result"].get("value")

    def wait(self, expression, what, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.js(expression):
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what + "; status: " + str(self.js("$('status').textContent")))

    def fill(self, element_id, value):
        self.js("document.getElementById(%s).value = %s" % (json.dumps(element_id), json.dumps(value)))

    def click(self, element_id):
        self.js("document.getElementById(%s).click()" % json.dumps(element_id))

    def shoot(self, path):
        if not path:
            return
        import base64
        self.call("Emulation.setDeviceMetricsOverride", width=1100, height=1400, deviceScaleFactor=1, mobile=False)
        shot = self.call("Page.captureScreenshot", format="png")
        open(path, "wb").write(base64.b64decode(shot["data"]))

    def close(self):
        self.ws.close()
        self.proc.terminate()
        self.proc.wait(10)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def drive_console(page, admin, screenshot):
    page.call("Page.navigate", url=admin + "/")
    page.wait("document.readyState === 'complete' && typeof $ === 'function'", "the page")
    page.fill("login-name", "ops")
    page.fill("login-password", "wrong")
    page.click("login-button")
    page.wait("$('status').textContent.includes('wrong')", "the refusal of a wrong password")
    check(page.js("$('console').hidden"), "a wrong password must not open the console")
    page.fill("login-password", "PASS")
    page.click("login-button")
    page.wait("!$('console').hidden", "the console after login")

    page.fill("search-q", "onerror")
    page.click("search-button")
    page.wait("$('results').tBodies[0].rows.length === 1", "the search result")
    check(page.js("$('results').querySelector('td.name').textContent") == EVIL_NAME, "the name shows as its text")
    page.js("$('results').tBodies[0].rows[0].click()")
    page.wait("!$('player').hidden", "the player's page")
    check(page.js("$('profile-name').textContent") == EVIL_NAME, "the profile name shows as its text")
    check(EVIL_NAME in page.js("$('events').tBodies[0].textContent"), "the player's event shows as its text")
    before = page.js("$('balance-DI').textContent")

    page.fill("grant-amount", "10")
    page.fill("grant-reason", "compra perdida")
    page.click("grant-button")
    page.wait("$('status').textContent === 'Hecho: grant'", "the grant")
    page.wait("[...$('ledger').querySelectorAll('td.reason')].some(td => td.textContent === 'grant')", "the ledger row")
    after = page.js("$('balance-DI').textContent")
    check(int(after.split(": ")[1]) == int(before.split(": ")[1]) + 10, "balance %s then %s" % (before, after))

    page.fill("ban-reason", "trampas")
    page.click("ban-button")
    page.wait("$('profile-ban').textContent.startsWith('suspendido')", "the ban")

    page.shoot(screenshot)
    page.click("show-title")
    page.wait("$('title-initialDiamantitos') && $('title-initialDiamantitos').value === '150'", "the title data")
    # Each field lies in its range, but the two bounds are crossed.
    page.fill("title-min_EnemiesProb", "90")
    page.fill("title-reason", "semana de lanzamiento")
    page.click("title-save")
    page.wait("$('status').textContent.includes('min_EnemiesProb must not exceed')", "the refusal of crossed bounds")
    page.fill("title-min_EnemiesProb", "72")
    page.fill("title-initialDiamantitos", "300")
    page.click("title-save")
    page.wait("$('status').textContent === 'Datos del título guardados'", "the title data saved")
    page.wait("$('title-changes').tBodies[0].rows.length === 1", "the change in the history")
    page.js("$('title-changes').querySelector('button.rollback').click()")
    page.wait("$('status').textContent === 'Cambio deshecho'", "the rollback")
    page.wait("$('title-initialDiamantitos').value === '150'", "the data folder's value back")

    page.click("show-catalog")
    page.wait("$('price-Alubia') && $('price-Alubia').value === '20'", "the catalog's prices")
    page.fill("price-Alubia", "30")
    page.js("$('catalog').querySelector('tr[data-item-id=\"Alubia\"] button.save-price').click()")
    page.wait("$('status').textContent.includes('a reason')", "the refusal of a price without a reason")
    page.fill("catalog-reason", "rebajas al revés")
    page.fill("price-Alubia", "30")
    page.js("$('catalog').querySelector('tr[data-item-id=\"Alubia\"] button.save-price').click()")
    page.wait("$('status').textContent === 'Precio de Alubia: 30 DI'", "the new price")
    page.wait("$('price-changes').tBodies[0].rows.length === 1 && $('price-Alubia').value === '30'",
              "the price change in the history")
    page.shoot(screenshot and screenshot.replace(".png", "-catalog.png"))

    page.click("show-board")
    page.wait("$('suspicious').tBodies[0].rows.length === 1 && $('refused').tBodies[0].rows.length === 1",
              "the suspicious and the refused report")
    check(page.js("$('board').querySelector('td.name').textContent") == "Corredor", "the runner on the board")
    check(page.js("$('refused').querySelector('td.error').textContent") == "RunReportRefused", "the refusal")
    page.shoot(screenshot and screenshot.replace(".png", "-board.png"))
    page.fill("board-reason", "altura imposible")
    page.js("$('suspicious').querySelector('button.remove-run').click()")
    page.wait("$('status').textContent === 'Hecho: runs remove'", "the run's removal")
    page.wait("$('board').tBodies[0].rows.length === 0 && $('suspicious').tBodies[0].rows.length === 0",
              "the board without the run")
    page.click("show-ads")
    page.wait("$('placements').tBodies[0].rows.length > 0", "the ad placements")
    page.shoot(screenshot and screenshot.replace(".png", "-ads.png"))

    page.click("show-audit")
    page.wait("$('audit').tBodies[0].rows.length > 0", "the audit")
    actions = page.js("[...$('audit').querySelectorAll('td.action')].map(td => td.textContent)")
    check("grant" in actions and "ban" in actions and "title-data-rollback" in actions
          and "catalog-price" in actions and "run-remove" in actions, "the audit lists the grant and the ban: %s" % actions)
    check(page.js("document.querySelectorAll('img').length") == 0, "no element was made from a player's text")
    check(not page.dialogs, "no script of a player's text ran: %s" % page.dialogs)


def play_runs(game):
    """A player named Corredor with one run worth a look, and one refused."""
    status, runner = post(game + "login", {"deviceId": "device-runner", "createAccount": True})
    session = {"X-Zupi-Session": runner["sessionToken"]}
    check(post(game + "display-name", {"displayName": "Corredor"}, session)[0] == 200, "the runner's name")
    t = time.gmtime()
    for points in (3000, 6000):  # a run of no time can score 5000
        status, run = post(game + "run-start", {}, session)
        check(status == 200, "run-start: %s" % run)
        args = {"runId": run["runId"], "date": "%d.%d.%d" % (t.tm_year, t.tm_mon, t.tm_mday), "timePlayed": 0,
                "points": points, "height": 0}
        status, answer = post(game + "cloud-function", {"function": "UpdatePartidaData", "args": args}, session)
        check(status == 200 and ("error" in answer) == (points == 6000), "run report: %s" % answer)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--backend", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--screenshot", help="a PNG of the player's page after the ban (and NAME-catalog.png, -board.png, -ads.png)")
    ap.add_argument("--chromium", default=os.environ.get("ZUPI_CHROMIUM") or shutil.which("chromium"))
    a = ap.parse_args()
    if not a.chromium:
        print("skipped: chromium is not installed")
        return 77
    work = tempfile.mkdtemp(prefix="zupi-console-")
    backend = page = None
    try:
        db = os.path.join(work, "d.db")
        subprocess.run([a.backend, "--db", db, "operator-add", "ops"], input="PASS\n", text=True, check=True,
                       stderr=subprocess.DEVNULL)
        backend, game_port, admin_port = start_backend(a.backend, db, a.data)
        game = "http://127.0.0.1:%d/v1/" % game_port
        admin = "http://127.0.0.1:%d" % admin_port
        status, login = post(game + "login", {"deviceId": "device-evil", "createAccount": True})
        check(status == 200, "player login: %s" % login)
        # The game refuses a name this long, but a console must hold against
        # whatever the database holds: the name is written there directly.
        with sqlite3.connect(db) as conn:
            conn.execute("UPDATE players SET display_name = ?, name_key = ? WHERE player_id = ?",
                         (EVIL_NAME, EVIL_NAME, login["playerId"]))
        status, event = post(game + "player-event", {"name": "title.zupi.evil", "body": {"text": EVIL_NAME}},
                             {"X-Zupi-Session": login["sessionToken"]})
        check(status == 200, "player event: %s" % event)
        check(get_status(admin + "/admin/v1/players?q=x") == 401, "a request without a token is refused")
        check(post(admin + "/admin/v1/login", {"name": "ops", "password": "nope"})[0] == 401, "wrong password")

        play_runs(game)

        page = Page(a.chromium, os.path.join(work, "profile"))
        drive_console(page, admin, a.screenshot)

        status, other = post(game + "login", {"deviceId": "device-buyer", "createAccount": True})
        buy = {"itemId": "Alubia", "currency": "DI", "price": 30, "requestId": "r1"}
        status, bought = post(game + "purchase", buy, {"X-Zupi-Session": other["sessionToken"]})
        check(status == 200 and bought["price"] == 30, "a purchase at the console's price: %s" % bought)
        status, refused = post(game + "login", {"deviceId": "device-evil"})
        check(status == 403 and refused["error"]["name"] == "AccountBanned", "banned login: %s" % refused)
        with urllib.request.urlopen(admin + "/metrics", timeout=10) as res:
            metrics = res.read().decode()
        check('zupi_http_requests_total{route="login"}' in metrics and "zupi_database_bytes " in metrics,
              "metrics: %s" % metrics[:400])
        print("console page: login, search, grant, ledger, ban, title data, price, board and audit as expected")
        return 0
    finally:
        if page:
            page.close()
        if backend:
            backend.terminate()
            backend.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
