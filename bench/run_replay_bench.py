#!/usr/bin/env python3
"""What a run report's replay costs late in a long play: a session of runs
from the menu (each left from the pause panel after 55 s, the continue offer's
video watched when it comes), then the size of its last run's own replay and
of the whole play's recording (what a report carried when replays started at
the process's start), and how long zupi-verify takes to play each again.

    bench/run_replay_bench.py [--zupi build/zupi] [--verify build/zupi-verify]
                              [--minutes 20] [--seed 5] [--repeats 5]

Run it pinned to one core (taskset -c N) on a shared machine.
"""
import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time


def play_session(zupi, minutes, seed, folder):
    script = os.path.join(folder, "in.jsonl")
    with open(script, "w") as f:
        for i in range(minutes):
            t = 1 + 60 * i
            for at, press in ((t, "CanvasMenu/GameContent/btnPlay"), (t + 55, "CanvasHUD/TopBar/btnPause"),
                              (t + 56, "CanvasHUD/BlockingPanel/btnMenu")):
                f.write(json.dumps({"t": at, "press": press}) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    whole = os.path.join(folder, "play.zrp")
    subprocess.run([zupi, "--headless", "--quiet", "--autoplay", "--autoplay-continue", "watch", "--seed", str(seed),
                    "--seconds", str(60 * minutes + 2), "--input-script", script, "--record", whole, "--data-dir",
                    os.path.join(folder, "data")], env=env, check=True, stderr=subprocess.DEVNULL)
    replays = os.path.join(folder, "data", "replays")
    # Kept as run-<time>-<frames of the play>.zrp: the most frames is the last run.
    runs = [f for f in os.listdir(replays) if f.startswith("run-")]
    last = max(runs, key=lambda f: int(f.rsplit("-", 1)[1].split(".")[0]))
    return whole, os.path.join(replays, last)


def verify_times(verify, path, repeats):
    data = open(path, "rb").read()
    worker = subprocess.Popen([verify], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    times, answer = [], {}
    for _ in range(repeats):
        start = time.perf_counter()
        worker.stdin.write(b"%d\n" % len(data) + data)
        worker.stdin.flush()
        answer = json.loads(worker.stdout.readline())
        times.append(time.perf_counter() - start)
    worker.stdin.close()
    worker.wait()
    return statistics.median(times), answer


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(here, "..", "build")
    ap = argparse.ArgumentParser()
    ap.add_argument("--zupi", default=os.path.join(build, "zupi"))
    ap.add_argument("--verify", default=os.path.join(build, "zupi-verify"))
    ap.add_argument("--minutes", type=int, default=20)
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--repeats", type=int, default=5)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="zupi-runreplay-") as folder:
        whole, last = play_session(a.zupi, a.minutes, a.seed, folder)
        for name, path in (("the last run's own replay", last), ("the whole play's recording", whole)):
            size = os.path.getsize(path)
            took, answer = verify_times(a.verify, path, a.repeats)
            print(f"{name}: {size} bytes ({(size + 2) // 3 * 4} of base64 text), "
                  f"{answer.get('seconds', 0):.1f} s of play, verified in {took * 1000:.0f} ms "
                  f"(median of {a.repeats}; report points {answer.get('report', {}).get('points')})")


if __name__ == "__main__":
    main()
