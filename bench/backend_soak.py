#!/usr/bin/env python3
"""Steady load on a zupi-backend it starts itself over a fresh SQLite file,
for minutes, watching what must stay flat: the database, its WAL and the log
on disk, the server's resident memory and the p99 of the requests.

    bench/backend_soak.py [--server build/zupi-backend] [--minutes 5] [--rate 800]
                          [--threads 64] [--every 30] [--json out.json]

Each thread is one player on one keep-alive connection and goes round the
game's requests in turn: leaderboard top and around, inventory, player data
read and write, title data, a run (opened, then reported) and now and then a
player event; the threads together are paced to --rate requests a second
(each player stays under its budget of 20). Every --every seconds a row: the
rate reached, p50/p99 ms, database + WAL + log bytes and RSS. Exits 1 when a
request failed with 5xx or the connection, or when the files grew past
--max-mb (64).
"""
import argparse
import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time


def start_server(exe, data, folder, extra, log_file):
    """The server's stderr goes to a file of its own (a pipe left unread
    would stall it); with `log_file` its lines go on in a bounded log file."""
    db = os.path.join(folder, "soak.db")
    log = os.path.join(folder, "server.log")
    stderr_path = os.path.join(folder, "stderr.log")
    cmd = [exe, "--db", db, "--listen", "127.0.0.1:0", "--data", data] + extra
    if log_file:
        cmd += ["--log-file", log]
    with open(stderr_path, "w") as err:
        proc = subprocess.Popen(cmd, stderr=err)
    deadline = time.time() + 10
    while time.time() < deadline:
        with open(stderr_path) as f:
            m = re.search(r"event=listening .*port=(\d+)", f.read())
        if m:
            return proc, int(m.group(1)), db, [log, log + ".1", stderr_path]
        time.sleep(0.05)
    raise SystemExit("zupi-backend did not start")


class Player:
    def __init__(self, port, device):
        self.port = port
        self.conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        self.token = None
        status, answer = self.call("login", {"deviceId": device, "createAccount": True})
        if status != 200:
            raise SystemExit(f"login failed: {status} {answer}")
        self.token = answer["sessionToken"]
        self.step = 0
        self.run = None

    def call(self, route, body):
        headers = {"Content-Type": "application/json"}
        if self.token:
            headers["X-Zupi-Session"] = self.token
        try:
            self.conn.request("POST", "/v1/" + route, json.dumps(body), headers)
            res = self.conn.getresponse()
            data = res.read()
            return res.status, json.loads(data or b"null")
        except (OSError, http.client.HTTPException):
            self.conn.close()
            self.conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
            return 0, None

    def next_request(self):
        board = "MainVizirVivurZupiLeaderBoard"
        self.step += 1
        k = self.step % 8
        if k == 0:
            return self.call("leaderboard-top", {"statistic": board, "count": 40})
        if k == 1:
            return self.call("inventory", {})
        if k == 2:
            return self.call("player-data-read", {"keys": ["currentSkinId"]})
        if k == 3:
            status, answer = self.call("run-start", {})
            self.run = answer.get("runId") if status == 200 else None
            return status, answer
        if k == 4:
            args = {"timePlayed": 0, "points": self.step % 5000, "height": 1, "runId": self.run or ""}
            return self.call("cloud-function", {"function": "UpdatePartidaData", "args": args})
        if k == 5:
            return self.call("player-data-write", {"data": {"currentSkinId": f"Skin{self.step % 7}"}})
        if k == 6:
            return self.call("leaderboard-around", {"statistic": board, "count": 15})
        if self.step % 40 == 7:
            return self.call("player-event", {"name": "title.zupi.soak", "body": {"n": self.step}})
        return self.call("title-data", {"keys": ["InitialUserData"]})


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def files_bytes(*paths):
    total = 0
    for p in paths:
        try:
            total += os.path.getsize(p)
        except OSError:
            pass
    return total


def percentile(values, q):
    if not values:
        return 0.0
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(here, "..", "build", "zupi-backend"))
    ap.add_argument("--data", default=os.path.join(here, "..", "assets", "data", "backend"))
    ap.add_argument("--minutes", type=float, default=5)
    ap.add_argument("--rate", type=float, default=800)
    ap.add_argument("--threads", type=int, default=64)
    ap.add_argument("--every", type=float, default=30)
    ap.add_argument("--max-mb", type=float, default=64)
    ap.add_argument("--json")
    ap.add_argument("--no-log-file", action="store_true", help="for a server without --log-file")
    ap.add_argument("--server-args", default="--login-rate 0", help="extra options of zupi-backend")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="zupi-soak-") as folder:
        proc, port, db, logs = start_server(args.server, args.data, folder, args.server_args.split(),
                                            not args.no_log_file)
        players = [Player(port, f"soak-{i}") for i in range(args.threads)]
        lock = threading.Lock()
        latencies, failures, counts = [], [0], [0]
        stop = threading.Event()
        interval = args.threads / args.rate

        def work(player):
            next_at = time.perf_counter()
            while not stop.is_set():
                t = time.perf_counter()
                status, _ = player.next_request()
                ms = (time.perf_counter() - t) * 1000
                with lock:
                    latencies.append(ms)
                    counts[0] += 1
                    if status == 0 or status >= 500:
                        failures[0] += 1
                next_at += interval
                pause = next_at - time.perf_counter()
                if pause > 0:
                    time.sleep(pause)
                else:
                    next_at = time.perf_counter()

        threads = [threading.Thread(target=work, args=(p,), daemon=True) for p in players]
        for t in threads:
            t.start()
        rows, began = [], time.time()
        print(f"{'s':>5} {'req/s':>7} {'p50 ms':>7} {'p99 ms':>7} {'db MB':>7} {'wal MB':>7} {'log MB':>7} "
              f"{'RSS MB':>7}")
        while time.time() - began < args.minutes * 60:
            time.sleep(args.every)
            with lock:
                window, latencies[:] = latencies[:], []
                n, counts[0] = counts[0], 0
            row = {"seconds": round(time.time() - began),
                   "rate": n / args.every,
                   "p50": percentile(window, 0.5), "p99": percentile(window, 0.99),
                   "db": files_bytes(db), "wal": files_bytes(db + "-wal", db + "-shm"),
                   "log": files_bytes(*logs), "rss": rss_kib(proc.pid) * 1024}
            rows.append(row)
            mb = 1024 * 1024
            print(f"{row['seconds']:>5} {row['rate']:>7.0f} {row['p50']:>7.2f} {row['p99']:>7.2f} "
                  f"{row['db'] / mb:>7.1f} {row['wal'] / mb:>7.1f} {row['log'] / mb:>7.2f} {row['rss'] / mb:>7.1f}",
                  flush=True)
        stop.set()
        for t in threads:
            t.join(15)
        proc.terminate()
        proc.wait(15)
    last = rows[-1] if rows else {"db": 0, "wal": 0, "log": 0}
    on_disk = (last["db"] + last["wal"] + last["log"]) / (1024 * 1024)
    print(f"failed requests (5xx or connection): {failures[0]}; database + WAL + log at the end: {on_disk:.1f} MB")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"rows": rows, "failed": failures[0]}, f, indent=1)
    sys.exit(0 if failures[0] == 0 and on_disk <= args.max_mb else 1)


if __name__ == "__main__":
    main()
