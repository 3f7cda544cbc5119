#!/usr/bin/env bash
# Memory, scene changes, start-up and headless speed of this checkout beside
# another one (REF, a checkout of an earlier commit, built in Release), each
# figure the median of ROUNDS runs with the spread (min-max), the two builds
# run side by side or alternating so that both see the same machine load.
#
#   bench/memory_frames_bench.sh REF [rounds (3)]
#
# - memory: a first start with empty caches (30 s of the city run), then,
#   the caches filled, a drawn 600 s autoplay run in each endless world
#   (SECONDS_OF_PLAY to change it), the resident set sampled from /proc: the
#   peak, the size at the end of the first minute of play and the growth
#   after it;
# - the menu tour: from the menu ten times through a run, the shop, the
#   records, the name screen, the adventure map, the options and the closet
#   (an input script), drawn: its peak and growth after the third round, and
#   the frames of every scene change (the load's frame, the first of the
#   new scene, the worst of the 30 after), which the run summary lists;
#   REF's summary may not list them, then only its worst frame shows;
# - start-up: start to the menu drawn whole (12 frames, as its first ones may
#   stay hidden while they make its pictures) and exit, the caches warm
#   and cold (each build its own cache folder, as two builds sharing one
#   would each find the other's clips);
# - headless speed: a 600 s autoplay run neither drawn nor paced, on one
#   core: frames per CPU second / 60 (times real time).
#
# The builds use at most two cores at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
ref=${1:?usage: bench/memory_frames_bench.sh REF [rounds]}
ref=$(cd "$ref" && pwd)
rounds=${2:-3}
. scripts/jobs.sh
# NO_BUILD=1 measures the executables as they are (NEW_ZUPI: another one for this checkout).
if [ "${NO_BUILD:-0}" != 1 ]; then
  echo "building this checkout and $ref ..." >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$ZUPI_JOBS" --target zupi >/dev/null
  cmake -S "$ref" -B "$ref/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$ref/build" -j"$ZUPI_JOBS" --target zupi >/dev/null
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$ref/build/zupi" "${NEW_ZUPI:-$(pwd)/build/zupi}" "$tmp" "$rounds" "${SECONDS_OF_PLAY:-600}" <<'BENCH'
import json, os, shutil, statistics, subprocess, sys, threading, time

builds = {"ref": sys.argv[1], "new": sys.argv[2]}
tmp, rounds, play = sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
BUDGET = 1000 / 60
worlds = [("city", "LevelAutoGenerator"), ("forest", "ForestLevelAutoGenerator"),
          ("fairground", "ExeWorldLevelAutoGenerator")]


def env(which):
    return dict(os.environ, XDG_CACHE_HOME=os.path.join(tmp, "cache-" + which), SDL_VIDEODRIVER="dummy",
                SDL_AUDIODRIVER="dummy")


def fresh(name):
    path = os.path.join(tmp, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def watched(which, args, tag):
    """Runs the game, sampling its resident set; returns (samples [(wall, MB)], peak MB, summary)."""
    data = fresh("data-" + which + tag)
    summary = os.path.join(data, "summary.json")
    p = subprocess.Popen([builds[which], "--headless", "--data-dir", data, "--summary", summary] + args,
                         env=env(which), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples, peak, t0 = [], 0.0, time.perf_counter()
    while p.poll() is None:
        try:
            status = open("/proc/%d/status" % p.pid).read()
        except OSError:
            break
        fields = dict(l.split(":", 1) for l in status.splitlines() if ":" in l)
        if "VmRSS" in fields:
            samples.append((time.perf_counter() - t0, int(fields["VmRSS"].split()[0]) / 1024))
            peak = max(peak, int(fields["VmHWM"].split()[0]) / 1024)
        time.sleep(0.2)
    p.wait()
    return samples, peak, json.load(open(summary))


def side_by_side(args, tag):
    out = {}
    threads = [threading.Thread(target=lambda w=w: out.__setitem__(w, watched(w, args, tag))) for w in builds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return out


def after(samples, fraction):
    """The resident size once `fraction` of the run's wall time passed, and the most after it."""
    end = samples[-1][0]
    at = min(samples, key=lambda s: abs(s[0] - fraction * end))[1]
    return at, max(s[1] for s in samples if s[0] >= fraction * end)


def spread(v):
    return "%8.1f (%.1f-%.1f)" % (statistics.median(v), min(v), max(v)) if v else "%8s" % "-"


def row(label, ref, new, aim=""):
    print("%-40s %-24s %-24s %s" % (label, spread(ref), spread(new), aim))


print("%-40s %-24s %-24s %s" % ("figure (median (min-max))", "ref", "new", "aim"))
# The first start of a build, with empty caches: every sound synthesised,
# every picture rasterised from its file.
first = {w: [] for w in builds}
for r in range(rounds):
    for w in builds:
        shutil.rmtree(env(w)["XDG_CACHE_HOME"], ignore_errors=True)
    res = side_by_side(["--draw-all", "--scene", "LevelAutoGenerator", "--autoplay", "--seed", "7", "--seconds", "30"],
                       "first")
    for w, (_, p, _) in res.items():
        first[w].append(p)
row("first start (caches empty), 30 s: peak MB", first["ref"], first["new"], "<= 120")
# The caches filled with what every row below draws.
for label, scene in worlds + [("menu", "MainMenu")]:
    side_by_side(["--draw-all", "--scene", scene, "--seconds", "1"], "warm")
for label, scene in worlds:
    peak, growth = {w: [] for w in builds}, {w: [] for w in builds}
    for r in range(rounds):
        res = side_by_side(["--draw-all", "--scene", scene, "--autoplay", "--seed", "7", "--seconds", str(play)],
                           label)
        for w, (samples, p, _) in res.items():
            first, most = after(samples, 60 / play)
            peak[w].append(p)
            growth[w].append(most - first)
    row("%s %.0f s drawn: peak MB" % (label, play), peak["ref"], peak["new"], "<= 120")
    row("  growth after the first minute MB", growth["ref"], growth["new"], "~ 0")

# The menu tour: ten rounds through every screen reached from the menu.
tour = os.path.join(tmp, "tour.jsonl")
steps, t = [], 2.0
screens = [("/CanvasMenu/GameContent/btnPlay", 4), ("/CanvasHUD/TopBar/btnPause", 1),
           ("/CanvasHUD/BlockingPanel/btnMenu", 3), ("/CanvasMenu/GameContent/btnTienda", 3),
           ("/CanvasShop/btnVolver", 3), ("/CanvasMenu/GameContent/btnRecords", 3), ("/CanvasLeader/btnVolver", 3),
           ("/CanvasMenu/GameContent/btnNombre", 3), ("/CanvasName/btnVolver", 3),
           ("/CanvasMenu/GameContent/btnAventura", 3), ("/CanvasMapHUD/btnMenu", 3),
           ("/CanvasMenu/GameContent/btnOpciones", 2),
           ("/CanvasMenu/Panel/OptionsMenu/BlockingModal/Panel/btnListo/Button", 2),
           ("/CanvasMenu/GameContent/btnSombreros", 2),
           ("/CanvasMenu/Panel/hatSelectorWindow/BlockingModal/Panel/btnCerrar", 2)]
for _ in range(10):
    for path, wait in screens:
        steps.append({"t": round(t, 2), "press": path})
        t += wait
open(tour, "w").write("".join(json.dumps(s) + "\n" for s in steps))
peak, growth, worst = {w: [] for w in builds}, {w: [] for w in builds}, {w: [] for w in builds}
changes = {w: {} for w in builds}
for r in range(rounds):
    res = side_by_side(["--draw-all", "--seed", "7", "--seconds", str(t + 1), "--input-script", tour], "tour")
    for w, (samples, p, summary) in res.items():
        # The runs take the worlds in turn: by the third round every picture
        # of the tour was met once.
        first, most = after(samples, 0.3)
        peak[w].append(p)
        growth[w].append(most - first)
        ms = summary["frameMs"]
        worst[w].append(ms["update"]["max"] + ms["render"]["max"])
        for c in summary.get("sceneLoadFrames", []):
            changes[w].setdefault(c["scene"], []).append(max(c["loadMs"], c["firstMs"], c["worstAfterMs"]))
        scenes = [c["scene"] for c in summary.get("sceneChanges", [])]
        if len(scenes) < 100:
            print("  (%s: the tour reached only %d scene changes)" % (w, len(scenes)))
row("menu tour x10: peak MB", peak["ref"], peak["new"], "<= 120")
row("  growth after the third round MB", growth["ref"], growth["new"], "~ 0")
row("  worst update + worst render ms", worst["ref"], worst["new"], "(an upper bound)")
for scene in sorted(set(changes["ref"]) | set(changes["new"])):
    row("  change to %s: worst frame ms" % scene, changes["ref"].get(scene, []), changes["new"].get(scene, []),
        "<= %.1f" % BUDGET)


# Start-up, each build with its own cache folder.
def startup(which, cold):
    if cold:
        shutil.rmtree(env(which)["XDG_CACHE_HOME"], ignore_errors=True)
    data = os.path.join(tmp, "start-" + which)
    t0 = time.perf_counter()
    subprocess.run([builds[which], "--headless", "--draw-all", "--seconds", "0.2", "--data-dir", data],
                   env=env(which), capture_output=True, check=True)
    return (time.perf_counter() - t0) * 1000


warm, cold = {w: [] for w in builds}, {w: [] for w in builds}
for w in builds:
    startup(w, False)
for r in range(max(rounds, 7)):
    for w in builds:
        warm[w].append(startup(w, False))
    for w in builds:
        cold[w].append(startup(w, True))
        startup(w, False)
row("start to the whole menu ms, warm", warm["ref"], warm["new"], "<= 100")
row("  caches cold", cold["ref"], cold["new"], "<= 1.00 x ref: %.2f" % (
    statistics.median(cold["new"]) / statistics.median(cold["ref"])))


# Headless speed on one core.
def speed(which):
    data = fresh("speed-" + which)
    summary = os.path.join(data, "summary.json")
    cmd = [builds[which], "--headless", "--scene", "LevelAutoGenerator", "--autoplay", "--seed", "7", "--seconds",
           "600", "--data-dir", data, "--summary", summary]
    if shutil.which("taskset"):
        cmd = ["taskset", "-c", str(max(0, (os.cpu_count() or 1) - 1))] + cmd
    before = os.times()
    subprocess.run(cmd, env=env(which), capture_output=True, check=True)
    now = os.times()
    cpu = (now.children_user - before.children_user) + (now.children_system - before.children_system)
    return json.load(open(summary))["frames"] / cpu / 60


fast = {w: [] for w in builds}
for r in range(rounds):
    for w in builds:
        fast[w].append(speed(w))
row("headless autoplay, x real time (1 core)", fast["ref"], fast["new"], ">= 400")
BENCH
