#!/usr/bin/env bash
# A long headless run of whole levels with the casual bot under the sanitizer build (ASan +
# UBSan), from a fresh store: levels played and won, findings (sanitizer reports, error lines,
# the exit status) and peak memory. Exit status 1 when anything was found.
#   bench/soak.sh [LEVELS=100] [MAX_SIMULATED_SECONDS=LEVELS*600]
# SOAK_DIR=DIR keeps the run's store, log, report and stderr there (else a temporary folder).
# SOAK_BIN=FILE plays that binary as it is (nothing is built), so several soaks can share one.
# SOAK_FROM=L starts at level L instead of 1, with the tutorial done and money to spend, so
# soaks of later levels can run side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
levels=${1:-100}
maxSeconds=${2:-$((levels * 600))}
cd "$root"
bin=${SOAK_BIN:-build/dev/voltrun}
if [[ -n ${SOAK_DIR:-} ]]; then
    work=$SOAK_DIR
    mkdir -p "$work"
    rm -f "$work"/store.db*
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
if [[ -z ${SOAK_BIN:-} ]]; then
    ./voltrun build dev >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
fi
from=${SOAK_FROM:-1}
if ((from > 1)); then
    for setting in "Stats_MaxFinishedLevel int $((from - 1))" "Onboarding int 1" \
        "MoneyAmount float 1000000"; do
        # shellcheck disable=SC2086
        "$bin" store --store "$work/store.db" set $setting >/dev/null
    done
fi

# Any sanitizer report ends the run at once, so the first one is never buried under others.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

start=$(date +%s)
status=0
/usr/bin/time -f "%M" -o "$work/time" \
    "$bin" play --headless --store "$work/store.db" --bot casual --levels "$levels" \
    --max-seconds "$maxSeconds" --log "$work/log" --report "$work/report.json" \
    >"$work/out" 2>"$work/err" || status=$?
wall=$(($(date +%s) - start))

python3 - "$levels" "$status" "$wall" "$work" <<'PY'
import json, os, re, sys
want, status, wall, work = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
err = open(os.path.join(work, "err"), errors="replace").read().splitlines()
rss_lines = [l for l in open(os.path.join(work, "time")).read().split() if l.isdigit()]
rss_mb = int(rss_lines[-1]) / 1024 if rss_lines else float("nan")
played = won = frames = 0
try:
    report = json.load(open(os.path.join(work, "report.json")))
    played = len(report.get("levels", []))
    won = sum(1 for l in report.get("levels", []) if l.get("result") == "win")
    frames = report.get("frames", 0)
except (OSError, ValueError) as e:
    print(f"no report: {e}")
patterns = [r"runtime error", r"AddressSanitizer", r"LeakSanitizer", r"^voltrun: ", r"terminate"]
findings = [l for l in err if any(re.search(p, l) for p in patterns)]
print(f"levels: {played} played of {want} asked, {won} won; {frames} frames "
      f"({frames / 60:.0f} simulated s) in {wall} s wall")
print(f"peak memory: {rss_mb:.1f} MB; exit status {status}")
print(f"findings: {len(findings)}")
for l in findings[:20]:
    print("  " + l)
clean = status == 0 and not findings and played >= want
print("clean" if clean else "NOT CLEAN")
sys.exit(0 if clean else 1)
PY
