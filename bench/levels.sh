#!/usr/bin/env bash
# Whole levels headless with the casual bot: levels per second, simulated seconds per real
# second, and peak memory after a short and a long run (it must not grow with the count); the
# CPU each level costs (user+sys) and the levels per second one core gives; then J independent
# runs side by side, each from its own store, to show that they use every core.
#   bench/levels.sh [LEVELS_SHORT=10] [LEVELS_LONG=100] [JOBS=nproc]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
short=${1:-10}
long=${2:-100}
jobs=${3:-$(nproc)}
cd "$root"
./voltrun build release >/dev/null 2>&1
bin=build/release/voltrun
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_store() {  # path: the tutorial done and money to spend
    rm -f "$1"*
    "$bin" store set MoneyAmount float 1000 --store "$1" >/dev/null
    "$bin" store set Onboarding int 1 --store "$1" >/dev/null
}

play() {  # levels store report timefile
    /usr/bin/time -f "%e %M %U %S" -o "$4" \
        "$bin" play --headless --store "$2" --bot casual --levels "$1" --log /dev/null \
        --report "$3" 2>/dev/null
}

run() {  # levels -> "wall_seconds max_rss_kb user_seconds sys_seconds frames"
    local n=$1 store="$work/store-$1.db"
    fresh_store "$store"
    play "$n" "$store" "$work/report-$n.json" "$work/time"
    local frames
    frames=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['frames'])" "$work/report-$n.json")
    echo "$(cat "$work/time") $frames"
}

for n in "$short" "$long"; do
    read -r wall rss user sys frames < <(run "$n")
    python3 - "$n" "$wall" "$rss" "$frames" "$user" "$sys" <<'PY'
import sys
n, wall, rss, frames = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
cpu = max(float(sys.argv[5]) + float(sys.argv[6]), 0.01)
wall = max(wall, 0.01)
sim = frames / 60.0
print(f"{n:4d} levels: {wall:7.2f} s wall, {n / wall:8.1f} levels/s, {wall / n * 1000:7.1f} ms/level, "
      f"{sim / wall:8.0f}x real time, peak {rss / 1024:6.1f} MB")
print(f"{n:4d} levels: {cpu:7.2f} s cpu (user+sys), {cpu / n * 1000:7.1f} ms cpu/level, "
      f"{n / cpu:8.1f} levels/s per core")
PY
done

# J runs at once, each its own process and store: the aggregate rate, and that rate per run
# beside the one-core rate above (near it when every run had a core of its own).
for j in $(seq 1 "$jobs"); do fresh_store "$work/par-$j.db"; done
# Other work on the machine takes cores from the runs: said beside the figures.
load=$(cut -d' ' -f1 /proc/loadavg)
start=$(date +%s.%N)
for j in $(seq 1 "$jobs"); do
    play "$short" "$work/par-$j.db" "$work/par-$j.json" "$work/par-$j.time" &
done
wait
end=$(date +%s.%N)
cat "$work"/par-*.time | python3 -c '
import sys
jobs, n, wall = int(sys.argv[1]), int(sys.argv[2]), max(float(sys.argv[4]) - float(sys.argv[3]), 0.01)
cpu = sum(float(l.split()[2]) + float(l.split()[3]) for l in sys.stdin if l.strip())
total = jobs * n
print(f"{jobs:4d} runs side by side, {n} levels each: {wall:7.2f} s wall, {total / wall:8.1f} levels/s in all, "
      f"{total / wall / jobs:8.1f} levels/s per run, {cpu / total * 1000:7.1f} ms cpu/level, "
      f"cores busy {cpu / wall:5.1f} of {jobs} (load average {sys.argv[5]} before)")
' "$jobs" "$short" "$start" "$end" "$load"
