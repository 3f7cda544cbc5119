#!/usr/bin/env bash
# The demo player steering with the arrow keys (the same gentle key tilt a
# desktop player gets) in each endless world on several seeds: prints the
# height each run reached and how many seeds got past 100 m.
#
#   bench/keyboard_autoplay.sh [seeds] [parallel jobs] [seconds]   (default 10 seeds, ZUPI_JOBS jobs, 150 s)
#
# Each run has a fresh profile that has been through the menu once, as a
# player's has (so the sensitivity is the options' default, not the bare
# profile's).
set -euo pipefail
cd "$(dirname "$0")/.."
SEEDS=${1:-10}
. scripts/jobs.sh
JOBS=${2:-$ZUPI_JOBS}
SECONDS_PLAYED=${3:-150}
GAME=build/zupi
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

run_one() {
  local world=$1 seed=$2 out=$3
  local dir="$out/$world-$seed"
  mkdir -p "$dir/data"
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  "$GAME" --headless --scene MainMenu --seconds 1 --data-dir "$dir/data" >/dev/null 2>&1 || true
  "$GAME" --headless --scene "$world" --autoplay-keys --seed "$seed" --seconds "$SECONDS_PLAYED" \
    --data-dir "$dir/data" --summary "$dir/summary.json" >/dev/null 2>&1 || true
}
export -f run_one
export GAME SECONDS_PLAYED

for world in LevelAutoGenerator ForestLevelAutoGenerator ExeWorldLevelAutoGenerator; do
  for seed in $(seq 1 "$SEEDS"); do echo "$world $seed $OUT"; done
done | xargs -P "$JOBS" -n 3 bash -c 'run_one "$@"' _

python3 - "$OUT" "$SEEDS" <<'PY'
import json, os, sys
out, seeds = sys.argv[1], int(sys.argv[2])
total = past = 0
for world in ("LevelAutoGenerator", "ForestLevelAutoGenerator", "ExeWorldLevelAutoGenerator"):
    cells = []
    for seed in range(1, seeds + 1):
        path = os.path.join(out, f"{world}-{seed}", "summary.json")
        try:
            h = json.load(open(path))["maxY"]
        except (OSError, ValueError, KeyError):
            cells.append(f"{seed}:crash")
            total += 1
            continue
        total += 1
        past += h > 100
        cells.append(f"{seed}:{h:.0f}")
    print(f"{world:28s} " + " ".join(cells))
print(f"past 100 m: {past} of {total} runs")
PY
