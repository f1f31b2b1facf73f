#!/usr/bin/env bash
# Whole levels headless with the casual bot: levels per second, simulated seconds per real
# second, and peak memory after a short and a long run (it must not grow with the count).
#   bench/levels.sh [LEVELS_SHORT=10] [LEVELS_LONG=100]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
short=${1:-10}
long=${2:-100}
cd "$root"
./voltrun build release >/dev/null 2>&1
bin=build/release/voltrun
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # levels -> "wall_seconds max_rss_kb frames"
    local n=$1 store="$work/store-$1.db"
    rm -f "$store"*
    "$bin" store set MoneyAmount float 1000 --store "$store" >/dev/null
    "$bin" store set Onboarding int 1 --store "$store" >/dev/null
    /usr/bin/time -f "%e %M" -o "$work/time" \
        "$bin" play --headless --store "$store" --bot casual --levels "$n" --log /dev/null \
        --report "$work/report-$n.json" 2>/dev/null
    local frames
    frames=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['frames'])" "$work/report-$n.json")
    echo "$(cat "$work/time") $frames"
}

for n in "$short" "$long"; do
    read -r wall rss frames < <(run "$n")
    python3 - "$n" "$wall" "$rss" "$frames" <<'PY'
import sys
n, wall, rss, frames = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
wall = max(wall, 0.01)
sim = frames / 60.0
print(f"{n:4d} levels: {wall:7.2f} s wall, {n / wall:8.1f} levels/s, {wall / n * 1000:7.1f} ms/level, "
      f"{sim / wall:8.0f}x real time, peak {rss / 1024:6.1f} MB")
PY
done
