#!/usr/bin/env bash
# The run stage in a 540×960 window on Mesa's software GL under Xvfb: frame time (game step and
# drawing, finished) over whole runs, the renderer alone, and draw calls per frame; once with
# every core rasterising and once with two (a small CI machine).
#   bench/desktop.sh [benchmark filter]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./voltrun build release >/dev/null
export LIBGL_ALWAYS_SOFTWARE=1
for threads in "" 2; do
    echo "rasteriser threads: ${threads:-all}"
    LP_NUM_THREADS=$threads xvfb-run -a -s "-screen 0 1280x1024x24" \
        build/release/bench/desktop/voltrun_desktop_bench ${1:+--benchmark_filter="$1"} 2>/dev/null
done
