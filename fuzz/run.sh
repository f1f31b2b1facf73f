#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs one for a while (default 20 s).
#   fuzz/run.sh [SECONDS=20] [TARGET=grid_save_data | script]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
target=${2:-grid_save_data}
case "$target" in
    grid_save_data) corpus=grid_save ;;
    script) corpus=script ;;
    *) echo "fuzz/run.sh: unknown target '$target' (grid_save_data, script)" >&2; exit 2 ;;
esac
cd "$root"
[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/"$corpus"/* "$work/"
# -malloc_limit_mb: any single allocation beyond a few megabytes counts as a failure.
build/fuzz/"$target"_fuzz "$work" -max_total_time="$seconds" -malloc_limit_mb=16 -rss_limit_mb=1024 \
    -print_final_stats=1 2>&1 | tail -n 12
