#!/usr/bin/env bash
# Frame-time benchmark: headless autoplay runs of each endless world, drawing
# every frame on the software renderer at 540x960, and the figures the game
# reports in its summary: update and render milliseconds per frame (median,
# 99th percentile), the apex, the live object count at the end.
#
#   bench/autoplay_frame_bench.sh [seconds] [seeds...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(7 11 23)
[ -x build/zupi ] || scripts/build --target zupi
out=$(mktemp -d)
printf "%-28s %5s %9s %9s %9s %9s %8s %7s\n" scene seed upd_med upd_p99 ren_med ren_p99 maxY objects
for scene in LevelAutoGenerator ForestLevelAutoGenerator ExeWorldLevelAutoGenerator; do
  for seed in "${seeds[@]}"; do
    f="$out/$scene-$seed.json"
    build/zupi --headless --draw-all --scene "$scene" --autoplay --seconds "$seconds" --seed "$seed" \
      --data-dir "$out/data" --summary "$f" 2>/dev/null
    python3 - "$f" "$scene" "$seed" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
m = d["frameMs"]
print("%-28s %5s %9.3f %9.3f %9.3f %9.3f %8.1f %7d" % (sys.argv[2], sys.argv[3], m["update"]["median"],
      m["update"]["p99"], m["render"]["median"], m["render"]["p99"], d["maxY"], d["liveObjects"]))
PY
  done
done
rm -rf "$out"
