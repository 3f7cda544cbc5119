#!/usr/bin/env bash
# The game's performance figures, each beside its reference, measured in the
# same run: this checkout against another one (REF, a checkout of an earlier
# commit), raw Box2D and the 16.7 ms frame budget.
#
#   bench/perf_bench.sh REF [seconds] [seeds...]
#   bench/perf_bench.sh REF --only service [rounds]
#
# Every row shows the median of the runs of each build, their ratio, the aim
# and the spread (lowest-highest of the runs) of each. The two builds must
# play the same game: where the demo player's runs part (its place at any
# whole second, its highest point, the length of the run before the menu)
# the script stops with a message instead of comparing different content.
#
# - render: median and p99 render ms a frame of headless autoplay runs
#   (software renderer, 540x960, every frame drawn) in each endless world,
#   and the auto-player's highest point;
# - venom: render ms a frame while the venom overlay is up (held 4.5 s in
#   the city run), against REF and against the budget;
# - menu: the main menu's render ms a frame, fresh at start and once the
#   demo player's city run ended (the "¡Premio!" window up);
# - start-up: wall time of the executable from start to the menu drawn
#   whole and exit (12 frames: the first frames may stay hidden while they
#   make the menu's pictures a few milliseconds at a time), with the sound
#   and picture caches warm and cold;
# - physics: microseconds of the engine's whole fixed step in a city run
#   and of raw Box2D stepping the same bodies in the same states (a copy of
#   the world takes the game's state before every other step and steps
#   alone; the steps between are the engine's, timed), and what the engine
#   adds (engine - raw, in microseconds: a ratio would move with Box2D's own
#   share);
# - pictures: frame 480 (8 s of fixed 1/60 s frames) of the same autoplay
#   run in each world, and the venom overlay's frame, this checkout's
#   against REF's;
# - service: the HTTP routes of REF's zupi-backend and this checkout's, each
#   its own process over its own SQLite file, at 1, 8 and 64 connections
#   (bench_backend_http: requests a second, p50/p99 ms and the server
#   process's cores, the median of SERVICE_ROUNDS rounds of 2 s, 3 by
#   default, the two servers alternating), the reads, the writes (data-write,
#   purchase, run-report) and the login. About 6 minutes.
#
# ROWS (environment) picks the rows to measure, comma-separated from render,
# venom, menu, startup, physics, pictures and service (all of them by default), for
# example `ROWS=physics bench/perf_bench.sh REF`; the auto-player's heights
# come with the render row. `--only service [rounds]` is `ROWS=service` (only
# the two servers and the driver are built then). ZUPI_JOBS sets the build's
# parallel jobs (every core by default); SHOTS_DIR keeps the screenshots of the
# pictures row there, to look at.
#
# Both checkouts are built in Release (REF's benchmark program in
# REF/build-perf-bench, from this checkout's bench/game_bench.cpp). Runs of the
# two alternate, so both see the same machine load.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
ref=${1:?usage: bench/perf_bench.sh REF [seconds] [seeds...]}
ref=$(cd "$ref" && pwd)
shift
if [ "${1:-}" = "--only" ]; then
  [ "${2:-}" = service ] || { echo "perf_bench: --only knows only 'service'" >&2; exit 2; }
  ROWS=service
  SERVICE_ROUNDS=${3:-${SERVICE_ROUNDS:-3}}
  set --
fi
seconds=${1:-40}
shift || true
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(7 11 23)
. scripts/jobs.sh
jobs=$ZUPI_JOBS
export ROWS=${ROWS:-render,venom,menu,startup,physics,pictures,service}
tmp_service=$(mktemp)
trap 'rm -f "$tmp_service"' EXIT

# The service rows: REF's zupi-backend against this checkout's.
service_rows() {
  local rounds=${1:-3}
  echo "building the services of this checkout and $ref ..." >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$jobs" --target zupi-backend bench_backend_http >/dev/null
  cmake -S "$ref" -B "$ref/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$ref/build" -j"$jobs" --target zupi-backend >/dev/null
  build/bench_backend_http --server "ref=$ref/build/zupi-backend" --server "new=$here/build/zupi-backend" \
    --rounds "$rounds" --seconds 2 --json >"$tmp_service"
  python3 - "$tmp_service" <<'SERVICE'
import json, sys

rows = json.loads(open(sys.argv[1]).read().splitlines()[-1])
by = {(r["route"], r["connections"]): r for r in rows}

def ratio(a, b):
    return b / a if a else float("nan")

print("%-34s %10s %10s %7s  %-16s %s" % ("service figure", "ref", "new", "new/ref", "aim", "spread: ref | new"))
for r in rows:
    route, conn, a, b = r["route"], r["connections"], r["ref"], r["new"]
    kind = "write" if r["write"] else "read"
    read64 = conn == 64 and not r["write"]
    aim = ">= 2.00" if read64 else ">= 1.50" if r["write"] else ""
    if a["failed"] or b["failed"]:
        aim = "(refusals: no ratio)"  # a refused request is quick and counts as one
    spread = "%.0f-%.0f | %.0f-%.0f" % (a.get("rateMin", a["rate"]), a.get("rateMax", a["rate"]),
                                       b.get("rateMin", b["rate"]), b.get("rateMax", b["rate"]))
    print("%-34s %10.0f %10.0f %7.2f  %-16s %s" % ("%s %s /s, %d conn" % (kind, route, conn), a["rate"], b["rate"],
                                                  ratio(a["rate"], b["rate"]), aim, spread))
    print("%-34s %10.2f %10.2f %7.2f" % ("  p50 ms", a["p50"], b["p50"], ratio(a["p50"], b["p50"])))
    print("%-34s %10.2f %10.2f %7.2f  %s" % ("  p99 ms", a["p99"], b["p99"], ratio(a["p99"], b["p99"]),
                                           "<= 0.25" if read64 else ""))
    print("%-34s %10.1f %10.1f" % ("  server cores", a["cores"], b["cores"]))
    if a["failed"] or b["failed"]:
        print("  failed requests: ref %d, new %d" % (a["failed"], b["failed"]))
for route in dict.fromkeys(r["route"] for r in rows):
    if (route, 8) in by and (route, 64) in by:
        a8, a64 = by[(route, 8)]["ref"]["rate"], by[(route, 64)]["ref"]["rate"]
        b8, b64 = by[(route, 8)]["new"]["rate"], by[(route, 64)]["new"]["rate"]
        print("%-34s %10.2f %10.2f %7s  %s" % ("%s /s at 64 conn / at 8" % route, ratio(a8, a64), ratio(b8, b64), "",
                                             "" if by[(route, 8)]["write"] else ">= 1.00"))
SERVICE
}

# The game's rows; the service's come after them.
game_rows=$(echo ",$ROWS," | sed 's/,service,/,/g; s/^,//; s/,$//')
if [ -n "$game_rows" ]; then

echo "building this checkout and $ref ..." >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target zupi game_bench >/dev/null
cmake -S "$ref" -B "$ref/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ref/build" -j"$jobs" --target zupi >/dev/null
# REF's own libraries with this checkout's benchmark program on top.
overlay="$ref/build-bench-src"
mkdir -p "$overlay"
cat >"$overlay/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.24)
project(ref_game_bench LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
add_subdirectory("$ref" ref)
# (its own target name: REF may have a game_bench of its own)
add_executable(perf_game_bench "$here/bench/game_bench.cpp")
set_target_properties(perf_game_bench PROPERTIES OUTPUT_NAME game_bench)
target_include_directories(perf_game_bench PRIVATE "$ref/src")
zupi_link_game(perf_game_bench)
EOF
cmake -S "$overlay" -B "$ref/build-perf-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ref/build-perf-bench" -j"$jobs" --target perf_game_bench >/dev/null

python3 - "$here" "$ref" "$seconds" "${seeds[@]}" <<'PY'
import json, os, shutil, statistics, subprocess, sys, tempfile, time

here, ref, seconds, seeds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
BUDGET = 1000 / 60
tmp = tempfile.mkdtemp(prefix="perf_bench_")
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_CACHE_HOME=os.path.join(tmp, "cache"))
builds = {"ref": (os.path.join(ref, "build-perf-bench", "game_bench"), os.path.join(ref, "build", "zupi")),
          "new": (os.path.join(here, "build", "bench", "game_bench"), os.path.join(here, "build", "zupi"))}

def bench(which, *args):
    out = subprocess.run([builds[which][0], *args], env=env, capture_output=True, text=True, check=True).stdout
    return json.loads(out.strip().splitlines()[-1])

def med(xs):
    return statistics.median(xs) if xs else float("nan")

def ratio(a, b):
    return a / b if b else float("nan")

def spread(xs, fmt):
    return (fmt + "-" + fmt) % (min(xs), max(xs)) if xs else ""

def row(name, fmt, ref_runs, new_runs, aim="", pick=med):
    """One figure: REF's and this checkout's (the median of their runs, or
    `pick` of them), their ratio, the aim and the spread of the runs."""
    a, b = pick(ref_runs), pick(new_runs)
    print("%-34s %10s %10s %7.2f  %-16s %s | %s" % (name, fmt % a, fmt % b, ratio(b, a), aim,
                                                    spread(ref_runs, fmt), spread(new_runs, fmt)))

def same_course(label, seed, r, n):
    """Stops at runs of the two builds whose heroes went different ways: their
    figures would come from different games."""
    for second, (ry, ny, rx, nx) in enumerate(zip(r["trackY"], n["trackY"], r["trackX"], n["trackX"]), 1):
        if abs(ry - ny) > 1e-3 or abs(rx - nx) > 1e-3:
            sys.exit("perf_bench: stopped: %s, seed %s: the demo player's runs part at %d s (height %.2f in REF, "
                     "%.2f here); the two builds play different games, so their figures do not compare"
                     % (label, seed, second, ry, ny))
    if len(r["trackY"]) != len(n["trackY"]) or abs(r.get("maxY", 0) - n.get("maxY", 0)) > 1e-3:
        sys.exit("perf_bench: stopped: %s, seed %s: the demo player's highest point is %.2f in REF and %.2f here"
                 % (label, seed, r.get("maxY", 0), n.get("maxY", 0)))

rows = set(os.environ["ROWS"].split(","))
unknown = rows - {"render", "venom", "menu", "startup", "physics", "pictures", "service"}
if unknown:
    sys.exit("perf_bench: unknown rows in ROWS: " + ", ".join(sorted(unknown)))
print("%-34s %10s %10s %7s  %-16s %s" % ("figure", "ref", "new", "new/ref", "aim", "spread: ref | new"))

# ---- render, per world ---------------------------------------------------------
worlds = [("city", "LevelAutoGenerator"), ("forest", "ForestLevelAutoGenerator"), ("fairground", "ExeWorldLevelAutoGenerator")]
venom_nat = {"ref": [], "new": []}  # venom frames met in the render row's autoplay runs
if "render" in rows:
    heights = []
    for label, scene in worlds:
        runs = {"ref": [], "new": []}
        for seed in seeds:
            for which in ("ref", "new"):
                r = bench(which, "world", scene, seed, seconds)
                runs[which].append(r)
                if r["venom"]["n"]:
                    venom_nat[which].append(r["venom"]["median"])
            same_course(label, seed, runs["ref"][-1], runs["new"][-1])
            heights.append((label, seed, runs["new"][-1]["maxY"]))
        for q in ("median", "p99"):
            row("render %s ms, %s" % (q, label), "%.3f", [r["render"][q] for r in runs["ref"]],
                [r["render"][q] for r in runs["new"]], "<= 0.35" if q == "median" else "<= 1.00")

# ---- venom overlay ---------------------------------------------------------------
if "venom" in rows:
    v = {"ref": [], "new": []}
    for seed in seeds:
        got = {w: bench(w, "venom", seed) for w in ("ref", "new")}
        same_course("venom", seed, got["ref"], got["new"])
        for which in ("ref", "new"):
            v[which].append(got[which]["render"])
    row("venom render median ms", "%.3f", [r["median"] for r in v["ref"]], [r["median"] for r in v["new"]], "<= 0.25")
    row("venom render p99 ms (worst seed)", "%.3f", [r["p99"] for r in v["ref"]], [r["p99"] for r in v["new"]],
        "<= %.1f (budget)" % BUDGET, max)
    row("venom render max ms", "%.3f", [r["max"] for r in v["ref"]], [r["max"] for r in v["new"]],
        "<= %.1f (budget)" % BUDGET, max)
    if venom_nat["ref"] or venom_nat["new"]:
        row("venom met in autoplay, median ms", "%.3f", venom_nat["ref"], venom_nat["new"],
            "(%d/%d runs)" % (len(venom_nat["new"]), len(worlds) * len(seeds)))

# ---- the main menu, fresh and after a run ------------------------------------------
if "menu" in rows:
    m = {(w, k): [] for w in ("ref", "new") for k in ("fresh", "after-run")}
    for seed in seeds:
        for kind in ("fresh", "after-run"):
            got = {w: bench(w, "menu", seed, kind) for w in ("ref", "new")}
            if abs(got["ref"]["played"] - got["new"]["played"]) > 1e-3:
                sys.exit("perf_bench: stopped: seed %s: the demo player's run lasted %.2f s in REF and %.2f s here; "
                         "the two builds play different games" % (seed, got["ref"]["played"], got["new"]["played"]))
            for w in got:
                m[(w, kind)].append(got[w])
    for kind, label, aim in (("fresh", "menu render median ms, fresh", ""),
                             ("after-run", "menu render median ms, after a run", "<= 1.00")):
        row(label, "%.3f", [r["render"]["median"] for r in m[("ref", kind)]],
            [r["render"]["median"] for r in m[("new", kind)]], aim)
    shown = [r["prizeFrames"] * 100 // max(1, r["render"]["n"]) for r in m[("new", "after-run")]]
    print("  (the \"\u00a1Premio!\" window up in %s %% of the frames after a run)" % "/".join(map(str, shown)))

# ---- start-up ----------------------------------------------------------------------
if "startup" in rows:
    def startup(which, cold):
        zupi = builds[which][1]
        data = os.path.join(tmp, "data-" + which)
        times = []
        for _ in range(3):
            if cold:
                shutil.rmtree(env["XDG_CACHE_HOME"], ignore_errors=True)
            t0 = time.perf_counter()
            subprocess.run([zupi, "--headless", "--draw-all", "--seconds", "0.2", "--data-dir", data], env=env,
                           capture_output=True, check=True)
            times.append((time.perf_counter() - t0) * 1000)
        return times

    startup("new", False)  # fills the cache
    warm = {w: [] for w in ("ref", "new")}
    cold = {w: [] for w in ("ref", "new")}
    for _ in range(3):
        for w in ("ref", "new"):
            warm[w] += startup(w, False)
        for w in ("ref", "new"):
            cold[w] += startup(w, True)
    row("start to the whole menu ms", "%.1f", warm["ref"], warm["new"], "<= 100 ms")
    row("  the same, caches cold", "%.1f", cold["ref"], cold["new"], "<= 1.00x")

# ---- physics -------------------------------------------------------------------------
if "physics" in rows:
    p = {"ref": [], "new": []}
    for seed in seeds:
        for which in ("ref", "new"):
            p[which].append(bench(which, "physics", seed))
        same_course("physics", seed, p["ref"][-1], p["new"][-1])
    eng = {w: [r["engine"]["median"] for r in p[w]] for w in p}
    raw = {w: [r["raw"]["median"] for r in p[w]] for w in p}
    # Raw Box2D on the same bodies in the same states: each build's own run.
    # What the engine adds is the difference, in microseconds: a ratio would
    # move with Box2D's own share.
    over = {w: [e - r for e, r in zip(eng[w], raw[w])] for w in p}
    row("physics step us (engine)", "%.2f", eng["ref"], eng["new"])
    row("raw Box2D step us, same states", "%.2f", raw["ref"], raw["new"])
    row("engine - raw Box2D us a step", "%.2f", over["ref"], over["new"])
    alone = med([r["alone"]["median"] for r in p["ref"] + p["new"]])
    print("  (a copy stepped alone, its hero soon out of every contact: %.2f us)" % alone)

# ---- the auto-player and the pictures ------------------------------------------------
if "render" in rows:
    print("auto-player heights, the same in both: " + ", ".join("%s/%s %.2f" % h for h in heights))
if "pictures" in rows:
    # The same frame of the same run in both builds (frame 480 at 8 s of fixed
    # 1/60 s frames), and only when both runs went the same way until then.
    shots = []
    for label, scene in worlds:
        got = {}
        for which in ("ref", "new"):
            png = os.path.join(tmp, "%s-%s.png" % (label, which))
            got[which] = bench(which, "world", scene, seeds[0], "8.0", png, "480")
        same_course(label, seeds[0], got["ref"], got["new"])
        shots.append((label, os.path.join(tmp, "%s-ref.png" % label), os.path.join(tmp, "%s-new.png" % label)))
    got = {w: bench(w, "venom", seeds[0], os.path.join(tmp, "venom-%s.png" % w)) for w in ("ref", "new")}
    same_course("venom", seeds[0], got["ref"], got["new"])
    shots.append(("venom", os.path.join(tmp, "venom-ref.png"), os.path.join(tmp, "venom-new.png")))
    for label, a, b in shots:
        d = bench("new", "compare", a, b)
        print("pictures, %-10s mean diff %.3f levels, %.3f %% of pixels over 8, %.3f %% over 32, max %d" %
              (label, d["meanDiff"], 100 * d["over8"], 100 * d["over32"], d["maxDiff"]))
        if os.environ.get("SHOTS_DIR"):
            os.makedirs(os.environ["SHOTS_DIR"], exist_ok=True)
            for f in (a, b):
                shutil.copy(f, os.environ["SHOTS_DIR"])
shutil.rmtree(tmp, ignore_errors=True)
PY

fi

case ",$ROWS," in *,service,*) service_rows "${SERVICE_ROUNDS:-3}" ;; esac
