#!/usr/bin/env bash
# The web page's figures: its size gzipped (aim < 3 MB) and the time from requesting the page
# to its first drawn frame in headless chromium with software WebGL (aim < 1.5 s), as the
# median of N loads into a fresh profile and N reloads.
#   bench/web.sh [LOADS=5]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/web
loads=${1:-5}
cd "$root"
source tests/web/setup.sh

total=0
for f in voltrun.html voltrun.js voltrun.wasm; do
    raw=$(stat -c %s "$build/$f")
    gz=$(gzip -9 -c "$build/$f" | wc -c)
    total=$((total + gz))
    printf '%-14s %9d bytes  %9d gzipped\n' "$f" "$raw" "$gz"
done
awk -v t="$total" 'BEGIN { printf "%-14s %9s        %9d gzipped (%.2f MB)\n", "total", "", t, t / 1048576 }'

NODE_PATH=$node_dir/node_modules node bench/web_load.js "$build" "$loads"
