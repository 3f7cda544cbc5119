#!/usr/bin/env python3
"""Replays the attacks the game-backend service must refuse or survive against
a zupi-backend it starts itself on 127.0.0.1, and measures how a healthy
client fares under a crowd of slow ones.

    bench/backend_attacks.py [--server build/zupi-backend] [--slow 256]

    bench/backend_attacks.py --cluster 127.0.0.1:28090   # also the cluster's nginx

Attacks: minting Diamantitos with many short run reports, a forged score,
farming the pickup at a run's start with zero-second reports, idle time
claimed as play, an earlier session after a new login, a flood of player
events, 256 half-sent requests (from one address, then spread over 32 loopback
addresses) while /health and a login are timed, private file modes and device
ids kept only as their hash, a crowd of idle sockets reopened as the server
closes them, and --listen with names that read like loopback but are mapped
elsewhere (in a private network namespace; skipped where none can be
made). Everything stays on loopback; every loop is bounded in
count and time. Exits 1 when an attack succeeds.
"""
import argparse
import hashlib
import http.client
import json
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HALF_REQUEST = (b"POST /v1/login HTTP/1.1\r\nHost: zupi\r\nContent-Type: application/json\r\n"
                b"Content-Length: 64\r\n\r\n{\"dev")


class Backend:
    def __init__(self, exe, data, folder, extra):
        self.db = os.path.join(folder, "attack.db")
        self.log = open(os.path.join(folder, "server.log"), "w+")
        self.proc = subprocess.Popen([exe, "--db", self.db, "--listen", "127.0.0.1:0", "--data", data] + extra,
                                     stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 10
        self.port = None
        while time.time() < deadline and self.port is None:
            line = self.proc.stderr.readline()
            if not line:
                break
            m = re.search(r"event=listening .*port=(\d+)", line)
            if m:
                self.port = int(m.group(1))
        if self.port is None:
            raise SystemExit("zupi-backend did not start")
        # The server's log goes on to a file: a full pipe would stall it.
        threading.Thread(target=self._keep_log, daemon=True).start()

    def _keep_log(self):
        for line in self.proc.stderr:
            self.log.write(line)
        self.log.flush()

    def call(self, route, body, token=None, timeout=10):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        headers = {"Content-Type": "application/json"}
        if token:
            headers["X-Zupi-Session"] = token
        conn.request("POST", "/v1/" + route, json.dumps(body), headers)
        res = conn.getresponse()
        answer = json.loads(res.read() or b"null")
        conn.close()
        return res.status, answer

    def function(self, token, name, args):
        return self.call("cloud-function", {"function": name, "args": args}, token)[1]

    def login(self, device):
        status, answer = self.call("login", {"deviceId": device, "createAccount": True})
        if status != 200:
            raise SystemExit(f"login failed: {status} {answer}")
        return answer["sessionToken"]

    def balance(self, token):
        return self.call("inventory", {}, token)[1]["balances"]["DI"]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


results = []


def check(name, ok, detail):
    results.append(ok)
    print(f"{'refused/survived' if ok else 'ATTACK SUCCEEDED'}: {name}: {detail}")


def attack_minting(b):
    token = b.login("attack-mint")
    start = b.balance(token)
    t = time.time()
    accepted = 0
    for _ in range(80):
        if "error" not in report(b, token, open_run(b, token), {"timePlayed": 5, "points": 0}):
            accepted += 1
    spent = time.time() - t
    after = b.function(token, "UpdateDiamantitosToValue", {"inputValue": 1_000_000_000})["result"]["value"]
    check("minting with 80 short reports", after - start <= 5 * (int(spent) // 10 + 1),
          f"{accepted} of 80 reports accepted in {spent:.2f} s, balance {start} -> {after}")


def open_run(b, token):
    """A run as the game opens it; None where the server opens none."""
    status, answer = b.call("run-start", {}, token)
    return answer.get("runId") if status == 200 else None


def report(b, token, run, figures):
    args = dict(figures)
    if run:
        args["runId"] = run
    return b.function(token, "UpdatePartidaData", args)


def attack_start_pickup_farming(b, rounds=6):
    """A zero-second report every 3 s, with no game running, once earned the
    pickup at a run's start each time (+100 Diamantitos a minute)."""
    token = b.login("attack-farm")
    start = b.balance(token)
    t = time.time()
    for _ in range(rounds):
        time.sleep(3.05)
        report(b, token, None, {"timePlayed": 0})
        report(b, token, open_run(b, token), {"timePlayed": 0})
    spent = time.time() - t
    after = b.function(token, "UpdateDiamantitosToValue", {"inputValue": 1_000_000_000})["result"]["value"]
    check(f"farming the start pickup with {2 * rounds} zero-second reports", after == start,
          f"balance {start} -> {after} in {spent:.0f} s ({(after - start) * 60 / spent:.0f} a minute)")


def attack_idle_time_as_play(b, accounts=10):
    """Fresh accounts idle a few seconds and then claim that time as a run at
    the score ceiling: idle time counted as play from the account's creation."""
    tokens = [b.login(f"attack-idle-{i}") for i in range(accounts)]
    time.sleep(3.2)
    ceiling = 5000 + 1500 * 3
    accepted = 0
    for token in tokens:
        if "error" not in report(b, token, open_run(b, token), {"timePlayed": 3, "points": ceiling}):
            accepted += 1
    check(f"{accounts} fresh accounts claiming 3 s of idle time at the ceiling ({ceiling} points)", accepted == 0,
          f"{accepted} of {accounts} reports accepted")


def attack_old_session(b):
    """A token taken from a device kept answering for a day after the device
    logged in again, and there was no way to end one."""
    stolen = b.login("attack-session")
    fresh = b.login("attack-session")
    old_status = b.call("inventory", {}, stolen)[0]
    out_status = b.call("logout", {}, fresh)[0]
    after_status = b.call("inventory", {}, fresh)[0]
    check("an earlier session after a new login, and a session after logout",
          old_status == 401 and out_status == 200 and after_status == 401,
          f"earlier token answers {old_status}; logout {out_status}, then {after_status}")


def attack_event_flood(b, events=1500):
    """2 KiB events without end: about 5 GB a day for one account."""
    token = b.login("attack-events")
    body = {"name": "title.zupi.flood", "body": {"pad": "x" * 2000}}
    stored, refused, message = 0, 0, ""
    for _ in range(events):
        status, answer = b.call("player-event", body, token)
        if status == 200:
            stored += 1
        else:
            refused += 1
            message = answer.get("error", {}).get("message", "")
    check(f"{events} player events of 2 KiB from one account", stored * 2000 <= 1 << 20 and refused > 0,
          f"{stored} stored ({stored * 2 / 1024:.1f} MiB), {refused} refused: {message[:90]}")


def attack_forged_score(b):
    token = b.login("attack-forge")
    time.sleep(1.1)
    answer = report(b, token, open_run(b, token), {"timePlayed": 0, "points": 1_000_000_000})
    board = b.call("leaderboard-top", {"statistic": "MainVizirVivurZupiLeaderBoard", "count": 100}, token)[1]
    ranked = any(row["value"] >= 1_000_000_000 for row in board["rows"])
    check("forged score of 10^9 points in 0 s", "error" in answer and not ranked,
          answer.get("error", {}).get("message", "accepted"))


def timed(fn, samples=10):
    times = []
    for _ in range(samples):
        t = time.perf_counter()
        fn()
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times), max(times)


def health(b):
    conn = http.client.HTTPConnection("127.0.0.1", b.port, timeout=30)
    conn.request("GET", "/health")
    conn.getresponse().read()
    conn.close()


def attack_slow_clients(b, count, addresses):
    socks, refused = [], 0
    for i in range(count):
        s = socket.socket()
        # Another /24 than the healthy client's (127.0.0.1): one network holds at most 256.
        s.bind((f"127.1.0.{10 + i % addresses}", 0))
        s.settimeout(5)
        try:
            s.connect(("127.0.0.1", b.port))
            s.sendall(HALF_REQUEST)
            socks.append(s)
        except OSError:
            refused += 1
            s.close()
    time.sleep(0.2)
    device = [0]

    def login():
        device[0] += 1
        b.login(f"attack-healthy-{addresses}-{device[0]}")

    h_med, h_max = timed(lambda: health(b))
    l_med, l_max = timed(login)
    turned_away = 0
    for s in socks:
        s.setblocking(False)
        try:
            if b"503" in s.recv(200):
                turned_away += 1
        except (BlockingIOError, OSError):
            pass
        s.close()
    check(f"{count} half-sent requests from {addresses} address(es)", h_max < 1000 and l_max < 1000,
          f"/health median {h_med:.2f} ms, max {h_max:.2f} ms; login median {l_med:.2f} ms, max {l_max:.2f} ms; "
          f"{turned_away} turned away by the per-address cap")


def attack_files(b):
    modes = {}
    for suffix in ["", "-wal", "-shm"]:
        path = b.db + suffix
        if os.path.exists(path):
            modes[os.path.basename(path)] = oct(os.stat(path).st_mode & 0o777)
    private = all(m == "0o600" for m in modes.values())
    check("database and journal readable by other users", private, str(modes))
    text = b""
    for suffix in ["", "-wal"]:
        if os.path.exists(b.db + suffix):
            with open(b.db + suffix, "rb") as f:
                text += f.read()
    clear = b"attack-mint" in text
    hashed = hashlib.sha256(b"attack-mint").hexdigest().encode() in text
    check("device ids readable in the database", not clear and hashed,
          "only the hash is stored" if hashed and not clear else "device id in the clear")


def attack_idle_crowd(exe, data, folder, networks=12, per_address=62, seconds=4.0):
    """Addresses in many networks each hold their whole share of idle sockets
    and reopen every one the server closes, until --max-connections is full
    (scaled down: 12 addresses x 62 against a cap of 600). A newcomer from
    elsewhere must still be served."""
    import select
    b = Backend(exe, data, folder, ["--max-connections", "600", "--connections-per-address", str(per_address),
                                    "--login-rate", "0"])
    sources = [f"127.0.{10 + i}.1" for i in range(networks)]

    def opened(source):
        s = socket.socket()
        s.bind((source, 0))
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", b.port))
        except BlockingIOError:
            pass
        except OSError:
            s.close()
            return None
        return s

    held = {}
    for source in sources:
        for _ in range(per_address):
            s = opened(source)
            if s:
                held[s] = source
    served, refused, reopened = 0, 0, 0
    deadline = time.time() + seconds
    next_newcomer = time.time() + 0.3
    try:
        while time.time() < deadline:
            readable, _, _ = select.select(list(held), [], [], 0.05)
            for s in readable:
                try:
                    gone = not s.recv(4096)
                except OSError:
                    gone = True
                if gone:
                    source = held.pop(s)
                    s.close()
                    again = opened(source)
                    if again:
                        held[again] = source
                        reopened += 1
            if time.time() >= next_newcomer:
                next_newcomer += 0.3
                n = socket.socket()
                n.bind(("127.0.99.1", 0))
                n.settimeout(2)
                try:
                    n.connect(("127.0.0.1", b.port))
                    n.sendall(b"GET /health HTTP/1.1\r\nHost: zupi\r\n\r\n")
                    answer = n.recv(200)
                    served += b" 200 " in answer
                    refused += b" 200 " not in answer
                except OSError:
                    refused += 1
                n.close()
    finally:
        for s in held:
            s.close()
        b.stop()
    check(f"{networks} addresses holding {per_address} idle sockets each, reopening what is closed",
          refused == 0 and served > 0,
          f"newcomers served {served}, refused {refused}; {reopened} sockets reopened by the crowd")


def attack_cluster_half_sent(address, count=8400):
    """The cluster's nginx: thousands of half-sent requests from one address
    left every other client with connection resets for 30 s and more."""
    host, port = address.rsplit(":", 1)
    port = int(port)
    socks = []
    for _ in range(count):
        s = socket.socket()
        s.bind(("127.0.0.77", 0))
        s.settimeout(2)
        try:
            s.connect((host, port))
            s.sendall(HALF_REQUEST)
            socks.append(s)
        except OSError:
            s.close()
    time.sleep(0.5)
    ok, failed, worst = 0, 0, 0.0
    try:
        for _ in range(20):
            t = time.perf_counter()
            try:
                conn = http.client.HTTPConnection(host, port, timeout=5)
                conn.request("GET", "/health")
                status = conn.getresponse().status
                conn.close()
                ok += status == 200
                failed += status != 200
            except OSError:
                failed += 1
            worst = max(worst, (time.perf_counter() - t) * 1000)
            time.sleep(0.5)
    finally:
        for s in socks:
            s.close()
    check(f"{count} half-sent requests from one address to the cluster ({len(socks)} connected)",
          failed == 0, f"/health from another address: {ok} answered, {failed} failed, slowest {worst:.1f} ms")


def attack_loopback_name(exe, data, folder):
    """A name that reads like loopback, mapped to the any-address in a private
    network and mount namespace (nothing there is reachable from outside)."""
    hosts = os.path.join(folder, "hosts")
    with open(hosts, "w") as f:
        f.write("0.0.0.0 127.every.where\n0.0.0.0 localhost\n")
    for name in ["127.every.where", "localhost"]:
        script = (f"mount --bind {hosts} /etc/hosts || exit 77; exec {exe} --db {folder}/ns.db "
                  f"--listen {name}:0 --data {data}")
        try:
            run = subprocess.run(["unshare", "--user", "--map-root-user", "--net", "--mount", "sh", "-c", script],
                                 capture_output=True, text=True, timeout=5)
        except FileNotFoundError:
            print("skipped: host name mapped to another address (no unshare)")
            return
        except subprocess.TimeoutExpired:
            check(f"--listen {name} mapped to 0.0.0.0", False, "the server started and kept serving")
            continue
        if run.returncode == 77 or "unshare" in run.stderr and "event=" not in run.stderr:
            print(f"skipped: host name mapped to another address (no private namespace: {run.stderr.strip()})")
            return
        check(f"--listen {name} mapped to 0.0.0.0 without a secret", "refusing" in run.stderr,
              run.stderr.strip().splitlines()[-1][:160] if run.stderr.strip() else f"exit {run.returncode}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(here, "..", "build", "zupi-backend"))
    ap.add_argument("--data", default=os.path.join(here, "..", "assets", "data", "backend"))
    ap.add_argument("--slow", type=int, default=256)
    ap.add_argument("--cluster", help="HOST:PORT of a local cluster's nginx (scripts/backend-cluster up): "
                                      "also attack it with half-sent requests")
    # Logins from the script share 127.0.0.1: lift that budget, keep the rest as shipped.
    ap.add_argument("--server-args", default="--login-rate 0 --player-rate 0", help="extra options of zupi-backend")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="zupi-attacks-") as folder:
        os.umask(0o022)
        b = Backend(args.server, args.data, folder, args.server_args.split())
        try:
            attack_minting(b)
            attack_forged_score(b)
            attack_start_pickup_farming(b)
            attack_idle_time_as_play(b)
            attack_old_session(b)
            attack_event_flood(b)
            attack_slow_clients(b, args.slow, 1)
            time.sleep(0.5)
            attack_slow_clients(b, args.slow, 32)
            attack_files(b)
        finally:
            b.stop()
        attack_idle_crowd(os.path.abspath(args.server), os.path.abspath(args.data), folder)
        if args.cluster:
            attack_cluster_half_sent(args.cluster)
        attack_loopback_name(os.path.abspath(args.server), os.path.abspath(args.data), folder)
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
