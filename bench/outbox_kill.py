#!/usr/bin/env python3
"""Plays the game from the menu in real time against zupi-backend and checks
that no Diamantito is lost or counted twice on the way (src/profile/Outbox.h):

  away   start online, stop the service in the middle of a run, let the run
         end, start the service and the game again: the service's balance is
         what the game saved, the game shows it, and the run is on the board;
  twice  two game processes with one device id, each earning in a run: the
         balance holds both;
  kill   kill -9 of the game while its outbox is sending, N times (each start
         plays a run, or sends what the last one left): afterwards every
         change the game ever saved was applied once, none twice, and the
         balance the game saved is the service's.

    bench/outbox_kill.py [--zupi build/zupi] [--backend build/zupi-backend] [--kills 50] [--only away,twice,kill]

Every game runs headless on one core at a time; the service listens on
loopback. The device id stays inside the data folders and the service's
database (it is a login credential): it is never printed.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
PLAY = [{"t": 2.5, "press": "CanvasMenu/GameContent/btnPlay"}]
START_BALANCE = 150
# Seeds whose demo player falls within 40 s (most climb on for minutes), so each start ends a run.
SHORT_RUNS = [7, 25, 10]


class Service:
    def __init__(self, exe, folder):
        self.exe, self.folder = exe, folder
        self.db = os.path.join(folder, "backend.db")
        self.proc, self.port = None, 0

    def start(self):
        """Starts the service; again on the same port, so that games keep finding it."""
        err = os.path.join(self.folder, "service.log")
        seen = self.listening(err)
        with open(err, "a") as f:
            self.proc = subprocess.Popen([self.exe, "--db", self.db, "--listen", f"127.0.0.1:{self.port}", "--data",
                                          os.path.join(ROOT, "assets", "data", "backend")], stderr=f)
        deadline = time.time() + 10
        while time.time() < deadline:
            ports = self.listening(err)
            if len(ports) > len(seen):
                self.port = ports[-1]
                return
            time.sleep(0.05)
        raise SystemExit("zupi-backend did not start")

    @staticmethod
    def listening(log):
        try:
            with open(log) as f:
                return [int(p) for p in re.findall(r"event=listening .*port=(\d+)", f.read())]
        except OSError:
            return []

    def stop(self):
        if self.proc:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(timeout=20)
            self.proc = None

    def query(self, sql, args=()):
        with sqlite3.connect(f"file:{self.db}?mode=ro", uri=True) as c:
            return c.execute(sql, args).fetchall()

    def balance(self):
        rows = self.query("SELECT b.amount - COALESCE((SELECT d.amount FROM debts d WHERE d.player_id = b.player_id "
                          "AND d.currency = 'DI'), 0) FROM balances b WHERE b.currency = 'DI'")
        return [r[0] for r in rows]

    def best_points(self):
        return [r[0] for r in self.query("SELECT value FROM statistics WHERE name = 'MainVizirVivurZupiLeaderBoard'")]


class Game:
    def __init__(self, exe, folder, service):
        self.exe, self.folder, self.service = exe, folder, service
        os.makedirs(folder, exist_ok=True)
        self.data = os.path.join(folder, "data")
        os.makedirs(self.data, exist_ok=True)
        self.script = os.path.join(folder, "play.jsonl")
        with open(self.script, "w") as f:
            for line in PLAY:
                f.write(json.dumps(line) + "\n")
        self.proc, self.log = None, None

    def start(self, seconds, seed, play=True):
        self.log = os.path.join(self.folder, f"game-{time.time_ns()}.log")
        cmd = [self.exe, "--headless", "--realtime", "--backend", f"127.0.0.1:{self.service.port}",
               "--data-dir", self.data, "--seconds", str(seconds), "--seed", str(seed), "--log", self.log,
               "--assets", os.path.join(ROOT, "assets")]
        if play:
            cmd += ["--input-script", self.script, "--autoplay", "--autoplay-continue", "decline"]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log_text(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_for(self, pattern, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if re.search(pattern, self.log_text()):
                return True
            if self.proc.poll() is not None:
                return bool(re.search(pattern, self.log_text()))
            time.sleep(0.005)
        return False

    def wait(self):
        self.proc.wait(timeout=600)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def store(self):
        out = subprocess.run([self.exe, "--dump-store", "--data-dir", self.data], capture_output=True, text=True,
                             env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"), check=True)
        return json.loads(out.stdout)

    def outbox(self):
        return json.loads(self.store().get("outbox", "[]"))


def clone_data(source, target):
    shutil.rmtree(target.data)
    shutil.copytree(source.data, target.data)


def settle(game):
    """A start of the game that only logs in, sends what waits and reads the balance."""
    game.start(6, 1, play=False)
    game.wait()


def check(what, ok, detail):
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {detail}")
    return ok


def away(args, folder):
    service = Service(args.backend, folder)
    service.start()
    game = Game(args.zupi, folder, service)
    settle(game)
    game.start(60, SHORT_RUNS[0])
    # The menu presses "play" at 2.5 s; the run lasts longer than the few seconds after.
    time.sleep(7)
    service.stop()
    stopped_at = time.time()
    ok = game.wait_for(r"Outbox: run \S+ changed the balance", 120)
    game.wait()
    saved = game.store()
    waiting = json.loads(saved.get("outbox", "[]"))
    ok &= check("away: the run ended with the service stopped", ok and len(waiting) >= 1,
                f"{len(waiting)} entries wait in the outbox, {time.time() - stopped_at:.0f} s after the stop")
    shown = re.findall(r"Outbox: run \S+ changed the balance by (-?\d+)", game.log_text())
    service.start()
    settle(game)
    after = game.store()
    balance = service.balance()
    ok &= check("away: service balance equals what the game saved", balance == [saved["currentDiamantitos"]],
                f"service {balance}, game saved {saved['currentDiamantitos']} (the run changed it by {shown})")
    ok &= check("away: the outbox emptied and the game still shows it",
                "outbox" not in after and after["currentDiamantitos"] == saved["currentDiamantitos"],
                f"outbox {'empty' if 'outbox' not in after else after['outbox']}, game {after['currentDiamantitos']}")
    ok &= check("away: the run's score is on the board", service.best_points() == [saved["maxPoints"]],
                f"board {service.best_points()}, game's best {saved['maxPoints']}")
    service.stop()
    return ok


def twice(args, folder):
    service = Service(args.backend, folder)
    service.start()
    first, second = (Game(args.zupi, os.path.join(folder, name), service) for name in ("a", "b"))
    settle(first)
    clone_data(first, second)
    before = service.balance()
    first.start(45, SHORT_RUNS[0])
    time.sleep(1.0)
    second.start(45, SHORT_RUNS[1])
    first.wait()
    second.wait()
    earned = []
    for g in (first, second):
        earned += [int(n) for n in re.findall(r"Outbox: run \S+ changed the balance by (-?\d+)", g.log_text())]
    for g in (first, second):
        settle(g)
    left = len(first.outbox()) + len(second.outbox())
    balance = service.balance()
    ok = check("twice: both earned in a run", len(earned) >= 2, f"changes {earned}")
    ok &= check("twice: the balance holds both", balance == [before[0] + sum(earned)] and left == 0,
                f"service {before[0]} -> {balance}, changes {earned}, {left} entries left")
    service.stop()
    return ok


def kill(args, folder):
    service = Service(args.backend, folder)
    service.start()
    game = Game(args.zupi, folder, service)
    settle(game)
    saved_changes = {}
    sends_hit = resends = 0
    rnd = random.Random(33)
    for i in range(args.kills):
        waiting = bool(game.outbox())
        game.start(60, SHORT_RUNS[i % len(SHORT_RUNS)])
        if game.wait_for(r"Outbox: sending", 120):
            time.sleep(rnd.uniform(0, 0.03))
            sends_hit += 1
            resends += waiting
        game.kill()
        for e in game.outbox():
            if e["kind"] == "change":
                saved_changes[e["requestId"]] = e["diamantitos"]
    settle(game)
    final = game.store()
    applied = {r[0]: json.loads(r[1]) for r in service.query("SELECT request_id, answer FROM applied_requests")}
    ledger = service.query("SELECT detail, delta FROM ledger WHERE reason LIKE 'change_%'")
    per_request = {}
    for detail, delta in ledger:
        rid = detail.split(" request ")[1].split(":")[0]
        per_request[rid] = per_request.get(rid, 0) + 1
    lost = [r for r in saved_changes if r not in applied]
    twice_counted = [r for r, n in per_request.items() if n > 1]
    clamped = [r for r, a in applied.items() if a.get("clamped")]
    earned = sum(a["applied"] for r, a in applied.items() if r.endswith(".di"))
    runs = [r for r in applied if r.startswith("run.")]
    balance = service.balance()
    ok = check("kill: kills during an outbox send", sends_hit == args.kills,
               f"{sends_hit} of {args.kills}, of which {resends} sent what an earlier kill left; {len(runs)} runs credited")
    ok &= check("kill: no saved change lost", not lost, f"{len(saved_changes)} changes seen waiting, lost {lost}")
    ok &= check("kill: none counted twice", not twice_counted,
                f"{len(per_request)} changes in the ledger, {len(twice_counted)} twice")
    ok &= check("kill: none clamped", not clamped, f"{len(clamped)} clamped {clamped[:3]}")
    ok &= check("kill: the balance is the start plus the changes", balance == [START_BALANCE + earned],
                f"service {balance}, {START_BALANCE} + {earned}")
    ok &= check("kill: the game saved the service's balance", [final["currentDiamantitos"]] == balance
                and "outbox" not in final, f"game {final['currentDiamantitos']}, outbox {final.get('outbox', 'empty')}")
    service.stop()
    return ok


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zupi", default=os.path.join(ROOT, "build", "zupi"))
    ap.add_argument("--backend", default=os.path.join(ROOT, "build", "zupi-backend"))
    ap.add_argument("--kills", type=int, default=50)
    ap.add_argument("--only", default="away,twice,kill")
    args = ap.parse_args()
    ok = True
    for name in args.only.split(","):
        with tempfile.TemporaryDirectory(prefix=f"zupi-outbox-{name}-") as folder:
            ok &= {"away": away, "twice": twice, "kill": kill}[name](args, folder)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
