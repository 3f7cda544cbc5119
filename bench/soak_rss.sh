#!/usr/bin/env bash
# Memory soak: a long headless autoplay run (no drawing, frames as fast as the
# machine allows) with the resident set size sampled from /proc as it goes.
# Flat RSS after the warm-up is the goal; anything that grows per frame shows
# here as megabytes per million frames.
#
#   bench/soak_rss.sh [wall seconds (600)] [scene (LevelAutoGenerator)] [zupi binary (build/zupi)]
set -euo pipefail
cd "$(dirname "$0")/.."
wall=${1:-600}
scene=${2:-LevelAutoGenerator}
zupi=${3:-build/zupi}
[ -x "$zupi" ] || scripts/build --target zupi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$zupi" --headless --scene "$scene" --autoplay --seed 7 --seconds 1e9 --data-dir "$out/data" \
  --summary "$out/summary.json" 2>/dev/null &
pid=$!
rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
mb() { awk -v kb="$1" 'BEGIN {printf "%.1f", kb / 1024}'; }
interval=$(( wall / 20 > 0 ? wall / 20 : 1 ))
warm=$(( wall / 10 > 5 ? wall / 10 : 5 ))
printf "%8s %10s\n" wall_s rss_mb
start=$(date +%s)
first=""
while kill -0 "$pid" 2>/dev/null; do
  now=$(( $(date +%s) - start ))
  kb=$(rss)
  printf "%8d %10.1f\n" "$now" "$(mb "$kb")"
  [ -z "$first" ] && [ "$now" -ge "$warm" ] && first=$kb
  [ "$now" -ge "$wall" ] && break
  sleep "$interval"
done
last=$(rss)
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
frames=$(python3 -c "import json; print(json.load(open('$out/summary.json'))['frames'])" 2>/dev/null || echo "?")
echo "frames: $frames"
if [ -n "$first" ]; then
  echo "RSS after the warm-up ($warm s) $(mb "$first") MB, at the end $(mb "$last") MB:" \
    "growth $(mb $((last - first))) MB"
fi
