#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a while (default 20 s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
cd "$root"
[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/grid_save/* "$work/"
# -malloc_limit_mb: any single allocation beyond a few megabytes counts as a failure.
build/fuzz/grid_save_data_fuzz "$work" -max_total_time="$seconds" -malloc_limit_mb=16 -rss_limit_mb=1024 \
    -print_final_stats=1 2>&1 | tail -n 12
