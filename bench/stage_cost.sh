#!/usr/bin/env bash
# Instructions per steady frame of each stage (merge, pre-run, run) of a mid-game level,
# headless, through ../shared/tools/frame-cost (callgrind: stable on a noisy machine).
#   bench/stage_cost.sh [STAGE...]   stages: merge prerun run (default all); N=frames (60)
# Every traced run starts from the same store, so the two runs frame-cost subtracts differ only
# in their frame count.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frame_cost=${FRAME_COST:-$root/../shared/tools/frame-cost}
[ -x "$frame_cost" ] || { echo "stage_cost: no frame-cost tool at $frame_cost" >&2; exit 2; }
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(merge prerun run)
n=${N:-60}
cd "$root"
./voltrun build release >/dev/null 2>&1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$root/build/release/voltrun
"$bin" store --store "$work/template.db" set MoneyAmount float 3000 >/dev/null
"$bin" store --store "$work/template.db" set Onboarding int 1 >/dev/null
"$bin" store --store "$work/template.db" set Stats_MaxFinishedLevel int 3 >/dev/null
# frame-cost runs ./voltrun from its working directory: this one plays from a fresh store copy.
cat >"$work/voltrun" <<SH
#!/usr/bin/env bash
rm -f "$work/store.db" "$work/store.db-wal" "$work/store.db-shm"
cp "$work/template.db" "$work/store.db"
exec "$bin" "\$@" --store "$work/store.db"
SH
chmod +x "$work/voltrun"
for s in "${stages[@]}"; do
    script=$root/bench/stages/$s.txt
    [ -f "$script" ] || { echo "stage_cost: no stage '$s' (bench/stages/*.txt)" >&2; exit 2; }
    printf '%-7s ' "$s"
    (cd "$work" && "$frame_cost" "$script" "$n")
done
