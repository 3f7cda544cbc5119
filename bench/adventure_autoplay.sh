#!/usr/bin/env bash
# Plays every adventure level with the demo player on a few seeds and prints
# a table: for each level, which seeds reached the finish (its stars were
# recorded and the map came back), and the game time the finish took.
#
#   bench/adventure_autoplay.sh [seeds] [parallel jobs]     (default 5 seeds, ZUPI_JOBS jobs)
#
# Needs a built tree (build/zupi). Each run uses a fresh profile of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
SEEDS=${1:-5}
. scripts/jobs.sh
JOBS=${2:-$ZUPI_JOBS}
GAME=build/zupi
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

run_one() {
  local level=$1 seed=$2 out=$3
  local dir="$out/$level-$seed"
  mkdir -p "$dir/data"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME" --headless --scene "AdventureLevel$level" --autoplay \
    --seed "$seed" --seconds 150 --data-dir "$dir/data" --summary "$dir/summary.json" --log "$dir/log.txt" \
    >/dev/null 2>&1 || true
}
export -f run_one
export GAME

for level in $(seq 1 10); do
  for seed in $(seq 1 "$SEEDS"); do
    echo "$level $seed $OUT"
  done
done | xargs -P "$JOBS" -n 3 bash -c 'run_one "$@"' _

python3 - "$OUT" "$SEEDS" <<'PY'
import json, os, re, sys
out, seeds = sys.argv[1], int(sys.argv[2])
print("level  finished  seeds (game seconds to the finish; xH = no finish, best height H, and the causes of death)")
total = 0
for level in range(1, 11):
    cells, done = [], 0
    for seed in range(1, seeds + 1):
        d = os.path.join(out, f"{level}-{seed}")
        try:
            s = json.load(open(os.path.join(d, "summary.json")))
        except (OSError, ValueError):
            cells.append("err")
            continue
        stars = [e[2] for e in s["profile"]["unblockedWorldLevels"] if e[0] == 1 and e[1] == level]
        back = s["scenesLoaded"][-1:] == ["AdventureMain"]
        t = None
        if os.path.exists(os.path.join(d, "log.txt")):
            m = re.search(r"Tiempo usado: ([0-9.]+)", open(os.path.join(d, "log.txt")).read())
            t = float(m.group(1)) if m else None
        if stars and max(stars) >= 1 and back:
            done += 1
            cells.append(f"{t:.0f}s" if t is not None else "ok")
        else:
            # how high he got, and what killed him
            cells.append(f"x{s['maxY']:.0f}" + ("(" + ",".join(s["deaths"]) + ")" if s["deaths"] else ""))
    total += done
    print(f"{level:5d}  {done:3d}/{seeds:<3d}   " + " ".join(cells))
print(f"all    {total}/{10 * seeds}")
PY
