#!/usr/bin/env python3
"""Measures what honest runs score per second of play, to check the service's
run-report ceiling (server/README.md, "Run reports") against the game.

Plays every endless world with the auto-player over many seeds and several run
lengths, and prints, for points, height and kills, the largest value seen and
the largest rate beyond the allowance at the start of a run.

    bench/run_report_ceiling.py [--zupi build/zupi] [--seeds 40] [--jobs 4]

Every run is headless and bounded by --seconds; nothing touches the network.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

SCENES = ["LevelAutoGenerator", "ForestLevelAutoGenerator", "ExeWorldLevelAutoGenerator"]
LENGTHS = [5, 15, 40, 120]


def play(zupi, assets, scene, seed, seconds):
    with tempfile.TemporaryDirectory(prefix="zupi-ceiling-") as tmp:
        summary = os.path.join(tmp, "s.json")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run([zupi, "--headless", "--scene", scene, "--autoplay", "--seconds", str(seconds),
                        "--seed", str(seed), "--summary", summary, "--data-dir", os.path.join(tmp, "data"),
                        "--assets", assets],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600, check=False)
        with open(summary) as f:
            s = json.load(f)
    p = s["profile"]
    return {
        "scene": scene, "seed": seed,
        "time": int(min(p["timeInLevel"], s["seconds"])),
        "points": max(s["points"], p["currentPoints"]),
        "height": int(s["maxY"]),
        "kills": p["numEnemyesKilledInLevel"],
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--zupi", default=os.path.join(here, "..", "build", "zupi"))
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--seeds", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=4)
    # The service's ceiling (RunCeiling in server/src/BackendService.h).
    ap.add_argument("--base", default="5000,100,10", help="points,height,kills allowed at 0 s")
    ap.add_argument("--rates", default="1500,10,1", help="points,height,kills allowed per second")
    args = ap.parse_args()
    names = ["points", "height", "kills"]
    base = dict(zip(names, (int(v) for v in args.base.split(","))))
    rates = dict(zip(names, (int(v) for v in args.rates.split(","))))

    jobs = [(scene, seed, length) for scene in SCENES for seed in range(1, args.seeds + 1) for length in LENGTHS]
    runs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(lambda j: play(args.zupi, args.assets, *j), jobs):
            runs.append(r)
    print(f"{len(runs)} runs")
    for figure in ["points", "height", "kills"]:
        top = max(runs, key=lambda r: r[figure])
        rate = max(runs, key=lambda r: (r[figure] - base[figure]) / max(r["time"], 1))
        print(f"{figure:>6}: max {top[figure]} ({top['scene']} seed {top['seed']}, {top['time']} s); "
              f"max ({figure} - {base[figure]}) per second {(rate[figure] - base[figure]) / max(rate['time'], 1):.1f} "
              f"({rate[figure]} in {rate['time']} s, {rate['scene']} seed {rate['seed']})")
    beyond = [r for r in runs if any(r[f] > base[f] + rates[f] * r["time"] for f in names)]
    print(f"runs beyond the ceiling: {len(beyond)}")
    for r in beyond:
        print("  ", r)
    json.dump(runs, sys.stderr)
    sys.exit(1 if beyond else 0)


if __name__ == "__main__":
    main()
